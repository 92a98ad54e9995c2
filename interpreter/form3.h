// The script interpreter: executes one script line per call of Exec. The window
// is never shown; it holds the line, its instruction word and parameters, and
// the interpreter's state shared by every run.
#pragma once
#include <QDateTime>
#include <functional>
#include <string>
#include <string_view>

#include "common/colour.h"
#include "common/lines.h"
#include "platform/bitmap.h"
#include "platform/channels.h"
#include "platform/controls.h"
#include "platform/form.h"
#include "platform/music.h"
#include "platform/timer.h"

class FloatingWindow;

class TForm3 : public Form {
public:
    TForm3();
    ~TForm3() override;

    void FormCreate();
    void FormDestroy();

    // What a word's handler tells the line execution to do next.
    enum class Flow {
        Done,        // the call ends
        NextLine,    // Linha holds the next line: continue at line entry
        Redispatch,  // Cmd and Prm1..Prm9 were replaced: continue at word dispatch
    };
    using WordHandler = Flow (TForm3::*)();

    // --- Line execution ------------------------------------------------------
    // Executes the line in Linha; the caller keeps Form1->ScriptLine at its index.
    // The result is always 0; the editor's single step keeps it.
    int Exec();
    // Exec with line Form1->ScriptLine of Form1->ScriptLines in Linha: the
    // runner's way, without copying the line first.
    int ExecScriptLine();
    // Removes the next parameter from Linha and returns it (register references
    // resolved; the whole rest for "msg+" and "msg=").
    std::string NextParam();
    // Name references: "$name" gives the register's index or its text; any other
    // text comes back unchanged.
    std::string RegIndexOf(const std::string& text) const;
    std::string RegValueOf(const std::string& text) const;
    // RegIndexOf(text) read by the number rule (a bad number is 0), without
    // the text in between.
    int RegIndexNumber(const std::string& text) const;
    // text = RegValueOf(text): only a «$name» text changes.
    void ResolveValue(std::string& text) const {
        if (!text.empty() && text[0] == '$') text = RegValueOf(text);
    }
    // Word dispatch: runs Cmd with Prm1..Prm9 as they stand, following inline
    // conditionals; NextLine when Linha holds a further line to run.
    Flow DispatchWord();

    std::string Linha;
    std::string Cmd;
    std::string Prm1, Prm2, Prm3, Prm4, Prm5, Prm6, Prm7, Prm8, Prm9;
    std::string TraceLine;
    // Parameter k (1..9); raises EListError for any other k.
    std::string& Prm(int k);

    // --- Flow control --------------------------------------------------------
    // Conditional jump: when holds, appends jumpedText and runs "goto" with the
    // target in this call ("script§" with the name before ".scp" when
    // allowScript and the target holds ".scp"); otherwise appends notJumpedText.
    Flow ConditionalJump(bool holds, const std::string& target, bool allowScript = false,
                         std::string_view jumpedText = kJumped,
                         std::string_view notJumpedText = kNotJumped);
    // Inline conditional: Prm[wordParam] becomes the instruction word and the
    // parameters after it move down; resolves Prm[wordParam..9] by the value form
    // first unless the caller already did. Continues at word dispatch.
    Flow InlineConditional(int wordParam, bool resolve = true);
    // Continues with the line after ":" + name, searched from line 0; appends the
    // missing-label message when there is none.
    Flow GotoLabel(const std::string& name);

    Flow DoEnd();
    Flow DoGoto();
    Flow DoGosub();
    Flow DoReturn();
    Flow DoScript();
    Flow DoScriptNested();
    Flow DoWait();
    Flow DoRecall();

    // --- Conditional instructions (conditionals.cpp) ---------------------------
    Flow DoIfFile();      // "ifarq=", "ifarq"
    Flow DoIfMode();      // "ifmodo=", "ifmodelo="
    Flow DoIfReg();       // "ifreg=", "ifreg#", "ifreg>", "ifreg<"
    Flow DoIfRegRange();  // "ifreg~"
    Flow DoGetDir();
    Flow DoIfExit();      // "ifnor", "ifsul", "ifles", "ifoes"
    Flow DoIfModN();      // "ifmod0" .. "ifmod4"
    Flow DoIf();          // "if=", "if#", "if>", "if<"
    Flow DoIfRange();     // "if~"

