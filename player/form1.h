// The main window: program start-up and shut-down, the open adventure's state
// (settings, registers, objects, script lines), the runner and the player screen.
#pragma once
#include <QLabel>
#include <QLineEdit>
#include <QPoint>
#include <QPlainTextEdit>
#include <QPoint>
#include <QScrollArea>
#include <memory>
#include <optional>
#include <string>

#include "common/lines.h"
#include "common/link.h"
#include "common/script_lines.h"
#include "platform/bitmap.h"
#include "platform/controls.h"
#include "platform/form.h"
#include "platform/message_area.h"
#include "platform/timer.h"

class WebView;
class FrameShape;
struct TShiftState;
class VideoPlayer;
class HttpClient;
class QProgressBar;

class TForm1 : public Form {
public:
    TForm1();
    ~TForm1() override;

    // --- Program ---------------------------------------------------------
    // The program file's path; tests point it into a temporary program folder
    // before the windows are created.
    static void setProgramPath(const std::string& path);
    static std::string programPath();

    void FormCreate();
    void FormDestroy();

    bool TraceOff = true;
    std::string VersionText;
    std::string VideoEndScript;
    bool LayoutOn = true;
    std::string ExeDir;   // ends with the separator
    std::string ExeStem;
    std::string ServerURL;
    std::string WebPrefix;
    std::string ServerAppURL;

    // The tools window's place when the program began to end (settings lines 2, 3).
    int ToolsLeftAtExit = 0, ToolsTopAtExit = 0;
    bool ToolsPlaceTaken = false;

    // --- Settings and adventure ------------------------------------------
    Lines Settings;
    // Settings line i, empty when the list is shorter.
    const std::string& Setting(int line) const;
    void SetSetting(int line, const std::string& value);

    std::string AdvName, AdvDir, ImageDir, AdvURL;
    ScriptLineList ScriptLines;
    Lines Objects;
    Lines ObjectsHere;
    Lines HtmlPage;
    std::string HtmlCloseTags;
    SortedList Objs;
    Lines Registers, RegisterNames;
    int RegisterCount = 0;

    // --- Run state ---------------------------------------------------------
    std::string IniScp, Script, RetScp, Posic, Objeto, VocabScript;
    int ScriptLine = 0;
    bool Running = false;
    int GosubLine = -1;
    std::string GosubScript;
    int Countdown = 0;
    std::string CountdownScript;
    int PauseTicks = 0;
    std::string PauseScript;
    std::string LogName;
    std::string TimerScript;
    std::string ClickScript;
    std::string Prm, Prx, Pry, Ptx, Pty;
    int ClickX = 0, ClickY = 0;
    std::string ExitNorth, ExitSouth, ExitEast, ExitWest, ExitIn, ExitOut, ExitUp, ExitDown;
    std::string Modelo;
    // Language code of the adventure's texts ("br", "pt", "en", "fr", "es"); set only
    // by the language instruction, kept until the program ends.
    std::string Lang;
    std::string ScrollMode;
    std::string VisorLabel;
    int WatchReg0 = 0, WatchReg1 = 1, WatchReg2 = 2, WatchReg3 = 3, WatchReg4 = 4, WatchReg5 = 5;
    // Virtual-key code of the key held in the player or a tool window; 0 when none.
    int LastKey = 0;

    // Default text settings of the adventure.
    std::string FontName;
    int FontSize = 0;
    bool FontBold = false, FontItalic = false, FontUnderline = false;
    std::string BgColor, TextColor, LinkColor, VLinkColor;

    // Screen state read by the later screen and text parts.
    int LineSpacing = 0, TextUnderlineOffset = 0, TextPenWidth = 1;
    int MargemL = 0, MargemT = 0, MargemR = 0, MargemB = 0;
    int ObjViewTop = 0, ObjViewMax = 0, ObjViewScroll = 0, ObjViewStep = 5;
    int PrintX = 0, PrintY = 0;
    bool ViewportOn = false;
    std::string PanMode;
    std::string RainFile2;
    int LinkOffsetX = 0, LinkOffsetY = 0;
    int HudX = 0, HudY = 0;
    TLink Links[180];

    // --- Work bitmaps ------------------------------------------------------
    std::unique_ptr<Bitmap> RainBmp, RainBmp2, ComposeBmp, TempBmp, ScreenBmp, PanelBmp;
    Bitmap TelMod3;
    Lines Memo3;  // hidden text of the page of display mode "3"

