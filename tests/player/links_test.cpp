// Hot areas: hit test, rings, button codes, and clicks on the screen, the
// functions area and the panel picture through Qt's test functions.
#include <QApplication>
#include <QMouseEvent>
#include <QTest>
#include <climits>
#include <set>

#include "common/colour.h"
#include "common/paths.h"
#include "graphic/form17.h"
#include "interpreter/form3.h"
#include "platform/app.h"
#include "platform/shell.h"
#include "platform/sound.h"
#include "player/form1.h"
#include "player/links.h"
#include "tests/support.h"

// --- Without windows ---------------------------------------------------------

TEST(LinksHitTest, HighestActiveSlotOfTheRangeWithBothEdgesInside) {
    TLink links[kLinkCount];
    auto set = [&](int slot, int x, int y, int w, int h, bool active = true) {
        links[slot].Active = active;
        links[slot].X = x;
        links[slot].Y = y;
        links[slot].Width = w;
        links[slot].Height = h;
    };
    set(2, 10, 10, 20, 20);
    set(5, 20, 20, 20, 20);          // overlaps slot 2 from (20, 20) to (30, 30)
    set(7, 0, 0, 100, 100, false);   // free: covers everything, hits nothing
    set(19, 200, 200, 0, 0);         // a single point
    set(20, 10, 10, 20, 20);         // the functions area: same rectangle as slot 2
    set(45, -5, -5, 10, 10);
    set(60, INT_MAX - 40, 0, 1000, 10);  // reaches past the integer limit

    const struct {
        LinkRange range;
        int x, y, want;
    } cases[] = {
        {kLinksTel, 15, 15, 2},   {kLinksTel, 25, 25, 5},   {kLinksTel, 10, 10, 2},  {kLinksTel, 30, 30, 5},
        {kLinksTel, 40, 40, 5},   {kLinksTel, 41, 40, -1},  {kLinksTel, 9, 15, -1},  {kLinksTel, 50, 50, -1},
        {kLinksTel, 200, 200, 19}, {kLinksTel, 201, 200, -1}, {kLinksFnc, 15, 15, 20}, {kLinksFnc, 35, 35, -1},
        {kLinksPan, -5, 5, 45},   {kLinksPan, 6, 5, -1},    {kLinksMd3, INT_MAX, 5, 60}, {kLinksMd3, 0, 5, -1},
        {kLinksVsr, 15, 15, -1},
    };
    for (const auto& c : cases)
        EXPECT_EQ(HitTestLinks(links, c.range, c.x, c.y), c.want) << c.range.First << " at " << c.x << "," << c.y;
}

TEST(LinksHitTest, RingsWrapToTheirFirstSlot) {
    int tel = kLinksTel.First;
    for (int i = 0; i < 20; ++i) EXPECT_EQ(TakeLinkSlot(tel, kLinksTel), i);
    EXPECT_EQ(TakeLinkSlot(tel, kLinksTel), 0);  // the 21st replaces the first
    int fnc = 0;  // a counter outside its range starts over at its first slot
    EXPECT_EQ(TakeLinkSlot(fnc, kLinksFnc), 20);
    EXPECT_EQ(fnc, 21);
}

TEST(LinksHitTest, TwelveDistinctCursorsReadAsAByte) {
    std::set<int> shapes;
    for (int i = 0; i < 12; ++i) shapes.insert(TForm1::CursorFromIndex(static_cast<unsigned char>(i)));
    EXPECT_EQ(shapes.size(), 12u);
    EXPECT_EQ(TForm1::CursorFromIndex(12), Qt::ArrowCursor);
    EXPECT_EQ(TForm1::CursorFromIndex(static_cast<unsigned char>(256 + 2)), TForm1::CursorFromIndex(2));
}

TEST(LinksHitTest, ButtonCodeLastMatchingRuleWins) {
    auto st = [](bool l, bool r, bool m, bool d, bool c, bool a, bool s) {
        TShiftState x;
        x.Left = l, x.Right = r, x.Middle = m, x.Double = d, x.Ctrl = c, x.Alt = a, x.Shift = s;
        return x;
    };
    const struct {
        TShiftState shift;
        int want;
    } cases[] = {
        {st(1, 0, 0, 0, 0, 0, 0), 1},  {st(0, 1, 0, 0, 0, 0, 0), 2},  {st(0, 0, 1, 0, 0, 0, 0), 3},
        {st(1, 0, 0, 1, 0, 0, 0), 4},  {st(1, 0, 0, 0, 1, 0, 1), 7},  {st(1, 0, 0, 1, 1, 0, 0), 14},
        {st(1, 0, 0, 1, 0, 1, 0), 15}, {st(0, 1, 0, 0, 0, 0, 1), 10}, {st(0, 0, 1, 0, 0, 1, 0), 12},
        {st(0, 0, 0, 0, 1, 1, 1), 99},  // no button: the previous code stays
    };
    for (const auto& c : cases) EXPECT_EQ(MouseCodeFor(c.shift, 99), c.want) << c.want;
}

