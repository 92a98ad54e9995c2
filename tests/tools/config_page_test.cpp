// The tools window's settings page: every control commits its settings line,
// changes the player window at once and saves as its row says; bad numbers
// fall back, bad colours are refused; the charts, toggles, the register total,
// the opening sound's test player, and the opening that fills the page.
#include <QTest>
#include <functional>
#include <map>

#include "common/colour.h"
#include "common/lines.h"
#include "common/numbers.h"
#include "common/settings_lines.h"
#include "common/text.h"
#include "platform/app.h"
#include "player/form1.h"
#include "tests/sound_files.h"
#include "tests/support.h"
#include "tools/config_rows.h"
#include "tools/form2.h"
#include "tools/menu2.h"

namespace {

std::string text(const QLabel* l) { return vtext::fromQ(l->text()); }
std::string text(const QLineEdit* e) { return vtext::fromQ(e->text()); }
// Reads the palette and not the painted pixels, so it tells which colour the widget was given even
// when it is not on screen.
TColor colourOf(const QWidget* w, QPalette::ColorRole role) {
    const QColor c = w->palette().color(role);
    return vcolour::rgb(c.red(), c.green(), c.blue());
}
std::string s(int v) { return std::to_string(v); }
// The unnamed flag carries no value; it just selects this overload, so a probe writes s(c, true)
// and gets "FF0000" for rgb(255, 0, 0), in the same form as a settings line.
std::string s(TColor c, bool) { return vcolour::toText(c); }

}  // namespace

class ConfigPage : public ProgramTest {
protected:
    // Puts a whole adventure on disk and then opens it as the author would. extraSettings goes
    // into the settings file here, so a derived fixture has to fill it in its constructor; filling
    // it in the test body would be too late.
    void SetUp() override {
        ProgramTest::SetUp();
        vtest::AdventureSpec a;
        a.name = "teste";
        a.registerCount = 5;
        a.registers = {"r0", "r1"};
        a.settings = extraSettings;
        vtest::writeAdventure(programDir(), a);
        // The probes read pixel (1,1), so four by four is large enough. The second copy serves the
        // exit button's case, which types "bt.bmp" while the file written here is "U-bt.bmp".
        Bitmap red(4, 4);
        red.fill(vcolour::rgb(255, 0, 0));
        red.saveToFile(adv() + "p.bmp");
        red.saveToFile(adv() + "U-bt.bmp");
        vtest::writeFile(adv() + "abre.wav", vtest::waveBytes(150));
        open("teste");
        // A fatal failure during SetUp keeps the test body from running, so no test works on a
        // page that did not open cleanly.
        ASSERT_TRUE(errors.empty()) << errors.front();
    }

    void open(const std::string& name) {
        // The adventure was written to disk a moment ago, so the list is refreshed before it is
        // searched.
        Menu2->RefreshGames();
        const auto found = Menu2->Games->findItems(vtext::toQ(name), Qt::MatchExactly);
        // Fatal because the next line takes found[0], which does not exist when the name is
        // missing.
        ASSERT_EQ(found.size(), 1);
        Menu2->Games->setCurrentItem(found[0]);
        Menu2->GamesDblClick();
    }

    std::string adv() const { return programDir() + "teste/"; }
    std::string ini() const { return adv() + "teste.ini"; }
    // Loads the file anew at each call, so it shows what was really written and not what the
    // player window holds in memory. The index counts from 0, and a line past the end reads as
    // empty: a missing line and an empty one look alike here.
    std::string saved(int line) const {
        const Lines l = vlines::load(ini());
        return line < static_cast<int>(l.size()) ? l[static_cast<size_t>(line)] : std::string();
    }
    // Types the text into the edit and presses Enter, as the author does.
    static void enter(QLineEdit* e, const std::string& t) {
        // setText replaces the content without any key event; the Return that follows is the one
        // key the control sees.
        e->setText(vtext::toQ(t));
        QTest::keyClick(e, Qt::Key_Return);
    }
    static std::string msg() { return text(Form2->Msg); }

    // Pairs of settings line index and text, empty unless a derived fixture fills them before
    // SetUp.
    std::vector<std::pair<int, std::string>> extraSettings;
};

