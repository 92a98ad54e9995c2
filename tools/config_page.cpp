// The tools window's page "Config": the settings edits, toggles, swatches and
// colour charts that shape the player window, and the opening sound's test
// player. What each control edits and changes is its row in config_rows.cpp;
// here are the page's layout and the one commit routine per kind of control.
#include <QEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <exception>

#include "common/errors.h"
#include "common/numbers.h"
#include "common/paths.h"
#include "common/settings_lines.h"
#include "common/settings_ranges.h"
#include "common/strutil.h"
#include "common/text.h"
#include "platform/app.h"
#include "platform/controls.h"
#include "player/form1.h"
#include "tools/config_rows.h"
#include "tools/form2.h"

using vconfig::Kind;

namespace {

// Lays out the settings page and turns each user action into a changed settings line with its
// visible effect. Row tables tie a control to its line, swatch, message and apply step; a commit
// routine looks up the row of the control it is given, writes the line, applies it and saves the
// list. Form1's settings are the shared state: FillConfigPage shows them in the controls.
// createConfigPage must run first, because the rows point at the controls it makes. The sound test
// keeps its own state in the caption of Label43.
constexpr TColor kPageGrey = 0xC6C6C6;
// Blue is the high byte of a TColor and red the low one, so this is navy; 0x000080 would be
// maroon.
constexpr TColor kNavy = 0x800000;
constexpr int kViewHeight = 438;   // the page's view; the sections below scroll
// A fixed height that Layout neither checks nor extends: rows added to the longest column must
// still end above it, or they are cut off.
constexpr int kPanelHeight = 720;
constexpr int kRow = 24;
const char* const kTest = "[ testar ]";
const char* const kStop = "[ parar ]";

QString q(const char* utf8) { return vtext::toQ(W(utf8)); }

// A label that reports a click (press and release inside it).
class ClickLabel : public QLabel {
public:
    using QLabel::QLabel;
    // May be empty, and a click then does nothing. The labels are made first and get their action
    // at the end of createConfigPage.
    std::function<void()> onClick;

protected:
    void mouseReleaseEvent(QMouseEvent* e) override {
        QLabel::mouseReleaseEvent(e);
        // Qt delivers the release to the label that took the press, even when the pointer has left
        // it, so the rectangle test is what cancels a press dragged away.
        if (e->button() == Qt::LeftButton && rect().contains(e->position().toPoint()) && onClick) onClick();
    }
};

// Keys of the settings edits: every key clears the status line; Enter commits.
class EditKeys : public QObject {
public:
    explicit EditKeys(TForm2* form) : QObject(form), form_(form) {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() != QEvent::KeyPress) return false;
        auto* edit = qobject_cast<QLineEdit*>(watched);
        if (!edit) return false;
        const int key = static_cast<QKeyEvent*>(event)->key();
        // An exception out of the commit leaves the assignment undone, so the value is still false
        // and the key goes on to the edit.
        bool swallowed = false;
        vapp::guarded([&] { swallowed = form_->ConfigEditKeyPress(edit, key); });
        return swallowed;
    }

private:
    TForm2* form_;
};

// Calls back on a mouse press on the watched control.
class PressFilter : public QObject {
public:
    PressFilter(QObject* parent, std::function<void()> onPress) : QObject(parent), onPress_(std::move(onPress)) {}

protected:
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::MouseButtonPress) onPress_();
        // The press is only observed: false lets the control handle it as usual.
        return false;
    }

private:
    std::function<void()> onPress_;
};

// The number of a number line: the typed text when it is a whole number in the
// line's range (and, for a surface's side, keeps the surface within its
// pixels); otherwise the old line's number; the old line's conversion error
// when that is none either.
int checkedNumber(int line, const std::string& text) {
    const int v = vsettings::toNumber(line, text);
    // A surface is judged by both sides together. The side being edited comes from the new value
    // and the other from its stored line, read as 0 when that is no number.
    for (const vsettings::SurfaceLines& sf : vsettings::kSurfaces) {
        if (sf.width == line)
            vsettings::checkSurface(sf, v, vstr::toIntDef(Form1->Setting(sf.height), 0), text);
        else if (sf.height == line)
            vsettings::checkSurface(sf, vstr::toIntDef(Form1->Setting(sf.width), 0), v, text);
    }
    return v;
}

int committedNumber(int line, const std::string& text) {
    try {
        return checkedNumber(line, text);
    } catch (const EConvertError&) {
    }
    // Runs outside the try, so an error in the stored line reaches the caller. With "300" stored,
    // typing "abc" ends here and gives 300.
    return checkedNumber(line, Form1->Setting(line));
}

// The whole settings list into the open adventure's ".ini"; nothing while no
// adventure is open (there is no folder to save into).
void saveSettings() {
    TForm1& p = *Form1;
    if (p.AdvName.empty()) return;
    vlines::save(p.AdvDir + p.AdvName + ".ini", p.Settings);
}

