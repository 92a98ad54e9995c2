// The object viewer of the screen page (thumb, content drag, wheel, the link
// under the mouse) and the clicks on the page of display mode "3".
#include <QApplication>
#include <QMouseEvent>
#include <QTest>
#include <QWheelEvent>

#include "common/colour.h"
#include "interpreter/form3.h"
#include "platform/app.h"
#include "platform/keys.h"
#include "player/form1.h"
#include "player/frame_editor.h"
#include "tests/interpreter/interp_support.h"

class ObjectViewerTest : public InterpTest {
protected:
    void SetUp() override {
        InterpTest::SetUp();
        vtest::AdventureSpec a;
        a.settings = {{26, "1"}};
        a.scripts = {{"alvo", "reg= 9,alvo\r\n"}, {":fim", "reg= 9,dois pontos\r\n"}};
        open(a);
        TForm1& f = *Form1;
        f.show();
        f.Abok0->show();
        f.Abok1->setActivePage("1");
        f.moSbx->setGeometry(0, 0, 200, 200);
        f.moSbx->show();
        f.moImg->setGeometry(0, 0, 190, 1000);
        f.moImg->bitmap().setSize(190, 1000);
        f.moImg->bitmap().fill(clWhite);
        f.ObjViewStep = 5;
        f.ObjViewMax = 40;
        errors.clear();
    }
    static void send(QWidget* w, QEvent::Type type, QPoint at, Qt::MouseButtons held) {
        const Qt::MouseButton b = type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton;
        QMouseEvent e(type, at, w->mapToGlobal(at), b, held, Qt::NoModifier);
        QApplication::sendEvent(w, &e);
    }
    static void drag(QWidget* w, QPoint from, QPoint to) {
        send(w, QEvent::MouseButtonPress, from, Qt::LeftButton);
        send(w, QEvent::MouseMove, to, Qt::LeftButton);
        send(w, QEvent::MouseButtonRelease, to, Qt::NoButton);
    }
    static void click(QWidget* w, QPoint at) {
        send(w, QEvent::MouseMove, at, Qt::NoButton);
        send(w, QEvent::MouseButtonPress, at, Qt::LeftButton);
        send(w, QEvent::MouseButtonRelease, at, Qt::NoButton);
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
};

TEST_F(ObjectViewerTest, ThumbContentAndWheelScrollWithinTheirBounds) {
    TForm1& f = *Form1;
    drag(f.moLb1, {5, 5}, {5, 105});  // 100 pixels down from the top
    EXPECT_EQ(f.ObjViewScroll, 40);
    EXPECT_EQ(f.moImg->y(), -200);
    EXPECT_EQ(f.ObjViewTop, 200);

    f.moImg->move(0, 0);
    drag(f.moImg, {50, 100}, {50, 63});  // the content pulled up 37 pixels
    EXPECT_EQ(f.moImg->y(), -37);
    EXPECT_EQ(f.ObjViewScroll, 7);
    drag(f.moImg, {50, 10}, {50, 400});  // never below its top
    EXPECT_EQ(f.moImg->y(), 0);
    EXPECT_FALSE(f.DragOn);

    f.ObjViewScroll = 38;
    for (int i = 0; i < 3; ++i) f.FormMouseWheel(-120);
    EXPECT_EQ(f.ObjViewScroll, 40);  // held at the bottom
    EXPECT_EQ(f.moImg->y(), -200);
    f.FormMouseWheel(120);
    EXPECT_EQ(f.ObjViewScroll, 35);
    // The wheel anywhere over the main window reaches the viewer.
    QWheelEvent wheel(QPointF(5, 5), f.mapToGlobal(QPointF(5, 5)), QPoint(), QPoint(0, -120), Qt::NoButton,
                      Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(f.Tela, &wheel);
    EXPECT_EQ(f.ObjViewScroll, 40);
}

TEST_F(ObjectViewerTest, HoveredTextLinkIsUnderlinedByTheLinkStyleAndClicksRunTheLink) {
    TForm1& f = *Form1;
    f.VLinkColor = "00FF00";
    Form3->LinkStyle = "3";
    area(61, 10, 20, 50, 10, "alvo").Content = "texto";
    send(f.moImg, QEvent::MouseMove, {20, 25}, Qt::NoButton);
    EXPECT_EQ(f.HoverLink, 61);
    EXPECT_EQ(f.moImg->bitmap().canvas().pixel(30, 29), vcolour::rgb(0, 255, 0));
    send(f.moImg, QEvent::MouseMove, {150, 150}, Qt::NoButton);
    EXPECT_EQ(f.moImg->bitmap().canvas().pixel(30, 29), vcolour::rgb(0, 255, 0));  // stays until redrawn
    Form3->Zoom = 2.0;
    click(f.moImg, {40, 25});
    EXPECT_EQ(f.ElemClickX, 15);
    EXPECT_EQ(f.Registers[9], "alvo");
}

TEST_F(ObjectViewerTest, PageOfModeThreeRunsItsLinksAsScriptNames) {
    TForm1& f = *Form1;
    f.Abok1->setActivePage("3");
    f.Tela3->setGeometry(5, 5, 300, 300);
    f.Tela3->bitmap().setSize(300, 300);
    area(70, 10, 10, 40, 40, ":fim");
    click(f.Tela3, {20, 30});
    EXPECT_EQ(f.ClickX, 20);
    EXPECT_EQ(f.ElemClickY, 20);
    EXPECT_EQ(f.Registers[9], "dois pontos");  // a script of that name, colon included
    // A press on the page acts on the page's area, not on a hover another surface left.
    area(5, 0, 0, 300, 300, "alvo");
    f.Registers[9].clear();
    f.HoverLink = 5;
    send(f.Tela3, QEvent::MouseButtonPress, {200, 200}, Qt::LeftButton);
    send(f.Tela3, QEvent::MouseButtonRelease, {200, 200}, Qt::NoButton);
    EXPECT_EQ(f.Registers[9], "");
}

TEST_F(ObjectViewerTest, WhileThePagesFrameIsUpAClickRunsNothingAndAMoveWithoutCtrlEndsIt) {
    TForm1& f = *Form1;
    f.Abok1->setActivePage("3");
    f.Tela3->setGeometry(5, 5, 300, 300);
    f.Tela3->bitmap().setSize(300, 300);
    area(70, 10, 10, 40, 40, "alvo");
    f.Shp3a->setGeometry(200, 200, 40, 40);
    for (FrameShape* shape : {f.Shp3a, f.Shp3b, f.Shp1a}) shape->show();
    // With Ctrl held the author is still at the frame: the page runs nothing.
    vkeys::setHeld(vkeys::Ctrl, true);
    click(f.Tela3, {20, 30});
    vkeys::setHeld(vkeys::Ctrl, false);
    EXPECT_FALSE(f.Shp3a->isHidden());
    EXPECT_EQ(f.Registers[9], "");
    // A move without Ctrl puts every frame away; then the page clicks again.
    send(f.Tela3, QEvent::MouseMove, {20, 30}, Qt::NoButton);
    for (FrameShape* shape : {f.Shp3a, f.Shp3b, f.Shp1a}) EXPECT_TRUE(shape->isHidden());
    click(f.Tela3, {20, 30});
    EXPECT_EQ(f.Registers[9], "alvo");
}
