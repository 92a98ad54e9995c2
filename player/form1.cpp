#include "player/form1.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QScreen>
#include <cstdlib>
#include <filesystem>

#include "common/errors.h"
#include "common/paths.h"
#include "common/settings_lines.h"
#include "common/strutil.h"
#include "common/text.h"
#include "platform/app.h"
#include "platform/http.h"
#include "platform/video.h"
#include "platform/webview.h"
#include "tools/form2.h"

TForm1* Form1 = nullptr;

namespace {
std::string g_programPath;

// The address of the stand-in web service when no other is set.
constexpr const char* kDefaultServer = "http://127.0.0.1:8380/";
}  // namespace

void TForm1::setProgramPath(const std::string& path) { g_programPath = path; }

std::string TForm1::programPath() {
    if (!g_programPath.empty()) return g_programPath;
    return QCoreApplication::applicationFilePath().toStdString();
}

TForm1::TForm1() : Form("Form1", true) {
    Form1 = this;
    // Every window created after this one is owned by it and stays above it.
    Form::setOwnerWindow(this);
    setWindowTitle(QStringLiteral("Varnelo 3"));
    createComponents();
    // A failing create step is reported; the window stays and start-up goes on.
    vapp::guarded([this] { FormCreate(); });
}

TForm1::~TForm1() {
    releaseEventFilters();
    vapp::guarded([this] { FormDestroy(); });
    if (Form1 == this) Form1 = nullptr;
}

const std::string& TForm1::Setting(int line) const {
    static const std::string empty;
    if (line < 0 || line >= static_cast<int>(Settings.size())) return empty;
    return Settings[static_cast<size_t>(line)];
}

void TForm1::SetSetting(int line, const std::string& value) {
    if (line < 0) throwListIndex(line);
    if (line >= static_cast<int>(Settings.size())) Settings.resize(static_cast<size_t>(line) + 1);
    Settings[static_cast<size_t>(line)] = value;
}

void TForm1::createComponents() {
    Topo2 = new Picture(this, "Topo2");
    Topo2->setGeometry(0, 0, 100, 30);

    Abok0 = new Notebook(this, "Abok0");
    QWidget* p0 = Abok0->addPage("0");
    Imp = new Picture(p0, "Imp");
    Abok0->hide();

    Abok1 = new Notebook(Abok0->page("0"), "Abok1");
    QWidget* pg0 = Abok1->addPage("0");
    MsgMd0 = new QPlainTextEdit(pg0);
    MsgMd0->setObjectName("MsgMd0");
    MsgMd0->setReadOnly(true);
    // Lies under the text box; it shows when a script moves the box down.
    BarraTop = new QLabel(pg0);
    BarraTop->setObjectName("BarraTop");
    BarraTop->setGeometry(0, 0, 0, 20);
    BarraTop->setAutoFillBackground(true);
    BarraTop->lower();
    QWidget* pg1 = Abok1->addPage("1");
    PanTel = new QWidget(pg1);
    PanTel->setObjectName("PanTel");
    Tela = new Picture(PanTel, "Tela");
    WebPage = Abok1->addPage("2");
    QWidget* pg3 = Abok1->addPage("3");
    Sbox2 = new QScrollArea(pg3);
    Sbox2->setObjectName("Sbox2");
    Tela3 = new Picture(nullptr, "Tela3");
    Sbox2->setWidget(Tela3);
    QWidget* pgMap = Abok1->addPage("Mapa");
    Sbc1 = new QScrollArea(pgMap);
    Sbc1->setObjectName("Sbc1");
    MapJog = new Picture(nullptr, "MapJog");
    Sbc1->setWidget(MapJog);

    // The message area lies on the panel, over the screen notebook: its place is
    // given in the panel's coordinates (settings lines 27/28, plus 22/23).
    Msg = new MessageArea(Abok0->page("0"));
    Msg->setObjectName("Msg");
    Msg->setWordWrap(true);
    Msg->setAlignment(Qt::AlignLeft | Qt::AlignTop);

    TelAber = new Picture(Abok0->page("0"), "TelAber");
    TelAber->Stretch = true;
    TelAber->hide();

    Input = new QLineEdit(Abok0->page("0"));
    Input->setObjectName("Input");
    InputReg = new QPlainTextEdit(Abok0->page("0"));
    InputReg->setObjectName("InputReg");
    InputReg->hide();

    Abok2 = new QWidget(Abok0->page("0"));
    Abok2->setObjectName("Abok2");
    TelCmd = new Picture(Abok2, "TelCmd");
    btEdic = new Picture(Abok0->page("0"), "btEdic");
    lbEdic = new QLabel(Abok0->page("0"));
    lbEdic->setObjectName("lbEdic");
    btFim = new Picture(Abok0->page("0"), "btFim");
    lbFim = new QLabel(Abok0->page("0"));
    lbFim->setObjectName("lbFim");

    BufShp = new Picture(this, "BufShp");
    BufShp->hide();
    Hud = new Picture(this, "Hud");
    Hud->hide();
    lbVrs = new QLabel(this);
    lbVrs->setObjectName("lbVrs");
    lbVrs->hide();

    Splash = new Picture(this, "Splash");
    Splash->onClick = [this] { V_GUARD(SplashClick()); };
    RunTimer.onTimer = [this] { RunTimerTimer(); };
    Chuva.onTimer = [this] { ChuvaTimer(); };
    createChrome();
    connectMouseHandlers();
    createViewerParts();
    createAreaFrames();
    installCommandLine();
}