// A style line with three letters: missing positions read as off.
std::string paddedStyle(const std::string& s) {
    std::string out = s;
    // The current length is the index of the next missing letter: "B" becomes "Biu", an empty line
    // "biu". Three letters or more stay unchanged.
    const char* const off = "biu";
    while (out.size() < 3) out += off[out.size()];
    return out;
}

// letter counts from 1: bold, italic, underline. Only the capital reads as on; any other character
// shows as the small letter, so "BxU" gives "i" for letter 2.
QString styleLetter(const std::string& style, int letter) {
    const std::string s = paddedStyle(style);
    const char up = "BIU"[letter - 1];
    return QString(QChar(s[static_cast<size_t>(letter - 1)] == up ? up : "biu"[letter - 1]));
}

// --- Layout ------------------------------------------------------------------

// Places the page's controls in three columns, row by row; each control goes
// right of the one before it, so that no caption is covered whatever the font.
class Layout {
public:
    Layout(QWidget* panel) : panel_(panel) {}
    static constexpr int kColumnWidth = 262;

    void column(int index, int top) {
        // The three columns start at 6, 274 and 542, leaving a gap of 6 between them.
        left_ = 6 + index * (kColumnWidth + 6);
        y_ = top;
        x_ = left_;
    }
    void newRow() {
        y_ += kRow;
        x_ = left_;
    }
    // The illustration of a section and a rule beside it.
    void section(Picture* illustration) {
        // A column's first section stands at 30 and gets no extra gap; later ones are set off by 6
        // pixels.
        if (y_ > 40) y_ += 6;
        // The illustration arrives without a parent; from here on the panel owns it.
        illustration->setParent(panel_);
        illustration->move(left_, y_ + 1);
        auto* rule = new QFrame(panel_);
        rule->setFrameShape(QFrame::HLine);
        rule->setFrameShadow(QFrame::Sunken);
        // The rule fills what the picture leaves of the column: in column 0 a picture 32 wide
        // gives a start of 44 and a length of 224. The picture must have its size before it is
        // passed in.
        const int ruleLeft = left_ + illustration->width() + 6;
        rule->setGeometry(ruleLeft, y_ + illustration->height() / 2, left_ + kColumnWidth - ruleLeft, 2);
        y_ += std::max(illustration->height() + 4, kRow);
        x_ = left_;
    }
    QLabel* caption(const char* utf8) {
        auto* l = new QLabel(q(utf8), panel_);
        l->setFont(pixelFont("Arial", 12));
        // The real size is needed at once: the height centres the caption in the row and the width
        // decides where the next control starts.
        l->adjustSize();
        l->move(x_, y_ + (20 - l->height()) / 2 + 1);
        x_ += l->width() + 3;
        return l;
    }
    // The placeholder is ordinary text in the field, not Qt's greyed hint, and stands there until
    // the field is filled from the settings.
    QLineEdit* edit(const char* name, int width, const char* placeholder) {
        auto* e = new QLineEdit(q(placeholder), panel_);
        e->setObjectName(name);
        e->setFont(pixelFont("Courier New", 13, true));
        e->setGeometry(x_, y_, width, 21);
        x_ += width + 8;
        return e;
    }
    QFrame* swatch(const char* name) {
        auto* s = new QFrame(panel_);
        s->setObjectName(name);
        s->setFrameShape(QFrame::Box);
        s->setGeometry(x_, y_ + 1, 20, 18);
        vconfig::setSwatch(s, clWhite);
        x_ += 24;
        return s;
    }
    Picture* chart(const char* name, int tag) {
        auto* c = new Picture(panel_, name);
        c->Tag = tag;
        c->setGeometry(x_, y_ + 1, vconfig::kChartWidth, vconfig::kChartHeight);
        // Each pixel is painted with its own colour, and ChartMouseDown later reads the colour
        // from this bitmap. Bitmap and control must keep the same size, or the pixel read would
        // not be the one under the pointer.
        Bitmap& b = c->bitmap();
        b.setSize(vconfig::kChartWidth, vconfig::kChartHeight);
        for (int y = 0; y < vconfig::kChartHeight; ++y)
            for (int x = 0; x < vconfig::kChartWidth; ++x) b.canvas().setPixel(x, y, vconfig::chartColour(x, y));
        c->setCursor(Qt::CrossCursor);
        x_ += vconfig::kChartWidth + 6;
        return c;
    }
    ClickLabel* toggle(const char* name, const char* caption) {
        auto* t = new ClickLabel(q(caption), panel_);
        t->setObjectName(name);
        QFont f = pixelFont("Arial", 13, true);
        f.setUnderline(true);
        t->setFont(f);
        QPalette pal = t->palette();
        pal.setColor(QPalette::WindowText, toQColor(kNavy));
        t->setPalette(pal);
        t->setCursor(Qt::OpenHandCursor);
        // Wide enough for its longest caption, "não".
        t->setGeometry(x_, y_ + 1, std::max(t->fontMetrics().horizontalAdvance(q("não")) + 4, 14), 19);
        x_ += t->width() + 4;
        return t;
    }
    // Takes over a widget made without a parent and advances along the row. dy lowers a small
    // control within it: the progress bar, 8 high with dy 7, covers 7 to 15.
    QWidget* place(QWidget* w, int width, int height, int dy = 0) {
        w->setParent(panel_);
        w->setGeometry(x_, y_ + dy, width, height);
        x_ += width + 6;
        return w;
    }
    int x() const { return x_; }
    int y() const { return y_; }
    QWidget* panel() const { return panel_; }

private:
    QWidget* panel_;
    int left_ = 6, x_ = 6, y_ = 0;
};

