/*
 * Sends quoted text blocks through the interpreter and checks where their text ends up in each
 * display mode. Mode "0" writes to the MsgMd0 widget, mode "1" collects in Form3->Msgz, mode "2"
 * builds an HTML page, and modes "3" and "4" add entries to Memo3. The same story script is run in
 * the first three modes to show how markers and tags differ between them. Output accumulates, so
 * cases clear their target before running.
 */
#include <gtest/gtest.h>

#include "common/settings_lines.h"
#include "common/text.h"
#include "interpreter/form3.h"
#include "player/form1.h"
#include "tests/interpreter/interp_support.h"

namespace {

// One block over three lines with markers, a tag line and a link word, the rest
// of its closing line dropped; a second block on one line; the run ends before
// the third.
const char* kStory =
    "/ historia\r\n"
    "'Ol\xE1\xA7mundo~azul^ sim\r\n"
    "#lnk,cave,Entrar na caverna\r\n"
    "@Sair|fora| fim'resto ignorado\r\n"
    "'segundo'\r\n"
    "fim\r\n"
    "'nunca'\r\n";

// No separator is added, so a check on the page does not depend on how its text was split into
// lines.
std::string joined(const Lines& lines) {
    std::string s;
    for (const auto& l : lines) s += l;
    return s;
}

class TextBlocksTest : public InterpTest {
protected:
    // Sets the mode and its page directly, without running a mode word and its side effects.
    void useMode(const std::string& mode) {
        Form1->Modelo = mode;
        Form1->Abok1->setActivePage(mode);
    }
    void openStory() {
        vtest::AdventureSpec advSpec;
        advSpec.scripts = {{"historia", kStory}};
        advSpec.registers = {"zero", "um"};
        // Index 12 must exist before it is filled. Registers 7, 8 and 9 give the number tags a
        // value with thousands, a text that is no number and a fraction below one.
        advSpec.registers.resize(13);
        advSpec.registers[7] = "1234.5";
        advSpec.registers[8] = "abc";
        advSpec.registers[9] = "0.25";
        advSpec.registers[12] = "doze";
        open(advSpec);
    }
};

}  // namespace

TEST_F(TextBlocksTest, OneScriptReachesEachDisplayModesOutput) {
    openStory();
    // In the plain modes "\xA7" becomes a line break, "~" a blank and "^" a comma, while tags and
    // link words stay as written. Lines of a block are joined by one blank.
    const std::string plain = W("Olá\r\nmundo azul, sim #lnk,cave,Entrar na caverna @Sair|fora| fim");

    useMode("0");
    Form1->RunScript("historia", -1);
    EXPECT_TRUE(Form1->ScrollMode.empty());  // the typewriter, settings line 92
    // The second block follows "fim" without a blank, because the closing line of a block gets
    // none after it.
    EXPECT_EQ(vtext::fromQ(Form1->MsgMd0->toPlainText()), W("Olá\nmundo azul, sim #lnk,cave,Entrar na caverna @Sair|fora| fimsegundo"));

    useMode("1");
    Form1->RunScript("historia", -1);
    EXPECT_EQ(Form3->Msgz, plain + "segundo");

    useMode("2");
    Form1->RunScript("historia", -1);
    // Mode "2" leaves its page in tmp.htm in the program folder, where tags and link words have
    // become anchors.
    const std::string page = joined(vlines::load(programDir() + "tmp.htm"));
    EXPECT_NE(page.find(W("Olá<br>mundo&nbsp;azul, sim <a href= ") + Form1->AdvURL +
                        "Scp=cave>Entrar na caverna</a> <a href=Scp=fora>Sair</a> fim"),
              std::string::npos)
        << page;
    EXPECT_NE(page.find("segundo"), std::string::npos);
    EXPECT_EQ(page.find("nunca"), std::string::npos);

    const auto traces = lineTraces();
    EXPECT_NE(std::find(traces.begin(), traces.end(), "   1: @Sair|fora| fim"), traces.end());
    EXPECT_NE(std::find(traces.begin(), traces.end(), "   4: segundo"), traces.end());
    EXPECT_TRUE(errors.empty());
}

