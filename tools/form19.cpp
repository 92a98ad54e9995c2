#include "tools/form19.h"

#include <QDir>
#include <QMetaObject>
#include <QVBoxLayout>
#include <filesystem>

#include "common/lines.h"
#include "common/paths.h"
#include "common/strutil.h"
#include "common/text.h"
#include "platform/app.h"
#include "platform/http.h"
#include "platform/page_builders.h"
#include "platform/shell.h"
#include "platform/webview.h"
#include "player/form1.h"
#include "tools/form2.h"
#include "tools/menu2.h"
#include "tools/template.h"
#include "tools/tool_titlebar.h"

TForm19* Form19 = nullptr;

namespace {
constexpr TColor kGrey = 0xC6C6C6;
// The host of the video site whose watch pages "yutb" opens.
constexpr const char* kVideoHost = "www.youtube.com";

class ClickFilter : public QObject {
public:
    ClickFilter(QObject* parent, std::function<void()> onClick) : QObject(parent), onClick_(std::move(onClick)) {}

protected:
    bool eventFilter(QObject*, QEvent* e) override {
        if (e->type() == QEvent::MouseButtonRelease) onClick_();
        return false;
    }

private:
    std::function<void()> onClick_;
};

// Shown in place of the engine's own error page when the service does not answer.
std::string serviceUnreachablePage(const std::string& root) {
    std::string at;
    for (char c : root) {
        if (c == '<') at += "&lt;";
        else if (c == '>') at += "&gt;";
        else if (c == '&') at += "&amp;";
        else if (c == '"') at += "&quot;";
        else at += c;
    }
    return W("<html><head><title>Serviço fora do ar</title></head><body style=\"font-family:sans-serif;margin:2em\">"
             "<h2>O serviço do Varnelo 3 não está respondendo</h2><p>O navegador não conseguiu falar com o serviço em ") +
           at +
           W(".</p><p>Para iniciá-lo neste computador, abra um terminal na pasta do programa e execute "
             "<code>./varnelo3-service</code> (ele atende em http://127.0.0.1:8380/). Se o serviço estiver em outro "
             "endereço, defina a variável <code>VARNELO3_SERVER</code> com esse endereço antes de abrir o programa.</p>"
             "<p>Depois, clique em \"páginas\" para tentar de novo.</p></body></html>");
}

void clickable(QLabel* l, QObject* owner, std::function<void()> f) {
    l->setCursor(Qt::PointingHandCursor);
    l->installEventFilter(new ClickFilter(owner, std::move(f)));
}

// Whether game g's download may fill the program folder's folder F: one that
// does not exist yet, or an existing folder directly in the program folder
// (symbolic links resolved) that holds no adventure, or only g's own from an
// earlier download. The open adventure's folder never.
bool mayFill(const std::string& exeDir, const std::string& F, const std::string& g) {
    namespace fs = std::filesystem;
    std::error_code ec;
    const fs::path target(vpath::resolve(exeDir + F));
    if (!fs::exists(fs::symlink_status(target, ec))) return true;
    const fs::path real = fs::canonical(target, ec);
    if (ec || !fs::is_directory(real, ec)) return false;
    const fs::path home = fs::canonical(vpath::resolve(exeDir), ec);
    if (ec || real.parent_path() != home) return false;
    if (Form1 && !Form1->AdvDir.empty()) {
        const fs::path open = fs::canonical(vpath::resolve(Form1->AdvDir), ec);
        if (!ec && real == open) return false;
    }
    // An adventure is a folder holding the settings file of its own name.
    const std::string folder = vtext::fromUtf8(real.string()) + vpath::kSep;
    if (!vpath::fileExists(folder + vtext::fromUtf8(real.filename().string()) + ".ini")) return true;
    const fs::path own = fs::canonical(vpath::resolve(exeDir + g), ec);
    return !ec && real == own;
}
}  // namespace

TForm19::TForm19() : Form("Form19") {
    Form19 = this;
    createComponents();
    move(250, 51);
    if (Form1) GamesUrl = Form1->ServerURL + "html/dalvorim/";
    // The start page loads when the navigator is first shown: creating the
    // windows stays cheap and never waits for the service.
}

