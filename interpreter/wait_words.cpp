// The mouse and the last click, waiting for a key or a button, searching a
// typed text for a word, the timer script and the run countdown, showing parts
// of the main window, folders and settings lines, starting other programs,
// clearing groups of hot areas, the backdrop window, registers named by
// registers and the memo panel's background.
#include <QWidget>
#include <algorithm>
#include <climits>

#include "common/colour.h"
#include "common/errors.h"
#include "common/paths.h"
#include "common/strutil.h"
#include "interpreter/host.h"
#include "interpreter/screen_support.h"
#include "interpreter/register_text.h"
#include "interpreter/words.h"
#include "platform/app.h"
#include "platform/controls.h"
#include "player/form1.h"
#include "player/form1f.h"
#include "player/links.h"

namespace {

// A register that exists; nullptr for a number out of range (nothing is written).
std::string* registerAt(long long r) {
    // The bounds are checked twice because RegisterCount itself is a permitted number, while the
    // vector may hold fewer entries than the count allows. The pointer is good only until
    // Registers changes, so callers fetch it after anything that may run other code, as DoStop
    // does after its wait.
    TForm1& f = *Form1;
    if (r < 0 || r > f.RegisterCount || r >= static_cast<long long>(f.Registers.size())) return nullptr;
    return &f.Registers[static_cast<size_t>(r)];
}

int number(const std::string& p, int dflt) { return p.empty() ? dflt : vstr::toIntDef(p, dflt); }

// The name comes without its extension. The folder test runs first, so a name leading out of the
// adventure folder counts as missing and the disk is not asked.
bool scriptFileExists(const std::string& name) {
    const std::string file = name + ".scp";
    return vpath::isInside(Form1->AdvDir, file) && vpath::fileExists(Form1->AdvDir + file);
}

// A file named without a folder is looked up in the adventure folder first,
// where the player's own files are.
std::string programFile(const std::string& file) {
    const std::string& dir = Form1->AdvDir;
    if (!dir.empty() && vpath::isInside(dir, file) && vpath::fileExists(dir + file)) return dir + file;
    // Not found there: the name goes on as given, and the call that opens it has to resolve it.
    return file;
}

// One word drives a whole group, such as a button and its label. Any word but "on" and "off", the
// empty one included, leaves the widgets as they are, so a script can skip a position.
void showIf(const std::string& word, std::initializer_list<QWidget*> widgets) {
    if (word != "on" && word != "off") return;
    for (QWidget* w : widgets)
        if (w) w->setVisible(word == "on");
}

// Stands in when DoRunTime or DoTrigger gets no script name. It has to pass scriptFileExists like
// a named one.
const char* const kDefaultScript = "ak7mg1t";

}  // namespace