// --- Clicks ------------------------------------------------------------------

namespace {
constexpr TColor kRed = 0x0000FF, kGreen = 0x00FF00;
}  // namespace

class LinksTest : public ProgramTest {
protected:
    void SetUp() override {
        ProgramTest::SetUp();
        vtest::AdventureSpec advSpec;
        advSpec.settings = {{13, ""}, {14, ""}, {10, "sala"}, {26, "1"}, {53, "*"}};
        for (const char* name : {"alvo", "baixo", "alto", "clique", "sala", "painel", "picFmap"})
            advSpec.scripts.push_back({name, std::string("linha de ") + name + "\r\n"});
        vtest::writeAdventure(programDir(), advSpec);
        vapp::guarded([] { Form1->LoadAdventure("teste"); });
        errors.clear();

        TForm1& f = *Form1;
        f.show();
        f.Abok0->show();
        f.Abok1->setActivePage("1");
        f.Script = "antes";
        Form3->TraceSink = [this](const std::string& t) { trace.push_back(t); };
        vshell::setOpenHook([this](const std::string& file, const std::string& prm) { opened.push_back(file + "|" + prm); });
        vsound::setPlayHook([this](const std::string& path) { sounds.push_back(path); });
    }
    void TearDown() override {
        vshell::setOpenHook({});
        vsound::setPlayHook({});
        ProgramTest::TearDown();
    }

    TLink& area(int slot, int x, int y, int w, int h, const std::string& link) {
        TLink& l = Form1->Links[slot];
        l = TLink();
        l.Active = true;
        l.X = x;
        l.Y = y;
        l.Width = w;
        l.Height = h;
        l.Link = link;
        return l;
    }
    // A move with no button held, straight to the picture: Qt's test move would
    // go through the cursor to whatever widget lies on top there.
    static void hover(Picture* p, QPoint at) {
        QMouseEvent e(QEvent::MouseMove, at, p->mapToGlobal(at), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(p, &e);
    }
    static void press(Picture* p, QPoint at, Qt::KeyboardModifiers keys = {}, Qt::MouseButton b = Qt::LeftButton) {
        hover(p, at);
        QTest::mousePress(p, b, keys, at);
    }
    static void release(Picture* p, QPoint at, Qt::MouseButton b = Qt::LeftButton) { QTest::mouseRelease(p, b, {}, at); }
    static void click(Picture* p, QPoint at) {
        press(p, at);
        release(p, at);
    }
    bool traced(const std::string& text) const { return std::find(trace.begin(), trace.end(), text) != trace.end(); }
    std::string advDir() const { return programDir() + "teste/"; }
    void picture(const std::string& name, int w, int h, TColor c) const {
        Bitmap b(w, h);
        b.fill(c);
        b.saveToFile(advDir() + name);
    }

    std::vector<std::string> trace, opened, sounds;
};

TEST_F(LinksTest, ScreenClickRunsTheHighestOverlappingArea) {
    TForm1& f = *Form1;
    area(2, 10, 10, 20, 20, "baixo");
    area(5, 20, 20, 20, 20, "alto").CursorIdx = 2;

    press(f.Tela, {30, 30}, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(f.HoverLink, 5);
    EXPECT_EQ(f.Tela->cursor().shape(), Qt::PointingHandCursor);
    EXPECT_EQ(f.MouseButton, "btlf");
    EXPECT_EQ(f.MouseCode, 7);
    EXPECT_EQ(f.ClickX, 30);
    release(f.Tela, {30, 30});

    EXPECT_EQ(f.MouseButton, "");
    EXPECT_EQ(f.MouseCode, 0);
    EXPECT_EQ(f.ElemClickX, 10);
    EXPECT_EQ(f.ElemClickY, 10);
    EXPECT_EQ(f.Script, "alto");
    EXPECT_TRUE(traced("Executando script: alto.scp"));
    EXPECT_FALSE(traced("Executando script: baixo.scp"));
}

TEST_F(LinksTest, PressDrawsThePressedPictureAndReleaseTheContent) {
    TForm1& f = *Form1;
    picture("d.bmp", 4, 4, kRed);  // stretched into the area
    picture("u.bmp", 20, 20, kGreen);  // drawn as it is
    TLink& a = area(3, 10, 10, 20, 20, "http://exemplo.com/a?b=1");
    a.PressedImg = "d.bmp";
    a.Content = "u.bmp";
    a.ClickSound = "clique.wav";

    press(f.Tela, {12, 12});
    EXPECT_EQ(f.Tela->bitmap().canvas().pixel(29, 29), kRed);
    // A name without a folder is the open adventure's file.
    EXPECT_EQ(sounds, std::vector<std::string>{vpath::resolve(Form1->AdvDir + "clique.wav")});
    release(f.Tela, {12, 12});
    EXPECT_EQ(f.Tela->bitmap().canvas().pixel(29, 29), kGreen);
    EXPECT_EQ(opened, std::vector<std::string>{"http://exemplo.com/a?b=1|"});
    EXPECT_EQ(f.Script, "antes");  // a web address starts no run
    EXPECT_TRUE(errors.empty());
}

TEST_F(LinksTest, WebAddressesOpenOnlyOverHttp) {
    const struct {
        const char* prefix;
        const char* link;
        const char* opened;  // empty: nothing opened
        const char* ran;     // the script run, "antes" for none
    } cases[] = {
        {"http", "https://exemplo.com/", "https://exemplo.com/|", "antes"},
        {"http", "file:///etc/http", "", "antes"},       // a web link, but not for the browser
        {"www.", "www.exemplo.com", "", "antes"},
        {"", "http://exemplo.com/", "", "http://exemplo.com/"},  // no marker: a script name
    };
    TForm1& f = *Form1;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.link);
        opened.clear();
        f.Script = "antes";
        f.WebPrefix = c.prefix;
        area(4, 0, 0, 50, 50, c.link);
        click(f.Tela, {5, 5});
        EXPECT_EQ(opened.empty() ? std::string() : opened.front(), c.opened);
        EXPECT_EQ(f.Script, c.ran);
    }
}