    // --- Register instructions (registers.cpp) ---------------------------------
    Flow DoRegSet();      // "reg="
    Flow DoRegCopy();     // "dup", "copy"
    Flow DoRegSwap();     // "swap", "trocar"
    Flow DoRegAppend();   // "reg$", "concat"
    Flow DoRegTrim();     // "trim"
    Flow DoRegText();     // "regtxt=", "regtxt+"
    Flow DoRegArith();    // "reg+", "reg-", "reg*", "reg/", "inc", "dec"
    Flow DoRegDecimal();  // "reg:"
    Flow DoRegRandom();   // "reg?"

    // --- Object instructions (objects.cpp) -------------------------------------
    Flow DoObjGet();      // "getobj=" and the named read forms
    Flow DoObjSet();      // "setobj=" and the named write forms
    Flow DoObjTake();     // "pegobj", "pegobj=", "pegaobj=", "pegaobj", "getobj"
    Flow DoObjDrop();     // "soltaobj=", "soltaobj", "dropobj"
    Flow DoObjPut();      // "poeobj=", "poeobj", "criaobj"
    Flow DoObjMoveAll();  // "tiratudo", "poetudo", "putall"
    Flow DoIfObj();       // "ifobj=", "ifobj#"
    Flow DoIfTag();       // "iftag1=" .. "iftag3<"
    Flow DoHave();        // "temos?", "have?"
    Flow DoObjCount();    // "conta", "count"
    Flow DoObjList();     // "lstobj=", "lstobjlnk=" and their other spellings
    Flow DoListObjects(); // "listaobjetos"

    // --- Settings, messages and fonts (settings_words.cpp) ------------------------
    Flow DoDefReg();         // "defreg", "defreg=", "regnome=", "regname=", "regnome", "regname"
    Flow DoClearRegNames();  // "clearnomeregs"
    Flow DoMsg();            // "msg+", "msg="
    Flow DoClearMsg();       // "clearmsg"
    Flow DoFont();           // "fonte=", "font=", "fonte", "font"
    Flow DoParam();          // "param="
    Flow DoRetScp();         // "retscp=", "retscp"
    Flow DoSetPos();         // "local=", "local", "setpos=", "setloc=", "posic=", "setpos", "setloc", "posic"
    Flow DoGetVar();         // "getvar=", "getvar"
    Flow DoBgColor();        // "corfnd="
    Flow DoFontSize();       // "fntsize="
    Flow DoFontFace();       // "fntface="
    Flow DoFontStyle();      // "fntsty="
    Flow DoLinkColor();      // "corlnk=", "corvzk="
    Flow DoTextColor();      // "cortxt="

    // --- State and display modes (state_words.cpp) -----------------------------
    Flow DoSaveRegs();  // "saveregs"
    Flow DoSaveObjs();  // "saveobjs"
    Flow DoReset();     // "reset"
    Flow DoMode();      // "modo=", "setmode=", "setmode", "mode="

    // --- Language (language_words.cpp) ----------------------------------------
    Flow DoPutLang();  // "putlng"
    Flow DoGetLang();  // "getlng"
    Flow DoIfLang();   // "ifbr=" .. "ifes=", "ifbr+" .. "ifes+"

    // --- Panel, focus and settings lines (panel_words.cpp) ----------------------
    Flow DoScriptCmd();     // "scriptcmd=", "scpcmd="
    Flow DoDefCom();        // "defcom="
    Flow DoSetFocus();      // "setfoco="
    Flow DoLoadPanel();     // "loadpainel", "loadpan", "painel=", "loadpainel=", "loadpan=", "painel"
    Flow DoBarTop();        // "barratop"
    Flow DoDefIni();        // "defini="
    Flow DoScreenCanvas();  // "telacorfnd=", "telacortxt=", "telafntnome=", "telafntalt="
    Flow DoPageHeight();    // "altura="
    Flow DoTypeSpeed();     // "veltec="
    Flow DoClearTotal();    // "cleartotal"