// Spellings with and without "=" need rows of their own, since the table matches the whole word. A
// word that an earlier family has already added keeps that family's handler, so a new row here may
// have no effect.
void registerWaitWords(WordTable& t) {
    t.add("getmouse", &TForm3::DoGetMouse);
    t.add("getbotmouse", &TForm3::DoGetMouseButton);
    t.add("stop", &TForm3::DoStop);
    t.add("break", &TForm3::DoStop);
    for (const char* w : {"proc", "proc=", "processa"}) t.add(w, &TForm3::DoProc);
    for (const char* w : {"ifperg", "ifpergunta", "ifperg?", "ifperg="}) t.add(w, &TForm3::DoIfQuestion);
    t.add("runtime", &TForm3::DoRunTime);
    t.add("runtime=", &TForm3::DoRunTime);
    for (const char* w : {"trigger", "gatilho", "trigger=", "gatilho="}) t.add(w, &TForm3::DoTrigger);
    t.add("gettrig", &TForm3::DoGetTrigger);
    t.add("getrig", &TForm3::DoGetTrigger);
    for (const char* w : {"visible", "visible=", "areas="}) t.add(w, &TForm3::DoVisible);
    t.add("autocls", &TForm3::DoAutoCls);
    t.add("autocls=", &TForm3::DoAutoCls);
    t.add("getclick", &TForm3::DoGetClick);
    t.add("getclick=", &TForm3::DoGetClick);
    t.add("setdir", &TForm3::DoSetDir);
    t.add("setdir=", &TForm3::DoSetDir);
    t.add("setdefs", &TForm3::DoSetDefs);
    t.add("setdefs=", &TForm3::DoSetDefs);
    t.add("executar", &TForm3::DoExecute);
    t.add("execute", &TForm3::DoExecute);
    t.add("executar#", &TForm3::DoExecuteWait);
    t.add("execute#", &TForm3::DoExecuteWait);
    t.add("zeralinks", &TForm3::DoClearLinks);
    t.add("zeralinks=", &TForm3::DoClearLinks);
    t.add("fundo=", &TForm3::DoBackdrop);
    // Both spellings share one handler, which reads Cmd to tell copying from appending.
    t.add("regind=", &TForm3::DoRegIndirect);
    t.add("regind+", &TForm3::DoRegIndirect);
    t.add("fndmemo=", &TForm3::DoMemoBack);
    t.add("fndmemo", &TForm3::DoMemoBack);
}

// Starting the program is left to the host hook, whose answer is passed on unchanged;
// DoExecuteWait ignores it.
bool TForm3::RunAndWait(const std::string& File, const std::string& Parameters) {
    return vhost::hooks().runAndWait(File, Parameters);
}

// Writes the pointer's place relative to the screen panel into two registers. With the panel's
// corner at (100, 50) and the pointer at (150, 90) they get 50 and 40.
TForm3::Flow TForm3::DoGetMouse() {
    TForm1& f = *Form1;
    const int rx = number(RegValueOf(Prm1), 0), ry = number(RegValueOf(Prm2), 0);
    f.CursorPos = vhost::hooks().cursorPos();
    // The screen panel's top-left corner on the screen.
    const QPoint origin = f.PanTel->mapToGlobal(QPoint(0, 0));
    // Widened before subtracting, so that far-apart coordinates cannot overflow int.
    const long long mx = static_cast<long long>(f.CursorPos.x()) - origin.x();
    const long long my = static_cast<long long>(f.CursorPos.y()) - origin.y();
    std::string* x = registerAt(rx);
    std::string* y = registerAt(ry);
    // Both registers start at -1 and are overwritten only when the two coordinates are inside
    // together. At (300, 420) the height is just out of range, so both stay -1.
    if (x) *x = "-1";
    if (y) *y = "-1";
    if (mx > -1 && mx < 760 && my > -1 && my < 420) {
        if (x) *x = vstr::intToStr(mx);
        if (y) *y = vstr::intToStr(my);
    }
    return Flow::Done;
}

TForm3::Flow TForm3::DoGetMouseButton() {
    if (std::string* r = registerAt(number(RegValueOf(Prm1), 0))) *r = vstr::intToStr(Form1->MouseCode);
    return Flow::Done;
}

// Waits until a key or a mouse button is recorded, then stores its name. A key or button recorded
// before the instruction began ends the wait at once, because nothing is cleared on entry.
TForm3::Flow TForm3::DoStop() {
    int r = number(RegIndexOf(Prm1), 0);
    // A number out of range falls back to register 0 instead of dropping the result.
    if (r < 0 || r > Form1->RegisterCount) r = 0;
    // Sleeps between passes; "stop everything" and the program's end end the wait.
    const vapp::WaitMark mark;
    while (Form1->LastKey == 0 && Form1->MouseButton.empty() && !mark.over()) vapp::waitEvents(10);
    TForm1& f = *Form1;
    // A run during the wait may have opened an adventure with fewer registers.
    if (registerAt(r)) {
        if (f.LastKey != 0) f.StoreKeyName(r);
        // Written after the key name, so the button wins when both arrived. If the wait was broken
        // off with neither, the register keeps its text.
        if (!f.MouseButton.empty()) *registerAt(r) = f.MouseButton;
    }
    // Both are used up here, even when the register no longer exists; otherwise the next "stop"
    // would return without waiting.
    f.MouseButton.clear();
    f.LastKey = 0;
    return Flow::Done;
}

