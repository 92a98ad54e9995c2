// The web navigator: its link commands, where they are obeyed, the downloads
// they make and the question page.
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTimer>
#include <QWebEnginePage>
#include <QWebEngineView>
#include <filesystem>
#include <functional>
#include <memory>

#include "common/paths.h"
#include "common/strutil.h"
#include "common/text.h"
#include "platform/shell.h"
#include "platform/webview.h"
#include "player/form1.h"
#include "tests/service_support.h"
#include "tests/support.h"
#include "tools/form19.h"
#include "tools/form2.h"
#include "tools/menu2.h"
#include "tools/web_commands.h"

namespace {

// Waits with the windows responsive until done() holds or ms have passed.
bool waitFor(const std::function<bool()>& done, int ms) {
    QElapsedTimer t;
    t.start();
    // The condition may be tested many times, and once more after the loop, so it has to be
    // repeatable.
    while (!done() && t.elapsed() < ms) {
        // WaitForMoreEvents blocks until something arrives. This timer guarantees an event after
        // about 10 ms, so the deadline is still noticed when the windows are idle.
        QTimer wake;
        wake.setSingleShot(true);
        wake.start(10);
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
    }
    // Tested again so that a condition met during the last round of events counts as success even
    // if the time is up.
    return done();
}

using vweb::WebCommand;
using K = WebCommand::Kind;

// Writes each command as kind(arg,subdir,webFolder) followed by a space, which is why the expected
// strings end in one. A kind other than Down or Play prints as video.
std::string show(const std::vector<WebCommand>& cmds) {
    std::string s;
    for (const WebCommand& c : cmds) {
        s += c.kind == K::Down ? "down(" : c.kind == K::Play ? "play(" : "video(";
        s += c.arg + "," + c.subdir + "," + c.webFolder + ") ";
    }
    return s;
}

TEST(WebCommands, ListsParseIntoTheirCommands) {
    // Words are read in order: subdir and wpasta qualify the down that follows, and an unknown
    // word such as "zz" is skipped by itself. "atv,assist" ends the list, so the second down in
    // that row is dropped, while "atv,outro" lets it through. A down with nothing after it still
    // yields a command, with an empty argument.
    const std::vector<std::pair<std::string, std::string>> rows = {
        {"subdir,jogos,down,demo", "down(demo,jogos,) "},
        {"wpasta,w,down,g", "down(g,,w) "},
        {"zz,down,g", "down(g,,) "},
        {"down,a,atv,assist,down,b", "down(a,,) "},
        {"down,a,atv,outro,down,b", "down(a,,) down(b,,) "},
        {"play,demo,yutb,v=abc", "play(demo,,) video(v=abc,,) "},
        {"down, g", "down( g,,) "},  // nothing is trimmed
        {"down", "down(,,) "},
        {"", ""},
    };
    for (const auto& [list, want] : rows) EXPECT_EQ(show(vweb::parseCommands(list)), want) << list;
    // The list runs from the first "Cmd=" to the end of the address, so a later "Cmd=" is part of
    // it.
    EXPECT_EQ(vweb::commandList("http://h/p.htm?a=1&Cmd=down,g,Cmd=x"), "down,g,Cmd=x");
    // No "Cmd=" gives no value at all, which differs from a list that is present but empty.
    EXPECT_FALSE(vweb::commandList("http://h/p.htm?a=1").has_value());
}

TEST(WebCommands, ObeyedOnlyWhenClickedOnAPageUnderTheServerRoot) {
    const std::string root = "http://127.0.0.1:8380/";
    const std::string link = "http://127.0.0.1:8380/x?Cmd=down,g";
    // from is the page that holds the link, not the link's target.
    struct Row {
        std::string from;
        bool byClick;
        bool allowed;
    };
    const std::vector<Row> rows = {
        {"http://127.0.0.1:8380/varnelo/pags/menu.htm", true, true},
        {"http://127.0.0.1:8380/varnelo/pags/menu.htm", false, false},  // started by the page's script
        {"http://127.0.0.1:8381/varnelo/pags/menu.htm", true, false},   // another port
        {"https://127.0.0.1:8380/varnelo/pags/menu.htm", true, false},  // another scheme
        {"http://evil.example/varnelo/pags/menu.htm", true, false},
        {"file:///tmp/page.htm", true, false},
        {"about:blank", true, false},
        {"", true, false},
    };
    // The link and the root are the same for each row, so only the click and the page it came from
    // decide the result.
    for (const Row& r : rows) EXPECT_EQ(vweb::commandsAllowed(link, r.byClick, r.from, root), r.allowed) << r.from;
    // A root with a path of its own holds only the pages under that path.
    EXPECT_TRUE(vweb::underServerRoot("http://h/site/varnelo/a.htm", "http://h/site/"));
    EXPECT_FALSE(vweb::underServerRoot("http://h/other/a.htm", "http://h/site/"));
    // The address begins with the root as plain text, but resolving ".." turns it into
    // /other/a.htm, so the path must be resolved before it is compared.
    EXPECT_FALSE(vweb::underServerRoot("http://h/site/../other/a.htm", "http://h/site/"));
    // A plain name is a single path component: empty names, dot names, either kind of slash and a
    // drive colon are refused.
    for (const char* bad : {"", ".", "..", "a/b", "a\\b", "c:x", "/x"}) EXPECT_FALSE(vweb::plainName(bad)) << bad;
    EXPECT_TRUE(vweb::plainName("demo.ini"));
}

// Runs a local service over a temporary folder and points the windows at it, so downloads go
// through real requests. File contents such as "PLAYER" and "NOT-OUR-PROGRAM" tell the tests where
// a file came from.
class NavigatorTest : public ProgramTest {
protected:
    void SetUp() override {
        // The base set-up comes first because the lines below already use Form1 and Form19.
        ProgramTest::SetUp();
        files.emplace();
        const std::string games = files->path() + "html/dalvorim/";
        vtest::writeFile(games + "g/jogos/a.txt", "A-SUB");
        vtest::writeFile(games + "g/w/b.txt", "B-WEB");
        vtest::writeFile(games + "g/w/game.zpp", "NOT-OUR-PROGRAM");
        vtest::writeFile(games + "g/w/g.exe", "NOT-OUR-PROGRAM");
        // The service is given the temporary folder's path, so files must be created before it and
        // outlive it.
        svc = std::make_unique<vtest::RunningService>(files->path());
        Form1->ServerURL = svc->root();
        Form1->ServerAppURL = svc->root() + "varnelo/";
        Form19->GamesUrl = svc->root() + "html/dalvorim/";
        // The player program that gets copied into game folders; a copy is recognised by this
        // text.
        vtest::writeFile(programDir() + "game.zpp", "PLAYER");
        // Records each request to open a file or address as "target|parameters" instead of
        // starting anything.
        vshell::setOpenHook([this](const std::string& f, const std::string& p) { opened.push_back(f + "|" + p); });
    }
    void TearDown() override {
        ProgramTest::TearDown();
        svc.reset();
        // The hook holds a pointer to this fixture, so it has to be removed before the fixture is
        // destroyed.
        vshell::setOpenHook({});
    }
    // A click on a command link of a page, its queued commands run.
    bool click(const std::string& cmds, const std::string& from, bool byClick = true) {
        // The result tells whether the browser may go on to the address; a command link gives
        // false, whether its commands are obeyed or refused.
        const bool followed = Form19->WebBeforeNavigate2(svc->root() + "varnelo/pags/x.php?Cmd=" + cmds, byClick, from);
        // Obeyed commands are queued rather than run inside the navigation callback, so without
        // this the checks would come too early.
        QCoreApplication::processEvents();
        return followed;
    }
    std::string page() const { return svc->root() + "varnelo/pags/menu.htm"; }
    // Searches all requests the service has recorded, so an expectation of false has to come
    // before any download in the same test that asks for a list.
    bool listRequested() {
        for (const auto& r : svc->requests())
            if (r.path == "/varnelo/qmorv/VIPlstarq.php") return true;
        return false;
    }
    std::optional<vtest::TempDir> files;
    std::unique_ptr<vtest::RunningService> svc;
    std::vector<std::string> opened;
};

TEST_F(NavigatorTest, DownloadsIntoTheGameFolderAndRefusesProgramFiles) {
    // Shown first so that the later check on visibility proves that the download hid it.
    Form19->show();
    EXPECT_FALSE(click("subdir,jogos,down,g", page()));
    EXPECT_EQ(vtest::readFile(programDir() + "jogos/a.txt"), "A-SUB");
    // The player copy takes the name of the local folder, here jogos, not that of the game g.
    EXPECT_EQ(vtest::readFile(programDir() + "jogos/jogos.exe"), "PLAYER");
    EXPECT_EQ(Menu2->Abook->activePage(), "Jogos");
    EXPECT_FALSE(Form19->isVisible());

    // Without subdir the local folder is named after the game, so these files go to g.
    EXPECT_FALSE(click("wpasta,w,down,g", page()));
    EXPECT_EQ(vtest::readFile(programDir() + "g/b.txt"), "B-WEB");
    // Neither the player program nor a program in place of the player copy is taken.
    EXPECT_FALSE(vpath::fileExists(programDir() + "g/game.zpp"));
    // The web folder also offers a g.exe, the very name the player copy needs; the local copy has
    // to win.
    EXPECT_EQ(vtest::readFile(programDir() + "g/g.exe"), "PLAYER");
    EXPECT_EQ(vtest::readFile(programDir() + "game.zpp"), "PLAYER");
    EXPECT_TRUE(errors.empty());
}

TEST_F(NavigatorTest, CommandLinksFromElsewhereOrFromScriptsAreRefused) {
    const std::string link = "subdir,jogos,down,g";
    EXPECT_FALSE(click(link, "http://evil.example/varnelo/pags/menu.htm"));
    EXPECT_FALSE(click(link, page(), /*byClick=*/false));
    EXPECT_FALSE(click("down,../fora", page()));
    EXPECT_FALSE(click("subdir,..,down,g", page()));
    // The refusal comes before any network traffic, so not even the file list is asked for.
    EXPECT_FALSE(listRequested());
    EXPECT_FALSE(vpath::dirExists(programDir() + "jogos"));
    // An ordinary link is followed and remembered.
    EXPECT_TRUE(Form19->WebBeforeNavigate2(page(), true, page()));
    EXPECT_EQ(Form19->LastPageUrl, page());
}

TEST_F(NavigatorTest, DownOfTheOpenGameOrARefusedListFetchesNothing) {
    vtest::writeAdventure(programDir(), {});
    ASSERT_TRUE(Menu2->OpenAdventure("teste"));
    // Puts the launcher on a known page, so that the check at the end can tell that no download
    // moved it to "Jogos".
    Menu2->ShowPage("Principal", "Ferramentas:");
    click("subdir,novo,down,teste", page());
    // The folder named by subdir is created although nothing is fetched, because teste is the
    // adventure now open.
    EXPECT_TRUE(vpath::dirExists(programDir() + "novo"));
    EXPECT_FALSE(listRequested());
    click("down,inexistente", page());  // the service answers "ERRO: pasta inexistente"
    EXPECT_TRUE(listRequested());
    // A refused list must not leave a player copy behind in a folder without a game.
    EXPECT_FALSE(vpath::fileExists(programDir() + "inexistente/inexistente.exe"));
    EXPECT_EQ(Menu2->Abook->activePage(), "Principal");
    EXPECT_TRUE(errors.empty());
}

TEST_F(NavigatorTest, DownloadsNeverFillAnotherAdventuresFolder) {
    vtest::writeAdventure(programDir(), {});
    vtest::AdventureSpec other;
    other.name = "outra";
    vtest::writeAdventure(programDir(), other);
    ASSERT_TRUE(Menu2->OpenAdventure("teste"));
    // Gives outra's folder a second name, so comparing names alone would not recognise it as the
    // same folder.
    std::filesystem::create_directory_symlink(programDir() + "outra", programDir() + "atalho");
    // Kept to show afterwards that the other adventure's settings file was left untouched.
    const auto before = vtest::readFile(programDir() + "outra/outra.ini");
    // The open adventure, another one, either by another letter case or through a link.
    for (const char* link : {"subdir,teste,down,g", "subdir,TESTE,wpasta,w,down,g", "subdir,outra,down,g",
                             "subdir,Outra,down,g", "subdir,atalho,wpasta,w,down,g"}) {
        click(link, page());
        EXPECT_FALSE(listRequested()) << link;
    }
    EXPECT_EQ(vtest::readFile(programDir() + "outra/outra.ini"), before);
    for (const char* f : {"teste/b.txt", "outra/b.txt", "outra/outra.exe", "teste/teste.exe"})
        EXPECT_FALSE(vpath::fileExists(programDir() + f)) << f;
    // The game's own folder from an earlier download is filled again.
    vtest::writeFile(programDir() + "g/g.ini", "");
    click("wpasta,w,down,g", page());
    EXPECT_EQ(vtest::readFile(programDir() + "g/b.txt"), "B-WEB");
    EXPECT_TRUE(errors.empty()) << errors.front();
}

TEST_F(NavigatorTest, WithASubfolderAndAWebFolderTheFilesLandInTheGameFolder) {
    // The list names the folders in their order; the files come from the web folder.
    vtest::writeFile(files->path() + "html/dalvorim/g/jogos/w/b.txt", "");
    click("subdir,jogos,wpasta,w,down,g", page());
    EXPECT_EQ(vtest::readFile(programDir() + "jogos/b.txt"), "B-WEB");
    EXPECT_EQ(vtest::readFile(programDir() + "jogos/jogos.exe"), "PLAYER");
    // With subdir given, the game's own name is not used for a local folder.
    EXPECT_FALSE(vpath::dirExists(programDir() + "g"));
}

TEST_F(NavigatorTest, PlayStartsOurPlayerAndVideoOpensTheWatchPage) {
    vtest::writeAdventure(programDir(), {});
    // An executable already in the folder must be replaced by the local player before it is
    // started, which the content check below proves.
    vtest::writeFile(programDir() + "teste/teste.exe", "DOWNLOADED");
    click("play,teste,play,nenhum,yutb,v=abc", page());
    // Three commands give two openings: "nenhum" names no adventure, so its play opens nothing.
    ASSERT_EQ(opened.size(), 2u);
    EXPECT_EQ(opened[0], Form1->AdvDir + "teste.exe|");
    EXPECT_EQ(vtest::readFile(programDir() + "teste/teste.exe"), "PLAYER");
    EXPECT_EQ(opened[1], "https://www.youtube.com/watch?v=abc|");
    EXPECT_EQ(Form1->AdvName, "teste");
    EXPECT_FALSE(Form1->isVisible());
    // Opening an adventure from the launcher's list brings the player window back.
    Menu2->RefreshGames();
    const auto items = Menu2->Games->findItems("teste", Qt::MatchExactly);
    ASSERT_FALSE(items.isEmpty());
    // The double-click handler is called directly, without a mouse event that would select the
    // row, so the row is made current first.
    Menu2->Games->setCurrentItem(items.front());
    Menu2->GamesDblClick();
    EXPECT_TRUE(Form1->isVisible());
}

TEST_F(NavigatorTest, QuestionNeedsNameAndSubjectAndSendsTheText) {
    Form19->Nome->setText("Ana Maria");
    Form19->Perg->setPlainText("Como?");
    Form19->Label2Click();
    EXPECT_EQ(vtext::fromQ(Form19->Stx->text()), W("Não definiu o assunto!"));
    // The missing subject is noticed before anything is sent.
    EXPECT_TRUE(svc->requests().empty());
    Form19->Sbj->setCurrentIndex(1);
    Form19->Label2Click();
    EXPECT_EQ(vtext::fromQ(Form19->Stx->text()), W("Questão registrada com sucesso!"));
    const auto reqs = svc->requests();
    ASSERT_EQ(reqs.size(), 1u);
    // The first 27 characters are exactly the name and subject fields; the space in the name
    // travels as an underscore. The rest of the query is not compared.
    EXPECT_EQ(reqs[0].query.substr(0, 27), "Nome=Ana_Maria&Sbj=Scripts&");
    // The question's text travels as a form field rather than in the query.
    EXPECT_EQ(reqs[0].fields.at("Texto"), "Como?");
    EXPECT_TRUE(Form19->Perg->toPlainText().isEmpty());
    Form19->Nome->clear();
    Form19->Label2Click();
    // The question box is empty by now as well, yet the message concerns the name, so the name is
    // checked first.
    EXPECT_EQ(vtext::fromQ(Form19->Stx->text()), W("Não informou o seu nome!"));
}

// The one test that runs the browser engine (offscreen, bounded waits): the
// main window's button, then a page of the service whose script tries a
// command link before the link is clicked.
TEST_F(NavigatorTest, MainWindowButtonShowsTheWebPageWhoseClickedLinksRunCommands) {
    vtest::writeFile(files->path() + "varnelo/pags/index.htm", "<html><body>inicio</body></html>");
    // The script's own navigation names the folder js and the link names jogos, so the folder that
    // appears shows which one was obeyed. The click follows 50 ms later, giving the first attempt
    // time to be refused.
    vtest::writeFile(files->path() + "varnelo/pags/cmd.htm",
                     "<html><body><a id=l href='x.htm?Cmd=subdir,jogos,down,g'>baixar</a><script>"
                     "location.href='x.htm?Cmd=subdir,js,down,g';"
                     "setTimeout(function(){document.getElementById('l').click()},50)</script></body></html>");
    // Starts on another page, so that the button has to switch to "Web" itself.
    Form19->Abook->setActivePage("Falvex");
    Form1->btWebClick();
    EXPECT_TRUE(Form19->isVisible());
    EXPECT_EQ(Form19->Abook->activePage(), "Web");
    EXPECT_EQ(Form19->lbTit->text(), QStringLiteral("Navegador Web"));
    WebView* web = Form19->Web;
    ASSERT_TRUE(waitFor([web] { return web->readyState() == 4; }, 20000)) << "the browser engine did not load";
    // Dropping the last 8 characters, "menu.htm", leaves the folder's address.
    EXPECT_EQ(web->url(), page().substr(0, page().size() - 8) + "index.htm");

    web->navigate(svc->root() + "varnelo/pags/cmd.htm");
    ASSERT_TRUE(waitFor([this] { return vpath::fileExists(programDir() + "jogos/a.txt"); }, 20000));
    // Checked only after the jogos file has arrived; the script made its attempt before the click
    // that brought it.
    EXPECT_FALSE(vpath::dirExists(programDir() + "js"));
    EXPECT_TRUE(vstr::endsWith(web->url(), "/varnelo/pags/cmd.htm")) << web->url();
    // The command links were cancelled, so neither the shown address nor the remembered one moved
    // on to x.htm.
    EXPECT_TRUE(vstr::endsWith(Form19->LastPageUrl, "/varnelo/pags/cmd.htm")) << Form19->LastPageUrl;
    EXPECT_TRUE(errors.empty());
}

}  // namespace