// A small picture marking a section: the player window with the area the
// section edits drawn dark.
Picture* illustration(const char* name, QRect area) {
    // Has no parent yet; Layout::section hands it to the panel.
    auto* p = new Picture(nullptr, name);
    p->resize(32, 20);
    Bitmap& b = p->bitmap();
    b.setSize(32, 20);
    b.fill(vcolour::rgb(182, 182, 182));
    Canvas& c = b.canvas();
    c.PenColor = vcolour::rgb(68, 74, 81);
    c.BrushColor = clWhite;
    c.rectangle(0, 0, 32, 20);
    c.BrushColor = vcolour::rgb(68, 74, 81);
    // QRect's right and bottom are the last pixels inside, while fillRect takes the edges after
    // them. QRect(4, 4, 18, 10) has right 21 and bottom 13, so the fill goes to 22 and 14.
    c.fillRect(area.left(), area.top(), area.right() + 1, area.bottom() + 1);
    return p;
}

}  // namespace

void TForm2::createConfigPage(QWidget* page) {
    Sbox2 = new QScrollArea(page);
    Sbox2->setObjectName("Sbox2");
    // The page takes the notebook's size only when shown: the width is the notebook's.
    Sbox2->setGeometry(0, 0, Abook->width() - 2, kViewHeight);
    Sbox2->setFrameShape(QFrame::NoFrame);
    Sbox2->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    Sbox2->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    Panel1 = new QWidget;
    Panel1->setObjectName("Panel1");
    setWidgetColor(Panel1, kPageGrey);
    // The width leaves out the vertical bar, which is permanently shown. With the horizontal bar
    // switched off, anything wider could not be scrolled into view.
    Panel1->resize(Abook->width() - Sbox2->verticalScrollBar()->sizeHint().width() - 2, kPanelHeight);
    // The scroll area takes ownership of the panel, which was made without a parent.
    Sbox2->setWidget(Panel1);

    auto* title = new QLabel(q("Configuração dos parâmetros dos elementos funcionais do jogo:"), Panel1);
    title->setFont(pixelFont("Arial", 15, true, true));
    title->move(6, 4);
    title->adjustSize();

    Layout L(Panel1);
    const char* const num = "0000";
    const char* const col = "FFFFFF";

    // Column 1: panel, default colours, default font, viewer, screen.
    L.column(0, 30);
    Area0 = new Picture(nullptr, "Area0");
    Area0->resize(32, 20);
    {
        // The player's layout on magenta: the transparency toggle shows the
        // magenta as see-through or not.
        Bitmap& b = Area0->bitmap();
        b.setSize(32, 20);
        b.fill(clMagenta);
        b.TransparentColor = clMagenta;
        Canvas& c = b.canvas();
        c.BrushColor = vcolour::rgb(68, 74, 81);
        c.fillRect(3, 3, 22, 14);
        c.fillRect(24, 3, 30, 17);
        c.fillRect(3, 15, 22, 17);
    }
    L.section(Area0);
    L.caption("Largura do painel:");
    LGpan = L.edit("LGpan", 46, num);
    L.caption("Altura:");
    HTpan = L.edit("HTpan", 46, num);
    L.newRow();
    L.caption("Transparência:");
    lbTrans = L.toggle("lbTrans", "sim");
    L.newRow();
    L.caption("Painel:");
    TELpan = L.edit("TELpan", 130, "pan0.bmp");
    L.newRow();
    L.caption("Tela de abertura:");
    TELaber = L.edit("TELaber", 110, "aber.bmp");
    Image7 = new Picture(nullptr, "Image7");
    {
        Bitmap& b = Image7->bitmap();
        b.setSize(20, 14);
        b.fill(kPageGrey);
        Canvas& c = b.canvas();
        c.PenColor = clBlack;
        c.BrushColor = clWhite;
        c.ellipse(1, 2, 19, 12);
        c.BrushColor = vcolour::rgb(0, 0, 128);
        c.ellipse(7, 4, 13, 10);
    }
    Image7->setCursor(Qt::PointingHandCursor);
    L.place(Image7, 20, 14, 3);
    L.newRow();
    L.caption("Fundo geral:");
    CorGeFu = L.edit("CorGeFu", 62, "");
    CorGeFuSh = L.swatch("CorGeFuSh");
    Image1 = L.chart("Image1", 0);
    L.newRow();

    L.section(illustration("Image20", QRect(4, 4, 18, 10)));
    L.caption("Texto:");
    TXTcor = L.edit("TXTcor", 62, col);
    TXTshp = L.swatch("TXTshp");
    Image2 = L.chart("Image2", 1);
    L.newRow();
    L.caption("Fundo:");
    FNDcor = L.edit("FNDcor", 62, col);
    FNDshp = L.swatch("FNDshp");
    Image3 = L.chart("Image3", 2);
    L.newRow();
    L.caption("Link:");
    LNKcor = L.edit("LNKcor", 62, col);
    LNKshp = L.swatch("LNKshp");
    Image4 = L.chart("Image4", 3);
    L.newRow();
    L.caption("Visitado:");
    VZKcor = L.edit("VZKcor", 62, col);
    VZKshp = L.swatch("VZKshp");
    Image5 = L.chart("Image5", 4);
    L.newRow();

    L.section(illustration("Image21", QRect(4, 4, 10, 4)));
    {
        // The samples stand at the section's right, beside its three rows.
        const int top = L.y();
        auto sample = [&](const char* name, const char* text, int row, bool underline) {
            auto* s = new QLabel(q(text), Panel1);
            s->setObjectName(name);
            QFont f = pixelFont("Arial", 16, true);
            f.setUnderline(underline);
            s->setFont(f);
            setWidgetColor(s, clWhite);
            s->setAlignment(Qt::AlignCenter);
            s->setGeometry(6 + Layout::kColumnWidth - 110, top + row * 31, 110, 30);
            return s;
        };
        Ex1 = sample("Ex1", "Texto", 0, false);
        Ex2 = sample("Ex2", "Link", 1, true);
        Ex3 = sample("Ex3", "Visitado", 2, true);
    }
    L.caption("Fonte:");
    FNTdef = L.edit("FNTdef", 90, "Arial");
    L.newRow();
    L.caption("Tamanho:");
    SZEdef = L.edit("SZEdef", 34, "16");
    L.newRow();
    Biu1 = L.toggle("Biu1", "B");
    Biu2 = L.toggle("Biu2", "i");
    Biu3 = L.toggle("Biu3", "u");
    L.newRow();
    // A second, empty row. The samples end 92 pixels below the section's start and the three rows
    // only reach 72; this brings the next section to 96, clear of them.
    L.newRow();

    L.section(illustration("Image22", QRect(4, 4, 18, 10)));
    L.caption("topo:");
    VIStop = L.edit("VIStop", 46, num);
    L.caption("esquerda:");
    VISlft = L.edit("VISlft", 46, num);
    L.newRow();
    L.caption("largura:");
    VISwid = L.edit("VISwid", 46, num);
    L.caption("altura:");
    VIShgt = L.edit("VIShgt", 46, num);
    L.newRow();
    L.section(illustration("Image23", QRect(5, 5, 16, 8)));
    L.caption("largura:");
    M1TELwid = L.edit("M1TELwid", 46, num);
    L.caption("altura:");
    M1TELhgt = L.edit("M1TELhgt", 46, num);
    L.newRow();
    L.caption("tela de fundo:");
    TelFnd = L.edit("TelFnd", 120, "");

    // Column 2: message area, command area.
    L.column(1, 30);
    // The edits are passed as references to pointers because the members are assigned in here. The
    // order is top, left, width, height, and the names must follow it.
    auto areaRows = [&](QLineEdit*& top, QLineEdit*& left, QLineEdit*& wid, QLineEdit*& hgt, const char* topName,
                        const char* leftName, const char* widName, const char* hgtName) {
        L.caption("topo:");
        top = L.edit(topName, 46, num);
        L.caption("esquerda:");
        left = L.edit(leftName, 46, num);
        L.newRow();
        L.caption("largura:");
        wid = L.edit(widName, 46, num);
        L.caption("altura:");
        hgt = L.edit(hgtName, 46, num);
        L.newRow();
    };
    L.section(illustration("Image24", QRect(4, 12, 18, 3)));
    areaRows(M1MSGtop, M1MSGlft, M1MSGwid, M1MSGhgt, "M1MSGtop", "M1MSGlft", "M1MSGwid", "M1MSGhgt");
    L.caption("ativa:");
    M1MSGvis = L.toggle("M1MSGvis", "sim");
    L.caption("estilo:");
    Biu1a = L.toggle("Biu1a", "b");
    Biu2a = L.toggle("Biu2a", "i");
    Biu3a = L.toggle("Biu3a", "u");
    L.newRow();
    L.caption("fonte:");
    Edit1 = L.edit("Edit1", 100, "Arial");
    L.caption("tamanho:");
    Edit2 = L.edit("Edit2", 34, "16");
    L.newRow();
    L.caption("texto:");
    Edit3 = L.edit("Edit3", 62, col);
    Shape4 = L.swatch("Shape4");
    Image10 = L.chart("Image10", 10);
    L.newRow();
    L.caption("fundo:");
    Edit4 = L.edit("Edit4", 62, col);
    Shape5 = L.swatch("Shape5");
    Image11 = L.chart("Image11", 11);
    L.newRow();

    L.section(illustration("Image25", QRect(4, 15, 18, 2)));
    areaRows(INPTtop, INPTlft, INPTwid, INPThgt, "INPTtop", "INPTlft", "INPTwid", "INPThgt");
    L.caption("ativa:");
    INPTvis = L.toggle("INPTvis", "sim");
    L.caption("estilo:");
    Biu7 = L.toggle("Biu7", "b");
    Biu8 = L.toggle("Biu8", "i");
    Biu9 = L.toggle("Biu9", "u");
    L.newRow();
    L.caption("fonte:");
    INPTfnt = L.edit("INPTfnt", 100, "Arial");
    L.caption("tamanho:");
    INPTsze = L.edit("INPTsze", 34, "16");
    L.newRow();
    L.caption("texto:");
    INPTcrt = L.edit("INPTcrt", 62, col);
    INPTsh1 = L.swatch("INPTsh1");
    Image16 = L.chart("Image16", 16);
    L.newRow();
    L.caption("fundo:");
    INPTfnd = L.edit("INPTfnd", 62, col);
    INPTshp = L.swatch("INPTshp");
    Image17 = L.chart("Image17", 17);

    // Column 3: function area, end button, registers and key sounds, opening sound.
    L.column(2, 30);
    L.section(illustration("Image26", QRect(24, 4, 5, 12)));
    areaRows(FNCtop, FNClft, FNCwid, FNChgt, "FNCtop", "FNClft", "FNCwid", "FNChgt");
    L.caption("ativa:");
    FNCvis = L.toggle("FNCvis", "sim");
    L.newRow();
    L.caption("cor:");
    FNCcor = L.edit("FNCcor", 62, col);
    FNCshp = L.swatch("FNCshp");
    Image18 = L.chart("Image18", 18);
    L.newRow();
    L.caption("tela de fundo:");
    FncFnd = L.edit("FncFnd", 120, "");
    L.newRow();

    L.section(illustration("Image27", QRect(24, 16, 5, 2)));
    L.caption("imagem:");
    BTFIMimg = L.edit("BTFIMimg", 80, "bt1");
    L.caption("label:");
    BTFIMlab = L.edit("BTFIMlab", 80, "Encerrar");
    L.newRow();
    L.caption("topo:");
    BTFIMtop = L.edit("BTFIMtop", 46, num);
    L.caption("esquerda:");
    BTFIMlft = L.edit("BTFIMlft", 46, num);
    L.newRow();
    L.caption("fonte:");
    BTFIMfnt = L.edit("BTFIMfnt", 100, "Arial");
    L.caption("tamanho:");
    BTFIMsze = L.edit("BTFIMsze", 34, "16");
    L.newRow();
    L.caption("cor:");
    BTFIMcrt = L.edit("BTFIMcrt", 62, col);
    BTFIMshp = L.swatch("BTFIMshp");
    Image19 = L.chart("Image19", 19);
    L.newRow();

    L.section(illustration("Image28", QRect(2, 2, 28, 16)));
    L.caption("Total de registradores:");
    edTtReg = L.edit("edTtReg", 62, "000");
    L.newRow();
    ckSom = new QCheckBox(q("Sons nas teclas e clicks"));
    ckSom->setObjectName("ckSom");
    ckSom->setFont(pixelFont("Arial", 12));
    // The hint is read after the font is set, since the box's width depends on it.
    L.place(ckSom, ckSom->sizeHint().width(), 20);
    L.newRow();

    L.section(illustration("Image29", QRect(12, 6, 8, 8)));
    L.caption("Som da abertura:");
    SomIni = L.edit("SomIni", 130, "");
    L.newRow();
    L.caption("Volume:");
    VolIni = L.edit("VolIni", 46, "");
    SomLop = new QCheckBox(QStringLiteral("Looping"));
    SomLop->setObjectName("SomLop");
    SomLop->setFont(pixelFont("Arial", 12));
    L.place(SomLop, SomLop->sizeHint().width(), 20);
    L.newRow();
    // Must start with the test caption: Label43Click tells start from stop by this text. The local
    // pointer keeps the ClickLabel type, through which the action is set below.
    auto* test = new ClickLabel(q(kTest));
    test->setObjectName("Label43");
    test->setFont(pixelFont("Arial", 13, true));
    test->setCursor(Qt::OpenHandCursor);
    Label43 = test;
    L.place(Label43, test->fontMetrics().horizontalAdvance(q(kTest)) + 6, 20);
    G3 = new QProgressBar;
    G3->setObjectName("G3");
    G3->setTextVisible(false);
    // Qt shows a bar with the range 0 to 0 as a busy indicator, so the maximum is never below 1.
    G3->setRange(0, 1);
    {
        QPalette pal = G3->palette();
        pal.setColor(QPalette::Base, Qt::white);
        G3->setPalette(pal);
    }
    L.place(G3, 100, 8, 7);
    G3->hide();

    // Handlers.
    auto* keys = new EditKeys(this);
    // Finds the edits by walking the panel's children, so it must come after the whole layout. An
    // edit without a row in the table is harmless here: ConfigEditKeyPress lets its keys pass.
    for (QLineEdit* e : Panel1->findChildren<QLineEdit*>()) e->installEventFilter(keys);
    for (const vconfig::ToggleRow& r : vconfig::toggleRows()) {
        // Every toggle of the table was made by Layout::toggle.
        auto* t = static_cast<ClickLabel*>(this->*r.label);
        t->onClick = [this, t] { V_GUARD(ConfigToggleClick(t)); };
    }
    test->onClick = [this] { V_GUARD(Label43Click()); };
    for (const vconfig::ChartRow& r : vconfig::chartRows()) {
        Picture* c = this->*r.chart;
        c->onMouseDown = [this, c](int x, int y, int) { V_GUARD(ChartMouseDown(c, x, y)); };
    }
    // A swatch is a plain frame without a mouse callback, so its press is caught by a filter.
    CorGeFuSh->installEventFilter(new PressFilter(this, [this] { V_GUARD(CorGeFuShMouseDown()); }));
    Image7->onMouseDown = [this](int, int, int) { V_GUARD(Image7MouseDown()); };
    Image7->onMouseUp = [this](int, int, int) { V_GUARD(Image7MouseUp()); };
    // A box set from a line counts as a click, as a click by the author does.
    QObject::connect(SomLop, &QCheckBox::toggled, [this] { V_GUARD(SomLopClick()); });
    QObject::connect(ckSom, &QCheckBox::toggled, [this] { V_GUARD(ckSomClick()); });
    Deck1x.onNotify = [this] { Deck1xNotify(); };
    Sonex.onTimer = [this] { SonexTimer(); };
    Sbox2->verticalScrollBar()->setValue(0);
}