// Each row of the page's own table is checked in four places: the line in memory, the status
// sentence, the file and the player window. The rows run one after the other on the same windows,
// so later probes see what earlier rows left behind.
TEST_F(ConfigPage, EveryEditCommitsItsLineAppliesItToThePlayerAndSavesAsItsRowSays) {
    TForm1& p = *Form1;
    struct Case {
        std::string typed, line;               // the text typed, the line afterwards
        // Called after Enter and captures by reference, so it reads the player as it is then. The
        // expected text, by contrast, is worked out while the map is built, before the first edit:
        // with a message top of 30, the VIStop case expects "50,80". It therefore counts on the
        // viewer's rows coming before the message rows that change that number.
        std::function<std::string()> probe;  // the player window's property
        std::string expected;
    };
    auto none = [] { return std::string(); };
    // Keyed by control name. The typed text and the line differ where a row normalises its input:
    // "0350" is stored as "350" and an empty volume as "500". A register total of 10 gives 11
    // entries, numbers 0 to 10.
    const std::map<std::string, Case> cases = {
        {"LGpan", {"700", "700", [&] { return s(p.Abok0->width()) + "," + s(p.Imp->width()); }, "700,700"}},
        {"HTpan", {"400", "400", [&] { return s(p.Abok0->height()) + "," + s(p.Imp->height()); }, "400,400"}},
        {"TELaber", {"outra.bmp", "outra.bmp", none, ""}},
        {"TELpan", {"p.bmp", "p.bmp", [&] { return s(p.Imp->bitmap().canvas().pixel(1, 1), true); }, "FF0000"}},
        {"CorGeFu", {"FF0000", "FF0000", [&] { return s(colourOf(&p, QPalette::Window), true); }, "FF0000"}},
        {"TXTcor", {"00FF00", "00FF00", none, ""}},
        {"FNDcor", {"00FF00", "00FF00", none, ""}},
        {"LNKcor", {"00FF00", "00FF00", none, ""}},
        {"VZKcor", {"00FF00", "00FF00", none, ""}},
        {"FNTdef", {"Courier New", "Courier New", [&] { return p.Tela->bitmap().canvas().Font.Name + "," + p.TelCmd->bitmap().canvas().Font.Name; },
                    "Courier New,Courier New"}},
        {"SZEdef", {"20", "20", [&] { return s(p.Tela->bitmap().canvas().Font.Size) + "," + s(p.Msg->font().pixelSize()); },
                    "20," + s(vnum::fontPixels(20))}},
        {"VIStop", {"50", "50", [&] { return s(p.Abok1->y()) + "," + s(p.Msg->y()); },
                    "50," + s(50 + std::stoi(p.Setting(SL::MsgTop)))}},
        {"VISlft", {"40", "40", [&] { return s(p.Abok1->x()) + "," + s(p.Msg->x()); },
                    "40," + s(40 + std::stoi(p.Setting(SL::MsgLeft)))}},
        {"VISwid", {"500", "500", [&] { return s(p.Abok1->width()) + "," + s(p.MsgMd0->width()); }, "500,500"}},
        {"VIShgt", {"300", "300", [&] { return s(p.Abok1->height()) + "," + s(p.MsgMd0->height()); }, "300,300"}},
        {"M1TELwid", {"500", "500", [&] { return s(p.Tela->width()) + "," + s(p.PanTel->width()); }, "500,500"}},
        {"M1TELhgt", {"250", "250", [&] { return s(p.Tela->height()) + "," + s(p.PanTel->height()); }, "250,250"}},
        {"TelFnd", {"p.bmp", "p.bmp", [&] { return s(p.Tela->bitmap().canvas().pixel(1, 1), true); }, "FF0000"}},
        // Relative to the viewer (line 88 empty), wherever the viewer is now.
        {"M1MSGtop", {"10", "10", [&] { return s(p.Msg->y() - std::stoi(p.Setting(SL::VisorTop))); }, "10"}},
        {"M1MSGlft", {"7", "7", [&] { return s(p.Msg->x() - std::stoi(p.Setting(SL::VisorLeft))); }, "7"}},
        {"M1MSGwid", {"300", "300", [&] { return s(p.Msg->width()); }, "300"}},
        {"M1MSGhgt", {"50", "50", [&] { return s(p.Msg->height()); }, "50"}},
        {"Edit1", {"Courier New", "Courier New", [&] { return vtext::fromQ(p.Msg->font().family()); }, "Courier New"}},
        {"Edit2", {"20", "20", [&] { return s(p.Msg->font().pixelSize()); }, s(vnum::fontPixels(20))}},
        {"Edit3", {"FF0000", "FF0000", [&] { return s(colourOf(p.Msg, QPalette::WindowText), true); }, "FF0000"}},
        {"Edit4", {"00FF00", "00FF00", [&] { return s(colourOf(p.Msg, QPalette::Window), true); }, "00FF00"}},
        {"INPTtop", {"300", "300", [&] { return s(p.Input->y()); }, "300"}},
        {"INPTlft", {"20", "20", [&] { return s(p.Input->x()); }, "20"}},
        {"INPTwid", {"400", "400", [&] { return s(p.Input->width()); }, "400"}},
        {"INPThgt", {"28", "28", [&] { return s(p.Input->height()); }, "28"}},
        {"INPTfnt", {"Courier New", "Courier New", [&] { return vtext::fromQ(p.Input->font().family()); }, "Courier New"}},
        {"INPTsze", {"20", "20", [&] { return s(p.Input->font().pixelSize()); }, s(vnum::fontPixels(20))}},
        {"INPTcrt", {"FF0000", "FF0000", [&] { return s(colourOf(p.Input, QPalette::Text), true); }, "FF0000"}},
        {"INPTfnd", {"0000FF", "0000FF", [&] { return s(colourOf(p.Input, QPalette::Base), true); }, "0000FF"}},
        {"FNCtop", {"60", "60", [&] { return s(p.Abok2->y()); }, "60"}},
        {"FNClft", {"600", "600", [&] { return s(p.Abok2->x()); }, "600"}},
        {"FNCwid", {"200", "200", [&] { return s(p.Abok2->width()) + "," + s(p.TelCmd->width()); }, "200,200"}},
        {"FNChgt", {"250", "250", [&] { return s(p.Abok2->height()) + "," + s(p.TelCmd->height()); }, "250,250"}},
        {"FNCcor", {"0000FF", "0000FF", [&] { return s(p.TelCmd->bitmap().canvas().pixel(0, 0), true) + "," + s(p.PanelBmp->canvas().pixel(0, 0), true); },
                    "0000FF,0000FF"}},
        {"FncFnd", {"p.bmp", "p.bmp", [&] { return s(p.TelCmd->bitmap().canvas().pixel(1, 1), true); }, "FF0000"}},
        {"BTFIMimg", {"bt.bmp", "bt.bmp", [&] { return p.btFimHint + "," + s(p.btFim->bitmap().canvas().pixel(1, 1), true); }, "bt.bmp,FF0000"}},
        {"BTFIMlab", {"Sair", "Sair", [&] { return text(p.lbFim); }, "Sair"}},
        {"BTFIMtop", {"0350", "350", [&] { return s(p.btFim->y()) + "," + s(p.lbFim->y()); }, "350,353"}},
        {"BTFIMlft", {"700", "700", [&] { return s(p.btFim->x()) + "," + s(p.lbFim->x() - p.btFim->width()); }, "700,705"}},
        {"BTFIMfnt", {"Courier New", "Courier New", [&] { return vtext::fromQ(p.lbFim->font().family()); }, "Courier New"}},
        {"BTFIMsze", {"20", "20", [&] { return s(p.lbFim->font().pixelSize()); }, s(vnum::fontPixels(20))}},
        {"BTFIMcrt", {"0000FF", "0000FF", [&] { return s(colourOf(p.lbFim, QPalette::WindowText), true); }, "0000FF"}},
        {"SomIni", {"abre.wav", "abre.wav", none, ""}},
        {"VolIni", {"", "500", [&] { return text(Form2->VolIni); }, "500"}},
        {"edTtReg", {"10", "10", [&] { return s(p.RegisterCount) + "," + s(static_cast<int>(p.Registers.size())) + "," +
                                               s(static_cast<int>(p.RegisterNames.size())) + "," + p.Registers[0]; },
                     "10,11,11,"}},
    };
    // Loops over the rows and not over the cases, so a row added to the page without a case here
    // fails. A case whose control has no row would go unnoticed.
    for (const vconfig::EditRow& r : vconfig::editRows()) {
        SCOPED_TRACE(r.control);
        const auto c = cases.find(r.control);
        if (c == cases.end()) {
            // Not fatal, so the remaining rows are still checked.
            ADD_FAILURE() << "no case for this control";
            continue;
        }
        // Taken before Enter, because a row that does not save must leave exactly this text in the
        // file.
        const std::string before = saved(r.line);
        // A marker: a row without a sentence has to clear it, and a sentence left by the row
        // before cannot pass for this one's.
        Form2->Msg->setText(QStringLiteral("x"));
        enter(Form2->*r.edit, c->second.typed);
        EXPECT_TRUE(errors.empty()) << (errors.empty() ? "" : errors.front());
        // Otherwise one row's error would be reported again for every row after it.
        errors.clear();
        EXPECT_EQ(p.Setting(r.line), c->second.line);
        EXPECT_EQ(msg(), W(r.message));
        EXPECT_EQ(saved(r.line), r.saves ? c->second.line : before);
        EXPECT_EQ(c->second.probe(), c->second.expected);
        // Rows without a swatch hold a null member pointer, which must not be applied to the form.
        if (r.swatch) {
            EXPECT_EQ(vcolour::toText(vconfig::swatchColour(Form2->*r.swatch)), c->second.line);
        }
    }
}