    // --- Components -------------------------------------------------------
    Picture* Topo2 = nullptr;    // title-bar picture
    Picture* Splash = nullptr;   // start-up picture
    Notebook* Abok0 = nullptr;   // panel notebook
    Picture* Imp = nullptr;      // panel picture
    Notebook* Abok1 = nullptr;   // screen notebook ("visor"): pages "0".."3", "Mapa"
    QWidget* PanTel = nullptr;   // graphic screen panel
    Picture* Tela = nullptr;     // screen picture of display mode "1"
    Picture* TelAber = nullptr;  // opening picture
    MessageArea* Msg = nullptr;  // message area
    QPlainTextEdit* MsgMd0 = nullptr;  // text box of display mode "0"
    QLabel* BarraTop = nullptr;        // bar above the text box (shown by moving the box down)
    QLineEdit* Input = nullptr;  // command line
    QPlainTextEdit* InputReg = nullptr;  // input box bound to a register
    QWidget* Abok2 = nullptr;    // functions area
    Picture* TelCmd = nullptr;   // functions area picture
    Picture* btEdic = nullptr;
    QLabel* lbEdic = nullptr;
    Picture* btFim = nullptr;
    QLabel* lbFim = nullptr;
    // Picture base names kept with the edit and end buttons (their hints; settings
    // lines 56 and 66): "U-" + name released, "D-" + name pressed.
    std::string btEdicHint, btFimHint;
    QScrollArea* Sbox2 = nullptr;  // page of display mode "3"
    Picture* Tela3 = nullptr;
    QScrollArea* Sbc1 = nullptr;   // map page
    Picture* MapJog = nullptr;
    Picture* BufShp = nullptr;     // hidden loading buffer
    Picture* Hud = nullptr;
    QLabel* lbVrs = nullptr;
    QWidget* WebPage = nullptr;    // page "2" of the screen notebook, parent of the web view
    Timer RunTimer{1000, false};

    // Created on first use so that creating the windows stays cheap.
    WebView* WebB();
    VideoPlayer* Cine();
    bool hasWebB() const { return webB_ != nullptr; }
    bool hasCine() const { return cine_ != nullptr; }

    // --- Services ----------------------------------------------------------
    void SplashClick();

    // Pictures by file extension.
    void LoadImage(const std::string& file, Picture* picture);
    void LoadImageToBitmap(const std::string& file, Bitmap& bitmap);
    // Loads folder + file into bitmap as LoadImage loads a picture's bitmap.
    static void LoadImageFrom(const std::string& folder, const std::string& file, Bitmap& bitmap);

    // Text writers (text_writers.cpp).
    // Milliseconds between characters (typewriter) or lines (scrolling up).
    int TypeDelay = 0;
    // Hidden memo of the text box's width and font that breaks a text into the
    // box's display lines; created on first use.
    QPlainTextEdit* Memo1 = nullptr;
    // Appends text to the text box of display mode "0" with the effect ScrollMode.
    void PrintText(const std::string& text);
    // Replaces every occurrence of marker ("§", "~", "^") as the display mode needs.
    std::string ConvertSpecialChars(char marker, const std::string& text) const;
    // A word-wrapped text box with links on a surface: Tela (into ScreenBmp),
    // TelCmd (into PanelBmp), Imp, MapJog or Form10->Monitor; the Bitmap form
    // takes the page buffer TelMod3. A position of -1 is the print position.
    void PrintTextGraphic(std::string text, std::string textColour, std::string style, std::string backColour,
                          int x, int y, int width, int height, int fontSize, Picture* surface);
    void PrintTextGraphic(std::string text, std::string textColour, std::string style, std::string backColour,
                          int x, int y, int width, int height, int fontSize, Bitmap& surface);

    // HTML page of display mode "2".
    void BeginHtmlPage(Lines& page);
    void AddTextWithLinks(const std::string& text);
    void LoadHtmlIntoBrowser(WebView* browser, const std::string& html);
    void ShowBlankPage(const std::string& colour);
    void FocusWebPage();
    void WebBNavigateComplete2(const std::string& url);
    // Closes the page and shows it from "tmp.htm" (the runner's last step in mode "2").
    void PresentHtmlPage();

    // Main-window services.
    void PlaySound(const std::string& file);
    static std::string SwapRGB(const std::string& colour);
    void OpenDocument(const std::string& file, const std::string& parameters);
    void SetHttpHeaders();
    std::string GetWindowsVersion();
    // Places an embedded control (the video player) at position; clip is implied
    // by its parent's bounds.
    void SetOleControlRects(QWidget* control, const QRect& position, const QRect& clip);
    HttpClient& Http();