TForm19::~TForm19() {
    if (Form19 == this) Form19 = nullptr;
}

void TForm19::createComponents() {
    setWindowTitle(QStringLiteral("Navegador Web"));
    setWidgetColor(this, kGrey);
    resize(749, 713);
    TitleBar = new ToolTitleBar(this, "Navegador Web", true, ToolTitleBar::LockToggle::Click);
    Barra = TitleBar->Barra;
    lbTit = TitleBar->lbTit;
    Tic = TitleBar->Tic;
    BtFch = TitleBar->BtFch;

    auto button = [&](Picture*& b, QLabel*& cap, const char* name, const char* capName, const char* text, int x,
                      std::function<void()> click) {
        b = new Picture(TitleBar, name);
        b->setGeometry(x, 4, 24, 16);
        // The faces of the main window's title buttons.
        if (Form1) {
            b->bitmap() = Form1->btUp3->bitmap();
            TitleBar->addPressPicture(b, Form1->btUp3->bitmap(), Form1->btDw3->bitmap());
        }
        b->onClick = [this, click] { V_GUARD(click()); };
        cap = vpage::captionLabel(TitleBar, capName, W(text), x + 28, 4);
        clickable(cap, this, [this, click] { V_GUARD(click()); });
    };
    button(btPag, lbPag, "btPag", "lbPag", "páginas", 230, [this] { btPagClick(); });
    button(btMms, Label8, "btMms", "Label8", "mão na massa", 330, [this] { btMmsClick(); });
    button(btBtf, lbBtf, "btBtf", "lbBtf", "site", 470, [this] { btBtfClick(); });

    G3 = new QProgressBar(TitleBar);
    G3->setObjectName("G3");
    G3->setTextVisible(false);
    G3->setGeometry(540, 8, 100, 8);
    G3->hide();
    lbDwn = vpage::captionLabel(TitleBar, "lbDwn", "Baixando...", 645, 4);
    lbDwn->hide();

    Abook = new Notebook(this, "Abook");
    Abook->setGeometry(0, ToolTitleBar::kHeight, 749, 713 - ToolTitleBar::kHeight);
    Abook->setColor(kGrey);
    QWidget* web = Abook->addPage("Web");
    Web = new WebView(web);
    auto* layout = new QVBoxLayout(web);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(Web);
    Web->onBeforeNavigate = [this](const std::string& url, bool byClick, bool mainFrame, const std::string& from) {
        bool go = false;
        // A frame's navigation is never the user's click on the page shown.
        if (mainFrame)
            V_GUARD(go = WebBeforeNavigate2(url, byClick, from));
        else
            go = !vweb::commandList(url).has_value();
        return go;
    };

    Web->onUnreachable = [this](const std::string& url) {
        if (!Form1 || !vstr::startsWith(url, Form1->ServerURL)) return;
        // Queued: the page is replaced outside the engine's own call.
        QMetaObject::invokeMethod(
            this, [this] { Web->setHtml(serviceUnreachablePage(Form1 ? Form1->ServerURL : std::string())); },
            Qt::QueuedConnection);
    };

    QWidget* q = Abook->addPage("Falvex");
    Label4 = vpage::captionLabel(q, "Label4", W("O que já rolou...  "), 20, 20);
    clickable(Label4, this, [this] { V_GUARD(Label4Click()); });
    Label10 = vpage::captionLabel(q, "Label10", W("Como criar narrativas...  "), 20, 44);
    clickable(Label10, this, [this] { V_GUARD(Label10Click()); });
    Label3 = vpage::captionLabel(q, "Label3", W("Oba, tem sorteio... "), 20, 68);
    clickable(Label3, this, [this] { V_GUARD(Label3Click()); });
    vpage::captionLabel(q, "Label5", W("Seu nome:"), 20, 110);
    // The window's grey reaches its children: the two fields that take typed
    // text get the look of edit fields, white and framed, or they read as empty space.
    const auto editLook = [](QWidget* w) {
        QPalette pal = w->palette();
        pal.setColor(QPalette::Base, Qt::white);
        w->setPalette(pal);
    };
    Nome = new QLineEdit(q);
    Nome->setObjectName("Nome");
    editLook(Nome);
    Nome->setGeometry(110, 108, 300, 20);
    vpage::captionLabel(q, "Label6", W("Assunto:"), 20, 140);
    Sbj = new QComboBox(q);
    Sbj->setObjectName("Sbj");
    Sbj->setFrame(false);
    for (const char* s : {"Diversos", "Scripts", "Varnelo", "Instrucs", "Elementos", "Jogabilidade", "Temas",
                          "Divulgar", "Doar"})
        Sbj->addItem(QString::fromLatin1(s));
    Sbj->setCurrentIndex(-1);
    Sbj->setGeometry(110, 138, 200, 22);
    Perg = new QPlainTextEdit(q);
    Perg->setObjectName("Perg");
    Perg->setFrameShape(QFrame::StyledPanel);
    editLook(Perg);
    Perg->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    Perg->setGeometry(20, 170, 700, 380);
    Label2 = vpage::captionLabel(q, "Label2", W("Enviar sua pergunta...   "), 20, 560);
    clickable(Label2, this, [this] { V_GUARD(Label2Click()); });
    Stx = vpage::captionLabel(q, "Stx", "", 20, 590);
    Stx->setMinimumWidth(600);
    Stx->setStyleSheet(QStringLiteral("color: #800000"));

    Abook->setActivePage("Web");
}

