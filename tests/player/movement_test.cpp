// Movement words and link parameters.
#include "player/form1.h"
#include "tests/support.h"

namespace {

// Gives the eleven target fields distinct values, so a word resolved through the wrong field shows
// up as a wrong string. With filled false the same fields are emptied, which sets up the fallback
// case.
void setTargets(TForm1& f, bool filled) {
    auto v = [filled](const char* s) { return filled ? std::string(s) : std::string(); };
    f.ExitNorth = v("norte_s");
    f.ExitSouth = v("sul_s");
    f.ExitEast = v("leste_s");
    f.ExitWest = v("oeste_s");
    f.ExitIn = v("dentro_s");
    f.ExitOut = v("fora_s");
    f.ExitUp = v("cima_s");
    f.ExitDown = v("baixo_s");
    f.Posic = v("posicao");
    f.Objeto = v("objeto");
    f.RetScp = v("retorno");
}

}  // namespace

using MoveWordsTest = ProgramTest;

TEST_F(MoveWordsTest, WordsBecomeTheirTargets) {
    // The last five rows match no word, so the input comes back unchanged, the empty string
    // included. Both spellings of xvlt lead to RetScp, while the other words need their @.
    const std::pair<const char*, const char*> table[] = {
        {"@norte", "norte_s"}, {"@sul", "sul_s"},     {"@leste", "leste_s"}, {"@oeste", "oeste_s"},
        {"@entrar", "dentro_s"}, {"@sair", "fora_s"}, {"@subir", "cima_s"},  {"@descer", "baixo_s"},
        {"@pos", "posicao"},   {"@obj", "objeto"},    {"xvlt", "retorno"},   {"@xvlt", "retorno"},
        // Exact, case-sensitive words only.
        {"XVLT", "XVLT"},      {"@Norte", "@Norte"},  {"@norte ", "@norte "}, {"sala", "sala"},
        {"", ""},
    };
    setTargets(*Form1, true);
    for (const auto& [word, expected] : table) EXPECT_EQ(Form1->ResolveMoveWord(word), expected) << word;
}

// An empty field counts as no target: the result is the word itself, not an empty string.
TEST_F(MoveWordsTest, WordWithAnEmptyTargetStaysItself) {
    setTargets(*Form1, false);
    for (const char* word : {"@norte", "@sul", "@leste", "@oeste", "@entrar", "@sair", "@subir", "@descer", "@pos",
                             "@obj", "xvlt", "@xvlt"})
        EXPECT_EQ(Form1->ResolveMoveWord(word), word);
}

TEST_F(MoveWordsTest, LinkParametersGoToTheirFields) {
    // The first member is the input, name is the expected return value and the rest are the
    // expected fields. An expected "" differs from "old": "sala&Prm=" is present with no value and
    // so clears Prm.
    struct Case {
        const char* link;
        const char* name;
        const char* prm;
        const char* prx;
        const char* pry;
        const char* ptx;
        const char* pty;
    };
    // Every field starts as "old"; a parameter not present leaves its field.
    const Case cases[] = {
        {"sala&Prx=10&Pry=20", "sala", "old", "10", "20", "old", "old"},
        {"sala&Prm=a=b", "sala", "a=b", "old", "old", "old", "old"},
        {"sala&prm=5", "sala", "old", "old", "old", "old", "old"},
        {"porta&Pty=4&Ptx=3&Prm=chave", "porta", "chave", "old", "old", "3", "4"},
        {"sala&Prm=", "sala", "", "old", "old", "old", "old"},
        {"&Prm=1", "", "1", "old", "old", "old", "old"},
        {"sala&Pry=1&Pry=2", "sala", "old", "old", "1", "old", "old"},
        {"sala&x=1&Prx=7&", "sala", "old", "7", "old", "old", "old"},
        {"sala", "sala", "old", "old", "old", "old", "old"},
    };
    TForm1& f = *Form1;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.link);
        // The fields live on the shared form, so without this reset one case's values would leak
        // into the next.
        f.Prm = f.Prx = f.Pry = f.Ptx = f.Pty = "old";
        EXPECT_EQ(f.SplitScriptParams(c.link), c.name);
        EXPECT_EQ(f.Prm, c.prm);
        EXPECT_EQ(f.Prx, c.prx);
        // For "sala&Pry=1&Pry=2" this expects 1: the first of two equal parameters wins.
        EXPECT_EQ(f.Pry, c.pry);
        EXPECT_EQ(f.Ptx, c.ptx);
        EXPECT_EQ(f.Pty, c.pty);
    }
}