// --- Commits ---------------------------------------------------------------------

bool TForm2::ConfigEditKeyPress(QLineEdit* edit, int key) {
    // The result tells the filter whether the key is used up: false passes it on to the edit, true
    // ends it here. Keys other than Enter only clear the status line.
    const vconfig::EditRow* row = vconfig::rowOf(*this, edit);
    if (!row) return false;
    Msg->clear();
    if (key != Qt::Key_Return && key != Qt::Key_Enter) return false;

    TForm1& p = *Form1;
    std::string text = vtext::fromQ(edit->text());
    vconfig::Value v;
    // Everything that can be refused is settled before anything changes.
    switch (row->kind) {
    case Kind::Number:
        v.n = committedNumber(row->line, text);
        // The line gets the digits of the accepted number and not the typed text, so refused input
        // writes the old number again.
        v.text = vstr::intToStr(v.n);
        break;
    case Kind::Name:
        v.text = text;
        break;
    case Kind::Colour:
        v.c = vcolour::fromText(text);
        v.text = text;
        break;
    case Kind::ColourOrGrey:
        // Empty is a valid entry of this kind: grey is applied and shown, while the line itself
        // stays empty.
        v.c = text.empty() ? vconfig::kGrey : vcolour::fromText(text);
        v.text = text;
        break;
    case Kind::ColourOrLine:
        // Here empty means "keep": the stored colour returns to the field and is committed again.
        if (text.empty()) {
            text = p.Setting(row->line);
            edit->setText(vtext::toQ(text));
        }
        v.c = vcolour::fromText(text);
        v.text = text;
        break;
    case Kind::Volume:
        // Never refused: an empty field and a text that is no number both count as 500, and the
        // field then shows the number used.
        v.n = vstr::toIntDef(text.empty() ? "500" : text, 500);
        v.text = vstr::intToStr(v.n);
        edit->setText(vtext::toQ(v.text));
        break;
    case Kind::RegisterTotal: {
        // A total that is no number, or lies outside the range, is refused: the
        // total stays, and an unchanged total empties nothing.
        const auto typed = vstr::tryToInt(text);
        const vsettings::NumberRange r = vsettings::kRegisterTotalRange;
        // The test of typed comes first because a failed conversion has no number to read. A
        // refused entry turns into the current count, which also goes back into the field.
        const int n = typed && *typed >= r.lo && *typed <= r.hi ? *typed : p.RegisterCount;
        edit->setText(vtext::toQ(vstr::intToStr(n)));
        // Leaves before the line is written, so neither the apply step nor the save runs; true
        // because Enter has still been dealt with.
        if (n == p.RegisterCount) return true;
        v.n = n;
        v.text = vstr::intToStr(n);
        break;
    }
    }

    p.SetSetting(row->line, v.text);
    // A picture that fails to load is reported after the line is saved.
    std::exception_ptr failed;
    try {
        // The apply step may answer with another number than the one asked for. That number then
        // replaces the line just written, before the save below.
        if (const auto reported = row->apply(*this, v)) p.SetSetting(row->line, vstr::intToStr(*reported));
    } catch (...) {
        failed = std::current_exception();
    }
    if (row->swatch) vconfig::setSwatch(this->*row->swatch, v.c);
    Msg->setText(q(row->message));
    if (row->saves) saveSettings();
    // Passed on only after swatch, message and save are done, so the caller still reports the
    // failure although the setting is kept.
    if (failed) std::rethrow_exception(failed);
    return true;
}

