// Label listing and references, the trace output and the usage statistics.
#include <filesystem>

#include "common/paths.h"
#include "common/text.h"
#include "interpreter/form4.h"
#include "tests/interpreter/interp_support.h"

namespace {

class LabelsTest : public InterpTest {
protected:
    // Counts the direct entries of a folder without descending. A folder that cannot be opened
    // sets ec and gives 0, the same as an empty one.
    size_t filesIn(const std::string& dir) const {
        std::error_code ec;
        size_t n = 0;
        for (auto it = std::filesystem::directory_iterator(dir, ec); !ec && it != std::filesystem::directory_iterator(); ++it) ++n;
        return n;
    }
};

TEST_F(LabelsTest, ListLabels) {
    // A label line starts with its colon once outer blanks are trimmed, so "  :a\t" is listed but
    // "x :c" and "|:d" are not. ":end x" is left out because of the blank inside it.
    const std::pair<Lines, std::string> cases[] = {
        {{":start", "goto start", ":end x"}, ":start "},
        {{"  :a\t", ":b", "x :c", "|:d"}, ":a :b "},
        {{"goto x", "msg= a"}, W("Este script não tem labels!")},
        {{}, W("Este script não tem labels!")},
    };
    for (const auto& [lines, want] : cases) {
        Form1->ScriptLines = lines;
        EXPECT_EQ(Form3->ListLabels(), want);
    }
}

TEST_F(LabelsTest, LabelReferences) {
    Form1->ScriptLines = {":start", "goto start", ":end x", "a", ":alone"};
    // The label's own line counts as a reference: ":start" is found at 0 and 1, while ":alone"
    // finds only itself at 4 and gets the singular wording. The colon may be left off, but case
    // must match.
    const std::pair<std::string, std::string> cases[] = {
        {":start", "2x nas linhas: 0 1 "},
        {" :start ", "2x nas linhas: 0 1 "},
        {"start", "2x nas linhas: 0 1 "},
        {":alone", W("Referência na linha: 4 ")},
        {":Start", W("Não encontrei referência a este label!")},
        {":", W("Não encontrei referência a este label!")},
    };
    for (const auto& [label, want] : cases) EXPECT_EQ(Form3->LabelReferences(label), want) << label;
}

TEST_F(LabelsTest, NothingIsShownCountedOrWrittenWhileTracingIsOff) {
    const std::string ins = Form1->ExeDir + "ins/";
    std::filesystem::create_directories(ins);
    // Taken before the run because the folder may already hold help files; only a change in the
    // number matters.
    const size_t shipped = filesIn(ins);
    ASSERT_TRUE(Form1->TraceOff);
    run({"goto a", ":a", "pausa 0", "recall 0,x", "gosub :b", ":b", "return", "fim"});
    EXPECT_FALSE(trace.empty());  // the texts are still built and handed on
    EXPECT_TRUE(Form4->Erros->toPlainText().isEmpty());
    EXPECT_EQ(Form4->LstIns.count(), 0);
    EXPECT_FALSE(vpath::fileExists(Form1->ExeDir + "varnelo.vzs"));
    EXPECT_EQ(filesIn(ins), shipped);
}

TEST_F(LabelsTest, StatisticsCountWordsWhenTracingIsOn) {
    const std::string ins = Form1->ExeDir + "ins/";
    // A help file with its own text, to show that counting the word does not overwrite it.
    vtest::writeFile(ins + "goto.ins", "nota\r\n");
    std::filesystem::remove(ins + "pausa.ins");  // a word without help gets a notes file
    Form1->TraceOff = false;
    // Each goto goes on with the line after its label in the same call.
    run({"goto a", ":a", "pausa 0", "goto b", ":b", "fim"});
    // The word is set directly, without running a line, to put characters that file names may not
    // hold through the count.
    Form3->Cmd = "a>b<c?d:e/f*g>";
    Form3->CountInstruction();
    Form1->TraceOff = true;

    // The list comes out sorted, not in the order of running, and the labels jumped to have no
    // entry.
    const Lines want = {"a>b<c?d:e/f*g>|1", "fim|1", "goto|2", "pausa|1"};
    EXPECT_EQ(Form4->LstIns.Items, want);
    EXPECT_EQ(vlines::load(Form1->ExeDir + "varnelo.vzs"), want);
    EXPECT_EQ(vlines::load(ins + "pausa.ins"), (Lines{"pausa", "", W("Anotações:")}));
    EXPECT_EQ(vlines::load(ins + "goto.ins"), Lines{"nota"});
    EXPECT_TRUE(vpath::fileExists(ins + "fim.ins"));
    // Only the first ">" becomes ")"; the one at the end stays. The list above keeps the word
    // unchanged.
    EXPECT_TRUE(vpath::fileExists(ins + W("a)b(c§d}e{f^g>.ins")));
    // The trace window is never shown, so its list stays empty.
    EXPECT_TRUE(Form4->Erros->toPlainText().isEmpty());
}

}  // namespace
