// The main window: program start-up and shut-down, the open adventure's state
// (settings, registers, objects, script lines), the runner and the player screen.
#pragma once
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QScrollArea>
#include <memory>
#include <string>

#include "common/lines.h"
#include "common/link.h"
#include "platform/bitmap.h"
#include "platform/controls.h"
#include "platform/form.h"
#include "platform/timer.h"

class WebView;
class VideoPlayer;
class HttpClient;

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
    Lines ScriptLines;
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
    std::string ScrollMode;
    std::string VisorLabel;
    int WatchReg0 = 0, WatchReg1 = 1, WatchReg2 = 2, WatchReg3 = 3, WatchReg4 = 4, WatchReg5 = 5;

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

    // --- Components -------------------------------------------------------
    Picture* Topo2 = nullptr;    // title-bar picture
    Picture* Splash = nullptr;   // start-up picture
    Notebook* Abok0 = nullptr;   // panel notebook
    Picture* Imp = nullptr;      // panel picture
    Notebook* Abok1 = nullptr;   // screen notebook ("visor"): pages "0".."3", "Mapa"
    QWidget* PanTel = nullptr;   // graphic screen panel
    Picture* Tela = nullptr;     // screen picture of display mode "1"
    Picture* TelAber = nullptr;  // opening picture
    QLabel* Msg = nullptr;       // message area
    QPlainTextEdit* MsgMd0 = nullptr;  // text box of display mode "0"
    QLineEdit* Input = nullptr;  // command line
    QLineEdit* InputReg = nullptr;
    QWidget* Abok2 = nullptr;    // functions area
    Picture* TelCmd = nullptr;   // functions area picture
    Picture* btEdic = nullptr;
    QLabel* lbEdic = nullptr;
    Picture* btFim = nullptr;
    QLabel* lbFim = nullptr;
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
    HttpClient& Http();

    // Runner (declared here, built with the adventure runtime).
    void RunScript(std::string name, int startLine);

private:
    WebView* webB_ = nullptr;
    VideoPlayer* cine_ = nullptr;
    std::unique_ptr<HttpClient> http_;
    void createComponents();
};

extern TForm1* Form1;