// Jumps to a label when the typed text contains the word, and notes on the way whether the text
// was a question. For "where is the key?" and the word "key", QuestionFlag becomes true, the
// search runs on "where is the key " and the jump is taken.
TForm3::Flow TForm3::DoProc() {
    const std::string word = RegValueOf(Prm1);
    std::string text = RegValueOf(Prm2);
    std::string label = RegValueOf(Prm3);
    // Reset on each run, so that an earlier question does not carry over to this text.
    QuestionFlag = false;
    if (const size_t q = text.find('?'); q != std::string::npos) {
        QuestionFlag = true;
        // Only the first question mark is blanked, and only in this local copy.
        text[q] = ' ';
    }
    // The flag is already set by now, so DoIfQuestion works even when the word was not found.
    if (!vstr::contains(text, word)) return Flow::Done;
    // A label holding "&" carries parameters; the jump goes to what the split returns.
    if (label.find('&') != std::string::npos) label = Form1->SplitScriptParams(label);
    return ConditionalJump(true, label, false, "", "");
}

TForm3::Flow TForm3::DoIfQuestion() {
    if (!QuestionFlag) return Flow::Done;
    // Cleared before the jump: one question is answered once, and a second "ifperg" does nothing
    // until DoProc meets another question mark.
    QuestionFlag = false;
    std::string label = RegValueOf(Prm1);
    if (label.find('&') != std::string::npos) label = Form1->SplitScriptParams(label);
    return ConditionalJump(true, label, false, "", "");
}

// Sets a repeating script going, or stops it with "off" or no first parameter. The interval is
// count times unit: "5" with no unit gives 5 * 1000 = 5000.
TForm3::Flow TForm3::DoRunTime() {
    TForm1& f = *Form1;
    std::string p1 = RegValueOf(Prm1), p2 = RegValueOf(Prm2);
    const std::string p3 = RegValueOf(Prm3);
    if (p1.empty()) p1 = "off";
    if (p1 == "off") {
        f.RunTimer.setEnabled(false);
        return Flow::Done;
    }
    // A word that is not a number, such as "on", counts as 1.
    const int count = vstr::toIntDef(p1, 1);
    const int unit = number(p3, 1000);
    if (p2.empty()) p2 = kDefaultScript;
    // A missing script leaves a timer already running untouched, unlike DoTrigger, which then
    // clears its countdown.
    if (!scriptFileExists(p2)) return Flow::Done;
    f.TimerScript = p2;
    // An interval of 0 or less never ticks.
    const long long ms = static_cast<long long>(count) * unit;
    // The product is formed in 64 bits and clamped, since two large ints could overflow; a
    // negative one becomes 0.
    f.RunTimer.setInterval(static_cast<int>(std::clamp<long long>(ms, 0, INT_MAX)));
    f.RunTimer.setEnabled(true);
    return Flow::Done;
}

// Loads the countdown and the script that goes with it. A count of 0 means no countdown, and
// "off", a missing script and a count that is not a number all lead there.
TForm3::Flow TForm3::DoTrigger() {
    TForm1& f = *Form1;
    std::string p1 = RegValueOf(Prm1), p2 = RegValueOf(Prm2);
    if (p1.empty()) p1 = "off";
    if (p2.empty()) p2 = kDefaultScript;
    if (!scriptFileExists(p2)) p1 = "off";
    if (p1 == "off") {
        f.Countdown = 0;
        return Flow::Done;
    }
    f.CountdownScript = p2;
    f.Countdown = vstr::toIntDef(p1, 0);
    return Flow::Done;
}