    // --- Adventure data, movement words, status window ---------------------
    void LoadAdventure(const std::string& name);
    void ReloadObjects(const std::string& id);
    void ListObjectsAt(const std::string& location);
    std::string ResolveMoveWord(const std::string& word);
    std::string SplitScriptParams(const std::string& link);
    void RefreshStatusWindow();
    // Frees the hot areas of the screen, functions area, page of mode "3" and
    // viewer and resets their counters; the panel's and the floating windows'
    // areas stay (links.cpp).
    void ResetLinks();

    // --- Runner ------------------------------------------------------------
    // Fresh run with startLine -1 (reset, load, line 0); otherwise continues the
    // loaded lines from startLine.
    void RunScript(std::string name, int startLine);
    // Runs a script's lines without reset, trace, saving or presenting.
    void ExecScriptQuiet(const std::string& name);
    void RunTimerTimer();
    // Ends the running or waiting run: the line loop finds no further line and
    // a pending pause is dropped.
    void StopScript();
    // Every way to quit: stops the run and ends the program (the windows'
    // destroy steps save what an exit saves).
    void EndProgram();
    // Asked before every way to quit: false when the author keeps the program
    // open for text typed into an editor and not saved.
    bool MayEnd();
    // The script's file name in the form settings line 91 selects.
    std::string ScriptFileName(const std::string& name) const;
    // Reads AdvDir + name + ".scx" into lines (cleared first).
    void LoadScrambledScript(const std::string& name, Lines& lines);
    // True when the script's file exists in the form settings line 91 selects
    // (".scx" for "x", else ".scp").
    bool ScriptExists(const std::string& name) const;
    // Loads the script in the form settings line 91 selects; false (lines
    // untouched) when its file does not exist.
    bool LoadScript(const std::string& name, Lines& lines);

    // --- Screen buffers and object pictures -----------------------------------
    // Object area of the thumbnails, set by the object-display instruction.
    int ObjOriginX = 0, ObjOriginY = 0, ObjDivWidth = 0, ObjDivHeight = 0, ObjAreaCols = 0;
    // Logical size of the Monitor of display mode "4" (set by the display-mode setup).
    int MonitorWidth = 640, MonitorHeight = 420;
    // Empties the text areas and fills every drawing surface with its background.
    void ClearScreens();
    // Greys (Color 0) or tints (Color > 0, RRGGBB as written) a rectangle of a surface.
    void FilterScreenRegion(TColor Color, int X, int Y, int Width, int Height, int Delta, Picture* Target);
    // Draws a picture file at (X, Y), stretched unless Width and Height are its own
    // (0 = its own); the screen and the functions panel draw into their back buffers.
    void AppendImage(const std::string& FileName, int X, int Y, int Width, int Height, Picture* Target);
    // The same into a bare buffer; the page buffer of display mode "3" grows downwards.
    void AppendImage(const std::string& FileName, int X, int Y, int Width, int Height, Bitmap& Target);
    // The pictures of the objects at Location as clickable thumbnails on "tel", "fnc" or "pan".
    void PlaceObjectImages(const std::string& Location, const std::string& Surface);

    // --- Input box and captions (set by the input and caption instructions) ------
    std::string TextAlign;        // "left", "center", "right"; empty until set
    int MonInputReg = 0;          // register that receives the typed text
    std::string MonInputScript;   // script run after the typed text is stored
    bool MonInputUpper = false;   // typed letters are upper-cased
    int MemoInputDX = 0, ObjTxtY = 0;  // the input box placed inside the memo

    // --- Window chrome ---------------------------------------------------------
    Picture* Topo1 = nullptr;  // title picture at the left of the strip
    QLabel* lbTit = nullptr;   // the product's name in the title strip
    Picture* btUp3 = nullptr;  // hidden released face of every title button
    Picture* btDw3 = nullptr;  // hidden pressed face
    Picture* btIni = nullptr;
    Picture* btAdv = nullptr;
    Picture* btPri = nullptr;
    Picture* btWeb = nullptr;
    Picture* btBtf = nullptr;  // fold
    Picture* Fim = nullptr;    // exit
    QLabel* Legda = nullptr;   // legend over the screen of mode "1"
    QLabel* Sombra = nullptr;  // its shadow
    // Empties the legend and its shadow and moves them out of sight, and empties
    // the Monitor's pair (a fresh run).
    void ClearLegends();
    // Draws the Monitor's surface onto the Monitor picture (the last step of a
    // run in display mode "4"; form10.cpp).
    void PresentMonitor();
    // The map editor's size kept while the fixed layout is on.
    int FixedMapEditorW = 0, FixedMapEditorH = 0;
    int FixedMapBoxW = 0, FixedMapBoxH = 0;  // its map scroll box