void TForm1::FormCreate() {
    TraceOff = true;
    VersionText = "3.0p";
    VideoEndScript.clear();
    LayoutOn = true;

    // The whole screen, not the work area.
    QRect screen(0, 0, 1024, 768);
    if (QScreen* s = QGuiApplication::primaryScreen()) screen = s->geometry();
    setGeometry(0, 0, screen.width(), screen.height());
    Topo2->setGeometry(0, 0, std::max(0, width() - 150), Topo2->height());

    std::filesystem::path exe(programPath());
    ExeDir = vtext::fromUtf8(exe.parent_path().string());
    if (ExeDir.empty() || ExeDir.back() != vpath::kSep) ExeDir += vpath::kSep;
    ExeStem = vtext::fromUtf8(exe.filename().string());
    if (auto dot = ExeStem.rfind('.'); dot != std::string::npos && dot > 0) ExeStem.resize(dot);

    const char* env = std::getenv("VARNELO3_SERVER");
    ServerURL = (env && *env) ? env : kDefaultServer;
    if (ServerURL.back() != '/') ServerURL += '/';
    WebPrefix = "http";
    ServerAppURL = ServerURL + "varnelo/";

    Abok0->move(240, 70);
    Abok0->hide();

    // A missing or short settings file is padded so that every reader finds its
    // line; one that cannot be read is reported and start-up goes on without it.
    Settings.clear();
    const std::string ini = ExeDir + "varnelo3.ini";
    vapp::guarded([&] {
        if (vpath::fileExists(ini)) Settings = vlines::load(ini);
    });
    if (Settings.size() < SL::Count) Settings.resize(SL::Count);

    AdvName.clear();
    AdvDir.clear();
    ScriptLines.clear();
    Objects.clear();
    ObjectsHere.clear();
    HtmlPage.clear();
    Objs.clear();
    Registers.assign(static_cast<size_t>(RegisterCount) + 1, std::string());
    RegisterNames.assign(static_cast<size_t>(RegisterCount) + 1, std::string());

    RainBmp = std::make_unique<Bitmap>();
    RainBmp2 = std::make_unique<Bitmap>();
    ComposeBmp = std::make_unique<Bitmap>();
    TempBmp = std::make_unique<Bitmap>();
    ScreenBmp = std::make_unique<Bitmap>();
    PanelBmp = std::make_unique<Bitmap>();

    // A missing splash picture is reported and start-up goes on.
    vapp::guarded([&] {
        LoadImage(ExeDir + "splash.png", Splash);
        Splash->fitToBitmap();
        Splash->move((screen.width() - Splash->width()) / 2, (screen.height() - Splash->height()) / 2);
    });
}

void TForm1::closeEvent(QCloseEvent* event) {
    // Closed by the window system: the program ends as through the exit button,
    // saving what an exit saves. The window stays until the program is gone,
    // and stays on when the author keeps it open for unsaved text.
    event->ignore();
    V_GUARD(if (MayEnd()) EndProgram());
}

void TForm1::SplashClick() {
    Splash->hide();
    setWidgetColor(this, 0xB6B6B6);
}

void TForm1::FormDestroy() {
    if (cine_) cine_->stopAndClose();

    if (Settings.size() < SL::Count) Settings.resize(SL::Count);
    if (!ToolsPlaceTaken && Form2) {
        ToolsLeftAtExit = Form2->x();
        ToolsTopAtExit = Form2->y();
    }
    const std::string values[13] = {vstr::intToStr(Abok0->x()),  vstr::intToStr(Abok0->y()),
                                    vstr::intToStr(ToolsLeftAtExit), vstr::intToStr(ToolsTopAtExit),
                                    AdvName, vstr::intToStr(RegisterCount), IniScp, Script, RetScp, Objeto,
                                    Posic, vstr::intToStr(Abok0->width()), vstr::intToStr(Abok0->height())};
    for (int i = 0; i < 13; ++i) Settings[static_cast<size_t>(i)] = values[i];

    vlines::save(ExeDir + "varnelo3.ini", Settings);

    if (!AdvName.empty()) {
        const std::string base = AdvDir + AdvName;
        if (!Settings.empty()) vlines::save(base + ".ini", Settings);
        if (!Registers.empty()) vlines::save(base + ".rgs", Registers);
        if (!Objects.empty()) vlines::save(base + ".obx", Objects);
        vlines::save(base + ".nrg", RegisterNames);
        if (Objs.count() > 0) vlines::save(base + ".obz", Objs.Items);
    }
}

WebView* TForm1::WebB() {
    if (!webB_) {
        webB_ = new WebView(WebPage);
        webB_->onNavigateComplete = [this](const std::string& url) { V_GUARD(WebBNavigateComplete2(url)); };
        webB_->show();
    }
    return webB_;
}