// A refused number does not cancel the commit: the old number is put through instead, with its
// status sentence. Text that converts after trimming is accepted, so " 0480" gives "480".
TEST_F(ConfigPage, ANumberThatDoesNotConvertOrLiesOutsideItsRangeKeepsTheOldNumber) {
    TForm1& p = *Form1;
    struct Case {
        // A pointer to member, so the table names controls without an object; Form2->*c.edit picks
        // the real one.
        QLineEdit* TForm2::*edit;
        int line;
        const char* typed;
        std::string line_after;
    };
    // Read before anything is typed, since the cases and the checks after the loop all compare
    // with it.
    const std::string width = p.Setting(SL::PanelWidth);
    const Case cases[] = {
        {&TForm2::LGpan, SL::PanelWidth, "abc", width},
        {&TForm2::LGpan, SL::PanelWidth, "-5", width},             // no negative side
        {&TForm2::VISwid, SL::VisorWidth, " 0480", "480"},
        {&TForm2::M1TELwid, SL::ScreenWidth, "20000", p.Setting(SL::ScreenWidth)},  // past the largest side
        {&TForm2::Edit2, SL::MsgFontSize, "1001", p.Setting(SL::MsgFontSize)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        enter(Form2->*c.edit, c.typed);
        EXPECT_EQ(p.Setting(c.line), c.line_after);
        EXPECT_EQ(saved(c.line), c.line_after);
        EXPECT_EQ(text(Form2->*c.edit), c.typed);  // the edit keeps what was typed
        EXPECT_FALSE(msg().empty());
    }
    // The first two cases were typed into this width's edit, so the window itself must still have
    // the old size.
    EXPECT_EQ(p.Abok0->width(), std::stoi(width));
    EXPECT_TRUE(errors.empty());

    // The old line no number either: the conversion error, and nothing changes.
    p.SetSetting(SL::PanelWidth, "xx");
    Form2->Msg->setText(QStringLiteral("x"));
    // Neither the typed text nor the line it falls back to converts. The error quotes 'xx' and not
    // 'abc', which shows that the fallback was tried last.
    enter(Form2->LGpan, "abc");
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find("'xx'"), std::string::npos) << errors[0];
    EXPECT_EQ(p.Setting(SL::PanelWidth), "xx");
    // SetSetting changed the line in memory alone, and the failed commit must not carry "xx" into
    // the file.
    EXPECT_EQ(saved(SL::PanelWidth), width);
    // The marker is gone but no sentence took its place: the status line is cleared even though
    // the commit fails.
    EXPECT_EQ(msg(), "");
}

