// The script runner: feeds a script's lines one at a time to the interpreter,
// resets the screen for a fresh run, saves the state and presents the page.
#include <QApplication>
#include <utility>

#include "common/errors.h"
#include "common/numbers.h"
#include "common/paths.h"
#include "common/scx.h"
#include "common/settings_lines.h"
#include "common/settings_ranges.h"
#include "common/strutil.h"
#include "common/text.h"
#include "interpreter/form3.h"
#include "platform/app.h"
#include "platform/file_looks.h"
#include "platform/video.h"
#include "player/floating.h"
#include "player/form1.h"
#include "player/form10.h"
#include "player/text_box.h"
#include "tools/form2.h"
#include "tools/form2z.h"

// The script form setting picks the extension: with "x" the name intro gives intro.scx, with any
// other value intro.scp.
std::string TForm1::ScriptFileName(const std::string& name) const {
    return name + (Setting(SL::ScriptForm) == "x" ? ".scx" : ".scp");
}

bool TForm1::ScriptExists(const std::string& name) const {
    // A name that leads out of the adventure folder names no script of it.
    const std::string file = ScriptFileName(name);
    return vlook::inside(AdvDir, file) && vlook::fileHere(AdvDir + file);
}

void TForm1::LoadScrambledScript(const std::string& name, Lines& lines) {
    lines.clear();
    lines = vscx::decode(vlines::readAll(vpath::inside(AdvDir, name + ".scx")), vscx::key());
}

// On false the lines are left as they were, so each caller decides what a missing script means: a
// fresh run empties them, a quiet run returns at once.
bool TForm1::LoadScript(const std::string& name, Lines& lines) {
    if (!ScriptExists(name)) return false;
    if (Setting(SL::ScriptForm) == "x")
        LoadScrambledScript(name, lines);
    else
        lines = vlines::load(AdvDir + name + ".scp");  // found inside the folder just now
    return true;
}

void TForm1::StopScript() {
    // Puts the counter far past the end, so the running loop's test fails even after its own
    // increment: with 40 lines it becomes 10040, then 10041. Clearing the ticks keeps the pause
    // wait that follows the loop from starting.
    ScriptLine = static_cast<int>(ScriptLines.size()) + 10000;
    PauseTicks = 0;
}

void TForm1::EndProgram() {
    StopScript();
    vapp::terminate();
}

// Without the tools window there is no text to ask about, so the program may end; otherwise the
// answer is the opposite of what KeepTextAtExit returns.
bool TForm1::MayEnd() { return !Form2 || !Form2->KeepTextAtExit(); }

// A startLine of -1 loads name as a fresh run; any other value runs the lines already in
// ScriptLines from that index, and name then serves only the log. Both parameters are overwritten
// here when the countdown or a pause script takes over.
void TForm1::RunScript(std::string name, int startLine) {
    // A pause script starts as a fresh run of its own; it is looped here, not
    // called, so that a pause that sets itself again does not grow the stack.
    for (;;) {
        // A run sees the files as they are when it starts.
        vlook::forget();
        VisorLabel.clear();

        // Counts every pass of this loop, pause scripts and timer ticks included. With Countdown
        // at 3, the third pass runs CountdownScript in place of the script asked for; at 0 the
        // count is off.
        if (Countdown > 0 && --Countdown == 0) {
            name = CountdownScript;
            startLine = -1;
        }

        // Comes after the countdown, so the log holds the name that really runs, still with its
        // parameters. The whole log is read, extended by one line and written back.
        if (!LogName.empty() && !AdvName.empty()) {
            const std::string log = vpath::inside(AdvDir, LogName + ".txt");
            Lines l;
            if (vpath::fileExists(log)) l = vlines::load(log);
            l.push_back(name);
            vlines::save(log, l);
        }

        if (startLine == -1)
            StartFreshRun(name);
        else
            ScriptLine = startLine;

        if (Form3) {
            Form3->Msgz.clear();
            Bitmap& fx = Form3->FxBitmap;
            if (fx.width() != Tela->width() || fx.height() != Tela->height()) fx.setSize(Tela->width(), Tela->height());
            fx.pixelFormat = PixelFormat::pf24bit;
        }

        {
            // The status window shows the last line reached however the loop ends.
            struct ShowLastLine {
                ~ShowLastLine() {
                    if (Form2z) Form2z->ShowNotedLine();
                }
            } showLastLine;
            // Both bounds are tested anew on each pass, because a script line may move ScriptLine
            // or replace ScriptLines. A negative counter ends the run too.
            while (ScriptLine >= 0 && ScriptLine < static_cast<int>(ScriptLines.size()) && !vapp::terminated()) {
                if (Form2z) Form2z->NoteLine(ScriptLine);
                Form3->ExecScriptLine();
                Form3->TraceOut(Form3->TraceLine);
                // Also follows a jump, so a line that sets ScriptLine to 4 continues at index 5.
                ++ScriptLine;
                // A loop that never waits can still be stopped by the exit and end buttons.
                vapp::keepResponsive();
            }
        }

        // The page is presented before the pause, so it is on show while the ticks pass.
        FinishRun();

        // Pause: each half-second passes while the windows stay responsive; a
        // nested fresh run sets the ticks to 0, which cancels the pause script.
        bool firePause = false;
        while (PauseTicks > 0 && !vapp::terminated()) {
            vapp::sleepResponsive(500);
            // Must follow the sleep: a fresh run started during it leaves the ticks at 0, this
            // makes them -1, and the test for 0 below does not fire. Undisturbed, 4 ticks wait
            // about two seconds and end at exactly 0.
            --PauseTicks;
            if (PauseTicks == 0) firePause = true;
        }
        if (!firePause) return;
        name = PauseScript;
        startLine = -1;
    }
}