TEST_F(LinksTest, LabelLinkMovesTheLineCounter) {
    TForm1& f = *Form1;
    const Lines loaded = {"a", "  :meio ", "b", "c"};

    // During a run only the counter moves; the waiting run goes on from the label.
    f.ScriptLines = loaded;
    f.ScriptLine = 0;
    f.Running = true;
    area(6, 0, 0, 50, 50, ":meio&Prm=7");
    click(f.Tela, {1, 1});
    EXPECT_EQ(f.ScriptLine, 2);
    EXPECT_EQ(f.Prm, "7");
    EXPECT_TRUE(trace.empty());

    // Idle: the loaded lines go on from the label, not reloaded.
    f.Running = false;
    f.ScriptLine = 0;
    click(f.Tela, {1, 1});
    std::vector<std::string> lines;
    for (const auto& t : trace)
        if (t.size() > 5 && t.compare(4, 2, ": ") == 0) lines.push_back(t.substr(0, 4));
    EXPECT_EQ(lines, (std::vector<std::string>{"   2", "   3"}));
    EXPECT_EQ(f.ScriptLines, loaded);
    EXPECT_EQ(f.Script, "antes");

    // A label that is not there does nothing.
    f.Running = true;
    f.ScriptLine = 1;
    area(6, 0, 0, 50, 50, ":longe");
    click(f.Tela, {1, 1});
    EXPECT_EQ(f.ScriptLine, 1);
}

TEST_F(LinksTest, ActsOnlyOnAnAreaOfThePressedSurfaceActiveAtRelease) {
    TForm1& f = *Form1;
    // A reset between press and release: the slot holds another run's area now.
    area(3, 0, 0, 50, 50, "alvo");
    press(f.Tela, {5, 5});
    f.ResetLinks();
    area(3, 0, 0, 50, 50, "alvo");
    release(f.Tela, {5, 5});
    EXPECT_EQ(f.Script, "antes");

    // The last hover was over the functions area: the screen acts on none of its areas.
    area(25, 0, 0, 50, 50, "alvo").ClickSound = "x.wav";
    hover(f.TelCmd, {5, 5});
    ASSERT_EQ(f.HoverLink, 25);
    QTest::mousePress(f.Tela, Qt::LeftButton, {}, {5, 5});
    QTest::mouseRelease(f.Tela, Qt::LeftButton, {}, {5, 5});
    EXPECT_EQ(f.Script, "antes");
    EXPECT_TRUE(sounds.empty());

    // No area under the mouse: no sound, but the click script runs.
    f.ClickScript = "clique";
    click(f.Tela, {300, 200});
    EXPECT_EQ(f.Script, "clique");
    EXPECT_TRUE(sounds.empty());
}