    // --- Graphic game mode (kelbrix_words.cpp) ------------------------------------
    Flow DoKelbrix();  // "kelbrix", "kelbrix="
    // As NextParam, but always up to the next comma, whatever instruction word
    // the interpreter ran last: the graphic mode's parameter splitter.
    std::string NextListParam();

    // --- Text output (text_words.cpp) ------------------------------------------
    Flow DoClearText();     // "cleartxt", "clear$"
    Flow DoClearPanel();    // "clearpan", "clearpainel"
    Flow DoCls();           // "cls", "cleartela", "clearscreen"
    Flow DoClearBuf();      // "clearbuf", "clearbuffer"
    Flow DoClearFunc();     // "clearfunc", "clearfnc", "clearfunc=", "clearfnc="
    Flow DoPrintPos();      // "postxt=", "postxt"
    Flow DoLnFeed();        // "lnfeed="
    Flow DoPrint();         // "btxt=", "boxtexto=", "printx", "print", "btxt", "boxtexto", "print="
    Flow DoShowObjects();   // "dispobj=", "displayobjetos=", "dispobjts=", "showobjs="
    Flow DoLineFeed();      // "linefeed"
    int TxtFontSize = 0;    // font size of the last text box

    // --- Screen pictures (picture_words.cpp) -------------------------------------
    Flow DoDisplay();       // "display", "display="
    Flow DoHud();           // "hud="
    Flow DoLoadBufTela();   // "loadbuftela", "loadbuftela="
    Flow DoLoadBufEsp();    // "loadbufesp", "loadbufesp="
    Flow DoGetBufEsp();     // "getbufesp", "getbufesp="
    Flow DoFullScreen();    // "telpos=", "telloc=", "tela=", "telpos", "telloc", "tela"

    // --- Exits and links (exit_words.cpp) ----------------------------------------
    Flow DoClearDir();      // "cleardir"
    Flow DoSetExit();       // "norte=", "north=", ... "descer=", "godown="
    Flow DoLinksOnOff();    // "linksoff", "linkson"
    Flow DoLinkScreen();    // "linktel=", "lnktel=", "lnkscr="
    Flow DoIfDir();         // "ifdir="
    Flow DoLinkPanel();     // "linkfunc=", "lnkfnc=", "linkpainel=", "lnkpan=", "linkpan="

    // --- Object display and tests (objdisplay_words.cpp) ----------------------
    Flow DoShowObj();     // "showobj="
    Flow DoObjTest();     // "tem?", "aquitem?", "objhere?"
    Flow DoCurrentObj();  // "objeto=", "object="
    Flow DoLastObj();     // "getultobj=", "lastobj="

    // --- Input, captions and fonts (input_words.cpp) --------------------------
    Flow DoInstallFont();  // "instalfonte", "instalfont"
    Flow DoTraceOnly();    // "ifqn=", "ifvrn="
    Flow DoInputDef();     // "inptdef="
    Flow DoInputCode();    // "inputcode", "inputcode="
    Flow DoInput();        // "input", "inptreg=", "input=", "inptcmd="
    Flow DoAlign();        // "align="
    Flow DoLegend();       // "legenda=", "subtitle="
    Flow DoInkey();        // "inkey"
    // Enter in the input box: the typed text goes into register MonInputReg
    // (lines joined by "§"), the box hides and MonInputScript runs.
    void InputRegEnter();

    // --- Screen layout (layout_words.cpp) --------------------------------------
    Flow DoDefArea();      // "defmsg", "deftel", "deftela", "defvis", "defcmd", "deffnc" (with and without "=")
    Flow DoStretchTel();   // "stretchtel=", "stretchtel", "stretchtela=", "stretchtela"
    Flow DoBackPicture();  // "imgfndtela=", "imgfndtela", "imgfndfunc=", "imgfndfunc"
    Flow DoMsgPlace();     // "setmsgout", "setmsgin"
    Flow DoClearRegs();    // "clearregs", "ckearegs"
    Flow DoBaseUrl();      // "baseurl", "baseurl="
    Flow DoConvRegMoney(); // "convreg$"