void TForm2::ConfigToggleClick(QLabel* toggle) {
    const vconfig::ToggleRow* row = vconfig::rowOf(*this, toggle);
    if (!row) return;
    TForm1& p = *Form1;
    // A row with letter 0 is an on/off line holding "*" or nothing; the other rows each own one
    // position of a style line.
    if (row->letter == 0) {
        // The new state, the opposite of what the line holds now.
        const bool set = p.Setting(row->line) != "*";
        p.SetSetting(row->line, set ? "*" : "");
        // Some lines switch a thing on and others switch it off. Where simWhenSet is false, a "*"
        // shows as "não" and an empty line as "sim".
        toggle->setText(q(set == row->simWhenSet ? "sim" : "não"));
        Msg->setText(q(set ? row->messageOn : row->messageOff));
        row->apply(*this, set);
    } else {
        // Padded first, so that the letter's position exists even in a short line. With "Biu" and
        // letter 2 the small i is turned on and the line becomes "BIu"; the other letters keep
        // their state.
        std::string style = paddedStyle(p.Setting(row->line));
        const size_t i = static_cast<size_t>(row->letter - 1);
        const bool on = style[i] != "BIU"[i];
        style[i] = on ? "BIU"[i] : "biu"[i];
        toggle->setText(QString(QChar(style[i])));
        p.SetSetting(row->line, style);
        row->apply(*this, on);
        Msg->setText(q(row->messageOn));
    }
    saveSettings();
}