TEST_F(LinksTest, ClickScriptRunsFirstThenTheHoveredAreaAnswersThePress) {
    TForm1& f = *Form1;
    picture("d.bmp", 20, 20, kRed);
    TLink& a = area(3, 10, 10, 20, 20, "alvo");
    a.PressedImg = "d.bmp";
    a.ClickSound = "clique.wav";
    f.ClickScript = "clique";

    // The click script's fresh run resets the areas and does not draw this one again.
    press(f.Tela, {12, 12});
    EXPECT_TRUE(traced("Executando script: clique.scp"));
    EXPECT_FALSE(f.Links[3].Active);
    // A name without a folder is the open adventure's file.
    EXPECT_EQ(sounds, std::vector<std::string>{vpath::resolve(Form1->AdvDir + "clique.wav")});
    EXPECT_EQ(f.Tela->bitmap().canvas().pixel(29, 29), kRed);
    release(f.Tela, {12, 12});
    EXPECT_EQ(f.Script, "alvo");
    EXPECT_TRUE(errors.empty());

    // The next press finds the area gone: it answers one press only.
    sounds.clear();
    click(f.Tela, {12, 12});
    EXPECT_TRUE(sounds.empty());
}

TEST_F(LinksTest, MissingPicturesAreReportedAndTheRunStillStarts) {
    TForm1& f = *Form1;
    TLink& a = area(8, 0, 0, 50, 50, "alvo");
    a.PressedImg = "falta.png";
    a.Content = "falta.bmp";
    click(f.Tela, {5, 5});
    ASSERT_EQ(errors.size(), 2u);
    EXPECT_NE(errors[0].find("falta.png"), std::string::npos) << errors[0];
    EXPECT_NE(errors[1].find("falta.bmp"), std::string::npos) << errors[1];
    EXPECT_EQ(f.Script, "alvo");
}

TEST_F(LinksTest, PanelAreasOutliveAFreshRunAndFunctionAreasDoNot) {
    TForm1& f = *Form1;
    area(45, 0, 0, 30, 30, "painel");
    area(25, 0, 0, 30, 30, "alvo");
    area(125, 0, 0, 30, 30, "alvo");  // a floating window's
    f.NextLinkPan = 46;
    f.NextLinkTel = 7;
    f.ResetLinks();
    EXPECT_EQ(f.NextLinkPan, 40);
    EXPECT_EQ(f.NextLinkTel, 0);
    EXPECT_TRUE(f.Links[125].Active);

    click(f.TelCmd, {5, 5});
    EXPECT_EQ(f.Script, "antes");
    click(f.Imp, {5, 5});
    EXPECT_EQ(f.Script, "painel");
    EXPECT_FALSE(f.DragOn);
}

TEST_F(LinksTest, PanelDragMovesThePanelAndTheVisibleGraphicWindow) {
    TForm1& f = *Form1;
    f.Abok0->move(100, 50);
    Form17->move(300, 300);
    Form17->show();
    area(44, 60, 60, 10, 10, "painel");

    press(f.Imp, {10, 10});
    QTest::mouseMove(f.Imp, {25, 18});
    EXPECT_EQ(f.Abok0->pos(), QPoint(115, 58));
    EXPECT_EQ(Form17->pos(), QPoint(315, 308));

    // Over an area the panel stays.
    QTest::mouseMove(f.Imp, {65, 65});
    EXPECT_EQ(f.Abok0->pos(), QPoint(115, 58));

    Form17->hide();
    QTest::mouseMove(f.Imp, {11, 10});
    EXPECT_EQ(f.Abok0->pos(), QPoint(116, 58));
    EXPECT_EQ(Form17->pos(), QPoint(315, 308));

    release(f.Imp, {11, 10});
    hover(f.Imp, {40, 40});
    EXPECT_EQ(f.Abok0->pos(), QPoint(116, 58));
}

TEST_F(LinksTest, MapLinkTogglesTheMapPageFromThePanels) {
    TForm1& f = *Form1;
    const struct {
        Picture* surface;
        int slot;
        const char* afterSecond;  // the run the second click starts
    } cases[] = {{f.Imp, 40, "sala"}, {f.TelCmd, 20, "antes"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.slot);
        f.Script = "antes";
        f.Input->show();
        const int height = f.Abok1->height();
        area(c.slot, 0, 0, 30, 30, "picFmap");
        click(c.surface, {5, 5});
        EXPECT_EQ(f.Abok1->activePage(), "Mapa");
        EXPECT_TRUE(f.Input->isHidden());
        EXPECT_EQ(f.Script, "antes");
        click(c.surface, {5, 5});
        EXPECT_EQ(f.Abok1->activePage(), "1");
        EXPECT_EQ(f.Abok1->height(), height);
        EXPECT_FALSE(f.Input->isHidden());
        EXPECT_EQ(f.Script, c.afterSecond);
    }
    // On the screen it is a script's name.
    area(0, 0, 0, 30, 30, "picFmap");
    click(f.Tela, {5, 5});
    EXPECT_EQ(f.Script, "picFmap");
}