    // --- Screen effects (effects_words.cpp) --------------------------------------
    Flow DoFxTela();       // "fxTela", "fxTela=", "fxtela", "fxtela="

    // --- Picture filters and rain (filter_words.cpp) ------------------------------
    Flow DoGray();         // "cinza=", "gray=", "cinza", "gray"
    Flow DoColorFilter();  // "filtracor", "colorfilter", "filtracor=", "colorfilter="
    Flow DoNegative();     // "negativo", "negative", "negativo=", "negative="
    Flow DoRain();         // "chuva=", "rain=", "rain", "chuva"
    // --- Screen refresh, buffers and the memo panel (refresh_words.cpp) ---------
    Flow DoRefresh();         // "refresh"
    Flow DoSaveBuf();         // "savebuf", "putbuf", "teltobuf"
    Flow DoScroll();          // "scroll", "rollon"
    Flow DoFlip();            // "flip"
    Flow DoTerminate();       // "encerrar", "terminate"
    Flow DoGetXY();           // "getxy"
    Flow DoMemo();            // "memo", "memo="
    Flow DoMargin();          // "margem", "margem="
    Flow DoMemoText();        // "texto", "texto+", "text", "text+", "txt", "txt+"
    Flow DoMemoTextSet();     // "texto=", "text=", "txt="
    Flow DoScrollBar();       // "scrollbar", "scrollbar="
    Flow DoMonitorBorder();   // "borda4=", "border4="
    Flow DoPanelColour();     // "fncfnd=", "fnctxt="
    Flow DoLineSpacing();     // "entrelinha", "entrelinha="
    Flow DoLinkOffset();      // "poslink", "poslink="
    Flow DoLinkSize();        // "szelink", "szelink=", "sizelink=", "linksize="
    // Moves the content of an area of target by step pixels ("up", "down",
    // "left", "right") and fills the uncovered strip with the background colour.
    void ScrollArea(const std::string& Direction, int X, int Y, int Width, int Height, int Step, Bitmap& Target);
    // "horizontal" mirrors left to right, "vertical" upside down.
    void FlipBitmap(const std::string& Direction, Bitmap& Target);
    // A square of side PixelSize x Zoom at (X, Y) scaled by Zoom.
    void DrawBigPixel(int X, int Y, Bitmap& Target, TColor Colour);
    bool ScrollWrap = false;  // "up" puts the rows that leave the top into the bottom strip

    // --- Game clock (time_words.cpp) ---------------------------------------------
    Flow DoSetToday();  // "sethoje", "settoday"
    Flow DoSetNow();    // "setagora", "setnow"
    Flow DoDiffTime();  // "diftime", "diftime#"
    Flow DoShowDate();  // "showdate", "showtime"

    // --- Shapes, frames and register files (shape_words.cpp) ---------------------
    Flow DoShape();     // "shape=", "shape"
    Flow DoFrame();     // "borda=", "border="
    Flow DoLoadRegs();  // "loadregs"

    // --- Drawing (drawing_words.cpp) ----------------------------------------------
    Flow DoWinVer();    // "winver", "winver="
    Flow DoDefPlot();   // "defplot", "defplot="
    Flow DoPlot();      // "plot", "plot=", "unplot=", "unplot"
    Flow DoDefPixel();  // "defpixel", "defpixel="
    Flow DoPixel();     // "pixel", "pixel="
    Flow DoGetPixel();  // "getpixel", "getpixel=", "getpix="
    Flow DoLineTo();    // "lineto", "lineto="
    Flow DoMoveTo();    // "moveto", "moveto="
    Flow DoScanPlot();  // "scanplot"
    Flow DoOutline();   // "elipse", "elipse=", "rect", "rect="
    Flow DoPaint();     // "paint", "paint="

