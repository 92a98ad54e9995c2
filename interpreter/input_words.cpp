// Input, captions and fonts: the input box bound to a register, the last key,
// the legend over the screen with its shadow, the alignment of the text areas
// and a font file installed for the program.
#include <QFont>
#include <QFontDatabase>
#include <QKeyEvent>
#include <QTextDocument>
#include <QTextOption>
#include <algorithm>
#include <optional>

#include "common/colour.h"
#include "common/errors.h"
#include "common/paths.h"
#include "common/strutil.h"
#include "common/text.h"
#include "interpreter/screen_support.h"
#include "interpreter/words.h"
#include "platform/app.h"
#include "player/form1.h"
#include "player/form10.h"

namespace {

constexpr char kSection = '\xA7';

// The markers are converted one after another, each pass working on the result of the one before.
// A marker that does not occur costs only the search.
std::string convertMarkers(std::string text) {
    for (char marker : {kSection, '~', '^'})
        if (text.find(marker) != std::string::npos) text = Form1->ConvertSpecialChars(marker, text);
    return text;
}

// Style letters by position: "B" bold first; without it no style at all.
FontSpec boxFont(const std::string& name, int size, TColor colour, std::string style) {
    // An empty style becomes small letters, which match none of the capitals tested below, so
    // style[0] can be read and no style is set. Position counts: "BU" is bold only, because the
    // underline letter is read from the third place; "B-U" is bold and underlined.
    if (style.empty()) style = "biu";
    FontSpec f = makeFont(name, size, colour);
    if (style[0] == 'B') {
        f.Bold = true;
        f.Italic = style.size() > 1 && style[1] == 'I';
        f.Underline = style.size() > 2 && style[2] == 'U';
    }
    return f;
}

// The register's text as lines: a "§" right after a taken character ends a
// line; one at the start or after another "§" stays in the text.
Lines splitSections(const std::string& text) {
    Lines lines;
    std::string piece;
    size_t i = 0;
    while (i < text.size()) {
        piece += text[i];
        // The character just taken is looked past, so a section sign is a separator only when
        // something precedes it in the same piece. "a§b" gives "a" and "b"; "a§§b" gives "a" and
        // "§b", because the second sign is taken as the first character of the next piece.
        if (i + 1 < text.size() && text[i + 1] == kSection) {
            lines.push_back(vstr::trim(piece));
            piece.clear();
            i += 2;
        } else {
            ++i;
        }
    }
    // A separator at the very end leaves nothing over, so "a§" gives one line, not a second empty
    // one. Empty text gives no lines at all.
    if (!piece.empty()) lines.push_back(vstr::trim(piece));
    return lines;
}

// Hands Enter in the input box to the interpreter; every other key types.
class InputBoxKeys : public QObject {
public:
    using QObject::QObject;

protected:
    // Runs before the box sees the event. Both Enter keys count, whatever modifiers are held, and
    // also when the box is in multi-line mode.
    bool eventFilter(QObject* o, QEvent* e) override {
        if (e->type() == QEvent::KeyPress) {
            auto* k = static_cast<QKeyEvent*>(e);
            if (k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter) {
                V_GUARD(Form3->InputRegEnter());
                // Swallows the key; otherwise the box would also insert a line break after its
                // text had been taken.
                return true;
            }
        }
        return QObject::eventFilter(o, e);
    }
};

// DoInput calls this each time it shows the box, so a property on the box records that the filter
// is in place; without it every call would add another filter. The box is the filter's parent and
// deletes it.
void watchInputBox(QPlainTextEdit* box) {
    if (box->property("enterWatched").toBool()) return;
    box->installEventFilter(new InputBoxKeys(box));
    box->setProperty("enterWatched", true);
}

Qt::Alignment alignmentOf(const std::string& word) {
    if (word == "center") return Qt::AlignHCenter;
    if (word == "right") return Qt::AlignRight;
    return Qt::AlignLeft;
}

// Places and sizes from scripts, scaled for the Monitor, within what a widget can hold.
constexpr int kWidgetLimit = 16384;
// The limit applies after scaling. A place may be negative, which puts the widget partly outside
// its parent, while a side below zero becomes 0.
int widgetPlace(int v, double zoom) { return std::clamp(vscreen::zoomed(v, zoom), -kWidgetLimit, kWidgetLimit); }
int widgetSide(int v, double zoom) { return std::clamp(vscreen::zoomed(v, zoom), 0, kWidgetLimit); }

// The input box lives on the panel notebook; a memo on the Monitor may have
// moved it into the Monitor's viewer.
void homeInputBox(TForm1& f) {
    // Changing the parent hides a widget and resets its position in Qt, so callers must set the
    // geometry and show the box after this call, not before.
    QWidget* page = f.Abok0->page("0");
    if (page && f.InputReg->parentWidget() != page) f.InputReg->setParent(page);
}

// The palette is the only store of the label's colour, which is how a colour given in one legend
// instruction lasts into the next one that leaves it out.
TColor labelColour(const QLabel* l) { return fromQRgb(l->palette().color(QPalette::WindowText).rgb()); }

void setLabelColour(QLabel* l, TColor c) {
    QPalette pal = l->palette();
    pal.setColor(QPalette::WindowText, toQColor(c));
    l->setPalette(pal);
}

}  // namespace