void TForm1::StartFreshRun(std::string name) {
    if (cine_) cine_->stop();
    if (Palco) Palco->hide();
    Running = true;
    PauseTicks = 0;

    InputReg->hide();
    if (Form10) Form10->Inpt4->hide();
    Abok0->setActivePage("0");

    LineSpacing = 0;
    TextUnderlineOffset = 0;
    TextPenWidth = 1;
    MargemL = MargemT = MargemR = MargemB = 0;
    ObjViewTop = 0;
    ObjViewMax = 0;
    ObjViewScroll = 0;
    ObjViewStep = 5;

    if (Modelo != "4") raise();

    DxVisor.setEnabled(false);
    ViewportOn = false;
    PanMode.clear();
    HideAreaFrames();

    // Holds the name as given, parameters included, until the resolved name replaces it further
    // down.
    Script = name;
    GosubScript.clear();
    GosubLine = -1;
    RainFile2.clear();
    Chuva.setEnabled(false);
    ResetLinks();
    setCursor(Qt::ArrowCursor);
    ClickScript.clear();
    LinkOffsetX = 0;
    LinkOffsetY = 0;

    // Font and colours go back to the settings before the layout, which reads BgColor for the page
    // and, on page "3", the font and text colour as well.
    FontName = Setting(SL::FontName);
    FontSize = vstr::toInt(Setting(SL::FontSize));
    const auto st = vsettings::style(Setting(SL::DefaultStyle));
    FontBold = st.bold;
    FontItalic = st.italic;
    FontUnderline = st.underline;
    BgColor = Setting(SL::BgColor);
    TextColor = Setting(SL::TextColor);
    ClearLegends();

    if (Modelo != "4" && LayoutOn) LayoutActivePage();

    // Emptied for every run, since a name without '&' skips the split below and would otherwise
    // keep the previous run's values.
    Prm.clear();
    Prx.clear();
    Pry.clear();
    Ptx.clear();
    Pty.clear();

    if (name.find('&') != std::string::npos) name = SplitScriptParams(name);
    name = ResolveMoveWord(name);
    Script = name;

    const bool loaded = LoadScript(name, ScriptLines);
    ScriptLines.touch();
    if (loaded) {
        Form3->TraceOut("Executando script: " + name + ".scp");
        Form3->TraceOut("Labels neste script...");
        Form3->TraceOut(Form3->ListLabels());
        Form3->TraceOut("");
    } else {
        Form3->TraceOut(W("Não encontrei o script: ") + name + ".scp");
        Form3->TraceOut("");
        // A failed load leaves the previous script's lines in place; unless they are emptied, that
        // script would run again under the new name.
        ScriptLines.clear();
    }

    ScriptLine = 0;
    // Writes a click coordinate into the register whose number reg holds as text: "12" with the
    // value 340 puts "340" into register 12. An empty reg stores nothing.
    auto storeClick = [this](const std::string& reg, int value) {
        if (reg.empty()) return;
        int r = vstr::toInt(reg);
        at(Registers, r) = vstr::intToStr(value);
    };
    storeClick(Ptx, ClickX);
    storeClick(Pty, ClickY);
}