    // --- Downloads, position tests and the text effect (download_words.cpp) -------
    Flow DoDownloadPage();  // "download"
    Flow DoDownList();      // "downlist"
    Flow DoIfLoc();         // "ifloc=", "ifpos="
    Flow DoIfLocNot();      // "ifloc#", "ifpos#"
    Flow DoEffect();        // "efeito=", "effect="
    // GET base + name saved as folder + name; false when the request or the save
    // fails (nothing is written then) or the name leads out of the folder.
    bool DownloadFile(const std::string& Base, const std::string& Folder, const std::string& FileName);
    int DownloadTimeoutMs = 5000;

    // --- Mouse, waits and timed runs (wait_words.cpp) ----------------------------
    Flow DoGetMouse();        // "getmouse"
    Flow DoGetMouseButton();  // "getbotmouse"
    Flow DoStop();            // "stop", "break"
    Flow DoProc();            // "proc", "proc=", "processa"
    Flow DoIfQuestion();      // "ifperg", "ifpergunta", "ifperg?", "ifperg="
    Flow DoRunTime();         // "runtime", "runtime="
    Flow DoTrigger();         // "trigger", "gatilho", "trigger=", "gatilho="
    Flow DoGetTrigger();      // "gettrig", "getrig"
    Flow DoVisible();         // "visible", "visible=", "areas="
    Flow DoAutoCls();         // "autocls", "autocls="
    Flow DoGetClick();        // "getclick", "getclick="
    Flow DoSetDir();          // "setdir", "setdir="
    Flow DoSetDefs();         // "setdefs", "setdefs="
    Flow DoExecute();         // "executar", "execute"
    Flow DoExecuteWait();     // "executar#", "execute#"
    Flow DoClearLinks();      // "zeralinks", "zeralinks="
    Flow DoBackdrop();        // "fundo="
    Flow DoRegIndirect();     // "regind=", "regind+"
    Flow DoMemoBack();        // "fndmemo=", "fndmemo"
    Flow DoMsgBar();          // "msgbar=" (msgbar_words.cpp)
    // Starts a program hidden with its parameters and waits, the windows
    // responsive, until it has ended; false when it cannot be started.
    bool RunAndWait(const std::string& File, const std::string& Parameters);
    bool QuestionFlag = false;  // the last text "proc" searched held a "?"

    // --- Memo tag renderer (memo_render.cpp) ------------------------------------
    // Renders a tagged text into the viewer panel's picture and registers its
    // links in the hot-area slots 60-99.
    void RenderMemo(std::string Text, int X, int Y, int Width, int Height, int LineHeight,
                    const std::string& ThumbColour, const std::string& TrackColour, const std::string& LinkStyle,
                    QWidget* Panel, Picture* Image, Picture* Backdrop, QLabel* Track, QLabel* Thumb);
    std::string LinkStyle;          // link decoration word of the memo
    std::string MemoScrollBar;      // "" shown, "off" hidden, "auto"; also called ScrollBarMode
    int MemoScrollWidth = 10;       // also called ScrollBarWidth

    // --- Labels, trace and statistics ----------------------------------------
    std::string ListLabels() const;
    std::string LabelReferences(const std::string& label) const;
    // Index of the first line of Form1->ScriptLines whose trimmed text is
    // ":" + name; -1 when there is none.
    int FindLabel(const std::string& name) const;
    // Someone takes the trace texts: tracing is on or a trace sink is set.
    bool Tracing() const;
    void TraceOut(const std::string& text);
    void CountInstruction();
    // Receives every text TraceOut is given, tracing on or off (for tests).
    std::function<void(const std::string&)> TraceSink;

    // --- Hand-offs to routines built with their own instruction families ------
    // A line that opens a text block ("'"): NextLine when the line after the
    // block is in Linha.
    Flow RunTextBlock();
    void PlayOpeningMusic(const std::string& file, int volume);
    void MPLeaveGroup();
    // The Monitor's text box and object grid (display mode "4").
    void PrintTextBox(const std::string& text, Bitmap& canvas);
    void ShowObjectsAt(const std::string& location);
    // Saves the map picture under the map's save name after something is drawn on it.
    void SaveMapPicture();

