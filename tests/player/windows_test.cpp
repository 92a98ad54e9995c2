// What a new user meets: the tool windows stay above the main window and come
// to the front, keys anywhere in the main window reach its key handlers, the
// controls of windows not built yet open nothing, the tools window stays on
// the screen, and the last steps of a run (legend, Monitor, page of mode "3").
#include <QGuiApplication>
#include <QScreen>
#include <QTest>
#include <QWindow>

#include "common/settings_lines.h"
#include "graphic/form17.h"
#include "interpreter/form3.h"
#include "interpreter/form4.h"
#include "platform/app.h"
#include "platform/keys.h"
#include "platform/sound.h"
#include "player/avisos.h"
#include "player/form1.h"
#include "player/form10.h"
#include "player/form14.h"
#include "player/form15.h"
#include "player/form16.h"
#include "player/form1f.h"
#include "tests/support.h"
#include "tools/form19.h"
#include "tools/form2.h"
#include "tools/form2z.h"
#include "tools/form5.h"
#include "tools/form8.h"
#include "tools/form9.h"
#include "tools/menu2.h"
#include "tools/tool_titlebar.h"

namespace {

constexpr TColor kRed = 0x0000FF;

// Counts the raises a widget receives.
class RaiseCounter : public QObject {
public:
    int raises = 0;
    bool eventFilter(QObject*, QEvent* e) override {
        if (e->type() == QEvent::ZOrderChange) ++raises;
        return false;
    }
};

class WindowsTest : public ProgramTest {
protected:
    void open(const std::string& mode = "1") {
        advSpec.settings = {{SL::OpeningPicture, ""}, {SL::PanelPicture, ""}, {SL::DisplayMode, mode}};
        vtest::writeAdventure(programDir(), advSpec);
        vapp::guarded([this] { Form1->LoadAdventure(advSpec.name); });
        errors.clear();
        Form1->show();
        Form1->Abok0->show();
    }
    static QRect screenArea() { return QGuiApplication::primaryScreen()->availableGeometry(); }
    vtest::AdventureSpec advSpec;
};

}  // namespace

TEST_F(WindowsTest, EveryOtherWindowIsAToolWindowOwnedByTheMainWindow) {
    Form* const owned[] = {Form2, Menu2, Form19, Form14, Form15, Form16, Form3, Form10,
                           Form17, Form1F, Form5, Form8, Form9, Form4, Form2z, Avisos};
    for (Form* w : owned) {
        ASSERT_NE(w, nullptr);
        SCOPED_TRACE(w->objectName().toStdString());
        EXPECT_EQ(w->parentWidget(), Form1);
        EXPECT_TRUE(w->isWindow());
        EXPECT_EQ(w->windowType(), Qt::Tool);
    }
    EXPECT_EQ(Form1->parentWidget(), nullptr);
    // On the window system the owner is the tool window's transient parent.
    Form1->show();
    Form2->show();
    ASSERT_NE(Form2->windowHandle(), nullptr);
    EXPECT_EQ(Form2->windowHandle()->transientParent(), Form1->windowHandle());
    // The launcher is shown by its own create step, before the tools window.
    ASSERT_NE(Menu2->windowHandle(), nullptr);
    EXPECT_EQ(Menu2->windowHandle()->transientParent(), Form1->windowHandle());
    // The main window's own strip is no part of the tool windows' tree.
    EXPECT_EQ(Form2->window(), Form2);
}

TEST_F(WindowsTest, RaisingTheMainWindowRaisesTheVisibleToolWindowsAfterIt) {
    advSpec.scripts = {{"sala", "a1\r\n"}};
    open();
    RaiseCounter shown, hidden;
    Form2->show();
    Menu2->hide();
    Form2->installEventFilter(&shown);
    Menu2->installEventFilter(&hidden);
    // "executar" and every fresh run bring the main window to the front.
    Form1->RunScript("sala", -1);
    EXPECT_GE(shown.raises, 1);
    EXPECT_EQ(hidden.raises, 0);
    Form2->removeEventFilter(&shown);
    Menu2->removeEventFilter(&hidden);
}

