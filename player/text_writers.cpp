// The text writers: the text box of display mode "0" with its typing effects,
// the marker characters of script texts, and word-wrapped text boxes with
// links drawn into the graphic surfaces.
#include <QElapsedTimer>
#include <QPointer>
#include <QTimer>
#include <QPlainTextEdit>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextLayout>
#include <QTextBlock>
#include <algorithm>
#include <optional>
#include <string_view>
#include <vector>

#include "common/colour.h"
#include "common/lines.h"
#include "common/settings_lines.h"
#include "common/strutil.h"
#include "common/text.h"
#include "platform/app.h"
#include "platform/picture_limits.h"
#include "player/form1.h"
#include "player/form10.h"
#include "player/links.h"
#include "player/text_box.h"

namespace {

constexpr char kSection = '\xA7';  // "§"

// --- Text box -------------------------------------------------------------------

// A text with its line ends as the text box holds them ("\n" alone).
QString toBoxText(const std::string& text) {
    std::string s;
    s.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\r') {
            s += '\n';
            if (i + 1 < text.size() && text[i + 1] == '\n') ++i;
        } else {
            s += text[i];
        }
    }
    return vtext::toQ(s);
}

// The box's text as lines, counted the way a memo counts them: a final line end
// adds no line, but it is kept when the lines are written back.
struct BoxLines {
    Lines lines;
    bool endsWithBreak = false;
};

BoxLines readBox(const QPlainTextEdit* box) {
    const std::string s = vtext::fromQ(box->toPlainText());
    return {vlines::split(s), !s.empty() && s.back() == '\n'};
}

void writeBox(QPlainTextEdit* box, const BoxLines& b) {
    std::string s;
    for (size_t i = 0; i < b.lines.size(); ++i) {
        if (i > 0) s += '\n';
        s += b.lines[i];
    }
    if (b.endsWithBreak) s += '\n';
    box->setPlainText(vtext::toQ(s));
}

void appendToBox(QPlainTextEdit* box, const QString& text) {
    QTextCursor c(box->document());
    c.movePosition(QTextCursor::End);
    const QTextBlock first = c.block();
    c.insertText(text);
    // The box paints its whole view after each change; kept glyphs spare
    // shaping every visible paragraph again at each paint.
    for (QTextBlock b = first; b.isValid(); b = b.next())
        if (QTextLayout* l = b.layout(); l && !l->cacheEnabled()) l->setCacheEnabled(true);
    // The newest text stays in view.
    box->moveCursor(QTextCursor::End);
    box->ensureCursorVisible();
}

// Text written without delay comes faster than a screen can show it, and the
// box paints its whole view for every change: painting at most once a frame
// keeps a page of blocks from being painted once per block. Updates of the
// view are held between frames and released at the frame's end, at the end of
// the run, and before any other way of writing.
constexpr int kFrameMs = 16;

class FramePace : public QObject {
public:
    explicit FramePace(QPlainTextEdit* box) : QObject(box), box_(box) { setObjectName("FramePace"); }

    static FramePace* of(QPlainTextEdit* box) {
        auto* p = box->findChild<FramePace*>(QStringLiteral("FramePace"), Qt::FindDirectChildrenOnly);
        return p ? p : new FramePace(box);
    }

    // Before a change: whether the change is to be painted now.
    bool paintNow() {
        if (!painted_.isValid() || painted_.elapsed() >= kFrameMs || !box_->isVisible()) {
            release();
            return true;
        }
        if (!held_) {
            held_ = true;
            box_->viewport()->setUpdatesEnabled(false);
            QTimer::singleShot(static_cast<int>(std::max<qint64>(1, kFrameMs - painted_.elapsed())), this,
                               [this] { release(); });
        }
        return false;
    }

    void painted() { painted_.restart(); }

    void release() {
        if (!held_) return;
        held_ = false;
        // Enabling again asks for the whole view.
        box_->viewport()->setUpdatesEnabled(true);
        box_->repaint();
        painted_.restart();
    }

private:
    QPlainTextEdit* box_;
    QElapsedTimer painted_;
    bool held_ = false;
};