void TForm19::OpenServicePage(const std::string& page) {
    Abook->setActivePage("Web");
    if (Form1) Web->navigate(Form1->ServerAppURL + page);
    show();
    raise();
}

void TForm19::ShowWebPage() {
    Abook->setActivePage("Web");
    lbTit->setText(QStringLiteral("Navegador Web"));
    btPag->show();
    lbPag->show();
    if (!Web->hasDocument() && Form1) Web->navigate(Form1->ServerAppURL + "pags/index.htm");
    show();
    raise();
}

void TForm19::BtFchClick() { hide(); }

void TForm19::Label3Click() {
    if (!Form2) return;
    Form2->Abook->setActivePage("Sorteio");
    Form2->show();
    Form2->raise();
}

bool TForm19::WebBeforeNavigate2(const std::string& url, bool byClick, const std::string& fromPage) {
    const auto list = vweb::commandList(url);
    if (!list) {
        LastPageUrl = url;
        return true;
    }
    // The link is never followed; its page stays in view.
    const std::string root = Form1 ? Form1->ServerURL : std::string();
    if (vweb::commandsAllowed(url, byClick, fromPage, root)) {
        // Queued: the commands download and show windows, which must not run
        // inside the engine's own call.
        const std::string cmds = *list;
        QMetaObject::invokeMethod(
            this, [this, cmds] { V_GUARD(RunWebCommands(cmds)); }, Qt::QueuedConnection);
    }
    return false;
}

void TForm19::RunWebCommands(const std::string& list) {
    vapp::processMessages();
    for (const vweb::WebCommand& c : vweb::parseCommands(list)) {
        switch (c.kind) {
            case vweb::WebCommand::Kind::Down:
                DownloadGame(c);
                break;
            case vweb::WebCommand::Kind::Play:
                PlayGame(c.arg);
                break;
            case vweb::WebCommand::Kind::Video:
                // Only the video site's watch page opens, whatever the link holds.
                if (Form1) Form1->OpenDocument(std::string("https://") + kVideoHost + "/watch?" + c.arg, "");
                break;
        }
    }
}