void TForm2::ChartMouseDown(Picture* chart, int x, int y) {
    const vconfig::ChartRow* row = vconfig::rowOf(*this, chart);
    const TColor c = chart->bitmap().canvas().pixel(x, y);
    // A control without a row, or a negative colour, ends the press with nothing changed.
    if (!row || c < 0) return;
    TForm1& p = *Form1;
    vconfig::setSwatch(this->*row->swatch, c);
    QLineEdit* edit = this->*row->edit;
    // The colour goes through its text form: the field gets the text, the line gets the field's
    // text and the apply step the colour read back from the line. All three therefore agree with
    // what a later load of the line gives.
    edit->setText(vtext::toQ(vcolour::toText(c)));
    p.SetSetting(row->line, vtext::fromQ(edit->text()));
    row->apply(*this, vcolour::fromText(p.Setting(row->line)));
    // Puts the keyboard in the colour's field, where the value can be changed and committed with
    // Enter.
    edit->setFocus();
    Msg->setText(q(row->message));
    if (row->saves) saveSettings();
}

void TForm2::CorGeFuShMouseDown() {
    // Compares the general colour with the grey; the line stays as it is.
    Msg->clear();
    TForm1& p = *Form1;
    const QColor now = p.palette().color(QPalette::Window);
    const TColor current = vcolour::rgb(now.red(), now.green(), now.blue());
    // The window's own colour serves as the state, so no flag is needed: from any other colour the
    // press goes to grey, and from grey to the general colour. With an empty line it stays grey.
    TColor next = vconfig::kGrey;
    if (current == vconfig::kGrey && !p.Setting(SL::MainBgColor).empty())
        next = vcolour::fromText(p.Setting(SL::MainBgColor));
    setWidgetColor(&p, next);
}