// Spellings that share a method mostly behave alike; DoInput still looks at Cmd to tell "inptcmd="
// from the others.
void registerInputWords(WordTable& t) {
    t.add("instalfonte", &TForm3::DoInstallFont);
    t.add("instalfont", &TForm3::DoInstallFont);
    t.add("ifqn=", &TForm3::DoTraceOnly);
    t.add("ifvrn=", &TForm3::DoTraceOnly);
    t.add("inptdef=", &TForm3::DoInputDef);
    t.add("inputcode", &TForm3::DoInputCode);
    t.add("inputcode=", &TForm3::DoInputCode);
    for (const char* w : {"input", "inptreg=", "input=", "inptcmd="}) t.add(w, &TForm3::DoInput);
    t.add("align=", &TForm3::DoAlign);
    t.add("legenda=", &TForm3::DoLegend);
    t.add("subtitle=", &TForm3::DoLegend);
    t.add("inkey", &TForm3::DoInkey);
}

// Prm1 is the name scripts will use for the font and Prm2 the file. Without a name nothing is
// installed; without a file "arial.ttf" is tried, and "gothic" is read as "gothic.ttf".
TForm3::Flow TForm3::DoInstallFont() {
    Prm1 = RegValueOf(Prm1);
    Prm2 = RegValueOf(Prm2);
    if (Prm2.empty()) Prm2 = "arial.ttf";
    if (Prm1.empty()) return Flow::Done;
    if (Prm2.find(".ttf") == std::string::npos) Prm2 += ".ttf";
    // Only a file of the adventure folder, and only for this program.
    const std::string& folder = Form1->AdvDir;
    if (folder.empty() || !vpath::isInside(folder, Prm2) || !vpath::fileExists(folder + Prm2)) return Flow::Done;
    const int id = QFontDatabase::addApplicationFont(QString::fromUtf8(vpath::resolve(folder + Prm2)));
    if (id >= 0) {
        // The script's name for the font reaches the family the file holds.
        const QStringList families = QFontDatabase::applicationFontFamilies(id);
        const QString name = vtext::toQ(Prm1);
        // The substitution is needed only when the file's own families lack the script's name; the
        // first family then stands in for it.
        if (!families.isEmpty() && !families.contains(name)) QFont::insertSubstitution(name, families.first());
        forgetResolvedFonts();
    }
    vapp::processMessages();
    return Flow::Done;
}

// Only the trace gets anything from these words: no register is changed and no jump made. All nine
// parameters are joined, empty ones included, so "a" and "b" are followed by seven commas.
TForm3::Flow TForm3::DoTraceOnly() {
    CountInstruction();
    for (int k = 1; k <= 9; ++k) {
        Prm(k) = RegValueOf(Prm(k));
        if (k > 1) TraceLine += ",";
        TraceLine += Prm(k);
    }
    return Flow::Done;
}