    // --- Sound, music and video (sound_words.cpp) -------------------------------
    Flow DoPlay();      // "playmusic", "play", "playvideo"
    Flow DoVolume();    // "volume="
    Flow DoLooping();   // "looping="
    Flow DoPlaySnd();   // "playsnd", "playsound"
    Flow DoDxSound();   // "dxsound", "dxsound="
    // Volume 0 .. 1000 of the music player (1000 = the device's full level).
    void SetDeckVolume(MusicDeck& player, int volume);
    // The music loop: the watcher's tick and the player's end notification.
    void SonerTimer();
    void Deck1Notify();
    MusicDeck Deck1;              // the music player
    Timer Soner{10, true};        // music loop watcher, 10 ms, while active
    // The six sound channels (Som1 .. Som6).
    SoundChannel dxSons[6] = {SoundChannel(0), SoundChannel(1), SoundChannel(2),
                              SoundChannel(3), SoundChannel(4), SoundChannel(5)};
    // The channels' device: not started at creation; the first wave that
    // "dxsound" loads starts it, and only then do the channels play.
    bool DXSound1Started = false;

    // --- Floating windows (float_words.cpp) -----------------------------------
    Flow DoWindow();    // "janela=", "window=", "jan=", "win="
    // The definition form: p[2] the picture, p[3], p[4] the place, p[5], p[6]
    // the size, p[7] the shape flag, p[8] the lock flag.
    void defineWindow(std::string (&p)[10], FloatingWindow* window);

    // --- Snapshots (snapshot_words.cpp) ---------------------------------------------
    Flow DoSnapshot();  // "getfoto", "tirafoto"
    // Writes Picture as a JPEG file (quality 90) under FileName with its
    // extension made ".jpg", inside the adventure folder.
    void SaveBitmapAsJpeg(const std::string& FileName, const Bitmap& Picture);

    // Lines in which the next Exec looks its labels up instead of the main
    // window's script (a floating window's own lines); taken by that Exec.
    const Lines* LabelLines = nullptr;
    // --- Viewer and Monitor areas (viewer_words.cpp) ------------------------------
    Flow DoVisor();   // "visor", "visor="
    Flow DoClick();   // "click", "tic"

    // --- Map and position (map_words.cpp) ----------------------------------------
    Flow DoVoce();       // "voce=", "imgvoce="
    Flow DoLoadMap();    // "loadmap=", "loadmap"
    Flow DoDefPicMap();  // "defpicmap=", "defpicmap"
    Flow DoPicMap();     // "picmap=", "picmap"
    Flow DoShowMap();    // "showmap", "showmap="
    Flow DoPosMap();     // "posmap=", "posmap"
    Flow DoAddMap();     // "addmap=", "addmap"
    std::string PicMapDest;        // surface of "picmap": "tel", "fnc" or "pan"
    int PicMapX = 0, PicMapY = 0;  // where the piece goes on it
    int PicMapW = 0, PicMapH = 0;  // size of the piece

    int PixelX = 0, PixelY = 0;
    // --- Network texts, run log and online notes (net_words.cpp) -----------------
    Flow DoGetNet();      // "getnet?", "temnet?"
    Flow DoGetData();     // "getdata"
    Flow DoGetTxt();      // "gettxt"
    Flow DoLogOn();       // "logon"
    Flow DoLogOff();      // "logoff"
    Flow DoSaveNote();    // "savenota", "savenota="
    Flow DoCountNotes();  // "qtdnotas", "qtdnotas="
    Flow DoLoadNote();    // "loadnota", "loadnota="
    Flow DoIfNet();       // "ifnet=", "ifnet#"