TForm3::Flow TForm3::DoGetTrigger() {
    if (std::string* r = registerAt(number(RegIndexOf(Prm1), 0))) *r = vstr::intToStr(Form1->Countdown);
    return Flow::Done;
}

// The first parameter decides between two forms. "true", "false", "stop" and "cont" act on the
// whole main window and the rest is ignored; otherwise each of the five positions switches its own
// group of widgets.
TForm3::Flow TForm3::DoVisible() {
    TForm1& f = *Form1;
    std::string p[5];
    for (int k = 0; k < 5; ++k) p[k] = RegValueOf(Prm(k + 1));
    if (p[0] == "false") {
        f.hide();
        return Flow::Done;
    }
    if (p[0] == "true") {
        f.show();
        return Flow::Done;
    }
    if (p[0] == "stop" || p[0] == "cont") {
        // A disabled window stays on screen but takes no mouse or keyboard input.
        f.setEnabled(p[0] == "cont");
        return Flow::Done;
    }
    showIf(p[0], {f.Abok1});
    showIf(p[1], {f.Abok2});
    showIf(p[2], {f.Input});
    showIf(p[3], {f.btFim, f.lbFim});
    showIf(p[4], {f.btEdic, f.lbEdic});
    return Flow::Done;
}

TForm3::Flow TForm3::DoAutoCls() {
    const std::string p1 = RegValueOf(Prm1);
    // Any other word keeps the present setting.
    if (p1 == "on" || p1 == "off") Form1->LayoutOn = p1 == "on";
    return Flow::Done;
}

TForm3::Flow TForm3::DoGetClick() {
    const int rx = number(RegIndexOf(Prm1), 0), ry = number(RegIndexOf(Prm2), 0);
    if (std::string* r = registerAt(rx)) *r = vstr::intToStr(Form1->ClickX);
    if (std::string* r = registerAt(ry)) *r = vstr::intToStr(Form1->ClickY);
    return Flow::Done;
}

TForm3::Flow TForm3::DoSetDir() {
    TForm1& f = *Form1;
    const std::string p1 = RegIndexOf(Prm1), p2 = RegIndexOf(Prm2);
    if (p1 != "patgrf" && p1 != "patadv") return Flow::Done;
    // The sub-folder stays inside the program folder.
    if (!p2.empty() && !vpath::isInside(f.ExeDir, p2)) return Flow::Done;
    // The separator is added because file names are joined straight onto the folder, as in
    // scriptFileExists. With no sub-folder the program folder itself is used.
    const std::string dir = p2.empty() ? f.ExeDir : f.ExeDir + p2 + vpath::kSep;
    if (p1 == "patgrf")
        f.ImageDir = dir;
    else
        f.AdvDir = dir;
    return Flow::Done;
}

TForm3::Flow TForm3::DoSetDefs() {
    TForm1& f = *Form1;
    const int n = number(RegIndexOf(Prm1), 0);
    const std::string value = RegIndexOf(Prm2);
    if (n >= 0 && n < static_cast<int>(f.Settings.size())) f.Settings[static_cast<size_t>(n)] = value;
    return Flow::Done;
}

TForm3::Flow TForm3::DoExecute() {
    const std::string p1 = RegValueOf(Prm1), p2 = RegValueOf(Prm2);
    if (p1.empty()) return Flow::Done;
    Form1->OpenDocument(programFile(p1), p2);
    return Flow::Done;
}

TForm3::Flow TForm3::DoExecuteWait() {
    const std::string p1 = RegValueOf(Prm1), p2 = RegValueOf(Prm2);
    if (p1.empty()) return Flow::Done;
    RunAndWait(programFile(p1), p2);
    return Flow::Done;
}

