// Flow control of the graphic mode: end, script, waits, display mode, gosub and
// return, the key/button wait, break, window placing and goto. Jumps never
// recurse: goto hands the next line back to ExecLine's loop.
#include <chrono>
#include <thread>

#include "common/errors.h"
#include "common/numbers.h"
#include "common/paths.h"
#include "common/strutil.h"
#include "graphic/gm_words.h"
#include "interpreter/form3.h"
#include "platform/app.h"
#include "platform/controls.h"
#include "player/form1.h"

using Flow = TForm17::Flow;

Flow TForm17::DoEnd() {
    // Any index past the last line ends the run: with 40 lines it becomes 50, and the loop's
    // increment keeps it beyond the end.
    LineIndex = vnum::add(static_cast<int>(Lines.size()), 10);
    return Flow::Done;
}

Flow TForm17::DoScript() {
    std::string& p1 = Param[0];
    if (p1.empty()) return Flow::Done;
    p1 = Form3->RegValueOf(p1);
    // Has to come before the existence test, which needs the text that SplitScriptParams returns
    // and not the one with "&" in it.
    if (p1.find('&') != std::string::npos) p1 = Form1->SplitScriptParams(p1);
    // A missing script ends the line with nothing loaded, and the current script runs on.
    if (!Form1->ScriptExists(p1)) return Flow::Done;
    LoadScriptLines(p1);
    // The loop's increment goes on with line 1; "return" reloads this script.
    LineIndex = 0;
    ScriptName = p1;
    return Flow::Done;
}

Flow TForm17::DoPause() {
    const std::string p1 = Form3->RegValueOf(Param[0].empty() ? std::string("1") : Param[0]);
    const int n = NumEF(p1, "1", 1);
    const bool quiet = Param[1] == "off";
    // The count is in steps, not milliseconds: "pause 50" waits about 500 ms, "delay 50" about 50
    // ms. A count of 0 or less does not wait.
    const int ms = LineWord == "delay" ? 1 : 10;
    for (int i = 0; i < n && !vapp::terminated(); ++i) {
        if (!quiet) {
            vapp::sleepResponsive(ms);
        } else {
            std::this_thread::sleep_for(std::chrono::milliseconds(ms));
            // Without letting clicks through at every step, the program can
            // still be stopped during a long quiet wait.
            if (vapp::msSinceEventPass() >= 100) vapp::processMessages();
        }
    }
    return Flow::Done;
}

Flow TForm17::DoMode() {
    ClearHotAreas();
    const std::string p1 = Form3->RegValueOf(Param[0]);
    // Keeps the low byte, and text that is no number gives 1. The branches below compare the text
    // instead, so 257 stores mode 1 yet leaves Scale and the buffers alone.
    ModeNumber = static_cast<unsigned char>(vstr::toIntDef(p1, 1) & 0xFF);
    // Comes before the fill for mode 1, which takes its colour from the brush of Buf.
    ApplyDefaultsToBuf();
    if (p1 == "1") {
        Scale = 1.0;
        Buf.setSize(ScreenWidth, ScreenHeight);
        gmpix::fill(Buf, 0, 0, Buf.width(), Buf.height(), Buf.canvas().BrushColor);
        Buf.canvas().Font.Size = Form1->FontSize;
        setWindowState(windowState() & ~(Qt::WindowMinimized | Qt::WindowMaximized));
    } else if (p1 == "4") {
        const double sh = static_cast<double>(height()) / ScreenHeight;
        const double sw = static_cast<double>(width()) / ScreenWidth;
        // The smaller ratio lets the whole screen fit: a window of 1520 x 630 for a 760 x 420
        // screen has ratios 2 and 1.5, so Scale is 1.5 and the picture 1140 x 630. Scaled reads
        // Scale, so it is set before the sizes are worked out.
        Scale = sh <= sw ? sh : sw;
        const int vw = Scaled(ScreenWidth), vh = Scaled(ScreenHeight);
        Tela->resize(vw, vh);
        Tela->bitmap().setSize(vw, vh);
        Tela->bitmap().pixelFormat = PixelFormat::pf24bit;
        Buf.setSize(vw, vh);
    }
    vapp::processMessages();
    return Flow::Done;
}

Flow TForm17::DoGosub() {
    const std::string p1 = Form3->RegValueOf(Param[0]);
    // There is a single return place, not a stack: a gosub met while another is pending is
    // skipped.
    if (ReturnLine > -1 || p1.empty()) return Flow::Done;
    if (p1[0] == ':') {
        // A label that no line carries leaves no return pending.
        if (FindLabel(p1) < 0) return Flow::Done;
        ReturnScript = ScriptName;
        // Keeps the index of the gosub line itself; after "return" the loop's increment moves on
        // to the line below it.
        ReturnLine = LineIndex;
        // The rest is left to DoGoto, which puts the colon back: ":loop" is passed on as "loop".
        Param[0] = p1.substr(1);
        LineWord = "goto";
        return Flow::Redispatch;
    }
    if (!Form1->ScriptExists(p1)) return Flow::Done;
    ReturnScript = ScriptName;
    ReturnLine = LineIndex;
    ScriptName = p1;
    // The loop's increment turns -1 into 0, so the called script starts with its first line,
    // unlike one started by DoScript.
    LineIndex = -1;
    LoadScriptLines(p1);
    return Flow::Done;
}

