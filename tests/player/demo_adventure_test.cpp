// The shipped demo adventure "demo", played through as a player would: clicks
// on the screen's hot areas and typed commands, in display modes "1" and "2".
#include <QTest>

#include <algorithm>
#include <string>

#include "common/lines.h"
#include "common/settings_lines.h"
#include "common/text.h"
#include "interpreter/form3.h"
#include "platform/bitmap.h"
#include "player/form1.h"
#include "player/links.h"
#include "tests/support.h"

namespace {

class DemoAdventureTest : public ProgramTest {
protected:
    void SetUp() override {
        ProgramTest::SetUp();
        Form1->LoadAdventure("demo");
        Form3->TraceSink = [this](const std::string& t) { trace.push_back(t); };
        TForm1& f = *Form1;
        f.show();
        f.Abok0->show();
    }
    void start(const std::string& mode) {
        TForm1& f = *Form1;
        // As the author chooses it: the settings line, read when the adventure opens.
        const std::string ini = f.AdvDir + "demo.ini";
        Lines settings = vlines::load(ini);
        settings[SL::DisplayMode] = mode;
        vlines::save(ini, settings);
        f.LoadAdventure("demo");
        f.Abok0->show();
        f.RunScript(f.IniScp, -1);
    }
    // Types into the real command line, key by key, and presses Enter.
    void type(const QString& text) {
        QLineEdit* in = Form1->Input;
        in->clear();
        for (const QChar c : text) {
            if (c.unicode() < 128)
                QTest::keyClick(in, static_cast<char>(c.unicode()));
            else
                QTest::sendKeyEvent(QTest::Click, in, static_cast<Qt::Key>(c.toUpper().unicode()), QString(c),
                                    Qt::NoModifier);
        }
        QTest::keyClick(in, Qt::Key_Return);
    }
    // A click in the middle of the active screen area whose link is given.
    void clickArea(const std::string& link) {
        TForm1& f = *Form1;
        for (int s = 0; s < 20; ++s) {
            const TLink& l = f.Links[s];
            if (!l.Active || l.Link != link) continue;
            const QPoint at(l.X + l.Width / 2, l.Y + l.Height / 2);
            QMouseEvent move(QEvent::MouseMove, at, f.Tela->mapToGlobal(at), Qt::NoButton, Qt::NoButton,
                             Qt::NoModifier);
            QApplication::sendEvent(f.Tela, &move);
            QTest::mousePress(f.Tela, Qt::LeftButton, {}, at);
            QTest::mouseRelease(f.Tela, Qt::LeftButton, {}, at);
            return;
        }
        ADD_FAILURE() << "no active screen area links to " << link;
    }
    std::string message() const { return vtext::fromQ(Form1->Msg->text()); }
    // The page the last run presented.
    std::string page() const { return vtest::readFile(programDir() + "tmp.htm"); }
    std::string keyPlace() const {
        const Lines& o = Form1->Objects;
        const auto it = std::find(o.begin(), o.end(), "chave");
        return it != o.end() && o.end() - it > 3 ? *(it + 3) : std::string();
    }
    std::string saved(const std::string& ext) const {
        return vtest::readFile(Form1->AdvDir + "demo" + ext);
    }
    // The screen shows a picture at (left, top): one of its pixels where no link text lies.
    bool showsPicture(const std::string& file, int left = 0, int top = 0, int x = 400, int y = 20) const {
        Bitmap pic(1, 1);
        pic.loadFromFile(Form1->AdvDir + file);
        return Form1->ScreenBmp->canvas().pixel(left + x, top + y) == pic.canvas().pixel(x, y);
    }
    // The trapdoor's middle: closed and open rooms differ there.
    bool showsRoom(const std::string& file) const { return showsPicture(file, 0, 0, 360, 170); }
    // The trace lines that report a fault of the adventure, and the error reports.
    std::string faults() const {
        std::string r;
        for (const auto& t : trace)
            if (t.find("<--") != std::string::npos ||
                (t.find("<- ") != std::string::npos && t.find("<- saltou") == std::string::npos &&
                 t.find(W("<- não saltou")) == std::string::npos))
                r += t + "\n";
        for (const auto& e : errors) r += e + "\n";
        return r;
    }

    std::vector<std::string> trace;
};

}  // namespace