TEST_F(NavigatorTest, WithNoServiceTheNavigatorSaysSoInPortuguese) {
    // The fixture's service keeps running; the windows are pointed at a port where nothing
    // answers.
    const std::string root = "http://127.0.0.1:" + std::to_string(vtest::deadPort()) + "/";
    Form1->ServerURL = root;
    Form1->ServerAppURL = root + "varnelo/";
    Form19->btPagClick();
    // The browser widget is a child of WebView, and its page is needed to read the displayed text.
    auto* view = Form19->Web->findChild<QWebEngineView*>();
    ASSERT_NE(view, nullptr);
    // The page's text arrives later; a call still pending when the page goes
    // keeps its own copy.
    auto text = std::make_shared<QString>();
    EXPECT_TRUE(waitFor(
        [&] {
            // toPlainText answers through a callback, so each round asks again and then tests
            // whatever text has been delivered so far.
            view->page()->toPlainText([text](const QString& t) { *text = t; });
            return text->contains(QString::fromUtf8("não está respondendo"));
        },
        20000))
        << text->toStdString();
    EXPECT_TRUE(text->contains(QStringLiteral("./varnelo3-service")));
    // The message includes the address that was tried, so the reader can see which server is
    // meant.
    EXPECT_TRUE(text->contains(QString::fromStdString(root)));
}