// Sets how the input box looks without showing it. InputMultiLine and MonInputUpper outlive the
// call, and DoInput reads the first to decide how a register's text is split. Empty name, colours
// and size fall back to the main window's settings.
TForm3::Flow TForm3::DoInputDef() {
    TForm1& f = *Form1;
    for (int k = 1; k <= 9; ++k) Prm(k) = RegValueOf(Prm(k));
    QPlainTextEdit* box = f.InputReg;
    const std::string name = Prm1.empty() ? f.FontName : Prm1;
    const TColor back = vcolour::fromText(Prm2.empty() ? f.BgColor : Prm2);
    setWidgetColor(box, back);
    const TColor text = vcolour::fromText(Prm3.empty() ? f.TextColor : Prm3);
    // The main window's size serves twice: for an empty parameter and for one that is not a
    // number.
    const int size = vstr::toIntDef(Prm4.empty() ? vstr::intToStr(f.FontSize) : Prm4, f.FontSize);
    box->setFrameShape(Prm5 == "1" ? QFrame::Box : QFrame::NoFrame);
    box->setFrameShadow(QFrame::Plain);
    const FontSpec font = boxFont(name, size, text, Prm6);
    setWidgetFont(box, font);
    // Any number other than 0 turns multi-line on; an empty or unreadable parameter turns it off.
    InputMultiLine = vstr::toIntDef(Prm8.empty() ? "0" : Prm8, 0) != 0;
    homeInputBox(f);
    box->setLineWrapMode(InputMultiLine ? QPlainTextEdit::WidgetWidth : QPlainTextEdit::NoWrap);
    if (f.Modelo == "4" && Form10) {
        // The Monitor's input line takes the box's look at the Monitor's zoom.
        QPlainTextEdit* line = Form10->Inpt4;
        // A copy is scaled, so the main window's box keeps the unscaled size.
        FontSpec zoomed = font;
        zoomed.Size = vscreen::zoomed(font.Size, Zoom);
        setWidgetFont(line, zoomed);
        setWidgetColor(line, back);
        line->setFrameShape(box->frameShape());
        line->setFrameShadow(QFrame::Plain);
    }
    // Assigned on every call, so leaving the parameter out switches it off again. Only these three
    // spellings count; "On", for instance, does not.
    f.MonInputUpper = Prm7 == "up" || Prm7 == "on" || Prm7 == "UP";
    return Flow::Done;
}

TForm3::Flow TForm3::DoInputCode() {
    for (int k = 1; k <= 6; ++k) Prm(k) = RegValueOf(Prm(k));
    return Flow::Done;
}