TEST_F(WindowsTest, F2AndTheResetBringTheToolsWindowToTheFront) {
    open();
    RaiseCounter tools;
    Form2->installEventFilter(&tools);
    Form2->hide();
    QTest::keyClick(Form1->MsgMd0, Qt::Key_F2);
    EXPECT_TRUE(Form2->isVisible());
    EXPECT_GE(tools.raises, 1);
    QTest::keyClick(Form1->Tela, Qt::Key_F2);  // once, though the key travels to the screen's parents
    EXPECT_FALSE(Form2->isVisible());

    tools.raises = 0;
    Menu2->ShowPage("Principal", "Ferramentas:");
    QTest::mouseClick(Menu2->Image9, Qt::LeftButton, {}, QPoint(5, 5));
    EXPECT_TRUE(Form2->isVisible());
    EXPECT_GE(tools.raises, 1);
    Form2->removeEventFilter(&tools);
}

TEST_F(WindowsTest, KeysAnywhereInTheMainWindowReachItsKeyHandlersFirst) {
    open();
    Form2->show();
    QWidget* const targets[] = {Form1, Form1->MsgMd0, Form1->Tela, Form1->Abok0, Form1->Imp, Form1->Input};
    for (QWidget* w : targets) {
        SCOPED_TRACE(w->objectName().toStdString());
        QTest::keyPress(w, Qt::Key_A);
        EXPECT_EQ(Form1->LastKey, 65);
        EXPECT_TRUE(Form1->IsKeyDown(65));
        QTest::keyRelease(w, Qt::Key_A);
        EXPECT_EQ(Form1->LastKey, 0);
        EXPECT_FALSE(Form1->IsKeyDown(65));
    }
    // The tools window's keys are its own: F2 there hides it once (the main
    // window's F2 would show it again), and no key is left held.
    QTest::keyClick(Form2->Fonte, Qt::Key_F2);
    EXPECT_FALSE(Form2->isVisible());
    EXPECT_EQ(Form1->LastKey, 0);
}

TEST(ToolsWindowPlace, AWidenedWindowIsMovedBackOnTheScreenWhenItFits) {
    const struct {
        int left, width, expected;
    } cases[] = {
        {400, 1173, 107},  // past the right edge: moved back
        {50, 1173, 50},    // on the screen: stays
        {-20, 828, -20},   // only the right edge is kept
        {300, 1400, 300},  // wider than the screen: left where it is
    };
    for (const auto& c : cases) EXPECT_EQ(ToolsLeftOnScreen(c.left, c.width, QRect(0, 0, 1280, 1024)), c.expected);
}

TEST(ToolsWindowPlace, AStoredPlaceOffTheScreenComesBackOntoIt) {
    const QRect screen(0, 0, 1366, 768);
    const struct {
        QRect window;
        QPoint expected;
    } cases[] = {
        {{275, 500, 828, 511}, {275, 257}},    // the reset's place under the panel: raised
        {{538, 257, 828, 511}, {538, 257}},    // on the screen: stays
        {{1240, 70, 900, 420}, {466, 70}},     // past the right edge: moved left
        {{-50, -20, 210, 700}, {0, 0}},        // past the left and top edges
        {{5000, 100, 1400, 300}, {0, 100}},    // wider than the screen and off it: at its edge
        {{20, 100, 1400, 300}, {20, 100}},     // wider, starting on it: stays
    };
    for (const auto& c : cases) EXPECT_EQ(Form::insideArea(c.window, screen), c.expected) << c.window.x();
}