TEST_F(DemoAdventureTest, PlayedThroughInModeOneByClicksAndTypedCommands) {
    TForm1& f = *Form1;
    start("1");
    EXPECT_EQ(f.Posic, "jardim");
    EXPECT_TRUE(showsPicture("jardim.png"));
    EXPECT_NE(message().find("jardim"), std::string::npos) << message();
    EXPECT_EQ(keyPlace(), "sala");

    // The house door on the picture leads north.
    clickArea("sala");
    EXPECT_EQ(f.Posic, "sala");
    EXPECT_TRUE(showsRoom("sala.png"));
    // The key lies drawn on the table.
    EXPECT_TRUE(showsPicture("chave.png", 216, 96, 24, 12));
    EXPECT_NE(message().find(W("Sobre a mesa há uma chave")), std::string::npos) << message();

    // The trapdoor is locked without the key.
    type(QString::fromUtf8("abrir o alçapão"));
    EXPECT_NE(message().find(W("alçapão está trancado")), std::string::npos) << message();
    EXPECT_TRUE(f.ExitDown.empty());

    // The key's picture on the table is the linked object.
    clickArea("pegar");
    EXPECT_EQ(keyPlace(), "jog");
    EXPECT_NE(message().find(W("A chave está com você")), std::string::npos) << message();
    EXPECT_NE(saved(".obx").find("jog"), std::string::npos);

    type("ABRIR ALCAPAO");
    EXPECT_EQ(f.Registers[10], "aberto");
    EXPECT_EQ(f.ExitDown, "porao");
    EXPECT_NE(saved(".rgs").find("aberto"), std::string::npos);
    // The room's picture shows the trapdoor open.
    EXPECT_TRUE(showsRoom("sala2.png"));

    clickArea("porao");
    EXPECT_EQ(f.Posic, "porao");
    EXPECT_TRUE(showsPicture("porao.png"));
    EXPECT_NE(message().find(W("fim da demonstração")), std::string::npos);

    type("subir");
    EXPECT_EQ(f.Posic, "sala");
    type("sul");
    EXPECT_EQ(f.Posic, "jardim");
    // A word the vocabulary does not know keeps the place and answers in the message area.
    type("dancar");
    EXPECT_EQ(f.Posic, "jardim");
    EXPECT_EQ(message(), f.Settings[SL::UnknownAnswer]);
    EXPECT_EQ(faults(), "");
}

// The page of mode "2" has no command line: it is played by its links.
TEST_F(DemoAdventureTest, PlayedThroughInModeTwoByPageLinks) {
    TForm1& f = *Form1;
    start("2");
    EXPECT_EQ(f.Abok1->activePage(), "2");
    EXPECT_EQ(f.Posic, "jardim");
    EXPECT_NE(page().find("<img src=" + f.AdvURL + "jardim.png"), std::string::npos) << page();
    EXPECT_NE(page().find("href=Scp=sala>"), std::string::npos) << page();

    // A click on a page link is a navigation to "Scp=" and the script.
    const std::string base = "file://" + programDir();
    f.WebBNavigateComplete2(base + "Scp=sala");
    EXPECT_EQ(f.Posic, "sala");
    EXPECT_NE(page().find(W("Sobre a mesa há uma chave")), std::string::npos) << page();
    EXPECT_NE(page().find("href=Scp=pegar>Pegar"), std::string::npos) << page();
    EXPECT_NE(page().find("<img src=" + f.AdvURL + "chavep.png"), std::string::npos) << page();

    f.WebBNavigateComplete2(base + "Scp=abrir");
    EXPECT_NE(page().find(W("O alçapão está trancado")), std::string::npos) << page();
    f.WebBNavigateComplete2(base + "Scp=pegar");
    EXPECT_EQ(keyPlace(), "jog");
    EXPECT_NE(page().find(W("A chave está com você")), std::string::npos);
    f.WebBNavigateComplete2(base + "Scp=abrir");
    EXPECT_NE(page().find("href=Scp=porao>"), std::string::npos) << page();
    EXPECT_NE(page().find(f.AdvURL + "sala2.png"), std::string::npos) << page();
    f.WebBNavigateComplete2(base + "Scp=porao");
    EXPECT_EQ(f.Posic, "porao");
    EXPECT_NE(page().find(f.AdvURL + "porao.png"), std::string::npos);
    f.WebBNavigateComplete2(base + "Scp=sala");
    EXPECT_EQ(f.Posic, "sala");
    EXPECT_EQ(faults(), "");
}