// Unlike a number, a bad colour has no fallback: line, file and swatch must all stay as they were,
// and the status line ends up empty.
TEST_F(ConfigPage, AColourThatDoesNotConvertIsRefusedWithTheConversionError) {
    TForm1& p = *Form1;
    for (const vconfig::EditRow& r : vconfig::editRows()) {
        if (r.kind != vconfig::Kind::Colour && r.kind != vconfig::Kind::ColourOrGrey &&
            r.kind != vconfig::Kind::ColourOrLine)
            continue;
        // "GG0000" has the right length but G is no hexadecimal digit; the empty text has nothing
        // to convert.
        for (const char* typed : {"GG0000", ""}) {
            // An empty text means grey for the general colour and the line's own text for the functions colour.
            if (*typed == 0 && r.kind != vconfig::Kind::Colour) continue;
            SCOPED_TRACE(std::string(r.control) + " '" + typed + "'");
            // Line, file and swatch are recorded for each attempt, since any of the three could
            // change without the others.
            const std::string line = p.Setting(r.line), file = saved(r.line);
            const TColor swatch = vconfig::swatchColour(Form2->*r.swatch);
            Form2->Msg->setText(QStringLiteral("x"));
            errors.clear();
            enter(Form2->*r.edit, typed);
            // Fatal because errors[0] is read next. The list was cleared just before Enter, so the
            // count belongs to this attempt.
            ASSERT_EQ(errors.size(), 1u);
            EXPECT_NE(errors[0].find("is not a valid integer value"), std::string::npos) << errors[0];
            EXPECT_EQ(p.Setting(r.line), line);
            EXPECT_EQ(saved(r.line), file);
            EXPECT_EQ(vconfig::swatchColour(Form2->*r.swatch), swatch);
            EXPECT_EQ(msg(), "");
        }
    }
    // The last refusal left its error in the list; without this the closing check would fail for a
    // text that is accepted.
    errors.clear();

    // The empty general colour is grey; the empty functions colour takes the line again.
    enter(Form2->CorGeFu, "");
    EXPECT_EQ(p.Setting(SL::MainBgColor), "");
    EXPECT_EQ(colourOf(&p, QPalette::Window), vconfig::kGrey);
    EXPECT_EQ(vconfig::swatchColour(Form2->CorGeFuSh), vconfig::kGrey);
    EXPECT_EQ(saved(SL::MainBgColor), "");
    // Painted black first, so that finding the line's colour afterwards proves the area was
    // repainted and not merely left alone.
    p.TelCmd->bitmap().fill(clBlack);
    enter(Form2->FNCcor, "");
    EXPECT_EQ(text(Form2->FNCcor), p.Setting(SL::FuncColor));
    EXPECT_EQ(p.TelCmd->bitmap().canvas().pixel(0, 0), vcolour::fromText(p.Setting(SL::FuncColor)));
    EXPECT_TRUE(errors.empty());
}