    // Gives a title button the pressed or the released face.
    void SetButtonFace(Picture* button, bool pressed);
    void FimMouseDown();
    void FimMouseUp();
    void btBtfMouseDown();
    void btBtfMouseUp();
    void btPriMouseDown(Picture* button);
    void btPriMouseUp(Picture* button);
    void btIniClick();
    void btAdvClick();
    void btPriClick();
    void btWebClick();
    void btFimMouseDown();
    void btFimMouseUp();
    void lbVrsDblClick();
    // Message areas around the screen.
    void LegdaMouseDown(const TShiftState& shift);
    void LegdaMouseUp();
    // Also the text box's click and keys: the command line takes the keyboard.
    void MsgMd0Change();
    void MsgMd0MouseDown(int button, const TShiftState& shift, int x, int y);
    void MsgMd0MouseUp();
    void MsgMouseDown(const TShiftState& shift);
    void MsgMouseUp();
    // Also the command line's press and release.
    void Abok1MouseDown(const TShiftState& shift);
    void Abok1MouseUp();

    // --- Hot areas and screen mouse input (links.cpp) ----------------------------
    // Ring counters: the slot each surface's next area is written to.
    int NextLinkTel = 0, NextLinkFnc = 20, NextLinkPan = 40, NextLinkMd3 = 60, NextLinkVsr = 100;
    int NextLinkJn1 = 120, NextLinkJn2 = 140, NextLinkJn3 = 160;
    int HoverLink = -1;        // slot under the mouse on any surface, -1 for none
    int MouseCode = 0;         // button code of the last press, 0 after a release
    std::string MouseButton;   // "btlf", "btmd" or "btrg" while a screen press is held
    int ElemClickX = 0, ElemClickY = 0;  // last click relative to its area
    // Drag anchor shared by every drag of the main window.
    int DragX = 0, DragY = 0;
    bool DragOn = false;
    // Ctrl was held at the last mouse event on the screen, the functions area or the panel.
    bool MouseCtrl = false;
    // Kept while the map page replaces the screen.
    bool SavedInputVisible = false;
    int SavedScreenHeight = 0;

    static Qt::CursorShape CursorFromIndex(unsigned char index);
    void RecordMouseShift(const TShiftState& shift);
    // button: 0 left, 1 right, 2 middle.
    void TelaMouseDown(int button, const TShiftState& shift, int x, int y);
    void TelaMouseMove(int x, int y);
    void TelaMouseUp(int x, int y);
    void TelCmdMouseDown(int button, const TShiftState& shift, int x, int y);
    void TelCmdMouseMove(int x, int y);
    void TelCmdMouseUp(int x, int y);
    void ImpMouseDown(int button, const TShiftState& shift, int x, int y);
    void ImpMouseMove(int x, int y);
    void ImpMouseUp(int x, int y);

    // --- Video screen (video_screen.cpp) ------------------------------------------
    // The video panel over the screen; made with the player on first use.
    QWidget* Palco = nullptr;
    void CineMouseMove(int x, int y);
    void CineMouseDown(int button, int x, int y);
    void CineMouseUp(int x, int y);
    // 1 stopped, 2 paused, 3 playing.
    void CinePlayStateChange(int newState);
    void CineError(const std::string& message);

    // --- Typed commands and keys (command_line.cpp) -----------------------------
    std::string LastCommand;  // the last command entered, upper-cased
    std::string CmdWord1, CmdWord2, CmdWord3, CmdWord4;
    // key: virtual-key number.
    void InputKeyDown(int key);
    // True when the command line must not take the character (Enter).
    bool InputKeyPress(int key);
    void InputKeyUp(int key);
    void FormKeyDown(int key);
    void FormKeyUp(int key);
    // Upper case with the Portuguese accented letters.
    static std::string UpperCaseBR(const std::string& text);
    void SplitCommandWords(const std::string& command);
    // The script the vocabulary gives for a command; empty for none.
    std::string FindCommandScript(const std::string& command);
    // Up to twelve vocabulary commands holding the command's first words, one a line.
    std::string SuggestCommands();
    void StoreKeyName(int reg);
    bool IsKeyDown(int key) const;

