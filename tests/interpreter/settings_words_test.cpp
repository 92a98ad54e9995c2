/*
 * Runs the script words that name registers, show or clear messages, set fonts and colours, and
 * copy variables into registers. A small adventure is opened for every test; single lines then go
 * through exec, whole scripts through runScript. Results are read from the shared forms, mainly
 * Form1's fields and Form3's TraceLine, and from written files. Modelo decides where a message
 * goes and when a bad colour is noticed, so tests that depend on it set it first.
 */
#include <gtest/gtest.h>

#include "common/colour.h"
#include "common/errors.h"
#include "common/settings_lines.h"
#include "common/text.h"
#include "interpreter/form3.h"
#include "player/form1.h"
#include "platform/app.h"
#include "player/form10.h"
#include "tests/interpreter/interp_support.h"

namespace {

class SettingsWordsTest : public InterpTest {
protected:
    // The settings are the defaults that words without a value fall back to, such as size 16 for
    // "fntsize=". Register 2 holds "dois" and is named "ouro", so "$ouro" gives "dois" as a text
    // and 2 as a register number.
    void SetUp() override {
        InterpTest::SetUp();
        vtest::AdventureSpec advSpec;
        advSpec.settings = {{SL::BgColor, "102030"}, {SL::TextColor, "C0B0A0"}, {SL::LinkColor, "0000FF"},
                            {SL::VLinkColor, "800080"}, {SL::FontName, "Arial"}, {SL::FontSize, "16"}};
        advSpec.registers = {"zero", "um", "dois"};
        advSpec.scripts = {{"sala", "fim\r\n"}};
        open(advSpec);
        Form1->RegisterNames[2] = "ouro";
    }
    Lines nrg() const { return vlines::load(advDir() + "teste.nrg"); }
    // Runs script text as a fresh run of the runner.
    void runScript(const std::string& text) {
        vtest::writeFile(advDir() + "t.scp", text);
        // An exception raised by the script ends up in errors instead of leaving this helper,
        // which lets a test count the failures afterwards.
        vapp::guarded([] { Form1->RunScript("t", -1); });
    }
};

}  // namespace