// setText leaves the caret at the end, so the 3 lands after "12". The edit then reads "123" while
// the setting keeps its old width, because typing alone commits nothing.
TEST_F(ConfigPage, AKeyOtherThanEnterOnlyClearsTheStatusLine) {
    const std::string width = Form1->Setting(SL::PanelWidth);
    Form2->Msg->setText(QStringLiteral("x"));
    Form2->LGpan->setText(QStringLiteral("12"));
    QTest::keyClick(Form2->LGpan, Qt::Key_3);
    EXPECT_EQ(msg(), "");
    EXPECT_EQ(text(Form2->LGpan), "123");
    EXPECT_EQ(Form1->Setting(SL::PanelWidth), width);
}

// The expected colour comes from chartColour for the same point as the click, so this checks the
// path from the click to line, edit, swatch and file, not which colours the chart shows.
TEST_F(ConfigPage, AChartClickPutsTheColourOfThePointClicked) {
    TForm1& p = *Form1;
    for (const vconfig::ChartRow& r : vconfig::chartRows()) {
        SCOPED_TRACE(r.control);
        const std::string before = saved(r.line);
        const TColor c = vconfig::chartColour(30, 12);
        QTest::mouseClick(Form2->*r.chart, Qt::LeftButton, {}, QPoint(30, 12));
        EXPECT_EQ(p.Setting(r.line), vcolour::toText(c));
        EXPECT_EQ(text(Form2->*r.edit), vcolour::toText(c));
        EXPECT_EQ(vconfig::swatchColour(Form2->*r.swatch), c);
        EXPECT_EQ(msg(), W(r.message));
        // A chart row that does not save leaves the file's line as it was until some other control
        // saves.
        EXPECT_EQ(saved(r.line), r.saves ? vcolour::toText(c) : before);
    }
    // The default background recolours the samples and the screen notebook.
    QTest::mouseClick(Form2->Image3, Qt::LeftButton, {}, QPoint(3, 0));
    const TColor c = vconfig::chartColour(3, 0);
    for (QLabel* ex : {Form2->Ex1, Form2->Ex2, Form2->Ex3}) EXPECT_EQ(colourOf(ex, QPalette::Window), c);
    EXPECT_EQ(colourOf(p.Abok1, QPalette::Window), c);
    // The message area's colours follow at once but wait for the next save.
    QTest::mouseClick(Form2->Image10, Qt::LeftButton, {}, QPoint(40, 17));
    EXPECT_EQ(colourOf(p.Msg, QPalette::WindowText), vconfig::chartColour(40, 17));
    // Memory and file must differ at this stage, or the check after the next save would prove
    // nothing.
    EXPECT_NE(saved(SL::MsgTextColor), p.Setting(SL::MsgTextColor));
    // Committing an unrelated edit writes the pending colour too: a save carries the other changed
    // lines along with its own.
    enter(Form2->Edit1, "Arial");
    EXPECT_EQ(saved(SL::MsgTextColor), p.Setting(SL::MsgTextColor));
    EXPECT_TRUE(errors.empty());
}