void releaseHeld(QPlainTextEdit* box) {
    if (auto* p = box->findChild<FramePace*>(QStringLiteral("FramePace"), Qt::FindDirectChildrenOnly)) p->release();
}

// The font size in points of a widget font set at 96 dots per inch.
int pointSize(const QFont& f) {
    if (f.pixelSize() > 0) return (f.pixelSize() * 72 + 48) / 96;
    return std::max(0, f.pointSize());
}

// Lines that fit in the box: its height div the line step of its font.
int boxCapacity(const QPlainTextEdit* box) {
    const int size = pointSize(box->font());
    const int step = size + size / 2;
    return step > 0 ? box->height() / step : 0;
}

// The box's text area width: the control less its frame and the document margins.
int textAreaWidth(const QPlainTextEdit* box) {
    const int margin = static_cast<int>(box->document()->documentMargin());
    return std::max(1, box->width() - 2 * box->frameWidth() - 2 * margin);
}

// Breaks a text into display lines of the given width, at word boundaries, and
// inside a word only when the word alone is wider than the line.
QStringList breakIntoLines(const QString& text, const QFont& font, int width) {
    QStringList out;
    if (text.isEmpty()) return out;
    QStringList paragraphs = text.split(QLatin1Char('\n'));
    // A final line end adds no line.
    if (text.endsWith(QLatin1Char('\n'))) paragraphs.removeLast();
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    for (const QString& p : paragraphs) {
        QTextLayout layout(p, font);
        layout.setTextOption(option);
        layout.beginLayout();
        for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
            line.setLineWidth(width);
            out << p.mid(line.textStart(), line.textLength());
        }
        layout.endLayout();
    }
    return out;
}

// The pause of the typing effects: the windows stay responsive, and at program
// end the rest is written without waiting.
void typePause(int ms) {
    if (ms > 0 && !vapp::terminated()) vapp::sleepResponsive(ms);
}

// --- Graphic text boxes --------------------------------------------------------------

// What a text box draws on and where its links go.
struct TextSurface {
    Canvas* canvas = nullptr;  // the surface's own canvas, kept and restored
    Bitmap* target = nullptr;  // where the text is drawn
    int width = 0, height = 0;
    int* counter = nullptr;  // hot-area ring of the surface; none for the map and the monitor
    LinkRange range{0, -1};
    bool page = false;    // the page buffer of display mode "3" (it grows)
    bool screen = false;  // the screen of display mode "1"
    bool draw = true;
    Picture* shown = nullptr;  // a picture drawn on directly, repainted afterwards
};

// Grows the page buffer to height h, never past what a surface of its width may
// hold; the new part takes the background colour.
void growPage(Bitmap& page, int h, TColor background) {
    const int old = page.height();
    h = std::min(h, vpicture::maxHeightFor(page.width()));
    if (h <= old) return;
    page.setSize(page.width(), h);
    Canvas& c = page.canvas();
    const TColor brush = c.BrushColor;
    const bool clear = c.BrushClear;
    c.BrushColor = background;
    c.BrushClear = false;
    c.fillRect(0, old, page.width(), h);
    c.BrushColor = brush;
    c.BrushClear = clear;
}

void setFont(Canvas& c, const std::string& name, int size, TColor colour, const vsettings::Style& st) {
    c.Font.Name = name;
    c.Font.Size = size;
    c.Font.Color = colour;
    c.Font.Bold = st.bold;
    c.Font.Italic = st.italic;
    c.Font.Underline = st.underline;
}

// The words of a text box in order: «@A|B|» links, "§" breaks, and runs up to
// and including a blank.
struct Word {
    std::string text;  // as shown ("§" for a break)
    std::string link;  // target of a link word
    bool isLink = false;
    std::string measured;  // the text whose width decides the wrap
};