TEST_F(TextBlocksTest, TagsOfTheHtmlMode) {
    openStory();
    useMode("2");
    const std::string url = Form1->AdvURL;
    // Empty arguments leave out their attribute, as the height does in "#shp,a.png,10,,left". A
    // register that does not exist or is not a number where one is needed gives an empty text, and
    // "#12" and "#x1" give registers 12 and 1.
    const struct {
        const char* tag;
        std::string html;
    } cases[] = {
        {"#lnk,cave,Entrar", "<a href= " + url + "Scp=cave>Entrar</a>"},
        {"#shp,a.png", "<img src=" + url + "a.png border=0>"},
        {"#shp,a.png,10,,left", "<img src=" + url + "a.png width=10 align=left border=0>"},
        {"#fig,a.png,sala,5,6,right",
         "<a href= " + url + "Scp=sala><img src=" + url + "a.png width=5 height=6 align=right border=0></a>"},
        {"#reg?,1", "um"},
        {"#reg?,x", ""},
        {"#reg?,999", ""},
        {"#reg$,7", "1,234.5"},
        {"#reg$,8", ""},
        {"#reg$,9", ".25"},
        {"#reg$,abc", ""},
        {"#url,http://a.b/,Site", "<a href= http://a.b/ target=_blank>Site</a>"},
        {"#web,http://a.b/,Site", "<a href= http://a.b/ target=_blank>Site</a>"},
        {"#12", "doze"},
        {"#x1", "um"},
        {"#nome", ""},
        {"#", ""},
        {"#,abc", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.tag);
        Form1->HtmlPage.clear();
        // The tag stands on a line of its own between the apostrophes, since a closing line is not
        // read as a tag.
        run({"'", c.tag, "'"});
        EXPECT_EQ(joined(Form1->HtmlPage), c.html);
    }
    // The tag's arguments stay in the parameters.
    Form3->Prm4 = "velho";
    run({"'", "#lnk,cave,Entrar", "'"});
    EXPECT_EQ(Form3->Prm1, "cave");
    EXPECT_EQ(Form3->Prm2, "Entrar");
    EXPECT_EQ(Form3->Prm4, "");
}

TEST_F(TextBlocksTest, TagsAreOnlyHtmlAndOnlyBeforeTheClosingLine) {
    openStory();
    useMode("0");
    Form1->ScrollMode = "direto";
    Form1->MsgMd0->clear();
    run({"'Price: #5", "'"});
    // The blank at the end comes from joining the text with the closing line, which holds only an
    // apostrophe.
    EXPECT_EQ(vtext::fromQ(Form1->MsgMd0->toPlainText()), "Price: #5 ");

    useMode("2");
    Form1->HtmlPage.clear();
    run({"'#12'"});  // the closing line is never a tag
    EXPECT_EQ(joined(Form1->HtmlPage), "#12");
}

TEST_F(TextBlocksTest, BlockEndsAndRunGoesOn) {
    openStory();
    useMode("1");
    const struct {
        Lines script;
        std::string text;
        // In the second case the counter ends one past the three lines, at 4. In the third "fim"
        // runs in the same call and leaves it ten past them, at 13.
        int lineAfter;  // the counter once the one Exec call is over
    } cases[] = {
        // An apostrophe anywhere in a line closes the block.
        {{"'Bebeu", W("d'água fria"), "x"}, "Bebeu d", 2},
        // No closing apostrophe: the text runs to the script's end.
        {{"x", "'sem fim", "ainda"}, "sem fim ainda ", 4},
        // The line after the block runs in the same call.
        {{"'Oi'", "fim", "'nunca'"}, "Oi", 3 + 10},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        Form3->Msgz.clear();
        Form1->ScriptLines = c.script;
        const int first = c.script[0] == "x" ? 1 : 0;
        exec(c.script[static_cast<size_t>(first)], first);
        EXPECT_EQ(Form3->Msgz, c.text);
        EXPECT_EQ(Form1->ScriptLine, c.lineAfter);
    }
}

TEST_F(TextBlocksTest, PageModesCollectOneLinePerBlock) {
    openStory();
    for (const std::string mode : {"3", "4"}) {
        Form1->Modelo = mode;
        Form1->Memo3.clear();
        run({"'um~dois\xA7tr\xEAs'", "'quatro'"});
        // "~" is already a blank here, but "\xA7" stays in the entry.
        EXPECT_EQ(Form1->Memo3, (Lines{"um dois\xA7tr\xEAs", "quatro"})) << mode;
    }
    Form1->Modelo = "9";
    Form1->Memo3.clear();
    run({"'nada'"});
    EXPECT_TRUE(Form1->Memo3.empty());
    EXPECT_TRUE(traced("   0: nada"));
}