    // --- Multiplayer (mp_words.cpp, net_routines.cpp) -----------------------------
    Flow DoMultiplayer();    // "multiplayer", "multiplayer="
    Flow DoMPGetGroups();    // "mp_getgrupos"
    Flow DoMPGetPlayers();   // "mp_getjogadores"
    Flow DoMPPutPos();       // "mp_putjogpos"
    Flow DoMPGetDateTime();  // "mp_getdtime", "mp_getdatetime"
    Flow DoMPGroup();        // "mp_grupo"
    Flow DoMPGetReg();       // "mp_getreg", "mp_getreg="
    Flow DoMPPutReg();       // "mp_putreg", "mp_putreg="
    Flow DoMPGetObj();       // "mp_getobj", "mp_getobj="
    Flow DoMPPutObj();       // "mp_putobj", "mp_putobj="
    Flow DoMPGetTag();       // "mp_gettag", "mp_gettag="
    Flow DoMPPutTag();       // "mp_puttag", "mp_puttag="
    Flow DoMPGetError();     // "mp_geterro", "mp_geterro="
    Flow DoMPChat();         // "mp_chat"
    Flow DoApm();            // "apm"
    // True when the web service answers (a short request).
    bool IsConnected();
    // Sends object number index (from 0) of the object table to the group.
    void MPPutObject(int index);
    // The session the service gave when the group MPTokenGroup was joined.
    std::string MPToken, MPTokenGroup;
    // "&Tok=" + the session for requests about group; empty for another group.
    std::string MPTokenField(const std::string& group) const;
    // Objects located at the nick (with tag 1 "*" only, when sharedOnly) are
    // put down at the current position and sent to the group, in table order.
    void MPDropObjects(bool sharedOnly);
    bool MPRegBlock(int& r, int& q);

    // --- Display modes -----------------------------------------------------------
    // Lays the player out for display mode "0" to "4" (mode "4": Prm2..Prm4 give the
    // Monitor's width, height and frame colour).
    void SetupMode(const std::string& Mode);

    // --- State -----------------------------------------------------------------
    // Multiplayer state.
    bool MPOn = false;
    std::string MPGroup, MPPlayer, MPTag;
    int MPLastMsg = 0;
    std::string MPBaseURL;
    std::string MPLastError;

    TColor MonitorFrameColor = 0;  // also called MonBorderColor
    // Monitor geometry of display mode "4" in screen pixels, set by SetupMode.
    int MonSurfaceW = 0, MonSurfaceH = 0;  // size of the surface; also called MonViewWidth, MonViewHeight
    int MonPanelX = 0, MonPanelY = 0;      // place of the panel; also called MonViewLeft, MonViewTop
    // The Monitor's text box; also called MonTextX, MonTextY, MonTextW, MonTextH.
    int MonBoxX = 0, MonBoxY = 0, MonBoxW = 0, MonBoxH = 0;
    QDateTime ClockToday, ClockNow;
    qint64 ClockOffset = 0;  // milliseconds between the game clock and real time
    std::string Align = "left";
    bool MusicLoop = false;
    int PlotW = 5, PlotH = 5;
    int PixelSize = 1;
    double Zoom = 1.0;
    bool InputMultiLine = true;
    bool MemoBackOn = false;
    TColor MemoBackColor = clMagenta;
    std::string MemoBackPicture;
    Bitmap FxBitmap, SpareBitmap;
    int RainDrops = 150, RainDropLen = 3;
    std::string RainColor = "D8D8D8";
    bool SndChannel[6] = {false, false, false, false, false, false};

    std::string Msgz;  // text buffer of display mode "1" (a hidden memo's text)
    Lines MRegs;       // scratch list of the register-file instructions

    // Nesting depth of "script§" runs.
    int NestedRuns = 0;

    // Windows-1252 texts of the conditional jump.
    static constexpr std::string_view kJumped = " <- saltou";
    static constexpr std::string_view kNotJumped = " <- n\xE3o saltou";

private:
    // The label lines of the Exec call running now (nullptr: the main script).
    const Lines* activeLabelLines_ = nullptr;
    // The line a jump left in Linha is the running script's line at Form1->ScriptLine.
    bool nextInScript_ = false;
    int execLines(bool inScript);
    void wireSound();
    // Takes one parameter of Linha from pos into out (parameter, whole-text and
    // register reference rules).
    void takeParam(size_t& pos, std::string& out);
    void resolveRegisterRef(std::string& param) const;
    Flow runScriptWord(bool nested);
    // The name of a "$name" reference, without "$" and the blanks around it.
    static std::string_view referenceName(const std::string& text);
    int nameIndex(std::string_view name) const;
};

extern TForm3* Form3;