std::vector<Word> splitWords(std::string_view rest) {
    std::vector<Word> words;
    while (!rest.empty()) {
        Word w;
        if (rest[0] == '@' && rest.find('|') != std::string_view::npos) {
            const size_t bar1 = rest.find('|');
            const size_t bar2 = rest.find('|', bar1 + 1);
            w.isLink = true;
            w.text = std::string(rest.substr(1, bar1 - 1));
            // Without a closing bar the target runs to the end.
            w.link = std::string(rest.substr(bar1 + 1, bar2 == std::string_view::npos ? std::string_view::npos
                                                                                        : bar2 - bar1 - 1));
            w.measured = "@" + w.text + "|" + w.link;
            rest.remove_prefix(bar2 == std::string_view::npos ? rest.size() : bar2 + 1);
        } else if (rest[0] == kSection) {
            w.text = std::string(1, kSection);
            rest.remove_prefix(1);
        } else {
            const size_t blank = rest.find(' ');
            const size_t n = blank == std::string_view::npos ? rest.size() : blank + 1;
            w.text = std::string(rest.substr(0, n));
            rest.remove_prefix(n);
        }
        if (w.measured.empty()) w.measured = w.text;
        words.push_back(std::move(w));
    }
    return words;
}

void drawTextBox(TForm1& f, TextSurface s, std::string text, std::string textColour, std::string style,
                 std::string backColour, int x, int y, int width, int height, int fontSize) {
    if (text == "$") text = vlines::join(f.Memo3);
    text = vstr::trim(text);
    if (text.empty()) text = "Sem texto.";

    const int B = x == -1 ? f.PrintX : x;
    const int T = y == -1 ? f.PrintY : y;
    const int W = width == 0 ? s.width - B : width;
    const int H = height == 0 ? s.height - T : height;

    const TColor background = vcolour::fromText(f.BgColor);
    if (s.page && T + H > f.TelMod3.height()) growPage(f.TelMod3, T + H, background);

    if (fontSize == 0) fontSize = f.FontSize;
    const int L = f.LineSpacing != 0 ? f.LineSpacing : fontSize + fontSize / 2;
    if (textColour.empty()) textColour = f.TextColor;
    if (backColour == "0") backColour = f.BgColor;
    if (style.empty()) style = "biu";

    Canvas& surface = *s.canvas;
    const FontSpec keptFont = surface.Font;
    const TColor keptBrush = surface.BrushColor;
    const bool keptClear = surface.BrushClear;

    const TColor normal = vcolour::fromText(textColour);
    const vsettings::Style st = vsettings::style(style);
    // The screen, the functions area and the map keep this font for later drawing.
    std::vector<Canvas*> fontCanvases = {&surface, &f.ScreenBmp->canvas(), &f.PanelBmp->canvas(),
                                         &f.MapJog->bitmap().canvas()};
    for (Canvas* c : fontCanvases) {
        setFont(*c, f.FontName, fontSize, normal, st);
        c->BrushClear = true;
    }

    Canvas& out = s.target->canvas();
    if (backColour != f.BgColor) {
        const TColor back = vcolour::fromText(backColour);
        std::vector<Canvas*> brushCanvases = fontCanvases;
        brushCanvases.push_back(&f.Imp->bitmap().canvas());
        brushCanvases.push_back(&f.TelMod3.canvas());
        for (Canvas* c : brushCanvases) {
            c->BrushColor = back;
            c->BrushClear = false;
        }
        if (s.draw) out.fillRect(B, T, B + W, T + H);
    }

    const TColor linkColour = vcolour::fromText(f.LinkColor);
    const TColor underlineColour = s.page ? vcolour::fromText(f.VLinkColor) : linkColour;
    const bool underlines = f.TextPenWidth != 0 || !(s.page || s.screen);
    const int u = fontSize / 2 + fontSize - 1 + f.TextUnderlineOffset;
    const std::string section(1, kSection);

    // The words share one painter; the page buffer grows between words, so it
    // draws each word on its own.
    std::optional<Canvas::TextRun> run;
    if (s.draw && !s.page) run.emplace(out);
    int cx = 0, cy = 0;
    for (Word& w : splitWords(text)) {
        if (surface.textWidth(w.measured) + cx > W) {
            cx = 0;
            cy += L;
            if (s.page && T + cy > f.TelMod3.height()) growPage(f.TelMod3, T + cy, background);
        }
        if (!w.isLink && w.text == section && (s.page || s.screen)) {
            if (s.page && T + cy + L > f.TelMod3.height()) growPage(f.TelMod3, f.TelMod3.height() + L, background);
            cy += L;
            cx = 0;
            continue;
        }
        if (w.isLink) {
            // The parameters stay with the target, so that a click hands them to
            // the script; only the movement word is resolved now.
            const size_t amp = w.link.find('&');
            const std::string params = amp == std::string::npos ? std::string() : w.link.substr(amp);
            const std::string target = f.ResolveMoveWord(w.link.substr(0, amp)) + params;
            if (s.counter) {
                TLink& slot = f.Links[TakeLinkSlot(*s.counter, s.range)];
                slot = TLink();
                slot.Content = w.text;
                slot.Link = target;
                slot.X = B + cx;
                slot.Y = T + cy;
                slot.Width = surface.textWidth(w.text);
                slot.Height = surface.textHeight(w.text);
                slot.CursorIdx = 1;
                slot.Active = true;
            }
            out.Font.Color = linkColour;
        }
        const int wordWidth = surface.textWidth(w.text);
        if (s.draw) {
            if (s.page && T + cy + L > f.TelMod3.height())
                growPage(f.TelMod3, f.TelMod3.height() + L + 10, background);
            out.textOut(B + cx, T + cy, w.text);
            if (w.isLink && underlines) {
                out.PenColor = underlineColour;
                out.PenWidth = f.TextPenWidth;
                out.moveTo(B + cx, T + cy + u);
                out.lineTo(B + cx + wordWidth, T + cy + u);
            }
        }
        out.Font.Color = normal;
        out.PenColor = normal;
        cx += wordWidth;
    }
    f.PrintY = T + cy + L;

    surface.Font = keptFont;
    surface.BrushColor = keptBrush;
    surface.BrushClear = keptClear;
    if (s.shown && s.draw) s.shown->update();
}

}  // namespace