// Sizes, colours and fonts are read from the settings for the page now active in Abok1; the
// functions area and the command line are then set up for whichever page it is.
void TForm1::LayoutActivePage() {
    // A script may have changed a line since the open checked it.
    auto num = [this](int line) { return vsettings::toNumber(line, Setting(line)); };
    vsettings::checkSurfaces(Settings);
    auto colour = [this](int line) { return vcolour::fromText(Setting(line)); };
    const TColor bg = vcolour::fromText(BgColor);
    const FontSpec msgFont =
        makeFont(Setting(SL::MsgFontName), num(SL::MsgFontSize), colour(SL::MsgTextColor), vsettings::style(Setting(SL::MsgStyle)));
    const std::string page = Abok1->activePage();

    if (page == "0") {
        Abok1->resize(num(SL::VisorWidth), num(SL::VisorHeight));
        // Tests the mode of the previous layout, as ScrollMode is renewed only further down. Text
        // written under "scrollup" therefore survives one more layout after the setting changes.
        if (ScrollMode != "scrollup") MsgMd0->clear();
        MsgMd0->setGeometry(0, 0, vnum::sub(Abok1->width(), 10), vnum::sub(Abok1->height(), 10));
        setWidgetColor(MsgMd0, bg);
        setWidgetFont(MsgMd0, msgFont);
        ScrollMode = Setting(SL::ScrollMode);
        Msg->hide();
    } else if (page == "1") {
        Msg->clear();
        // An absolute place is used as it stands; otherwise it counts from the visor's corner, so
        // a left of 20 with the visor at 100 gives 120.
        if (vsettings::flag(Setting(SL::MsgAbsolute)))
            Msg->move(num(SL::MsgLeft), num(SL::MsgTop));
        else
            Msg->move(vnum::add(num(SL::MsgLeft), num(SL::VisorLeft)), vnum::add(num(SL::MsgTop), num(SL::VisorTop)));
        Abok1->resize(num(SL::VisorWidth), num(SL::VisorHeight));
        Msg->resize(num(SL::MsgWidth), num(SL::MsgHeight));
        setWidgetColor(Msg, colour(SL::MsgBgColor));
        setWidgetFont(Msg, msgFont);
        Msg->setVisible(vsettings::flag(Setting(SL::MsgShown)));
        // The visible picture and the hidden surface get the same brush and font, because
        // FinishRun copies the hidden one over the visible one.
        for (Bitmap* b : {&Tela->bitmap(), ScreenBmp.get()}) {
            b->canvas().BrushColor = bg;
            b->canvas().Font = msgFont;
        }
        Tela->unsetCursor();
        // Given Tela, LoadImage draws into ScreenBmp, so the background reaches the window with
        // FinishRun's copy.
        if (!Setting(SL::ScreenBackground).empty()) LoadImage(Setting(SL::ScreenBackground), Tela);
    } else if (page == "2") {
        Input->hide();
        Abok1->resize(num(SL::WebWidth), num(SL::WebHeight));
        BeginHtmlPage(HtmlPage);
        Msg->hide();
    } else if (page == "3") {
        Input->hide();
        Abok1->resize(num(SL::Mode3Width), num(SL::Mode3Height));
        const FontSpec f = makeFont(FontName, FontSize, vcolour::fromText(TextColor),
                                    {FontBold, FontItalic, FontUnderline});
        // The surface is smaller than the page by 21 and 10 pixels: 800 x 600 gives 779 x 590.
        // Printing starts again at its top left corner.
        prepareSurface(TelMod3, vnum::sub(num(SL::Mode3Width), 21), vnum::sub(num(SL::Mode3Height), 10), bg, f);
        PrintX = 0;
        PrintY = 0;
        Memo3.clear();
        Msg->hide();
    }

    // Functions area, for every page.
    Abok2->setGeometry(num(SL::FuncLeft), num(SL::FuncTop), num(SL::FuncWidth), num(SL::FuncHeight));
    const std::string funcColour = Setting(SL::FuncColor);
    if (!funcColour.empty()) setWidgetColor(Abok2, vcolour::fromText(funcColour));
    // With no functions colour set, the widget keeps the colour it has and the surfaces are filled
    // with the general background colour.
    const TColor brush = funcColour.empty() ? colour(SL::BgColor) : vcolour::fromText(funcColour);
    const FontSpec funcFont = makeFont(Setting(SL::FontName), num(SL::FontSize), colour(SL::TextColor),
                                       vsettings::style(Setting(SL::DefaultStyle)));
    TelCmd->resize(Abok2->size());
    prepareSurface(TelCmd->bitmap(), Abok2->width(), Abok2->height(), brush, funcFont);
    // Must match TelCmd's surface in size, since FinishRun replaces that one with this one.
    prepareSurface(*PanelBmp, Abok2->width(), Abok2->height(), brush, funcFont);
    Abok2->setVisible(vsettings::flag(Setting(SL::FuncShown)));
    if (!Setting(SL::FuncPicture).empty()) LoadImage(Setting(SL::FuncPicture), TelCmd);

    // Command line.
    Input->setGeometry(num(SL::InputLeft), num(SL::InputTop), num(SL::InputWidth), num(SL::InputHeight));
    setWidgetColor(Input, colour(SL::InputBgColor));
    FontSpec inFont = makeFont(Setting(SL::InputFontName), num(SL::InputFontSize), colour(SL::InputTextColor), {});
    const auto inStyle = vsettings::style(Setting(SL::InputStyle));
    inFont.Bold |= inStyle.bold;
    inFont.Italic |= inStyle.italic;
    inFont.Underline |= inStyle.underline;
    setWidgetFont(Input, inFont);
    Input->clear();
    // Other models leave the visibility alone; pages "2" and "3" have already hidden the line
    // above.
    if (Modelo == "0" || Modelo == "1") Input->setVisible(vsettings::flag(Setting(SL::InputShown)));
}

