// The instruction reference: help file and web names, the list file's groups,
// the window's list, help, insertion into the script editor and saving, and the
// script editor's Ctrl+click lookup.
#include <QTest>
#include <algorithm>
#include <filesystem>
#include <QTextBlock>

#include "common/lines.h"
#include "common/paths.h"
#include "common/text.h"
#include "interpreter/words.h"
#include "player/form1.h"
#include "tests/service_support.h"
#include "tests/support.h"
#include "tools/form2.h"
#include "tools/form5.h"
#include "tools/instruction_help.h"

namespace {

// Checks the instruction reference at two levels. The plain tests call the vins functions that map
// a word to its help file and web names and cut the list file into groups and words, partly
// against the shipped data. The fixture tests then use the windows: items reads what Form5's list
// shows, clickItem selects a row and runs its click handler, and the result is read from
// SyntaxLine, Memo1 and the buttons. Form2 supplies the script editor for insertion and lookup,
// and its CaretLine is set by hand before those calls.
Lines items() {
    Lines out;
    for (int i = 0; i < Form5->Instrucs->count(); ++i) out.push_back(vtext::fromQ(Form5->Instrucs->item(i)->text()));
    return out;
}

// The row must be current before InstrucsClick runs, because the handler takes no argument. A word
// missing from the list gives row -1, which selects nothing.
void clickItem(int row) {
    Form5->Instrucs->setCurrentRow(row);
    Form5->InstrucsClick();
}

}  // namespace

TEST(InstructionNames, FileAndWebNames) {
    struct Case {
        const char* word;
        bool difExists;
        const char* file;
        const char* web;
    };
    const Case cases[] = {
        {"ativa>", false, "ativa)", "ativa)"},
        {"ok?", false, "ok\xA7", "okz"},
        {"x#", true, "x-dif", "x-dif"},
        {"x#", false, "x#", "x-dif"},
        {"a>>", false, "a)>", "a)>"},
        {"a#b#", true, "a-difb-dif", "a-difb-dif"},
        {"<:/*?", false, "(}{^\xA7", "(}{^z"},
        {"msg=", false, "msg=", "msg="},
    };
    for (const Case& c : cases) {
        // Records the name the function asks about. For a word with "#" that must be the "-dif"
        // form; if the answer is no, the file name falls back to the plain one, so "x#" stays "x#"
        // while its web name is still "x-dif".
        std::string asked;
        const auto exists = [&](const std::string& n) {
            asked = n;
            return c.difExists;
        };
        EXPECT_EQ(vins::helpFileName(c.word, exists), c.file) << c.word;
        EXPECT_EQ(vins::webName(c.word), c.web) << c.word;
        if (std::string(c.word).find('#') != std::string::npos) {
            EXPECT_EQ(asked, vins::webName(c.word));
        }
    }
    // The saved name: the syntax line's first word, "#" kept.
    EXPECT_EQ(vins::saveFileName("x# a,b"), "x#");
    EXPECT_EQ(vins::saveFileName("tem? objeto"), "tem\xA7");
    EXPECT_EQ(vins::saveFileName("fim"), "fim");
}

TEST(InstructionList, GroupsAndWords) {
    // "solta" comes after a blank line and so belongs to no group, yet counts among "todas". "fim"
    // stands in two groups but appears once in the full list, at its first place.
    const Lines list = {"@Fluxo", "goto", "fim", "", "solta", "@Textos", "msg=", "fim", "@Vazio", "@Sons", "play"};
    EXPECT_EQ(vins::instructionsOf(list, "todas"), (Lines{"goto", "fim", "solta", "msg=", "play"}));
    EXPECT_EQ(vins::instructionsOf(list, "@Fluxo"), (Lines{"goto", "fim"}));
    EXPECT_EQ(vins::instructionsOf(list, "@Textos"), (Lines{"msg=", "fim"}));
    EXPECT_EQ(vins::instructionsOf(list, "@Vazio"), Lines{});
    // An unknown group and an empty one both give an empty result, and the group name is compared
    // with its case.
    EXPECT_EQ(vins::instructionsOf(list, "@Nada"), Lines{});
    EXPECT_EQ(vins::instructionsOf(list, "@fluxo"), Lines{});
    EXPECT_EQ(vins::instructionsOf({}, "todas"), Lines{});
    EXPECT_EQ(vins::groupsOf(list), (Lines{"Fluxo", "Textos", "Vazio", "Sons"}));
    // The headers "@Fluxo" and "@Textos" contain an "o" too, but only words are searched. An empty
    // search text finds nothing rather than everything.
    EXPECT_EQ(vins::wordsContaining(list, "o"), (Lines{"goto", "solta"}));
    EXPECT_EQ(vins::wordsContaining(list, ""), Lines{});
}