void vtextbox::showHeld(QPlainTextEdit* box) {
    if (box) releaseHeld(box);
}

void TForm1::PrintText(const std::string& text) {
    vapp::processMessages();
    QPlainTextEdit* box = MsgMd0;

    if (ScrollMode.empty() && TypeDelay <= 0) {
        // Nothing to wait for between the characters: one insert, painted now
        // or with the frame.
        FramePace* pace = FramePace::of(box);
        const bool now = pace->paintNow();
        appendToBox(box, toBoxText(text));
        if (now) {
            box->repaint();
            pace->painted();
        }
        return;
    }
    releaseHeld(box);
    if (ScrollMode.empty()) {
        const QString chars = toBoxText(text);
        // Character k is due k delays after the first. Laying out a long
        // paragraph can take longer than the delay; a step that falls behind
        // writes every character due by then, so the typing keeps its pace
        // whatever the page already holds.
        QElapsedTimer clock;
        clock.start();
        const qint64 delay = TypeDelay;
        qsizetype written = 0;
        while (written < chars.size()) {
            const qint64 due = clock.elapsed() / delay + 1;
            const qsizetype n = static_cast<qsizetype>(
                std::clamp<qint64>(due - written, 1, static_cast<qint64>(chars.size() - written)));
            appendToBox(box, chars.mid(written, n));
            written += n;
            box->repaint();
            typePause(static_cast<int>(std::max<qint64>(0, written * delay - clock.elapsed())));
        }
    } else if (ScrollMode == "direto" || ScrollMode == "direct") {
        appendToBox(box, toBoxText(text));
    } else if (ScrollMode == "scrollup") {
        if (!Memo1) {
            Memo1 = new QPlainTextEdit(this);
            Memo1->setObjectName("Memo1");
            Memo1->hide();
        }
        Memo1->setFont(box->font());
        Memo1->resize(box->width(), Memo1->height());
        const QStringList display = breakIntoLines(toBoxText(text), box->font(), textAreaWidth(box));
        Memo1->setPlainText(display.join(QLatin1Char('\n')));

        // The newest line always sits on the last line the box shows.
        const int c = std::max(1, boxCapacity(box));
        BoxLines b = readBox(box);
        b.endsWithBreak = false;
        while (static_cast<int>(b.lines.size()) < c - 1) b.lines.emplace_back();
        for (const QString& line : display) {
            if (static_cast<int>(b.lines.size()) < c) b.lines.resize(static_cast<size_t>(c));
            for (int j = 0; j + 1 < c; ++j) b.lines[static_cast<size_t>(j)] = b.lines[static_cast<size_t>(j) + 1];
            b.lines[static_cast<size_t>(c) - 1] = vtext::fromQ(line);
            writeBox(box, b);
            box->repaint();
            typePause(TypeDelay);
        }
        writeBox(box, b);
    } else if (ScrollMode == "down" || ScrollMode == "botton") {
        const int c = boxCapacity(box);
        appendToBox(box, toBoxText(text));
        BoxLines b = readBox(box);
        while (static_cast<int>(b.lines.size()) < c) b.lines.insert(b.lines.begin(), std::string());
        while (static_cast<int>(b.lines.size()) > c) b.lines.erase(b.lines.begin());
        writeBox(box, b);
    }
}