// Brings the hidden surfaces to the windows, saves registers and objects, and only then handles
// pending events and sets the focus.
void TForm1::FinishRun() {
    Running = false;
    vtextbox::showHeld(MsgMd0);
    RefreshStatusWindow();
    if (Form2z && Form2z->ckF8->isChecked() && Form2) Form2->LoadRunningScript();

    // Drawn into ScreenBmp before the copy to Tela below, or the frame shown would lack it.
    if (Hud->Tag == 1) {
        Bitmap hud = Hud->bitmap();
        hud.Transparent = true;
        hud.TransparentColor = clMagenta;
        ScreenBmp->canvas().draw(HudX, HudY, hud);
    }
    if (Modelo == "1") {
        Tela->bitmap() = *ScreenBmp;
        Tela->update();
        // The viewport goes on last, because the copy of the whole page would cover it.
        if (ViewportOn) DrawViewport(Tela, ViewX, ViewY, ViewWidth, ViewHeight);
    }
    if (Modelo == "4") PresentMonitor();
    if (Abok2->isVisible() || vsettings::flag(Setting(SL::FuncShown))) {
        TelCmd->bitmap() = *PanelBmp;
        TelCmd->update();
    }

    // Nothing is saved while no adventure is open: there is no folder to save into.
    if (!AdvName.empty()) {
        // An adventure named cave keeps its registers in cave.rgs and its objects in cave.obx,
        // both in the adventure folder.
        vlines::saveIfChanged(AdvDir + AdvName + ".rgs", Registers);
        vlines::saveIfChanged(AdvDir + AdvName + ".obx", Objects);
    }
    vapp::processMessages();
    if (Form2 && Form2->isVisible()) Form2->FillRegisterList();

    if ((Modelo == "0" || Modelo == "1") && Input->isVisible()) Input->setFocus();
    if (Abok1->activePage() == "Mapa") ShowMapView();
    if (Modelo == "3") {
        if (Tela3->width() != TelMod3.width() || Tela3->height() != TelMod3.height())
            Tela3->resize(TelMod3.width(), TelMod3.height());
        Tela3->bitmap() = TelMod3;
        Tela3->update();
        if (ViewportOn) DrawViewport(Tela3, ViewX, ViewY, ViewWidth, ViewHeight);
    }
    if (Modelo == "2") PresentHtmlPage();
    presentFloatingWindows();
}

// Runs a script without resetting the screen, presenting the page, saving or waiting for a pause.
// It takes over ScriptLines and ScriptLine and does not put them back, so a caller that still
// needs its own must keep them.
void TForm1::ExecScriptQuiet(const std::string& name) {
    if (name.empty() || !LoadScript(name, ScriptLines)) return;
    ScriptLine = 0;
    ScriptLines.touch();
    while (ScriptLine >= 0 && ScriptLine < static_cast<int>(ScriptLines.size()) && !vapp::terminated()) {
        Form3->ExecScriptLine();
        ++ScriptLine;
        vapp::keepResponsive();
    }
}

void TForm1::RunTimerTimer() {
    if (TimerScript.empty() || !ScriptExists(TimerScript)) return;
    // A tick leaves the running script, its counter and its lines as they
    // were, whether the timer script ends or fails.
    struct Kept {
        // Has to stay the first member: the ones below are initialised from it, in the order of
        // declaration.
        TForm1& f;
        std::string script = f.Script;
        int line = f.ScriptLine;
        Lines lines = f.ScriptLines;
        ~Kept() {
            f.Script = std::move(script);
            f.ScriptLine = line;
            f.ScriptLines = std::move(lines);
        }
    } kept{*this};
    // Loaded into a local first, so the running script's lines are replaced only once the timer
    // script has been read.
    Lines lines;
    if (!LoadScript(TimerScript, lines)) return;
    Script = TimerScript;
    ScriptLine = 0;
    ScriptLines = std::move(lines);
    RunScript(TimerScript, 0);
}