TEST_F(SettingsWordsTest, NamingARegisterRewritesTheNameFile) {
    // Without a name the register is called "reg" plus its number, and without a number the index
    // is 0. The list has 251 names, so 250 is the last valid index.
    const struct {
        const char* line;
        int index;
        const char* name;
    } cases[] = {
        {"defreg 12,gold", 12, "gold"}, {"defreg= 13", 13, "reg13"},  {"regnome= 14,prata", 14, "prata"},
        {"regname= 15,cobre", 15, "cobre"}, {"regnome 16,ferro", 16, "ferro"}, {"regname 17,$ouro", 17, "$ouro"},
        {"defreg ,nada", 0, "nada"}, {"defreg 250,ultimo", 250, "ultimo"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        exec(c.line);
        EXPECT_EQ(Form1->RegisterNames[static_cast<size_t>(c.index)], c.name);
        EXPECT_EQ(nrg().at(static_cast<size_t>(c.index)), c.name);
    }
    // An index that is no line of the list changes and saves nothing.
    const Lines before = nrg();
    // The marker replaces the whole saved list, so that any save, even one with unchanged names,
    // would show.
    vtest::writeFile(advDir() + "teste.nrg", "marca\r\n");
    for (const char* line : {"defreg 251,fora", "defreg -1,fora"}) {
        exec(line);
        EXPECT_EQ(vtest::readFile(advDir() + "teste.nrg"), "marca\r\n") << line;
    }
    EXPECT_EQ(Form1->RegisterNames.size(), 251u);
    EXPECT_EQ(Form3->TraceLine, "   0: defreg -1,fora");
    exec("clearnomeregs");
    EXPECT_EQ(Form1->RegisterNames, Lines(251));
    EXPECT_EQ(vtest::readFile(advDir() + "teste.nrg"), "marca\r\n");  // not saved
}

TEST_F(SettingsWordsTest, MessagesReachEveryDisplayMode) {
    TForm1& f = *Form1;
    // The second "msg+" line keeps its text's leading blank; "^" is a comma.
    const std::string script = W("mode= %\r\nmsg= Olá^ mundo§fim\r\nmsg+  e mais\r\n");
    // Puts the mode's digit in the script's own "mode=" line, working on a copy so that the "%" is
    // still there for the next call. The "§" comes out as "\n", "\r\n" or "<br>", according to the
    // mode.
    auto forMode = [&](const char* mode) {
        std::string s = script;
        s.replace(s.find('%'), 1, mode);
        runScript(s);
        EXPECT_EQ(f.Modelo, mode);
        EXPECT_TRUE(errors.empty()) << (errors.empty() ? "" : errors.front());
    };

    forMode("0");
    EXPECT_EQ(vtext::fromQ(f.MsgMd0->toPlainText()), W("Olá, mundo\nfim e mais"));

    forMode("1");
    EXPECT_EQ(vtext::fromQ(f.Msg->text()), W("Olá, mundo\r\nfim e mais"));

    forMode("2");
    const std::string page = vlines::readAll(programDir() + "tmp.htm");
    EXPECT_NE(page.find(W("Olá, mundo<br>fim\r\n e mais\r\n")), std::string::npos) << page;

    forMode("3");
    // Drawn at the print position (0, 0) in the text colour on the background.
    int inked = 0;
    const Bitmap& shown = f.Tela3->bitmap();
    for (int y = 0; y < 24; ++y)
        for (int x = 0; x < 80; ++x) inked += shown.canvas().pixel(x, y) != vcolour::fromText("102030");
    EXPECT_GT(inked, 20);
    EXPECT_EQ(shown.canvas().pixel(shown.width() - 1, shown.height() - 1), vcolour::fromText("102030"));
    EXPECT_EQ(f.PrintX, 0);
    EXPECT_EQ(f.PrintY, 0);

    // Mode "4" shows messages nowhere.
    f.Msg->setText("antes");
    f.MsgMd0->setPlainText("antes");
    forMode("4");
    EXPECT_TRUE(Form10->isVisible());
    EXPECT_EQ(f.Msg->text(), "antes");
    EXPECT_EQ(f.MsgMd0->toPlainText(), "antes");
    EXPECT_TRUE(f.Memo3.empty());
}

TEST_F(SettingsWordsTest, MessageTextsAndTheirTraces) {
    TForm1& f = *Form1;
    f.Modelo = "1";
    Form3->Msgz = "bloco";
    // The lines run in order, and "msg+" extends what the line before it showed. "#1" is register
    // 1, "um", but in "#1 x" the number can't be read and register 0, "zero", is taken. A lone "$"
    // stands for Form3's Msgz.
    const struct {
        const char* line;
        const char* shown;
        const char* trace;
    } cases[] = {
        {"msg= Hello, world", "Hello, world", "   0: msg= Hello..."},
        {"msg+ #1", "Hello, worldum", "   0: msg+ um..."},
        {"msg= $", "bloco", "   0: msg= bloco..."},
        {"msg= $ouro", "dois", "   0: msg= dois..."},
        {"msg= #1 x", "zero", "   0: msg= zero..."},
        {"msg=", "", "   0: msg= ...<-Falta texto!!!"},
        {"msg=x", "", "   0: msg=x "},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        exec(c.line);
        EXPECT_EQ(vtext::fromQ(f.Msg->text()), c.shown);
        EXPECT_EQ(Form3->TraceLine, c.trace);
    }
    // "msg+" in mode "2" adds its text as a line of the page, unchanged.
    f.Modelo = "2";
    f.HtmlPage.clear();
    exec("msg+ <b>um</b> dois");
    EXPECT_EQ(f.HtmlPage, Lines{"<b>um</b> dois"});
}

TEST_F(SettingsWordsTest, ClearMessageByMode) {
    TForm1& f = *Form1;
    f.MsgMd0->setPlainText("a");
    f.Msg->setText("b");
    f.HtmlPage = {"c"};
    f.Memo3 = {"d"};
    const char* modes[] = {"0", "1", "2", "3", "4"};
    for (const char* m : modes) {
        f.Modelo = m;
        exec("clearmsg");
    }
    EXPECT_TRUE(f.MsgMd0->toPlainText().isEmpty());
    EXPECT_TRUE(f.Msg->text().isEmpty());
    // Clearing in mode "2" starts a new page, so the list holds the opening of a document and
    // isn't empty.
    ASSERT_FALSE(f.HtmlPage.empty());
    EXPECT_EQ(f.HtmlPage.front(), "<!DOCTYPE html>");
    EXPECT_TRUE(f.Memo3.empty());
}

TEST_F(SettingsWordsTest, PageModeMessageWithABadColourEndsTheRun) {
    Form1->Modelo = "3";
    // "fonte=" accepts the colour as text here; the message is the first to convert it. Its error
    // ends the run, so the "defreg" line after it has no effect.
    runScript("mode= 3\r\ncortxt= 00FF00\r\nfonte= ,,vermelho\r\nmsg= x\r\ndefreg 9,nunca\r\n");
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(Form1->RegisterNames[9], "nunca");
}

TEST_F(SettingsWordsTest, FontAndColourWords) {
    TForm1& f = *Form1;
    struct Case {
        const char* line;
        const char* trace;
    };
    // Each line starts from the font the one before it left. In "fonte" an empty name, size or
    // colour keeps the old one, an unreadable size takes the default 16, and a missing style means
    // normal. In "fntsty" a capital turns a style on and a small letter turns it off, so "Bi" ends
    // the italic set by "font= $ouro".
    const Case cases[] = {
        {"font Times,12,FF0000,0,0,0", "Times,12,FF0000,bold,italic,undelined,"},
        {"fonte= ,x,,b", "Times,16,FF0000,bold,normal,normal"},
        {"fonte Courier,20", "Courier,20,FF0000,normal,normal,normal"},
        {"font= $ouro,,,,i", "dois,20,FF0000,normal,italic,normal"},
        {"fntsize= 9", "9"},
        {"fntsize=", "16"},
        {"fntsize= grande", "16"},
        {"fntface= Verdana", "Verdana"},
        {"fntface=", "Arial"},
        {"fntsty= Bi", "Bi"},
        {"corlnk= 00FF00", "00FF00"},
        {"corvzk=", "800080"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        exec(c.line);
        // The word starts at position 6, after "   0: ", and the first blank from there ends it.
        // For "   0: fntsize= 9" that blank is at 14 and the rest is "9".
        EXPECT_EQ(Form3->TraceLine.substr(Form3->TraceLine.find(' ', 6) + 1), c.trace);
    }
    EXPECT_EQ(f.FontName, "Arial");
    EXPECT_EQ(f.FontSize, 16);
    EXPECT_TRUE(f.FontBold);
    EXPECT_FALSE(f.FontItalic || f.FontUnderline);
    EXPECT_TRUE(f.ScreenBmp->canvas().Font.Bold);
    EXPECT_TRUE(f.MsgMd0->font().bold());
    EXPECT_EQ(f.MsgMd0->font().family(), "Arial");
    EXPECT_EQ(f.LinkColor, "00FF00");
    EXPECT_EQ(f.VLinkColor, "800080");

    exec("corfnd= 0000FF");
    EXPECT_EQ(f.BgColor, "0000FF");
    // TColor keeps blue in its high byte, so the text 0000FF becomes 0xFF0000. All four drawing
    // surfaces must get the brush.
    for (const Canvas* c : {&f.Tela->bitmap().canvas(), &f.ScreenBmp->canvas(), &f.TelMod3.canvas(),
                            &Form10->Surface.canvas()})
        EXPECT_EQ(c->BrushColor, 0xFF0000);
    exec("cortxt=");
    EXPECT_EQ(f.TextColor, "C0B0A0");
    EXPECT_EQ(f.ScreenBmp->canvas().Font.Color, vcolour::fromText("C0B0A0"));
    EXPECT_EQ(Form10->Monitor->bitmap().canvas().Font.Color, vcolour::fromText("C0B0A0"));
}

TEST_F(SettingsWordsTest, AColourThatIsNotSixHexadecimalDigitsIsTheConversionError) {
    TForm1& f = *Form1;
    const struct {
        const char* mode;
        const char* line;
    } cases[] = {
        {"1", "corfnd= FFF"},      {"1", "cortxt= 1234567"}, {"1", "corfnd= FFFFFFx"},
        {"1", "cortxt= FF"},       {"3", "fonte= ,,0F0F0"}, {"3", "fonte= ,,00FF00F"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        f.Modelo = c.mode;
        // A bad colour kept from the last case could raise the error by itself, so both colours
        // are made valid again before the next line runs.
        f.TextColor = "C0B0A0";
        f.BgColor = "102030";
        f.Registers[3].clear();
        // In the page mode the colour is converted by the message.
        EXPECT_THROW(run({c.line, "msg= x", "reg= 3,depois"}), EConvertError);
        EXPECT_EQ(f.Registers[3], "");
    }
}

TEST_F(SettingsWordsTest, FontSizesOutsideTheirRangeTakeTheDefaultSize) {
    TForm1& f = *Form1;
    // 22369622 * 96 is 2147483712, just above the largest 32-bit int, so the range has to be
    // checked before the size is converted to pixels.
    const struct {
        const char* line;
        int size;
    } cases[] = {
        {"fntsize= 20", 20},       {"fntsize= 5000", 16},   {"fntsize= 22369622", 16}, {"fntsize= -4", 16},
        {"fntsize= 1000", 1000},   {"fonte= ,30000", 16},   {"fonte= ,2147483647", 16}, {"fonte= ,12", 12},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        f.FontSize = 7;
        exec(c.line);
        EXPECT_EQ(f.FontSize, c.size);
        EXPECT_NE(Form3->TraceLine.find(std::to_string(c.size)), std::string::npos);
        // The memo and the message area take the size in pixels at 96 dots per inch.
        if (std::string(c.line).rfind("fntsize", 0) == 0) {
            // Adding 36, half of 72, rounds to the nearest pixel: 20 gives 1956 / 72 = 27, where
            // 1920 / 72 would be cut to 26.
            EXPECT_EQ(f.MsgMd0->font().pixelSize(), (c.size * 96 + 36) / 72);
        }
    }
}

TEST_F(SettingsWordsTest, VariablesAndLinkParametersIntoRegisters) {
    TForm1& f = *Form1;
    f.Prm = "p";
    f.Prx = "x";
    f.Pry = "y";
    f.Modelo = "1";
    // The order matters, because "getvar" reads what earlier lines stored: "local= sala" must come
    // before "getvar 10,Posic". "retscp= perdido" is stored although no such script exists.
    const struct {
        const char* line;
        int reg;
        const char* value;
        std::string trace;
    } cases[] = {
        {"param= 5,prm", 5, "p", "5,prm"},
        {"param= 6,Prx", 6, "x", "6,Prx"},
        {"param= $ouro,pry", 2, "y", "2,pry"},
        {"param= 7,ptx", 7, "", W("7,ptx <--- parâmetro desconhecido")},
        {"param= 251,prm", 251, "", "251 <--- registrador fora de faixa"},
        {"local= sala", 10, "", "sala"},
        {"getvar 10,Posic", 10, "sala", "10,sala"},
        {"getvar= 11,Model", 11, "1", "11,1"},
        {"getvar 12,Nada", 12, "", W("12, <--- variável desconhecida")},
        {"getvar 13,Objeto", 13, "", W("13, <--- variável desconhecida")},
        {"retscp= perdido", 14, "", W("perdido <- não existe este script")},
        {"getvar 14,RetScp", 14, "perdido", "14,perdido"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        exec(c.line);
        if (c.reg <= 250) {
            EXPECT_EQ(f.Registers[static_cast<size_t>(c.reg)], c.value);
        }
        EXPECT_EQ(Form3->TraceLine.substr(Form3->TraceLine.find(' ', 6) + 1), c.trace);
    }
    // "../sala" isn't found although the adventure has a script "sala". The text is stored all the
    // same, as the two checks after the loop show.
    for (const char* w : {"local", "setpos=", "setloc=", "posic=", "setpos", "setloc", "posic", "retscp"}) {
        exec(std::string(w) + " ../sala");
        EXPECT_EQ(Form3->TraceLine.substr(Form3->TraceLine.find(' ', 6) + 1), W("../sala <- não existe este script")) << w;
    }
    EXPECT_EQ(f.Posic, "../sala");
    EXPECT_EQ(f.RetScp, "../sala");
}
