// How a graphic-mode script reads the player: the last key, a typed line in the
// input box, the mouse position and the last press on a hot area. None of these
// waits; Enter in the box stores its text and runs the box's target.
#include <QCursor>
#include <QEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <algorithm>

#include "common/errors.h"
#include "common/numbers.h"
#include "common/strutil.h"
#include "common/text.h"
#include "graphic/gm_words.h"
#include "interpreter/form3.h"
#include "platform/app.h"
#include "player/form1.h"

using Flow = TForm17::Flow;

namespace gminput {

// Works on the byte value, not on a signed char, where 0xE9 would be negative and miss every
// range. That byte becomes 0xC9, 32 lower.
char upper1252(char ch) {
    const auto c = static_cast<unsigned char>(ch);
    if (c >= 'a' && c <= 'z') return static_cast<char>(c - 32);
    // Accented small letters sit 32 above their capitals; the division sign
    // and the sharp s have no capital.
    if (c >= 0xE0 && c <= 0xFE && c != 0xF7) return static_cast<char>(c - 32);
    // These letters have capitals at other distances, such as 16 for 0x9A and 96 for 0xFF. The
    // sharp s (0xDF) and the division sign (0xF7) reach the default and stay unchanged.
    switch (c) {
        case 0x9A: return static_cast<char>(0x8A);  // s caron
        case 0x9C: return static_cast<char>(0x8C);  // oe
        case 0x9E: return static_cast<char>(0x8E);  // z caron
        case 0xFF: return static_cast<char>(0x9F);  // y diaeresis
        default: return ch;
    }
}

}  // namespace gminput

namespace {

// Sizes and places the box may take; a widget holds no more.
constexpr int kLimit = 16384;

// Takes the box's key presses before the box does.
class InputKeys : public QObject {
public:
    // The box is the parent, so Qt deletes the filter together with it.
    InputKeys(TForm17* form, QLineEdit* box) : QObject(box), form_(form), box_(box) {}

protected:
    // Returning true swallows the key press; returning false lets the box handle it as usual.
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched != box_ || event->type() != QEvent::KeyPress) return false;
        auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
            // Enter can run a whole script from inside a Qt event handler, and Qt does not support
            // exceptions passing through one, hence the guarded call.
            vapp::guarded([this] {
                char c = 13;
                form_->InputRegKeyPress(c);
            });
            return true;
        }
        const QString text = key->text();
        // Keys without text, such as the arrows, and control characters, such as Backspace (8) and
        // Delete (127), go to the box, so editing still works while upper-casing is on.
        if (!form_->UpperInput || text.isEmpty() || text.at(0).unicode() < 32 || text.at(0).unicode() == 127)
            return false;
        // Typed characters become Windows-1252 and are upper-cased by its rules.
        std::string s = vtext::fromQ(text);
        // The handler takes a reference and changes each byte in place. The box must not see the
        // event afterwards, or the text would be entered a second time in its typed form.
        for (char& c : s) form_->InputRegKeyPress(c);
        box_->insert(vtext::toQ(s));
        return true;
    }

private:
    TForm17* form_;
    QLineEdit* box_;
};

QString cssColour(TColor c) { return toQColor(c).name(); }

}  // namespace

// Gives the box its look before any "inptdef=" has run. Each call installs one more key filter, so
// it belongs in one-time set-up.
void TForm17::SetUpInputBox() {
    InputReg->setGeometry(55, 10, 185, 26);
    QFont f(QStringLiteral("Courier New"));
    f.setPixelSize(19);
    f.setBold(true);
    InputReg->setFont(f);
    InputReg->installEventFilter(new InputKeys(this, InputReg));
}

// Called by InputKeys for each converted byte and for Enter. Key is passed by reference: it comes
// back upper-cased, or as 0 once Enter has been dealt with.
void TForm17::InputRegKeyPress(char& Key) {
    if (UpperInput) Key = gminput::upper1252(Key);
    if (Key != 13) return;
    Key = 0;
    // The text is stored before the target runs, so the target can read it. Hiding also comes
    // first: a target that opens the box again would otherwise have it hidden on return.
    at(Form1->Registers, InputRegister) = vtext::fromQ(InputReg->text());
    InputReg->hide();
    // A target starting with ':' is a label; anything else is taken as a script name, which may
    // carry parameters after '&'.
    if (!InputTarget.empty() && InputTarget[0] == ':') {
        runFromLabel(InputTarget);
        return;
    }
    std::string name = InputTarget;
    // Cleared before the split, so a target without '&' does not inherit the parameters of an
    // earlier call.
    Form1->Prm.clear();
    Form1->Prx.clear();
    Form1->Pry.clear();
    if (name.find('&') != std::string::npos) name = Form1->SplitScriptParams(name);
    // Checked before loading, so an unknown name leaves the present lines, position and script
    // name as they are.
    if (!Form1->ScriptExists(name)) return;
    LoadScriptLines(name);
    LineIndex = 0;
    ScriptName = name;
    RunScript();
}

Flow TForm17::DoInkey() {
    const int r = regOf(Param[0]);
    if (r < 0) return Flow::Done;
    Form1->StoreKeyName(r);
    // Handling events here lets new key presses in while a script polls "inkey" in a loop.
    vapp::processMessages();
    return Flow::Done;
}

