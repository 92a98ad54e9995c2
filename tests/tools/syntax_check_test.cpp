// The launcher's script check: instruction words against the keyword list,
// labels referenced, the offending line selected in the editor.
#include <QTextBlock>
#include <filesystem>

#include "common/lines.h"
#include "common/text.h"
#include "tests/support.h"
#include "tools/form2.h"
#include "tools/menu2.h"
#include "tools/syntax_check.h"

using vsyntax::Result;

// Each row goes through check with the same word list. Lines count from 0, and a clean result
// carries -1 in place of a line.
TEST(SyntaxCheck, Cases) {
    // "fim2 " keeps its trailing blank on purpose: list entries are compared as they stand, so a
    // script line "fim2" does not match it.
    const Lines words = {"fim", "goto", "msg=", "fim2 "};
    struct Case {
        Lines script;
        Result::Kind kind;
        int line;
    };
    // The label rows fix what counts as a reference: the label's text anywhere in a line that is
    // not itself a label, even in a comment or inside a longer word. "goto abc" therefore covers
    // both ":ab" and ":abc", while a second ":inicio" does not cover the first, and "goto fim"
    // does not cover ":Fim".
    const Case cases[] = {
        {{}, Result::Clean, -1},
        {{"", "   ", "/ comentario", "  / outro"}, Result::Clean, -1},
        {{"  msg= ola"}, Result::Clean, -1},
        {{"  Msg= ola"}, Result::UnknownWord, 0},
        {{"fim2"}, Result::UnknownWord, 0},              // list lines are not trimmed
        {{"", "  ", "\t", "xyz"}, Result::UnknownWord, 3},
        {{":inicio", "goto inicio"}, Result::Clean, -1},
        {{":inicio", "fim", " :inicio "}, Result::UnreferencedLabel, 0},
        {{":ab", "/ ab aqui"}, Result::Clean, -1},
        {{":ab", ":abc", "goto abc"}, Result::Clean, -1},
        {{":"}, Result::UnreferencedLabel, 0},
        {{"fim", ":", "goto x"}, Result::UnreferencedLabel, 1},
        {{":Fim", "goto fim"}, Result::UnreferencedLabel, 0},
        // Text blocks are text: on one line, or up to the closing quote.
        {{"'Uma frase inteira.'", "fim"}, Result::Clean, -1},
        {{"  'Era uma vez", "um texto", "que acaba aqui.'", "fim"}, Result::Clean, -1},
        {{"'Aberto", "sem fim"}, Result::Clean, -1},
        {{"'Bloco'", "nada"}, Result::UnknownWord, 1},
        // Words are checked before labels.
        {{":solto", "xyz"}, Result::UnknownWord, 1},
    };
    for (const Case& c : cases) {
        const Result r = vsyntax::check(c.script, words);
        EXPECT_EQ(r.kind, c.kind) << ::testing::PrintToString(c.script);
        EXPECT_EQ(r.line, c.line) << ::testing::PrintToString(c.script);
    }
    EXPECT_EQ(vsyntax::message({Result::UnknownWord, 3}), W("Não reconheci a instrução na linha: 3"));
    EXPECT_EQ(vsyntax::message({Result::UnreferencedLabel, 12}), W("Label na linha: 12 não é referenciado no fonte!"));
    EXPECT_EQ(vsyntax::message({}), W("Verificação complera. Nenhum problema detectado!"));
}

class SyntaxShortcutTest : public ProgramTest {};

TEST_F(SyntaxShortcutTest, SelectsTheReportedLine) {
    // Blank lines count too: "  nada aqui" is the fifth line, so it is reported as 4.
    Form2->Fonte->setPlainText(vtext::toQ("  msg= ola\n\n   \n  goto fim\n  nada aqui\nfim"));
    Menu2->Short20Click();
    EXPECT_EQ(vtext::fromQ(Form2->Msg->text()), W("Não reconheci a instrução na linha: 4"));
    EXPECT_EQ(Form2->Abook->activePage(), "Script");
    // The selection covers the whole line with its leading blanks, but not the line break.
    const QTextCursor c = Form2->Fonte->textCursor();
    EXPECT_EQ(c.selectedText(), QStringLiteral("  nada aqui"));
    EXPECT_EQ(Form2->CaretLine, 4);

    // The second run must replace the message and the selection left by the first.
    Form2->Fonte->setPlainText("fim\n:sozinho\n");
    Menu2->Short20Click();
    EXPECT_EQ(vtext::fromQ(Form2->Msg->text()), W("Label na linha: 1 não é referenciado no fonte!"));
    EXPECT_EQ(Form2->Fonte->textCursor().selectedText(), QStringLiteral(":sozinho"));

    Form2->Fonte->setPlainText("fim\n");
    Menu2->Short20Click();
    EXPECT_EQ(vtext::fromQ(Form2->Msg->text()), W("Verificação complera. Nenhum problema detectado!"));
    EXPECT_TRUE(errors.empty());
}

TEST_F(SyntaxShortcutTest, MissingKeywordFileIsAnOpenError) {
    // The file goes away after the fixture is set up, so the error shows that the click itself
    // reads it. The author's text must survive that exception.
    std::filesystem::remove(programDir() + "sintax.txt");
    Form2->Fonte->setPlainText("fim");
    EXPECT_THROW(Menu2->Short20Click(), EFOpenError);
    EXPECT_EQ(vtext::fromQ(Form2->Fonte->toPlainText()), "fim");
}
