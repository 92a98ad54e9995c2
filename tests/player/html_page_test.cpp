/*
 * Checks the HTML pages that Form1 builds and the links that lead from them back to scripts.
 * BeginHtmlPage must come first, since it writes the head and sets the closing tags;
 * AddTextWithLinks then appends the text, and PresentHtmlPage closes the page and writes it to
 * tmp.htm. A link carries "Scp=" with a script name and perhaps "&Prm=", which ScriptFromAddress
 * takes out of the address and WebBNavigateComplete2 acts on. Most tests call these steps
 * directly; the last one sends pages through a real web view.
 */
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTimer>
#include <filesystem>
#include <functional>

#include "common/strutil.h"
#include "common/text.h"
#include "platform/app.h"
#include "platform/webview.h"
#include "player/form1.h"
#include "tests/support.h"

namespace {

// Waits with the windows responsive until done() holds or ms have passed. Blocks
// for the next event rather than sleeping, which would slow the engine down.
bool waitFor(const std::function<bool()>& done, int ms) {
    QElapsedTimer t;
    t.start();
    while (!done() && t.elapsed() < ms) {
        // Without this 10 ms timer, processEvents could block on an empty queue well past the
        // limit; each wake-up lets the loop test done() and the clock again.
        QTimer wake;
        wake.setSingleShot(true);
        wake.start(10);
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
    }
    // Asked once more, so that a condition met by the last batch of events counts even when the
    // time is up.
    return done();
}

class HtmlPageTest : public ProgramTest {
protected:
    void SetUp() override {
        ProgramTest::SetUp();
        // The page fields are set by hand, so tests of the page text need no adventure on disk.
        Form1->AdvName = "teste";
        Form1->AdvDir = programDir();  // the exit saves the adventure there
        Form1->BgColor = "000000";
        Form1->TextColor = "FFFFFF";
        Form1->LinkColor = "00FF00";
        Form1->VLinkColor = "FF0000";
        Form1->FontName = "Arial";
        Form1->FontSize = 12;
    }
};

TEST(HtmlPageAddress, ScriptFromAddress) {
    // No value means the address starts nothing, which differs from an empty name. The script part
    // is all that follows the marker, parameters included, but an address ending in .htm or .html
    // gives none.
    const struct {
        const char* url;
        std::optional<std::string> script;
    } cases[] = {
        {"Scp=menu.htm", std::nullopt},
        {"file:///prog/Scp=sala&Prm=2", "sala&Prm=2"},
        {"file:///prog/tmp.htm", std::nullopt},
        {"about:blank", std::nullopt},
        {"file:///prog/Scp=a%20b&Prm=Scp=c", "a%20b&Prm=Scp=c"},  // first marker, no decoding
        {"file:///prog/Scp=", ""},                                // an empty name still runs
        {"file:///prog/Scp=x.html", std::nullopt},
    };
    for (const auto& c : cases) EXPECT_EQ(ScriptFromAddress(c.url), c.script) << c.url;
}

TEST_F(HtmlPageTest, BeginHtmlPageOpensAndClosesTheDefaultStyles) {
    // The pixel size is one and a half times FontSize: 12 gives 18, 16 gives 24, and 11 would be
    // 16.5 but is written as 16. The closing tags mirror the opening ones, so the last opened is
    // closed first.
    const struct {
        bool bold, italic, underline;
        int size;
        const char* fontLine;
        const char* closeTags;
    } cases[] = {
        {false, true, false, 12, "<font face=\"Arial\" color=#FFFFFF style=\"font-size:18px; \"><em>", "</em>"},
        {true, true, true, 16, "<font face=\"Arial\" color=#FFFFFF style=\"font-size:24px; \"><b><em><u>",
         "</u></em></b>"},
        {false, false, false, 11, "<font face=\"Arial\" color=#FFFFFF style=\"font-size:16px; \">", ""},
    };
    for (const auto& c : cases) {
        Form1->FontBold = c.bold;
        Form1->FontItalic = c.italic;
        Form1->FontUnderline = c.underline;
        Form1->FontSize = c.size;
        // The old line and the stale tags must be replaced, not added to.
        Lines page = {"old"};
        Form1->HtmlCloseTags = "stale";
        Form1->BeginHtmlPage(page);
        ASSERT_EQ(page.size(), 9u);
        EXPECT_EQ(page[0], "<!DOCTYPE html>");
        EXPECT_EQ(page[8], c.fontLine);
        EXPECT_EQ(Form1->HtmlCloseTags, c.closeTags);
    }
}

TEST_F(HtmlPageTest, AddTextWithLinks) {
    // A link is written as shown text, bar, script, bar, and needs a blank after it. A picture
    // name as shown text becomes an image in the adventure's folder. A section sign ends a line
    // with a break, though "§abc", which has no blank, stays as it is. Outer blanks go, while
    // inner double blanks stay.
    const struct {
        const char* text;
        Lines lines;
    } cases[] = {
        {"Veja @a porta|porta| agora", {"Veja <a href=Scp=porta>a porta</a> agora"}},
        {"Veja @porta|abrir|", {"Veja @porta|abrir|"}},  // no blank after it: as it stands
        {"Olhe @mapa.png|mapa| agora", {"Olhe <a href=Scp=mapa><img src=teste/mapa.png border=0></a> agora"}},
        {"@porta|sala&Prm=2| x", {"<a href=Scp=sala&Prm=2>porta</a> x"}},
        {"linha1 §linha2", {"linha1 <br>", "linha2"}},
        {"§§um dois", {"<br>", "<br>", "um dois"}},
        {"§abc", {"§abc"}},
        {"@a|b|", {"@a|b|"}},
        {"", {""}},
        {"  um  dois  ", {"um  dois"}},
        {"a <br>b c", {"a ", "<br>b c"}},
        {"Você está", {"Você está"}},
    };
    for (const auto& c : cases) {
        // AddTextWithLinks appends to the page, so lines of the previous case would otherwise be
        // compared again.
        Form1->HtmlPage.clear();
        Form1->AddTextWithLinks(W(c.text));
        Lines expected;
        for (const auto& l : c.lines) expected.push_back(W(l.c_str()));
        EXPECT_EQ(Form1->HtmlPage, expected) << c.text;
    }
}

TEST_F(HtmlPageTest, PresentWritesTheClosedPageAsTmpHtm) {
    Form1->FontBold = true;
    Form1->FontUnderline = true;
    Form1->BeginHtmlPage(Form1->HtmlPage);
    Form1->AddTextWithLinks(W("Você está na @sala|sala&Prm=2| agora"));
    Form1->PresentHtmlPage();
    // The file holds one byte per accented letter, EA and E1 here, and CRLF after each line. The
    // line with the closing tags comes from HtmlCloseTags, set when the page was begun.
    const std::string expected =
        "<!DOCTYPE html>\r\n"
        "<head>\r\n"
        "<title>Varnelo: teste</title>\r\n"
        "<meta http-equiv=\"X-UA-Compatible\" content=\"ie=edge\">\r\n"
        "</head>\r\n"
        "<body bgcolor=#000000 text=#FFFFFF link=#00FF00 vlink=#FF0000 alink=#FF0000\r\n"
        " alink=#FFFF00 leftmargin=10 topmargin=0 marginwidth=0 marginheight=0 >\r\n"
        "<div style=\"margin-right:10px;\">\r\n"
        "<font face=\"Arial\" color=#FFFFFF style=\"font-size:18px; \"><b><u>\r\n"
        "Voc\xEA est\xE1 na <a href=Scp=sala&Prm=2>sala</a> agora\r\n"
        "</u></b>\r\n"
        "</font></div>\r\n"
        "</html>\r\n"
        "</body>\r\n";
    EXPECT_EQ(vtest::readFile(programDir() + "tmp.htm"), expected);
}

TEST_F(HtmlPageTest, ScriptLinkNavigationRunsItsScriptWithItsParameters) {
    vtest::AdventureSpec adv;
    adv.scripts = {{"sala", "fim\r\n"}};
    vtest::writeAdventure(programDir(), adv);
    Form1->LoadAdventure(adv.name);
    Form1->Script = "antes";
    // The handler is called directly, so no browser engine is needed. This address ends in .htm
    // and leaves Script alone; the next one is split into the script "sala" and the parameter "2".
    Form1->WebBNavigateComplete2("file:///prog/Scp=menu.htm");
    EXPECT_EQ(Form1->Script, "antes");
    Form1->WebBNavigateComplete2("file:///prog/Scp=sala&Prm=2");
    EXPECT_EQ(Form1->Script, "sala");
    EXPECT_EQ(Form1->Prm, "2");
    EXPECT_TRUE(errors.empty());
}

TEST_F(HtmlPageTest, EmptyPageIsNotPresentedAndNothingWaitsForAMissingView) {
    Form1->HtmlPage.clear();
    Form1->PresentHtmlPage();
    EXPECT_FALSE(std::filesystem::exists(programDir() + "tmp.htm"));
    Form1->FocusWebPage();
    EXPECT_FALSE(Form1->hasWebB());
}

// The one test that runs the browser engine (offscreen, bounded waits).
TEST_F(HtmlPageTest, WebViewShowsPagesAndStartsScriptsOnlyFromItsOwnPage) {
    Form1->ShowBlankPage("102030");
    WebView* web = Form1->WebB();
    ASSERT_TRUE(waitFor([web] { return web->readyState() == 4; }, 20000)) << "the browser engine did not load";
    EXPECT_EQ(web->url(), "about:blank");

    std::vector<std::string> completed;
    // Addresses are only recorded here, so the test judges which links get through without
    // depending on a script run.
    web->onNavigateComplete = [&](const std::string& url) { completed.push_back(url); };
    // The page clicks its own link while loading, so no mouse input is needed, and both pages
    // below carry the same text.
    const std::string clicker =
        "<a id=l href=Scp=sala&Prm=2>ir</a><script>document.getElementById('l').click()</script>";

    // The program's own page: the link starts its script and the page stays.
    Form1->BeginHtmlPage(Form1->HtmlPage);
    Form1->HtmlPage.push_back(clicker);
    Form1->PresentHtmlPage();
    auto linkSeen = [&] {
        for (const auto& u : completed)
            if (ScriptFromAddress(u) == std::optional<std::string>("sala&Prm=2")) return true;
        return false;
    };
    ASSERT_TRUE(waitFor(linkSeen, 20000));
    ASSERT_TRUE(waitFor([web] { return web->readyState() == 4; }, 20000));
    EXPECT_TRUE(vstr::endsWith(web->url(), "/tmp.htm")) << web->url();

    // Any other page: the link neither navigates nor starts anything.
    completed.clear();
    vtest::writeFile(programDir() + "outra.htm", "<html><body>" + clicker + "</body></html>");
    web->navigate(programDir() + "outra.htm");
    ASSERT_TRUE(waitFor([web] { return web->readyState() == 4; }, 20000));
    // Something that must not happen cannot be waited for, so this condition never holds and
    // events are handled for the full 300 ms, giving the click time to act.
    waitFor([] { return false; }, 300);
    EXPECT_FALSE(linkSeen());
    EXPECT_TRUE(vstr::endsWith(web->url(), "/outra.htm")) << web->url();
}

}  // namespace