// Switches off the hot areas of one group, or of all five when no group is named. An unknown group
// name clears nothing.
TForm3::Flow TForm3::DoClearLinks() {
    TForm1& f = *Form1;
    const std::string area = RegValueOf(Prm1);
    auto clear = [&f](const LinkRange& range, int& counter) {
        // Last belongs to the range, hence "<=". The counter then returns to the first slot along
        // with the cleared links.
        for (int s = range.First; s <= range.Last; ++s) f.Links[s].Active = false;
        counter = range.First;
    };
    if (area.empty()) {
        clear(kLinksTel, f.NextLinkTel);
        clear(kLinksFnc, f.NextLinkFnc);
        clear(kLinksPan, f.NextLinkPan);
        clear(kLinksMd3, f.NextLinkMd3);
        clear(kLinksVsr, f.NextLinkVsr);
    } else if (area == "tel") {
        clear(kLinksTel, f.NextLinkTel);
    } else if (area == "fnc") {
        clear(kLinksFnc, f.NextLinkFnc);
    } else if (area == "pan") {
        clear(kLinksPan, f.NextLinkPan);
    } else if (area == "md3") {
        clear(kLinksMd3, f.NextLinkMd3);
    } else if (area == "vsr") {
        clear(kLinksVsr, f.NextLinkVsr);
    }
    return Flow::Done;
}

// Hides the backdrop, or shows it with a picture, a colour or, for "on", whatever it already
// holds.
TForm3::Flow TForm3::DoBackdrop() {
    TForm1& f = *Form1;
    TForm1F* back = Form1F;
    std::string p1 = RegValueOf(Prm1);
    if (p1.empty()) p1 = "off";
    if (!back) return Flow::Done;
    if (p1 == "off") {
        back->hide();
        return Flow::Done;
    }
    if (p1 == "on") {
        // Without a main background colour in the settings, "on" leaves the backdrop as it was.
        if (f.Setting(SL::MainBgColor).empty()) return Flow::Done;
    } else if (vscreen::isPictureName(p1)) {
        // As the other picture words: a picture that is missing, or lies
        // outside the picture folder, skips the line.
        if (!vscreen::pictureExists(p1)) return Flow::Done;
        f.LoadImage(p1, back->Imag);
        back->Imag->show();
    } else {
        setWidgetColor(back, vcolour::fromTextDef(p1, clBlack));
        // The picture is hidden so that it does not cover the plain colour.
        back->Imag->hide();
    }
    // The backdrop lies right behind the main window.
    back->show();
    // The order matters, as each raise goes on top of the last: the backdrop first, the main
    // window over it, then the windows the main one owns.
    back->raise();
    f.raise();
    Form::raiseOwned(&f);
    return Flow::Done;
}

// The parameters' values are themselves register numbers. If they are 3 and 7, register 7's text
// is copied or appended to register 3. Nothing happens unless both registers exist.
TForm3::Flow TForm3::DoRegIndirect() {
    const int a = vstr::toIntDef(RegValueOf(Prm1), 0), b = vstr::toIntDef(RegValueOf(Prm2), 0);
    std::string* ra = registerAt(a);
    const std::string* rb = registerAt(b);
    if (!ra || !rb) return Flow::Done;
    if (Cmd == "regind=")
        *ra = *rb;
    else
        vregtext::append(*ra, std::string(*rb));
    return Flow::Done;
}

// "on" replaces colour and picture together, so an omitted picture clears the old one and an
// omitted colour means magenta. "off" only drops the switch and keeps both values.
TForm3::Flow TForm3::DoMemoBack() {
    const std::string p1 = RegValueOf(Prm1), p2 = RegValueOf(Prm2), p3 = RegValueOf(Prm3);
    if (p1 == "on") {
        MemoBackOn = true;
        MemoBackColor = p2.empty() ? clMagenta : vcolour::fromText(p2);
        MemoBackPicture = p3;
    } else if (p1 == "off") {
        MemoBackOn = false;
    }
    return Flow::Done;
}