TEST(InstructionList, ShippedKeywordsAreInstructions) {
    const Lines words = vlines::load(std::string(VARNELO_DATA_DIR) + "/sintax.txt");
    // The size check keeps a failed or cut-off load from passing the loop below without comparing
    // anything.
    ASSERT_GT(words.size(), 400u);
    for (const std::string& w : words) EXPECT_NE(wordTable().find(w), nullptr) << w;
    // Every word of the shipped reference is a keyword too.
    for (const std::string& w : vins::instructionsOf(vlines::load(std::string(VARNELO_DATA_DIR) + "/ins/instrucs.txt"), "todas"))
        EXPECT_NE(vlines::indexOf(words, w), -1) << w;
}

TEST(InstructionList, ShippedWordsHaveHelpFiles) {
    const std::string dir = std::string(VARNELO_DATA_DIR) + "/ins/";
    const auto exists = [&](const std::string& n) { return vpath::fileExists(dir + n + ".ins"); };
    const Lines listed = vins::instructionsOf(vlines::load(dir + "instrucs.txt"), "todas");
    ASSERT_GT(listed.size(), 400u);
    for (const std::string& w : listed) {
        const std::string name = vins::helpFileName(w, exists);
        ASSERT_TRUE(exists(name)) << w;
        const Lines help = vlines::load(dir + name + ".ins");
        ASSERT_GE(help.size(), 2u) << w;
        // A syntax line without a space, such as "fim", makes find return npos, and substr then
        // gives the whole line, so words without arguments pass the same check.
        EXPECT_EQ(help[0].substr(0, help[0].find(' ')), w);  // the syntax line starts with its word
    }
}

class InstructionRefTest : public ProgramTest {
protected:
    std::string helpDir() const { return programDir() + "ins/"; }
};

TEST_F(InstructionRefTest, StartsWithAllWordsAndTheFirstHelp) {
    EXPECT_FALSE(Form5->isVisible());
    const Lines all = items();
    ASSERT_FALSE(all.empty());
    EXPECT_EQ(all.front(), "addmap");  // sorted
    // With start position 0, rfind can match only at the beginning, so this is a test for the
    // prefix.
    EXPECT_EQ(vtext::fromQ(Form5->lbIns->text()).rfind("addmap ", 0), 0u);
    EXPECT_EQ(Form5->InstrucsTag, 0);
    Form2->show();
    QTest::mouseClick(Form2->SpeedButton1, Qt::LeftButton);
    EXPECT_TRUE(Form5->isVisible());
    QTest::mouseClick(Form5->BtFch, Qt::LeftButton);
    EXPECT_FALSE(Form5->isVisible());
}

TEST_F(InstructionRefTest, GroupsThenAllWords) {
    Form5->btSecClick();
    // The tag tells the click handler what the list holds: 1 for group names, 0 for words.
    // Clicking a group fills the list with its words and sets the tag back to 0, so the next click
    // shows help.
    EXPECT_EQ(Form5->InstrucsTag, 1);
    const Lines groups = items();
    const int sons = vlines::indexOf(groups, "Sons");
    ASSERT_GE(sons, 0);
    clickItem(sons);
    EXPECT_EQ(vtext::fromQ(Form5->lbSec->text()), "Sons");
    const Lines inSons = items();
    EXPECT_NE(vlines::indexOf(inSons, "playmusic"), -1);
    EXPECT_EQ(vlines::indexOf(inSons, "goto"), -1);
    EXPECT_EQ(Form5->InstrucsTag, 0);
    clickItem(vlines::indexOf(inSons, "playsound"));
    EXPECT_EQ(Form5->SyntaxLine, "playsound arquivo.wav");

    Form5->btTdoClick();
    const Lines all = items();
    EXPECT_EQ(std::count(all.begin(), all.end(), "fim"), 1);
    clickItem(vlines::indexOf(all, "executar#"));
    EXPECT_EQ(Form5->SyntaxLine, "executar# programa");  // from the "-dif" file
    EXPECT_FALSE(Form5->btWeb->isVisible());              // no service: no web page
}