// Binds the input box to a register: remembers the register and the script for Enter, fills the
// box with the register's text and shows it. It returns without waiting for the player;
// InputRegEnter finishes the work later.
TForm3::Flow TForm3::DoInput() {
    TForm1& f = *Form1;
    // The first parameter names the register to write to, so it is read as an index; the others
    // are read as values.
    Prm1 = RegIndexOf(Prm1);
    for (int k = 2; k <= 6; ++k) Prm(k) = RegValueOf(Prm(k));
    QPlainTextEdit* box = f.InputReg;
    QPlainTextEdit* line = Form10 ? Form10->Inpt4 : nullptr;
    // Reset before anything else, so "off" and the plain input words end command mode too; only
    // "inptcmd=" sets it again, further down.
    if (Form10) Form10->CommandMode = false;
    if (Prm1 == "off") {
        box->hide();
        if (line) line->hide();
        return Flow::Done;
    }
    f.MonInputReg = vstr::toIntDef(Prm1, 0);
    // A register out of range has no text to show; what is typed for it is dropped.
    const bool valid = f.MonInputReg >= 0 && f.MonInputReg <= f.RegisterCount;
    // RegisterCount is itself a valid index, hence the "<=" in the test. The invalid number stays
    // in MonInputReg, and InputRegEnter repeats the test before storing.
    const std::string value = valid ? at(f.Registers, f.MonInputReg) : std::string();
    QString shown;
    if (!InputMultiLine) {
        shown = vtext::toQ(value);
    } else {
        QStringList lines;
        // The reverse of what InputRegEnter stores: "a§b" appears as two lines and, left unedited,
        // goes back as "a§b". Blanks around each piece are trimmed on the way in.
        for (const std::string& piece : splitSections(value)) lines << vtext::toQ(piece);
        shown = lines.join(QLatin1Char('\n'));
    }
    box->setPlainText(shown);
    if (line) line->setPlainText(shown);
    const int left = vstr::toIntDef(Prm2, 0), top = vstr::toIntDef(Prm3, 0);
    const int width = vstr::toIntDef(Prm4, 100), height = vstr::toIntDef(Prm5, 30);
    // Must come before setGeometry, since a change of parent would undo the position.
    homeInputBox(f);
    box->setGeometry(left, top, width, height);
    // Set before the mode is looked at, because the Monitor's line and the main box share it.
    // InputRegEnter runs it after storing the text.
    f.MonInputScript = f.ResolveMoveWord(Prm6);
    if (f.Modelo == "4") {
        // The Monitor's own input line takes it; its Enter is the Monitor's.
        if (!line) return Flow::Done;
        line->setGeometry(widgetPlace(left, Zoom), widgetPlace(top, Zoom), widgetSide(width, Zoom),
                          widgetSide(height, Zoom));
        line->raise();
        line->show();
        line->setFocus();
        if (Cmd == "inptcmd=") Form10->CommandMode = true;
        return Flow::Done;
    }
    // Reached only outside the Monitor, whose line returned above, so the filter serves the main
    // window's box alone.
    watchInputBox(box);
    box->raise();
    box->show();
    vapp::processMessages();
    box->setFocus();
    return Flow::Done;
}

// Called by the key filter when Enter is pressed in the main box. Trailing line breaks are dropped
// first, so "a", "b" and an empty last line are stored as "a§b".
void TForm3::InputRegEnter() {
    TForm1& f = *Form1;
    QPlainTextEdit* box = f.InputReg;
    // One line per register: the box's line breaks become "§".
    std::string typed = vtext::fromQ(box->toPlainText());
    while (!typed.empty() && typed.back() == '\n') typed.pop_back();
    typed = vstr::replaceAll(std::move(typed), "\n", std::string(1, kSection));
    // Hidden before the script runs: the script may ask for another input, and hiding the box
    // afterwards would take that one away.
    box->hide();
    // Stored before the script starts, so the script reads the new text. The script runs even when
    // the register is out of range and the text is dropped.
    if (f.MonInputReg >= 0 && f.MonInputReg <= f.RegisterCount) at(f.Registers, f.MonInputReg) = typed;
    if (!f.MonInputScript.empty()) f.RunScript(f.MonInputScript, -1);
}

TForm3::Flow TForm3::DoAlign() {
    CountInstruction();
    TForm1& f = *Form1;
    Prm1 = RegValueOf(Prm1);
    if (Prm1 != "left" && Prm1 != "center" && Prm1 != "right") {
        TraceLine += Prm1 + " <--- alinhamento incorreto";
        return Flow::Done;
    }
    // Kept for every mode, since DoLegend aligns its text by it; only modes "0" and "1" also
    // realign their text area at once.
    f.TextAlign = Prm1;
    const Qt::Alignment a = alignmentOf(Prm1);
    if (f.Modelo == "0") {
        // The present option is read, changed and put back, so its other settings, such as
        // wrapping, survive.
        QTextOption option = f.MsgMd0->document()->defaultTextOption();
        option.setAlignment(a);
        f.MsgMd0->document()->setDefaultTextOption(option);
    } else if (f.Modelo == "1") {
        f.Msg->setAlignment(a | Qt::AlignTop);
    }
    return Flow::Done;
}