    // --- Rain overlay (rain.cpp) ---------------------------------------------------
    // The overlay timer (40 ms by default); ChuvaTag, its Tag, is the number of
    // pixels the overlay moves down per tick.
    Timer Chuva{40, true};
    int ChuvaTag = 20;
    std::string RainFile;  // the overlay picture's file name; "on" needs one
    Bitmap BkTel;          // the still background, taken from the back buffer by "on"
    // One tick: background, overlay, second layer and head-up picture composed
    // onto the screen picture; the overlay then moves down with wrap-around.
    void ChuvaTimer();
    // --- Downloads and the mouse (set by the download and mouse instructions) -----
    QProgressBar* G1 = nullptr;  // download gauge on the screen panel, made on first use
    QPoint CursorPos;            // the cursor's place when a script last read it
    // --- Viewer, panoramas and animation (viewer.cpp) ------------------------------
    Picture* VzrBuf = nullptr;  // hidden: the picture the viewer moves over
    int ViewSrcX = 0, ViewSrcY = 0;      // the viewport's corner on its surface
    int ViewWidth = 0, ViewHeight = 0;   // the viewport's size
    int ViewX = 0, ViewY = 0;            // the view's offset in the picture
    int PanoX = 0;                       // offset of the elements attached to the picture
    int AnimFrames = 0, AnimFrame = 0;   // frames of the animation strip, the next one
    int ScrollStep = 0;                  // pixels per tick
    int HeadingReg = 0;                  // first of the heading registers
    std::string TurnScript;              // run quietly after a quarter turn
    std::string VisorImg;                // overlay picture file (held in Hud)
    Timer DxVisor{100, true};
    // Composes the view of the picture's rectangle with the elements and the
    // overlay, and shows it on Target (Tela or Tela3).
    void DrawViewport(Picture* Target, int X, int Y, int Width, int Height);
    void DxVisorTimer();
    // The viewer's mouse on the screen or the page while a viewer mode is set.
    void ViewerMouseMove(Picture* surface, int x, int y);
    void ViewerMouseDown(Picture* surface, int x, int y);
    void ViewerMouseUp(Picture* surface, int x, int y);
    // The panorama keys; true when the key was acted on (and is consumed).
    bool ViewerKeyDown(int key);
    void ViewerKeyUp(int key);
    // Runs a script quietly, leaving the running script's lines and counter as they were.
    void ExecScriptQuietKept(const std::string& name);

    // --- Map page (map_page.cpp) ---------------------------------------------------
    Picture* Voce = nullptr;     // the player marker
    QWidget* Shape1 = nullptr;   // the dashed frame over the map
    Picture* GrpTmp = nullptr;   // hidden holder of pictures drawn into the map
    std::string MapSaveName;     // file the map is saved as after drawing into it
    int MapScrollX = 0, MapScrollY = 0;
    int MarkerLeft = 0, MarkerTop = 0;
    int MapFrameX = 0, MapFrameY = 0;
    void ShowMapView();
    void MapJogMouseDown(int button, const TShiftState& shift, int x, int y);
    void MapJogMouseMove(int x, int y, bool ctrl);
    void MapJogMouseUp();
    void VoceClick();
    void VoceMouseDown(int x, int y);
    void VoceMouseMove(int x, int y);
    void VoceMouseUp();
    void Shape1MouseDown(int x, int y);
    void Shape1MouseMove(int x, int y);
    void Shape1MouseUp();
    // Replaces the editor's last line holding word with text, or inserts text at
    // the caret line when no line holds it.
    void WriteEditorLine(const std::string& word, const std::string& text);