TEST_F(InstructionRefTest, WordWithoutHelpShowsNone) {
    std::filesystem::remove(helpDir() + "display.ins");
    const Lines all = items();
    // The word with help is clicked first so that the fields hold text; the empty fields after
    // "display" then prove that the click cleared them.
    clickItem(vlines::indexOf(all, "goto"));
    EXPECT_EQ(Form5->SyntaxLine, "goto nome");
    EXPECT_FALSE(Form5->Memo1->toPlainText().isEmpty());
    clickItem(vlines::indexOf(all, "display"));
    EXPECT_EQ(Form5->SyntaxLine, "");
    EXPECT_TRUE(Form5->Memo1->toPlainText().isEmpty());
    EXPECT_TRUE(Form5->lbIns->text().isEmpty());
}

TEST_F(InstructionRefTest, CursorLegendForLinkWords) {
    const Lines all = items();
    clickItem(vlines::indexOf(all, "lnktel="));
    EXPECT_FALSE(Form5->PanIco->isHidden());
    clickItem(vlines::indexOf(all, "goto"));
    EXPECT_TRUE(Form5->PanIco->isHidden());
}

TEST_F(InstructionRefTest, InsertsTheSyntaxLineBeforeTheCaretLine) {
    Form2->Fonte->setPlainText("a\nb\nc");
    clickItem(vlines::indexOf(items(), "fim"));
    // CaretLine counts from 0, so 1 is the line "b" and the new line goes between "a" and "b",
    // indented by two spaces.
    Form2->CaretLine = 1;
    QTest::mouseClick(Form5->Label1, Qt::LeftButton);
    EXPECT_EQ(vtext::fromQ(Form2->Fonte->toPlainText()), "a\n  fim\nb\nc");
    // A caret line past the end appends instead of failing, and an empty editor ends up with the
    // inserted line alone, without a blank line beside it.
    Form2->CaretLine = 99;
    Form5->Label1Click();
    EXPECT_EQ(vtext::fromQ(Form2->Fonte->toPlainText()), "a\n  fim\nb\nc\n  fim");
    Form2->Fonte->clear();
    Form2->CaretLine = 0;
    QTest::mouseClick(Form5->lbIns, Qt::LeftButton);
    EXPECT_EQ(vtext::fromQ(Form2->Fonte->toPlainText()), "  fim");
}

TEST_F(InstructionRefTest, SavesTheHelpOfTheWordShown) {
    std::filesystem::remove(helpDir() + "display.ins");
    const Lines all = items();
    clickItem(vlines::indexOf(all, "tem?"));
    EXPECT_EQ(Form5->SyntaxLine, "tem? objeto");
    // The caret is still at the start of the text, so the typed letter lands before the first
    // word, as the saved line below shows.
    QTest::keyClicks(Form5->Memo1, "X");
    EXPECT_TRUE(Form5->HelpUnsaved());
    Form5->btGrvClick();
    EXPECT_FALSE(Form5->HelpUnsaved());
    // The file name carries the swapped character for "?", while the first line inside keeps the
    // word as written. The hex escape ends at the dot, which is no hex digit.
    const Lines saved = vlines::load(helpDir() + "tem\xA7.ins");
    ASSERT_EQ(saved.size(), 2u);
    EXPECT_EQ(saved[0], "tem? objeto");
    EXPECT_EQ(saved[1], "XTesta se o jogador tem o objeto.");

    // A word without help gets its own file, never the previous word's.
    clickItem(vlines::indexOf(all, "display"));
    QTest::keyClicks(Form5->Memo1, "novo");
    Form5->btGrvClick();
    EXPECT_EQ(vlines::load(helpDir() + "display.ins"), (Lines{"", "novo"}));
    EXPECT_EQ(vlines::load(helpDir() + "tem\xA7.ins"), saved);
}

TEST_F(InstructionRefTest, MissingListFileLeavesAnEmptyList) {
    std::filesystem::remove(helpDir() + "instrucs.txt");
    Form5->btTdoClick();
    EXPECT_TRUE(items().empty());
    // Row 0 does not exist in an empty list; asking for its help must neither fail nor report an
    // error.
    Form5->ShowInstructionHelp(0);
    Form5->btSecClick();
    EXPECT_TRUE(items().empty());
    EXPECT_TRUE(errors.empty());
}