// In a style line the position names the attribute and the case its state: bold, italic,
// underline, with a capital for on. Clicking the first letter turns "biu" into "Biu" and back
// again.
TEST_F(ConfigPage, TogglesSwitchTheirFlagOrStyleLetter) {
    TForm1& p = *Form1;
    p.SetSetting(SL::DefaultStyle, "biu");
    QTest::mouseClick(Form2->Biu1, Qt::LeftButton);
    EXPECT_EQ(p.Setting(SL::DefaultStyle), "Biu");
    EXPECT_EQ(text(Form2->Biu1), "B");
    EXPECT_TRUE(p.FontBold);
    EXPECT_TRUE(Form2->Ex2->font().bold());
    EXPECT_EQ(saved(SL::DefaultStyle), "Biu");
    EXPECT_EQ(msg(), W("Atributo BOLD da fonte default alterado."));
    QTest::mouseClick(Form2->Biu1, Qt::LeftButton);
    EXPECT_EQ(p.Setting(SL::DefaultStyle), "biu");
    EXPECT_FALSE(p.FontBold);

    // A short line is read as off where it has no letter.
    p.SetSetting(SL::MsgStyle, "");
    // The empty line gains all three letters, "biU": the two that were missing are filled in as
    // off.
    QTest::mouseClick(Form2->Biu3a, Qt::LeftButton);
    EXPECT_EQ(p.Setting(SL::MsgStyle), "biU");
    EXPECT_TRUE(p.Msg->font().underline());

    p.SetSetting(SL::MsgShown, "*");
    QTest::mouseClick(Form2->M1MSGvis, Qt::LeftButton);
    EXPECT_EQ(p.Setting(SL::MsgShown), "");
    EXPECT_EQ(text(Form2->M1MSGvis), W("não"));
    // isHidden looks at the widget's own state, while isVisible would also need every parent
    // window to be on screen.
    EXPECT_TRUE(p.Msg->isHidden());
    EXPECT_EQ(msg(), W("Área de mensagens desativada."));
    QTest::mouseClick(Form2->M1MSGvis, Qt::LeftButton);
    EXPECT_EQ(p.Setting(SL::MsgShown), "*");
    EXPECT_EQ(text(Form2->M1MSGvis), "sim");
    EXPECT_FALSE(p.Msg->isHidden());
    EXPECT_EQ(saved(SL::MsgShown), "*");

    // The line stores opacity but the label answers for transparency, so the two run opposite
    // ways: "*" goes with "não" and an empty line with "sim".
    p.SetSetting(SL::PanelOpaque, "*");
    QTest::mouseClick(Form2->lbTrans, Qt::LeftButton);
    EXPECT_EQ(p.Setting(SL::PanelOpaque), "");
    EXPECT_EQ(text(Form2->lbTrans), "sim");
    EXPECT_EQ(msg(), W("Painel com transparência."));
    EXPECT_TRUE(Form2->Area0->bitmap().Transparent);
    EXPECT_TRUE(errors.empty());
}

TEST_F(ConfigPage, TheGeneralColourSwatchComparesWithGreyWithoutChangingTheLine) {
    TForm1& p = *Form1;
    // A colour other than grey is needed first, or the switch to grey could not be seen.
    enter(Form2->CorGeFu, "FF0000");
    const std::string file = saved(SL::MainBgColor);
    // A single press is enough to switch the window, without a release. The second press can bring
    // red back because the line still holds "FF0000".
    QTest::mousePress(Form2->CorGeFuSh, Qt::LeftButton);
    EXPECT_EQ(colourOf(&p, QPalette::Window), vconfig::kGrey);
    QTest::mousePress(Form2->CorGeFuSh, Qt::LeftButton);
    EXPECT_EQ(colourOf(&p, QPalette::Window), vcolour::rgb(255, 0, 0));
    EXPECT_EQ(p.Setting(SL::MainBgColor), "FF0000");
    EXPECT_EQ(saved(SL::MainBgColor), file);
}