void TForm2::Image7MouseDown() {
    // The opening screen over the panel while the eye is pressed.
    Msg->clear();
    TForm1& p = *Form1;
    p.TelAber->resize(p.Abok0->size());
    p.TelAber->show();
    p.TelAber->raise();
    p.LoadImage(p.Setting(SL::OpeningPicture), p.TelAber);
    // Sized once more so that the picture covers the panel whatever size the load left it with.
    p.TelAber->resize(p.Abok0->size());
}

void TForm2::Image7MouseUp() {
    Msg->clear();
    Form1->TelAber->hide();
}

void TForm2::SomLopClick() {
    Msg->clear();
    // Also runs when FillConfigPage changes the box, because it hangs on the toggled signal. The
    // test player asks the box itself and not this line.
    Form1->SetSetting(SL::OpeningSoundLoop, SomLop->isChecked() ? "*" : "");
    Msg->setText(q("Looping inicial do som alterado."));
    saveSettings();
}

void TForm2::ckSomClick() {
    // The line means "sounds off", so the ticked box stores nothing and the cleared one stores
    // "*".
    Form1->SetSetting(SL::SoundsOff, ckSom->isChecked() ? "" : "*");
    saveSettings();
}

// --- Test player -------------------------------------------------------------------

void TForm2::Label43Click() {
    // The caption is the player's state: the test text means stopped, anything else playing. Each
    // path that starts or ends the sound has to change it.
    if (Label43->text() == q(kTest)) {
        TForm1& p = *Form1;
        const std::string name = p.Setting(SL::OpeningSound);
        // The sound is a file of the adventure folder.
        if (name.empty() || !vpath::isInside(p.AdvDir, name) || !vpath::fileExists(p.AdvDir + name)) return;
        // A sound that does not open leaves the caption and the bar as they were, so the next
        // click tries again.
        if (!Deck1x.open(vpath::resolve(p.AdvDir + name))) return;
        Label43->setText(q(kStop));
        Deck1x.setVolume(vstr::toIntDef(p.Setting(SL::OpeningSoundVolume), 500));
        // The bar counts in the deck's own units of length. At least 1 keeps an empty sound from
        // turning it into a busy indicator.
        G3->setRange(0, std::max(1, Deck1x.length()));
        G3->setValue(0);
        G3->show();
        Sonex.setEnabled(true);
        // Requested before play, so that the end of even a very short sound is reported.
        // Deck1xNotify requests it again for each further round.
        Deck1x.notifyAtEnd();
        Deck1x.play();
    } else {
        Label43->setText(q(kTest));
        Deck1x.stop();
        G3->hide();
        Sonex.setEnabled(false);
    }
}

