// Typed commands: the command line turns a command into a run of the script
// the adventure's vocabulary gives for it; function keys type preset commands,
// arrow keys walk through the exits, and the last key is kept for scripts.
#include <QApplication>
#include <QEvent>
#include <QPointer>
#include <QKeyEvent>
#include <QValidator>

#include "common/errors.h"
#include "common/paths.h"
#include "common/scx.h"
#include "common/settings_lines.h"
#include "common/strutil.h"
#include "common/text.h"
#include "platform/app.h"
#include "platform/keys.h"
#include "player/form1.h"
#include "tools/form2.h"

namespace {

// The command line shows what is typed in upper case, as Windows-1252 has it.
class UpperCaseInput : public QValidator {
public:
    using QValidator::QValidator;
    State validate(QString& input, int&) const override {
        for (QChar& c : input) {
            const char16_t u = c.unicode();
            if ((u >= u'a' && u <= u'z') || (u >= 0xE0 && u <= 0xFE && u != 0xF7)) c = QChar(u - 0x20);
            else if (u == 0xFF) c = QChar(0x178);  // ÿ
            else if (u == 0x161 || u == 0x17E) c = QChar(u - 1);  // š, ž
            else if (u == 0x153) c = QChar(0x152);  // œ
        }
        return Acceptable;
    }
};

// The main window sees every key pressed in it first, whichever of its
// controls has the focus (the command line, the text box, the screen, the
// panel or the window itself); keys of the tool windows are theirs. A release
// only counts once, not for each auto-repeat.
class MainWindowKeys : public QObject {
public:
    explicit MainWindowKeys(TForm1* form) : QObject(form), f_(form), window_(form) {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        const QEvent::Type type = event->type();
        if (type != QEvent::KeyPress && type != QEvent::KeyRelease) return false;
        auto* w = qobject_cast<QWidget*>(watched);
        if (!w || w->window() != window_) return false;
        auto* ke = static_cast<QKeyEvent*>(event);
        // A key its control ignores travels on to the control's parents and
        // passes here again: it is the same key.
        const bool travelling = event == last_ && type == lastType_ && ke->key() == lastKey_ && lastTarget_ &&
                                w->isAncestorOf(lastTarget_);
        last_ = event;
        lastType_ = type;
        lastKey_ = ke->key();
        lastTarget_ = w;
        if (travelling) return false;
        const int vk = vkeys::fromQt(ke->key(), ke->modifiers());
        if (type == QEvent::KeyPress) {
            vkeys::setHeld(vk, true);
            V_GUARD(f_->FormKeyDown(vk));
            // A panorama key acted on goes no further.
            bool consumed = false;
            V_GUARD(consumed = f_->ViewerKeyDown(vk));
            if (consumed) consumedKey_ = vk;
            return consumed;
        }
        if (ke->isAutoRepeat()) return false;
        vkeys::setHeld(vk, false);
        V_GUARD(f_->FormKeyUp(vk));
        V_GUARD(f_->ViewerKeyUp(vk));
        // The release of a key the viewer took is the viewer's too: a run it
        // started may have switched the viewer off, and the command line must
        // not walk the same exit again.
        if (vk == consumedKey_) {
            consumedKey_ = 0;
            return true;
        }
        return false;
    }

private:
    TForm1* f_;
    QWidget* window_;
    const QEvent* last_ = nullptr;
    QEvent::Type lastType_ = QEvent::None;
    int lastKey_ = 0;
    QPointer<QWidget> lastTarget_;
    int consumedKey_ = 0;
};

// The command line's own key handlers, after the main window's.
class CommandLineKeys : public QObject {
public:
    explicit CommandLineKeys(TForm1* form) : QObject(form), f_(form) {}

protected:
    bool eventFilter(QObject*, QEvent* event) override {
        const QEvent::Type type = event->type();
        if (type != QEvent::KeyPress && type != QEvent::KeyRelease) return false;
        auto* ke = static_cast<QKeyEvent*>(event);
        const int vk = vkeys::fromQt(ke->key(), ke->modifiers());
        if (type == QEvent::KeyPress) {
            bool swallow = false;
            V_GUARD(f_->InputKeyDown(vk));
            V_GUARD(swallow = f_->InputKeyPress(vk));
            return swallow;
        }
        if (ke->isAutoRepeat()) return false;
        V_GUARD(f_->InputKeyUp(vk));
        return false;
    }

private:
    TForm1* f_;
};

// The vocabulary's lines; a missing file raises the load error.
Lines vocabulary(const TForm1& f) {
    const bool scrambled = f.Setting(SL::ScriptForm) == "x";
    const std::string file = vpath::inside(f.AdvDir, f.VocabScript + (scrambled ? ".scx" : ".scp"));
    if (scrambled) return vscx::decode(vlines::readAll(file), vscx::key());
    return vlines::load(file);
}

}  // namespace

void TForm1::installCommandLine() {
    Input->setValidator(new UpperCaseInput(Input));
    Input->installEventFilter(new CommandLineKeys(this));
    keyPreview_ = new MainWindowKeys(this);
    qApp->installEventFilter(keyPreview_);
}