std::string TForm1::ConvertSpecialChars(char marker, const std::string& text) const {
    std::string replacement;
    bool known = true;
    if (marker == kSection) {
        if (Modelo == "0" || Modelo == "1")
            replacement = "\r\n";
        else if (Modelo == "2")
            replacement = "<br>";
        else if (Modelo == "3" || Modelo == "4")
            replacement = std::string(1, kSection);
    } else if (marker == '~') {
        replacement = Modelo == "2" ? "&nbsp;" : " ";
    } else if (marker == '^') {
        replacement = ",";
    } else {
        known = false;
    }
    std::string out;
    out.reserve(text.size());
    for (char ch : text) {
        if (ch != marker)
            out += ch;
        else if (known)
            out += replacement;
    }
    return out;
}

void TForm1::PrintTextGraphic(std::string text, std::string textColour, std::string style, std::string backColour,
                              int x, int y, int width, int height, int fontSize, Picture* surface) {
    TextSurface s;
    s.canvas = &surface->bitmap().canvas();
    s.target = &surface->bitmap();
    s.width = surface->width();
    s.height = surface->height();
    if (surface == Tela) {
        s.target = ScreenBmp.get();
        s.counter = &NextLinkTel;
        s.range = kLinksTel;
        s.screen = true;
    } else if (surface == TelCmd) {
        s.target = PanelBmp.get();
        s.counter = &NextLinkFnc;
        s.range = kLinksFnc;
    } else {
        s.shown = surface;
        if (surface == Imp) {
            s.counter = &NextLinkPan;
            s.range = kLinksPan;
        } else if (Form10 && surface == Form10->Monitor) {
            s.draw = Modelo == "4";
        }
    }
    drawTextBox(*this, s, std::move(text), std::move(textColour), std::move(style), std::move(backColour), x, y,
                width, height, fontSize);
}

void TForm1::PrintTextGraphic(std::string text, std::string textColour, std::string style, std::string backColour,
                              int x, int y, int width, int height, int fontSize, Bitmap& surface) {
    TextSurface s;
    s.canvas = &surface.canvas();
    s.target = &surface;
    s.width = surface.width();
    s.height = surface.height();
    if (&surface == &TelMod3) {
        s.counter = &NextLinkMd3;
        s.range = kLinksMd3;
        s.page = true;
    }
    drawTextBox(*this, s, std::move(text), std::move(textColour), std::move(style), std::move(backColour), x, y,
                width, height, fontSize);
}