    // --- Object viewer and the page of display mode "3" (object_viewer.cpp) ----------
    QWidget* moSbx = nullptr;  // the viewer's panel
    Picture* moFnd = nullptr;  // its background picture
    Picture* moImg = nullptr;  // its tall content picture
    QLabel* moLb0 = nullptr;   // scroll track
    QLabel* moLb1 = nullptr;   // scroll thumb
    void Tela3MouseDown(int button, const TShiftState& shift, int x, int y);
    void Tela3MouseMove(int x, int y);
    void Tela3MouseUp(int x, int y);
    void moImgMouseDown(const TShiftState& shift, int x, int y);
    void moImgMouseMove(int x, int y);
    void moImgMouseUp(int x, int y);
    void moLb1MouseDown(int x, int y);
    void moLb1MouseMove(int x, int y);
    void moLb1MouseUp();
    void moFndMouseDown(const TShiftState& shift);
    void moFndMouseUp();
    void FormMouseWheel(int delta);
    // --- Area frame editor (frame_editor.cpp) -----------------------------------
    // Frames and their handles over the panel picture (0), the screen (1), the
    // functions area (f) and the page of display mode "3" (3); the swatches of a
    // print's text and background colours beside the screen frame.
    FrameShape *Shp0a = nullptr, *Shp0b = nullptr, *Shp1a = nullptr, *Shp1b = nullptr;
    FrameShape *Shpfa = nullptr, *Shpfb = nullptr, *Shp3a = nullptr, *Shp3b = nullptr;
    FrameShape *ShTxt = nullptr, *ShFnd = nullptr;
    std::string EditInstr;  // word of the framed editor line; empty while none is edited
    std::string EditFlag;   // what the link forms write after the rectangle
    int ExecResult = 0;     // result of the script editor's single step
    // Press and release of a frame or a handle (x, y on the shape).
    void ShpfaMouseDown(FrameShape* shape, int x, int y, bool ctrl);
    void ShpfaMouseUp(FrameShape* shape, bool ctrl);
    void Shp1aMouseDown(FrameShape* shape, int x, int y, bool ctrl);
    void Shp1aMouseUp(FrameShape* shape, bool ctrl);
    // Moving a frame, and resizing it by its handle.
    void Shp1aMouseMove(int x, int y, bool ctrl);
    void Shp3aMouseMove(int x, int y, bool ctrl);
    void ShpfaMouseMove(int x, int y, bool ctrl);
    void Shp0aMouseMove(int x, int y, bool ctrl);
    void Shp1bMouseMove(int x, int y, bool ctrl);
    void Shp3bMouseMove(int x, int y, bool ctrl);
    void ShpfbMouseMove(int x, int y, bool ctrl);
    void Shp0bMouseMove(int x, int y, bool ctrl);
    // Hides the eight frame shapes and both swatches (only the screen's frame,
    // handle and swatches when screenOnly).
    void HideAreaFrames(bool screenOnly = false);
    bool ScreenFrameShown() const;
    bool PageFrameShown() const;

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    // Routes the command line's keys to the key handlers.
    void installCommandLine();

    // Mouse handling of the hot areas (links.cpp).
    void connectMouseHandlers();
    void BeginPress(int rangeFirst);
    // The hovered slot a press on the surface whose range starts at rangeFirst
    // may act on; -1 for none.
    int ActingSlot(int rangeFirst) const;
    void PressLink(int slot, Picture* surface);
    void ClickLink(int slot, Picture* surface, int x, int y);
    // What a released area does with its link: a label, a web address or a script.
    void RunAreaLink(std::string link);
    void ToggleMapPage(bool fromPanel);
    // The surface a press started on (its range's first slot, -1 for none) and
    // the number of resets the areas had seen then.
    int pressedRange_ = -1;
    unsigned linkResets_ = 0, linkResetsAtPress_ = 0;
    // The screen area pressed when the click script's run reset the areas
    // without drawing it again: the press and its release still act on it.
    int keptSlot_ = -1;
    TLink keptArea_;
    // The area a press acts on in slot: the kept one or the slot's own.
    const TLink& ActingArea(int slot) const;

    void createChrome();
    // Removes the event filters that read this window, before its fields go.
    void releaseEventFilters();
    QObject* keyPreview_ = nullptr;    // application-wide: the main window sees its keys first
    QObject* chromeEvents_ = nullptr;  // the title strip and the window itself
    QObject* areaEvents_ = nullptr;    // the message areas
    // Steps of a run: the fresh start's reset and load, the layout of the
    // screen notebook's active page, and what follows the line loop.
    void StartFreshRun(std::string name);
    void LayoutActivePage();
    void FinishRun();

    WebView* webB_ = nullptr;
    VideoPlayer* cine_ = nullptr;
    std::unique_ptr<HttpClient> http_;
    void createComponents();
    // The viewer's, the map page's and the object viewer's components and events.
    void createViewerParts();
    void createMapPage();
    void createObjectViewer();
    bool drawingView_ = false;
    void createAreaFrames();
};

extern TForm1* Form1;

// The script a page link's address starts: the text after its first "Scp=";
// none when the address carries no "Scp=" or names a page (".htm").
std::optional<std::string> ScriptFromAddress(const std::string& url);