// The total decides the size of the register list, so a mistyped number must not cost the author
// the values it holds.
TEST_F(ConfigPage, ARegisterTotalOutsideItsRangeOrUnchangedEmptiesNothing) {
    TForm1& p = *Form1;
    // A copy, taken so that the values themselves can be compared and not just their number.
    const Lines regs = p.Registers;
    const std::string file = vtest::readFile(ini());
    // In turn: no number, one past the largest total, below zero, and the total already set. The
    // last one is valid, yet it must not empty the registers either.
    for (const char* typed : {"xyz", "100001", "-1", "5"}) {
        SCOPED_TRACE(typed);
        Form2->Msg->clear();
        enter(Form2->edTtReg, typed);
        EXPECT_EQ(p.RegisterCount, 5);
        EXPECT_EQ(p.Registers, regs);
        EXPECT_EQ(p.Setting(SL::RegisterCount), "5");
        // The edit goes back to the total in force, whereas the page's other number edits keep
        // what was typed.
        EXPECT_EQ(text(Form2->edTtReg), "5");
        EXPECT_EQ(vtest::readFile(ini()), file);
        EXPECT_EQ(msg(), "");
    }
    // The largest total accepted. The list has one entry more, since the numbers run from 0 to
    // 100000.
    enter(Form2->edTtReg, "100000");
    EXPECT_EQ(p.RegisterCount, 100000);
    EXPECT_EQ(p.Registers.size(), 100001u);
    EXPECT_EQ(saved(SL::RegisterCount), "100000");
}

TEST_F(ConfigPage, TheOpeningSoundTestPlaysThroughTheSoundLayerAndStops) {
    TForm1& p = *Form1;
    // A sound that is not in the adventure folder: nothing happens.
    p.SetSetting(SL::OpeningSound, "falta.wav");
    QTest::mouseClick(Form2->Label43, Qt::LeftButton);
    EXPECT_EQ(text(Form2->Label43), "[ testar ]");

    p.SetSetting(SL::OpeningSound, "abre.wav");
    // The volume line does not convert, so the player has to start at 500.
    p.SetSetting(SL::OpeningSoundVolume, "x");
    QTest::mouseClick(Form2->Label43, Qt::LeftButton);
    // Fatal, as the checks below mean nothing unless the sound has started.
    ASSERT_EQ(text(Form2->Label43), "[ parar ]");
    EXPECT_TRUE(Form2->Deck1x.playing());
    EXPECT_EQ(Form2->Deck1x.volume(), 500);
    EXPECT_NEAR(Form2->Deck1x.length(), 150, 5);
    EXPECT_FALSE(Form2->G3->isHidden());
    EXPECT_TRUE(Form2->Sonex.enabled());
    // At its end it returns to idle by itself.
    for (int i = 0; i < 300 && text(Form2->Label43) != "[ testar ]"; ++i) vapp::waitEvents(10);
    EXPECT_EQ(text(Form2->Label43), "[ testar ]");
    EXPECT_TRUE(Form2->G3->isHidden());
    EXPECT_FALSE(Form2->Sonex.enabled());

    // Looping: it plays again from the start; a click stops it.
    Form2->SomLop->setChecked(true);
    QTest::mouseClick(Form2->Label43, Qt::LeftButton);
    // Forty rounds of 10 against a sound of 150: without the loop the label would have gone back
    // to idle well before this ends.
    for (int i = 0; i < 40; ++i) vapp::waitEvents(10);  // past its end
    EXPECT_EQ(text(Form2->Label43), "[ parar ]");
    EXPECT_TRUE(Form2->Deck1x.playing());
    QTest::mouseClick(Form2->Label43, Qt::LeftButton);
    EXPECT_EQ(text(Form2->Label43), "[ testar ]");
    EXPECT_FALSE(Form2->Deck1x.playing());
    EXPECT_TRUE(Form2->G3->isHidden());
    EXPECT_TRUE(errors.empty());
}

// Opens the adventure with chosen settings. They are set in the constructor because the fixture is
// built before SetUp writes the file.
class ConfigPageOpening : public ConfigPage {
protected:
    ConfigPageOpening() {
        // The two style lines are exact opposites, so a page that mixed up the default font's
        // letters with the message area's would show.
        extraSettings = {{SL::PanelOpaque, "*"}, {SL::DefaultStyle, "BiU"}, {SL::FuncColor, ""},
                         {SL::MsgStyle, "bIu"},  {SL::OpeningSoundLoop, "*"}, {SL::SoundsOff, "*"},
                         {SL::TextColor, "0000FF"}, {SL::PanelWidth, "880"}, {SL::InputShown, ""}};
    }
};