TForm3::Flow TForm3::DoLegend() {
    CountInstruction();
    TForm1& f = *Form1;
    for (int k = 1; k <= 9; ++k) Prm(k) = RegValueOf(Prm(k));
    std::string text = Prm1.empty() ? std::string("Sem texto.") : Prm1;
    // Comes before the "$" test, so text taken from Memo3 is shown without marker conversion.
    text = convertMarkers(std::move(text));
    if (text == "$") {
        text.clear();
        for (const std::string& line : f.Memo3) text += line + "\r\n";
    }
    TraceLine += text;
    const int x = vstr::toIntDef(Prm2.empty() ? "0" : Prm2, 0), y = vstr::toIntDef(Prm3.empty() ? "0" : Prm3, 0);
    const int width = vstr::toIntDef(Prm4.empty() ? "0" : Prm4, 0);
    const int height = vstr::toIntDef(Prm5.empty() ? "0" : Prm5, 0);
    TraceLine += "," + vstr::intToStr(x) + "," + vstr::intToStr(y);
    const bool monitor = f.Modelo == "4" && Form10;
    if (f.Modelo != "1" && !monitor) return Flow::Done;

    // Mode "4" shows the Monitor's legend, placed and sized at its zoom.
    QLabel* legend = monitor ? Form10->Legda : f.Legda;
    QLabel* shadow = monitor ? Form10->Sombra : f.Sombra;
    const double zoom = monitor ? Zoom : 1.0;
    legend->setGeometry(widgetPlace(x, zoom), widgetPlace(y, zoom), widgetSide(width, zoom), widgetSide(height, zoom));
    TraceLine += "," + Prm6;
    if (Prm7.empty()) Prm7 = "1";
    TraceLine += "," + Prm7;
    // Text that is not a number gives size 1, unscaled, while an empty parameter was already
    // turned into "1" above and so is scaled on the Monitor.
    const std::optional<int> asked = vstr::tryToInt(Prm7);
    const int size = !asked ? 1 : monitor ? vscreen::zoomed(*asked, Zoom) : *asked;
    TraceLine += "," + Prm7 + "," + Prm8 + "," + Prm9;
    // Colours are set before the fonts because the fonts below take their colour from the labels.
    // An empty parameter keeps the label's earlier colour.
    if (!Prm8.empty()) setLabelColour(legend, vcolour::fromText(Prm8));
    if (!Prm9.empty()) setLabelColour(shadow, vcolour::fromText(Prm9));
    FontSpec font = makeFont(Prm6, size, labelColour(legend), f.FontBold, f.FontItalic, f.FontUnderline);
    setWidgetFont(legend, font);
    font.Color = labelColour(shadow);
    setWidgetFont(shadow, font);
    if (f.TextAlign == "left" || f.TextAlign == "right" || f.TextAlign == "center")
        legend->setAlignment(alignmentOf(f.TextAlign) | Qt::AlignTop);
    const QString caption = vtext::toQ(text).replace(QLatin1String("\r\n"), QLatin1String("\n"));
    legend->setText(caption);

    // The Monitor's shadow always lies 2 pixels left and down; the main
    // window's only when its colour differs from the legend's.
    int sx = legend->x(), sy = legend->y();
    // A legend at 10,10 gets its shadow at 8,12. With equal colours in the main window both labels
    // share one place and the legend covers its shadow.
    if (monitor || labelColour(shadow) != labelColour(legend)) {
        sx -= 2;
        sy += 2;
    }
    shadow->setGeometry(sx, sy, legend->width(), legend->height());
    shadow->setAlignment(legend->alignment());
    shadow->setText(caption);
    shadow->show();
    legend->show();
    // Raised last, so that the legend lies over the shadow.
    legend->raise();
    return Flow::Done;
}

TForm3::Flow TForm3::DoInkey() {
    CountInstruction();
    Prm1 = RegIndexOf(Prm1);
    // An empty or unreadable parameter means register 0, which passes the range test and is
    // written to.
    const int r = vstr::toIntDef(Prm1.empty() ? "0" : Prm1, 0);
    TraceLine += vstr::intToStr(r);
    if (r < 0 || r > Form1->RegisterCount) {
        TraceLine += " <--- registrador fora de faixa";
        return Flow::Done;
    }
    Form1->StoreKeyName(r);
    // Lets waiting key events arrive, so a script that repeats this instruction in a loop can
    // notice a new key.
    vapp::processMessages();
    return Flow::Done;
}