Flow TForm17::DoReturn() {
    if (ReturnLine == -1) return Flow::Done;
    // A gosub to a label stays in the same script, so its lines are still loaded and only the
    // index goes back.
    if (ScriptName != ReturnScript) {
        ::Lines l;
        // Loaded into a local first: when this fails, the error leaves Lines, LineIndex and the
        // pending return as they were.
        if (!Form1->LoadScript(ReturnScript, l))
            throw EFOpenError(vpath::openErrorText(ReturnScript + ".scp"));
        SetLines(std::move(l));
    }
    ScriptName = ReturnScript;
    LineIndex = ReturnLine;
    ReturnLine = -1;
    return Flow::Done;
}

Flow TForm17::DoRecall() {
    Param[0] = Form3->RegValueOf(Param[0]);
    Param[1] = Form3->RegValueOf(Param[1]);
    return Flow::Done;
}

// Waits for a key or a mouse button and puts its name into a register. A key not yet consumed or a
// button already held ends the wait at once.
Flow TForm17::DoStop() {
    const std::string p1 = Form3->RegIndexOf(Param[0]);
    int r = NumEF(p1, "0", 0);
    if (r > Form1->RegisterCount) r = 0;
    const vapp::WaitMark mark;
    while (Form1->LastKey == 0 && ButtonName.empty() && !mark.over()) vapp::waitEvents(10);
    if (Form1->LastKey != 0) Form1->StoreKeyName(r);
    // Comes after the key, so when both are there the register ends up with the button's name.
    if (!ButtonName.empty()) at(Form1->Registers, r) = ButtonName;
    return Flow::Done;
}

Flow TForm17::DoBreak() {
    // Adds to the loop's own increment, so the next line is skipped: a break at index 12 goes on
    // with index 14.
    LineIndex = vnum::add(LineIndex, 1);
    return Flow::Done;
}

Flow TForm17::DoSetKelbrix() {
    std::string p[4];
    for (int k = 0; k < 4; ++k) p[k] = Form3->RegValueOf(Param[static_cast<size_t>(k)]);
    if (p[0] == "off") {
        LeaveMode();
        return Flow::Done;
    }
    // "{}" stands for the main window's whole area and "[]" for that of Abok1. The numbers become
    // texts because PlaceWindow takes script texts.
    if (p[0] == "{}") {
        p[0] = "0";
        p[1] = "0";
        p[2] = vstr::intToStr(Form1->width());
        p[3] = vstr::intToStr(Form1->height());
    } else if (p[0] == "[]" && Form1->Abok1) {
        p[0] = vstr::intToStr(Form1->Abok1->x());
        p[1] = vstr::intToStr(Form1->Abok1->y());
        p[2] = vstr::intToStr(Form1->Abok1->width());
        p[3] = vstr::intToStr(Form1->Abok1->height());
    }
    // "()" leaves the window where it is and only brings back the default colours and font.
    if (p[0] != "()") PlaceWindow(p[0], p[1], p[2], p[3]);
    ApplyDefaultsToBuf();
    return Flow::Done;
}

Flow TForm17::DoGoto() {
    // A member reused for each jump, so that a loop built on goto need not allocate a new string
    // every time.
    std::string& label = labelScratch_;
    label.assign(1, ':');
    label += Param[0];
    const int i = FindLabel(label);
    // An unknown label is no error: the run goes on with the line below the goto.
    if (i < 0) return Flow::Done;
    LineIndex = i + 1;
    // A label on the last line leaves nothing to run: with 40 lines and the label at index 39,
    // LineIndex is 40. Answering NextLine here would send ExecLine to a line past the end.
    if (LineIndex >= static_cast<int>(Lines.size())) return Flow::Done;
    // The line after the label runs at once, in ExecLine's loop.
    return Flow::NextLine;
}

void registerGmFlowWords(GmWordTable& t) {
    t.add("fim", &TForm17::DoEnd);
    t.add("end", &TForm17::DoEnd);
    t.add("script", &TForm17::DoScript);
    // The five words share DoPause, which looks at LineWord to give "delay" its shorter step.
    for (const char* w : {"pausa=", "pause=", "pausa", "pause", "delay"}) t.add(w, &TForm17::DoPause);
    for (const char* w : {"modo=", "setmode=", "setmode", "mode="}) t.add(w, &TForm17::DoMode);
    t.add("gosub", &TForm17::DoGosub);
    t.add("return", &TForm17::DoReturn);
    t.add("ret", &TForm17::DoReturn);
    t.add("recall", &TForm17::DoRecall);
    t.add("stop", &TForm17::DoStop);
    t.add("break", &TForm17::DoBreak);
    t.add("breakpoint", &TForm17::DoBreak);
    t.add("setkelbrix", &TForm17::DoSetKelbrix);
    t.add("setkelbrix=", &TForm17::DoSetKelbrix);
    t.add("goto", &TForm17::DoGoto);
}