void TForm19::DownloadGame(const vweb::WebCommand& c) {
    if (!Form1 || !Form2) return;
    const std::string& g = c.arg;
    // Names from a link stay inside the program folder.
    if (!vweb::plainName(g)) return;
    if (!c.subdir.empty() && !vweb::plainName(c.subdir)) return;
    if (!c.webFolder.empty() && !vweb::plainName(c.webFolder)) return;
    Form2->SetHttpHeaders();
    const std::string exe = Form1->ExeDir;
    const std::string F = c.subdir.empty() ? g : c.subdir;
    if (!mayFill(exe, F, g)) return;
    if (!vpath::dirExists(exe + F)) QDir().mkpath(QString::fromStdString(vpath::resolve(exe + F)));
    if (g == Form1->AdvName) return;

    std::string url = Form1->ServerAppURL + "qmorv/VIPlstarq.php?Pfx=" + vhttp::encodeQueryValue(g);
    if (!c.subdir.empty()) url += "&Sdir=" + vhttp::encodeQueryValue(c.subdir);
    if (!c.webFolder.empty()) url += "&Sdir=" + vhttp::encodeQueryValue(c.webFolder);
    // A failed request ends the command list with the error report.
    Lines files = vlines::split(Form2->Http().get(url));
    if (files.empty() || files[0] != "Ok!") return;
    files.erase(files.begin());

    G3->setRange(0, static_cast<int>(files.size()));
    G3->setValue(0);
    G3->show();
    lbDwn->show();
    vapp::processMessages();
    // The server folder; the files always land in the game folder F, the one
    // the checks above and the player copy below name.
    std::string R;
    if (!c.subdir.empty()) R = c.subdir + "/";
    if (!c.webFolder.empty()) R = c.webFolder + "/";
    for (const std::string& f : files) {
        // A listed name that would leave the game's folder, or would put a
        // program beside the game in place of the player copy, is skipped.
        const bool refused = !vweb::plainName(f) || vstr::lowerAscii(f) == vtemplate::kPlayerProgram ||
                             vstr::lowerAscii(f) == vstr::lowerAscii(F + ".exe");
        if (!refused) Form2->DownloadFile(GamesUrl + g + "/" + R, exe + F + "/", f);
        G3->setValue(G3->value() + 1);
        G3->repaint();
    }
    G3->hide();
    lbDwn->hide();
    TMenu2::CopyAdvFile(exe + vtemplate::kPlayerProgram, exe + F + "/" + F + ".exe");

    Form2->hide();
    Form1->Abok0->hide();
    if (Menu2) {
        Menu2->RefreshGames();
        Menu2->ShowPage("Jogos", "Aventuras:");
    }
    hide();
}

void TForm19::PlayGame(const std::string& game) {
    if (!Form1 || !Menu2 || !vweb::plainName(game)) return;
    const std::string exe = Form1->ExeDir;
    if (!vpath::dirExists(exe + game)) return;
    if (!Menu2->OpenAdventure(game)) return;
    // What starts is always our own player program, never a file the game
    // folder received from the service.
    const std::string copy = Form1->AdvDir + Form1->AdvName + ".exe";
    TMenu2::CopyAdvFile(exe + vtemplate::kPlayerProgram, copy);
    Form1->OpenDocument(copy, "");
    Form1->hide();
    if (Form2) Form2->hide();
}

void TForm19::Label2Click() {
    Stx->clear();
    std::string name = vtext::fromQ(Nome->text());
    const std::string subject = vtext::fromQ(Sbj->currentText());
    if (name.empty()) {
        Stx->setText(vtext::toQ(W("Não informou o seu nome!")));
        return;
    }
    if (subject.empty()) {
        Stx->setText(vtext::toQ(W("Não definiu o assunto!")));
        return;
    }
    for (char& ch : name)
        if (ch == ' ') ch = '_';
    if (!Form1) return;
    Form1->SetHttpHeaders();
    Perg->setLineWrapMode(QPlainTextEdit::NoWrap);
    const std::string text = vtext::fromQ(Perg->toPlainText());
    const std::string email = Menu2 && Menu2->Email ? vtext::fromQ(Menu2->Email->text()) : std::string();
    const std::string url = Form1->ServerURL + "varnelo/qmorv/vrnVQenv.php?Nome=" + vhttp::encodeQueryValue(name) +
                            "&Sbj=" + vhttp::encodeQueryValue(subject) + "&Email=" + vhttp::encodeQueryValue(email);
    std::string reply;
    try {
        reply = Form1->Http().postMultipart(url, {HttpFormField{"Texto", text, {}, {}}});
    } catch (const VError&) {
        reply.clear();
    }
    Stx->setText(vtext::toQ(reply == "Ok!" ? W("Questão registrada com sucesso!") : W("Erro no sistema de registro!!!")));
    Perg->clear();
    Perg->setLineWrapMode(QPlainTextEdit::WidgetWidth);
}