void TForm2::Deck1xNotify() {
    // A notification that comes before the end, with the position still short of the length,
    // changes nothing.
    if (Deck1x.position() < Deck1x.length()) return;
    // The box is read at each end, so ticking or clearing it during the test takes effect when the
    // current round is over.
    if (SomLop->isChecked()) {
        G3->setValue(0);
        Deck1x.notifyAtEnd();
        Deck1x.play();
        return;
    }
    // The same reset as in the stop branch of Label43Click, without the stop, since the sound has
    // already run out.
    Label43->setText(q(kTest));
    G3->hide();
    Sonex.setEnabled(false);
}

void TForm2::SonexTimer() {
    // Qt ignores a value beyond the maximum, so the position is capped; otherwise a deck past its
    // stated length would leave the bar short of its end.
    G3->setValue(std::min(Deck1x.position(), G3->maximum()));
    G3->repaint();
}

// --- Filling from the settings ---------------------------------------------------

void TForm2::FillConfigPage() {
    TForm1& p = *Form1;
    auto line = [&](int l) { return vtext::toQ(p.Setting(l)); };
    // A line that is no colour leaves its swatch as it was: the opening reports it.
    auto colour = [&](int l, TColor def) { return vcolour::fromTextDef(p.Setting(l), def); };

    // Setting the texts sends no key press, so filling the fields commits nothing.
    for (const vconfig::EditRow& r : vconfig::editRows()) {
        QLineEdit* e = this->*r.edit;
        // The functions' background picture is not filled here.
        if (e == FncFnd) continue;
        e->setText(line(r.line));
        if (r.swatch && this->*r.swatch != CorGeFuSh && this->*r.swatch != BTFIMshp)
            vconfig::setSwatch(this->*r.swatch, colour(r.line, vconfig::swatchColour(this->*r.swatch)));
    }
    // An empty functions colour shows grey.
    if (p.Setting(SL::FuncColor).empty()) FNCcor->setText(QStringLiteral("808080"));
    // Reads the field and not the line, so that the grey put there for an empty line also reaches
    // the swatch.
    vconfig::setSwatch(FNCshp, vcolour::fromTextDef(vtext::fromQ(FNCcor->text()), vconfig::swatchColour(FNCshp)));

    for (const vconfig::ToggleRow& r : vconfig::toggleRows()) {
        QLabel* t = this->*r.label;
        if (r.letter == 0) {
            // Where set means "sim" any text counts as set, elsewhere only "*". A line holding "x"
            // therefore shows "sim" in both kinds.
            const bool set = r.simWhenSet ? !p.Setting(r.line).empty() : p.Setting(r.line) == "*";
            t->setText(q(set == r.simWhenSet ? "sim" : "não"));
        } else {
            t->setText(styleLetter(p.Setting(r.line), r.letter));
        }
    }
    Area0->bitmap().Transparent = p.Setting(SL::PanelOpaque) != "*";
    Area0->update();

    // The samples: default font and colours; bold and italic on all three,
    // underline on the text sample only.
    const vsettings::Style st = vsettings::style(p.Setting(SL::DefaultStyle));
    const TColor back = colour(SL::BgColor, clWhite);
    const struct {
        QLabel* sample;
        int colourLine;
    } samples[] = {{Ex1, SL::TextColor}, {Ex2, SL::LinkColor}, {Ex3, SL::VLinkColor}};
    for (const auto& s : samples) {
        QFont f = s.sample->font();
        f.setFamily(line(SL::FontName));
        // The stored size is converted to pixels; a line that is no number counts as 12.
        f.setPixelSize(vnum::fontPixels(vstr::toIntDef(p.Setting(SL::FontSize), 12)));
        f.setBold(st.bold);
        f.setItalic(st.italic);
        f.setUnderline(s.sample == Ex1 && st.underline);
        s.sample->setFont(f);
        setWidgetColor(s.sample, back);
        // Taken after the background is set, so that writing the palette back with the text colour
        // keeps that background.
        QPalette pal = s.sample->palette();
        pal.setColor(QPalette::WindowText, toQColor(colour(s.colourLine, clBlack)));
        s.sample->setPalette(pal);
    }
    // If this changes the box, SomLopClick runs at once: it writes the line as "*" or empty, sets
    // the status message and saves the settings.
    SomLop->setChecked(!p.Setting(SL::OpeningSoundLoop).empty());
}