Flow TForm17::DoInputDef() {
    std::string p[7];
    for (int k = 0; k < 7; ++k) p[k] = Form3->RegValueOf(Param[static_cast<size_t>(k)]);
    UpperInput = false;
    const std::string font = p[0].empty() ? std::string("Courier New") : p[0];
    const TColor box = vcolour::fromText(p[1].empty() ? Form1->BgColor : p[1]);
    const TColor ink = vcolour::fromText(p[2].empty() ? Form1->TextColor : p[2]);
    const int size = p[3].empty() ? Form1->FontSize : vstr::toIntDef(p[3], Form1->FontSize);
    // The style is read by position and case: "BiU" is bold and underlined but not italic, while
    // "I" alone sets nothing, because the first place is tested for 'B' only.
    const std::string style = p[5].empty() ? std::string("biu") : p[5];
    QFont f(vtext::toQ(font));
    // Qt refuses a pixel size of 0 or less, so the scaled size is held to at least 1.
    f.setPixelSize(std::clamp(vnum::fontPixels(Scaled(size)), 1, 4096));
    f.setBold(!style.empty() && style[0] == 'B');
    f.setItalic(style.size() > 1 && style[1] == 'I');
    f.setUnderline(style.size() > 2 && style[2] == 'U');
    InputReg->setFont(f);
    InputReg->setFrame(false);
    const QString border = p[4] == "1" ? QStringLiteral("1px solid black") : QStringLiteral("none");
    InputReg->setStyleSheet(QStringLiteral("QLineEdit { background-color: %1; color: %2; border: %3; }")
                                .arg(cssColour(box), cssColour(ink), border));
    // Only these three spellings switch upper-casing on; any other text, "ON" included, leaves it
    // off.
    UpperInput = p[6] == "up" || p[6] == "on" || p[6] == "UP";
    return Flow::Done;
}

// Opens the box and returns at once. The register and target are kept in members until Enter
// reaches InputRegKeyPress, so a second "input" before that replaces both. "off" only hides the
// box, without storing its text.
Flow TForm17::DoInput() {
    if (Form3->RegValueOf(Param[0]) == "off") {
        InputReg->hide();
        return Flow::Done;
    }
    const int r = vstr::toIntDef(Form3->RegIndexOf(Param[0]), 0);
    const std::string& text = at(Form1->Registers, r);
    InputRegister = r;
    // The player starts from the register's present text and can edit it.
    InputReg->setText(vtext::toQ(text));
    const int x = vstr::toIntDef(Form3->RegValueOf(Param[1]), 0);
    const int y = vstr::toIntDef(Form3->RegValueOf(Param[2]), 0);
    const int w = vstr::toIntDef(Form3->RegValueOf(Param[3]), 100);
    const int h = vstr::toIntDef(Form3->RegValueOf(Param[4]), 30);
    InputTarget = Form3->RegValueOf(Param[5]);
    InputReg->setGeometry(std::clamp(Scaled(x), -kLimit, kLimit), std::clamp(Scaled(y), -kLimit, kLimit),
                          std::clamp(Scaled(w), 0, kLimit), std::clamp(Scaled(h), 0, kLimit));
    InputReg->show();
    InputReg->raise();
    // Focus sends the key presses to the box, and so through its InputKeys filter.
    InputReg->setFocus();
    return Flow::Done;
}

Flow TForm17::DoGetMouse() {
    const int rx = NumEF(Form3->RegValueOf(Param[0]), "0", 0);
    const int ry = NumEF(Form3->RegValueOf(Param[1]), "0", 0);
    const QPoint cursor = QCursor::pos();
    // The cursor position is global, so the window's position is taken off: a cursor at 500 with
    // the window at 300 gives 200.
    const long long mx = static_cast<long long>(cursor.x()) - Form1->x();
    const long long my = static_cast<long long>(cursor.y()) - Form1->y();
    // Both registers are looked up before either is written. If both parameters name the same
    // register, it ends up with the y value.
    std::string& regX = at(Form1->Registers, rx);
    std::string& regY = at(Form1->Registers, ry);
    regX = "-1";
    regY = "-1";
    // The two values stand or fall together: outside the area on either axis, both registers stay
    // at "-1".
    if (mx >= 0 && mx < ScreenWidth && my >= 0 && my < ScreenHeight) {
        regX = vstr::intToStr(mx);
        regY = vstr::intToStr(my);
    }
    return Flow::Done;
}

Flow TForm17::DoGetMousePress() {
    const int r = regOf(Param[0]);
    if (r < 0) return Flow::Done;
    // Gives the place of the last press, not the present cursor position. Any word other than
    // "getmouse.x" that is tied to this method would return the y value.
    at(Form1->Registers, r) = vstr::intToStr(LineWord == "getmouse.x" ? LastPressX : LastPressY);
    return Flow::Done;
}

void registerGmInputWords(GmWordTable& t) {
    t.add("inkey", &TForm17::DoInkey);
    t.add("inptdef=", &TForm17::DoInputDef);
    for (const char* w : {"inptreg=", "input=", "input"}) t.add(w, &TForm17::DoInput);
    t.add("getmouse", &TForm17::DoGetMouse);
    for (const char* w : {"getmouse.x", "getmouse.y"}) t.add(w, &TForm17::DoGetMousePress);
}