TEST_F(WindowsTest, WideningGivesTheScriptListReadableColumns) {
    open();
    Form2->show();
    const int narrow = Form2->width();
    QTest::mouseClick(Form2->Ampl, Qt::LeftButton, {}, QPoint(2, 2));
    ASSERT_EQ(Form2->Ampl->text(), QStringLiteral(" < "));
    // Five columns of at least a hundred pixels, the editor clear of the list.
    EXPECT_GE(Form2->NoScps->gridSize().width(), 100);
    EXPECT_GT(Form2->Fonte->x(), Form2->NoScps->geometry().right());
    EXPECT_LE(Form2->Fonte->geometry().right(), Form2->Abook->width());
    QTest::mouseClick(Form2->Ampl, Qt::LeftButton, {}, QPoint(2, 2));
    EXPECT_EQ(Form2->width(), narrow);
    EXPECT_GT(Form2->Fonte->x(), Form2->NoScps->geometry().right());

    // The radio captions end before their neighbour's circle.
    EXPECT_LE(Form2->Rb3->x() + Form2->Rb3->sizeHint().width(), Form2->Rb4->x());
    EXPECT_GE(Form2->Rb3->width(), Form2->Rb3->sizeHint().width());
}

TEST_F(WindowsTest, LauncherButtonsWearFacesOfTheirOwnNotTheClosePicture) {
    const QImage close = ToolTitleBar::releasedPicture().image();
    const QImage faces[] = {Menu2->btCri->bitmap().image(), Menu2->btNew->bitmap().image(),
                            Menu2->Image9->bitmap().image()};
    for (const QImage& f : faces) EXPECT_NE(f, close);
    EXPECT_NE(faces[0], faces[1]);
    EXPECT_NE(faces[1], faces[2]);
    EXPECT_NE(faces[0], faces[2]);
    // Pressed, a face stays its own.
    QTest::mousePress(Menu2->btCri, Qt::LeftButton, {}, QPoint(5, 5));
    EXPECT_NE(Menu2->btCri->bitmap().image(), ToolTitleBar::pressedPicture().image());
    EXPECT_NE(Menu2->btCri->bitmap().image(), faces[0]);
    QTest::mouseRelease(Menu2->btCri, Qt::LeftButton, {}, QPoint(5, 5));
}

TEST_F(WindowsTest, AClickOnTheMainWindowHidesTheSplash) {
    Form1->show();
    Form1->Splash->show();
    QTest::mouseClick(Form1, Qt::LeftButton, {}, QPoint(2, Form1->height() - 2));
    EXPECT_TRUE(Form1->Splash->isHidden());
}

TEST_F(WindowsTest, AFreshRunClearsTheLegendAndPresentsItsDisplayMode) {
    advSpec.scripts = {{"sala", "a1\r\n"}};
    open("3");
    TForm1& f = *Form1;
    f.Legda->setText(QStringLiteral("legenda"));
    f.Sombra->setText(QStringLiteral("legenda"));
    f.Legda->move(10, 10);
    f.Modelo = "3";
    f.RunScript("sala", -1);
    EXPECT_TRUE(f.Legda->text().isEmpty());
    EXPECT_TRUE(f.Sombra->text().isEmpty());
    EXPECT_EQ(f.Legda->y(), 1000);
    // The page picture of mode "3" lies 5 pixels in from the page's corner.
    EXPECT_EQ(f.Tela3->pos(), QPoint(5, 5));
    EXPECT_EQ(f.Tela3->size(), QSize(f.TelMod3.width(), f.TelMod3.height()));
    EXPECT_GE(f.Sbox2->widget()->width(), f.Tela3->width() + 5);

    // Mode "4": the Monitor's surface is drawn onto the Monitor at the run's end.
    f.Modelo = "4";
    Form10->Surface.setSize(Form10->Monitor->width(), Form10->Monitor->height());
    Form10->Surface.fill(kRed);
    f.RunScript("sala", -1);
    ASSERT_FALSE(Form10->Monitor->bitmap().empty());
    EXPECT_EQ(Form10->Monitor->bitmap().canvas().pixel(10, 10), kRed);
    EXPECT_TRUE(errors.empty());
}