void TForm1::InputKeyDown(int) { PlaySound("clk3.wav"); }

bool TForm1::InputKeyPress(int key) { return key == vkeys::Enter; }

void TForm1::InputKeyUp(int key) {
    if (key == vkeys::F1 || key == vkeys::F2 || key == vkeys::F4) {
        const int line = key == vkeys::F1 ? SL::KeyF1 : key == vkeys::F2 ? SL::KeyF2 : SL::KeyF4;
        Input->setText(vtext::toQ(Setting(line)));
        key = vkeys::Enter;
    }
    if (key == vkeys::F3) {
        if (!LastCommand.empty()) Input->setText(vtext::toQ(LastCommand));
        return;
    }
    if (PanMode.empty()) {
        const std::string* exit = key == vkeys::Up      ? &ExitNorth
                                  : key == vkeys::Down  ? &ExitSouth
                                  : key == vkeys::Right ? &ExitEast
                                  : key == vkeys::Left  ? &ExitWest
                                                        : nullptr;
        if (exit && !exit->empty()) {
            Input->clear();
            RunScript(*exit, -1);
            return;
        }
    }
    if (key != vkeys::Enter) return;

    const bool keepText = ScrollMode == "scrollup";
    const std::string text = vtext::fromQ(Input->text());
    if (text.empty()) {
        if (Modelo == "0" && !keepText) MsgMd0->clear();
        if (!Posic.empty()) RunScript(Posic, -1);
        return;
    }

    const std::string command = UpperCaseBR(vstr::trim(text));
    LastCommand = command;
    SplitCommandWords(command);
    const std::string script = FindCommandScript(command);
    Input->clear();

    if (Modelo == "0") {
        if (!keepText) MsgMd0->clear();
        if (!script.empty()) {
            RunScript(script, -1);
            return;
        }
        const std::string suggestions = SuggestCommands();
        if (!suggestions.empty())
            PrintText(Setting(SL::SuggestIntro) + "\r\n\r\n" + suggestions);
        else
            PrintText(Setting(SL::UnknownAnswer));
        return;
    }
    if (!script.empty()) {
        RunScript(script, -1);
        return;
    }
    if (Modelo == "1")
        Msg->setText(vtext::toQ(Setting(SL::UnknownAnswer)));
    else if (Modelo == "2")
        RunScript(Setting(SL::UnknownScript), -1);
}

void TForm1::FormKeyDown(int key) {
    LastKey = key;
    if (key == vkeys::F2 && Form2) {
        if (Form2->isVisible())
            Form2->hide();
        else
            Form::bringToFront(Form2);
    }
}

void TForm1::FormKeyUp(int) { LastKey = 0; }

std::string TForm1::UpperCaseBR(const std::string& text) {
    std::string s = vstr::upperAscii(text);
    // Only these lower-case Latin-1 letters; others ("è", "ï") stay as they are.
    static const std::string lower = W("çáéíóúãõâêôàüñ");
    static const std::string upper = W("ÇÁÉÍÓÚÃÕÂÊÔÀÜÑ");
    for (char& c : s) {
        const size_t i = lower.find(c);
        if (i != std::string::npos) c = upper[i];
    }
    return s;
}

void TForm1::SplitCommandWords(const std::string& command) {
    std::string* words[4] = {&CmdWord1, &CmdWord2, &CmdWord3, &CmdWord4};
    for (std::string* w : words) w->clear();
    std::string rest = command;
    for (std::string* w : words) {
        const size_t blank = rest.find(' ');
        if (blank == std::string::npos) {
            *w = rest;
            return;
        }
        *w = rest.substr(0, blank);
        rest.erase(0, blank + 1);
    }
}

std::string TForm1::FindCommandScript(const std::string& command) {
    for (const std::string& line : vocabulary(*this)) {
        const size_t bar = line.find('|');
        if (bar == std::string::npos) continue;
        if (vstr::trim(std::string_view(line).substr(0, bar)) == command)
            return vstr::trim(std::string_view(line).substr(bar + 1));
    }
    return {};
}

std::string TForm1::SuggestCommands() {
    std::string result;
    if (CmdWord1.empty()) return result;
    int count = 0;
    for (const std::string& line : vocabulary(*this)) {
        if (count >= 12) break;
        const size_t bar = line.find('|');
        if (bar == std::string::npos || bar == 0 || line[0] == '/') continue;
        const std::string_view cmd = std::string_view(line).substr(0, bar);
        const bool listed = vstr::contains(cmd, CmdWord1) && (CmdWord2.empty() || vstr::contains(cmd, CmdWord2));
        if (!listed) continue;
        result.append(cmd);
        result += "\r\n";
        ++count;
    }
    return result;
}

void TForm1::StoreKeyName(int reg) {
    std::string& r = at(Registers, reg);
    r.clear();
    r = vkeys::name(LastKey);
}

bool TForm1::IsKeyDown(int key) const { return vkeys::isHeld(key); }