TEST_F(InstructionRefTest, CtrlClickLooksTheWordUp) {
    Form2->Fonte->setPlainText("  goto fim\n  unplo\n  ..\\..\\x\n  print a,1,2,3,4");
    // The lookup is called directly instead of through a mouse event, so the caret line has to be
    // set to match the text passed in.
    Form2->CaretLine = 0;
    Form2->CtrlClickLine("goto fim");
    EXPECT_TRUE(Form5->isVisible());
    ASSERT_NE(Form5->Instrucs->currentItem(), nullptr);
    EXPECT_EQ(vtext::fromQ(Form5->Instrucs->currentItem()->text()), "goto");
    EXPECT_EQ(Form5->SyntaxLine, "goto nome");

    // Unknown: the list holds the words that contain it; nothing is shown.
    Form5->hide();
    Form2->CaretLine = 1;
    Form2->CtrlClickLine("unplo");
    EXPECT_EQ(items(), (Lines{"unplot", "unplot="}));
    EXPECT_FALSE(Form5->isVisible());

    // A word that names a file outside the help folder has no help.
    vtest::writeFile(programDir() + "x.ins", "fora\r\n");
    Form2->CaretLine = 2;
    Form2->CtrlClickLine("..\\..\\x");
    EXPECT_TRUE(items().empty());

    // A screen word with help fills the reference without showing it.
    Form2->CaretLine = 3;
    Form2->CtrlClickLine("print a,1,2,3,4");
    EXPECT_FALSE(Form5->isVisible());
    EXPECT_EQ(Form5->SyntaxLine.rfind("print ", 0), 0u);
    EXPECT_TRUE(errors.empty());
}

TEST_F(InstructionRefTest, WebButtonOnlyForWordsWithAPage) {
    vtest::TempDir files;
    // The page is stored under the web name, where "?" is "z", so only "tem?" has a page on this
    // service.
    vtest::writeFile(files.path() + "varnelo/vip/instrucs/temz.htm", "<p>tem?</p>");
    vtest::RunningService svc(files.path());
    Form1->ServerURL = svc.root();
    Form1->ServerAppURL = svc.root() + "varnelo/";
    const Lines all = items();
    clickItem(vlines::indexOf(all, "tem?"));
    EXPECT_EQ(Form5->WebHelpName, "temz");
    EXPECT_FALSE(Form5->btWeb->isHidden());
    EXPECT_FALSE(Form5->lbWeb->isHidden());
    clickItem(vlines::indexOf(all, "goto"));
    // The web name is set even when the page is missing; only the button depends on what the
    // service answers.
    EXPECT_EQ(Form5->WebHelpName, "goto");
    EXPECT_TRUE(Form5->btWeb->isHidden());
    EXPECT_EQ(TForm5::WebHelpAddress(""), svc.root() + "varnelo/vip/instrucs/default.htm");
    // No service: the button stays hidden and nothing is reported.
    Form1->ServerURL = "http://127.0.0.1:" + std::to_string(vtest::deadPort()) + "/";
    // The same word showed the button a moment ago, so a hidden button now comes from the
    // unreachable service and not from the word.
    clickItem(vlines::indexOf(all, "tem?"));
    EXPECT_TRUE(Form5->btWeb->isHidden());
    EXPECT_TRUE(errors.empty());
}

TEST_F(InstructionRefTest, FunctionKeysFormatTheHelpAndTheGripKeepsAMinimum) {
    Form5->Memo1->setPlainText("abc");
    Form5->Memo1->selectAll();
    QTest::keyClick(Form5->Memo1, Qt::Key_F1);
    EXPECT_EQ(Form5->Memo1->textCursor().charFormat().fontWeight(), QFont::Bold);
    QTest::keyClick(Form5->Memo1, Qt::Key_F3);
    EXPECT_TRUE(Form5->Memo1->textCursor().charFormat().fontItalic());
    EXPECT_EQ(Form5->Memo1->toPlainText(), QStringLiteral("abc"));  // keys type nothing
    // Neither filling the memo from code nor changing its format counts as an unsaved edit.
    EXPECT_FALSE(Form5->HelpUnsaved());

    // Dragging from (5, 5) to (-500, -500) asks for a far smaller window, so both sides stop at
    // their minimum.
    Form5->PicMouseDown(5, 5);
    Form5->PicMouseMove(-500, -500);
    Form5->PicMouseUp();
    EXPECT_EQ(Form5->width(), TForm5::kMinWidth);
    EXPECT_EQ(Form5->height(), TForm5::kMinHeight);
    Form5->PicMouseMove(100, 100);  // released: no resize
    EXPECT_EQ(Form5->width(), TForm5::kMinWidth);
}