TEST_F(ConfigPageOpening, OpeningFillsThePageAndTheSettingsShortcutReachesIt) {
    EXPECT_EQ(text(Form2->LGpan), "880");
    EXPECT_EQ(text(Form2->lbTrans), W("não"));
    EXPECT_FALSE(Form2->Area0->bitmap().Transparent);
    // Each label shows one letter, so joining the three gives back the line.
    EXPECT_EQ(text(Form2->Biu1) + text(Form2->Biu2) + text(Form2->Biu3), "BiU");
    EXPECT_EQ(text(Form2->Biu1a) + text(Form2->Biu2a) + text(Form2->Biu3a), "bIu");
    EXPECT_TRUE(Form2->Ex1->font().bold() && Form2->Ex1->font().underline());
    EXPECT_FALSE(Form2->Ex2->font().underline());
    EXPECT_EQ(colourOf(Form2->Ex1, QPalette::WindowText), vcolour::rgb(0, 0, 255));
    EXPECT_EQ(vconfig::swatchColour(Form2->TXTshp), vcolour::rgb(0, 0, 255));
    // The line is empty, and the edit shows the grey that stands in for it.
    EXPECT_EQ(text(Form2->FNCcor), "808080");
    EXPECT_EQ(text(Form2->INPTvis), W("não"));
    EXPECT_EQ(text(Form2->edTtReg), "5");
    EXPECT_TRUE(Form2->SomLop->isChecked());
    EXPECT_EQ(text(Form2->FncFnd), "");

    QTest::mouseClick(Menu2->Short10, Qt::LeftButton);
    EXPECT_EQ(Form2->Abook->activePage(), "Config");
    EXPECT_TRUE(Form2->isVisible());
    EXPECT_FALSE(Form2->ckSom->isChecked());  // line 82 "*": no key sounds
    // The line is changed behind the page's back; opening the page again must bring the box in
    // step with it.
    Form1->SetSetting(SL::SoundsOff, "");
    QTest::mouseClick(Menu2->Label14, Qt::LeftButton);
    EXPECT_TRUE(Form2->ckSom->isChecked());
    // Unchecking writes "*" and saves, without a sentence.
    Form2->Msg->clear();
    // click() acts as the user does and emits clicked, which setChecked would not.
    Form2->ckSom->click();
    EXPECT_EQ(saved(SL::SoundsOff), "*");
    EXPECT_EQ(msg(), "");
    EXPECT_TRUE(errors.empty());
}

// Compares the real geometry of the page's direct children, so a control that is moved or given a
// longer caption fails here. Hidden controls are included, since visibility is not asked.
TEST_F(ConfigPage, ThePageIsLaidOutWithNothingClippedOrOverlapping) {
    EXPECT_EQ(Form2->Sbox2->height(), 438);
    EXPECT_GE(Form2->Panel1->height(), 720);
    // QRect's right() is x + width - 1, the last column inside the rectangle.
    EXPECT_LE(Form2->Sbox2->geometry().right(), Form2->Abook->width());
    // The view shows the whole width of the sections.
    Form2->show();
    Form2->Abook->setActivePage("Config");
    EXPECT_GE(Form2->Sbox2->viewport()->width(), Form2->Panel1->width());
    std::vector<QWidget*> controls;
    for (QObject* o : Form2->Panel1->children())
        if (auto* w = qobject_cast<QWidget*>(o)) controls.push_back(w);
    for (QWidget* w : controls) {
        // A control without a text property gives an empty string here, so the trace works for
        // every kind of widget.
        SCOPED_TRACE(w->objectName().toStdString() + " " + vtext::fromQ(w->property("text").toString()));
        EXPECT_TRUE(Form2->Panel1->rect().contains(w->geometry())) << w->x() << "," << w->y();
        // A wrapped label spreads its text over several lines, so the width of the text on one
        // line says nothing about clipping.
        if (auto* l = qobject_cast<QLabel*>(w); l && !l->wordWrap()) {
            EXPECT_LE(l->fontMetrics().horizontalAdvance(l->text()), l->width() + 1);
        }
        for (QWidget* other : controls) {
            if (other != w) {
                // Rectangles that merely touch do not intersect: columns 0 to 9 beside columns 10
                // to 19 pass, while one shared pixel fails. Each pair is met twice, so an overlap
                // is reported from both sides.
                EXPECT_FALSE(w->geometry().intersects(other->geometry())) << other->objectName().toStdString();
            }
        }
    }
}
