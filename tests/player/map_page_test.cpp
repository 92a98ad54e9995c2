// The map page: the marker placed from the map instructions, dragging the map,
// the marker and the frame (with the editor lines they write), the marker's
// click, and a piece of the map as a link to the map page.
#include <QApplication>
#include <QMouseEvent>
#include <QScrollBar>
#include <QTest>
#include <functional>

#include "common/colour.h"
#include "common/errors.h"
#include "common/paths.h"
#include "common/text.h"
#include "interpreter/form3.h"
#include "platform/app.h"
#include "player/form1.h"
#include "tests/interpreter/interp_support.h"
#include "tools/form2.h"

// Each test here runs map instructions in an opened adventure, sends mouse events to the map
// page's widgets, and reads the result from widget positions, scroll bars, the editor's text and
// register 9. SetUp shows the main window and writes the map and marker pictures that the
// instructions load later. Most tests call showMap or run their own loadmap first, since dragging
// and clicking need a shown map. The two scripts write their own names into register 9, which
// tells a test which of them ran.
class MapPageTest : public InterpTest {
protected:
    void SetUp() override {
        InterpTest::SetUp();
        vtest::AdventureSpec a;
        a.settings = {{26, "1"}, {97, "300"}, {14, ""}, {13, ""}};
        a.scripts = {{"volta", "reg= 9,volta\r\n"}, {"sala", "reg= 9,sala\r\n"}};
        open(a);
        TForm1& f = *Form1;
        f.Modelo = "1";
        f.RetScp = "volta";
        f.show();
        f.Abok0->show();
        f.Abok0->resize(800, 600);
        f.Abok1->setGeometry(0, 0, 400, 300);
        Bitmap map(1000, 800);
        // Colour encodes place: only pixels with both coordinates divisible by ten are painted, so
        // (100, 200) holds rgb(10, 20, 9). A test that identifies a copied piece by its colour
        // must sample such a point.
        for (int y = 0; y < 800; y += 10)
            for (int x = 0; x < 1000; x += 10) map.canvas().setPixel(x, y, vcolour::rgb(x / 10, y / 10, 9));
        map.saveToFile(advDir() + "mapa1.bmp");
        Bitmap marker(8, 8);
        marker.fill(clMagenta);
        marker.saveToFile(advDir() + "voce.bmp");
        // Whatever setting up reported is dropped, so a later check of errors sees only what the
        // test itself caused.
        errors.clear();
    }
    // The four posmap numbers are the marker's x and y on the page, then the horizontal and
    // vertical scroll: marker at (30, 40), map scrolled by (100, 50). The second loadmap name is
    // the file a changed map is saved under.
    void showMap() {
        run({"loadmap= mapa1.bmp,salvo.bmp", "posmap= 30,40,100,50", "showmap on,voce.bmp"});
    }
    // Delivers the event straight to the widget, so neither the real cursor nor a widget lying on
    // top matters. A move names no changed button, as Qt requires; the buttons still down are
    // passed in held.
    static void send(QWidget* w, QEvent::Type type, QPoint at, Qt::MouseButtons held) {
        const Qt::MouseButton b = type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton;
        QMouseEvent e(type, at, w->mapToGlobal(at), b, held, Qt::NoModifier);
        QApplication::sendEvent(w, &e);
    }
    // Both points are in the widget's own coordinates. A widget that follows the mouse has already
    // moved when the release is sent, so the release must not shift it a second time.
    static void drag(QWidget* w, QPoint from, QPoint to) {
        send(w, QEvent::MouseButtonPress, from, Qt::LeftButton);
        send(w, QEvent::MouseMove, to, Qt::LeftButton);
        send(w, QEvent::MouseButtonRelease, to, Qt::NoButton);
    }
    // A visible Form2 is what counts as editing for the drag handlers, so the form is shown before
    // its text is filled.
    void editor(const QString& text) {
        Form2->show();
        Form2->Fonte->setPlainText(text);
        Form2->CaretLine = 1;
    }
    QString editorText() const { return Form2->Fonte->toPlainText(); }
};

TEST_F(MapPageTest, ShowingTheMapPlacesTheMarkerAndTheScroll) {
    TForm1& f = *Form1;
    showMap();
    EXPECT_EQ(f.Abok1->activePage(), "Mapa");
    EXPECT_EQ(f.Abok1->height(), 300);
    EXPECT_EQ(f.Voce->pos(), QPoint(30, 40));
    EXPECT_EQ(f.Voce->size(), QSize(8, 8));
    EXPECT_EQ(f.Sbc1->horizontalScrollBar()->value(), 100);
    EXPECT_EQ(f.Sbc1->verticalScrollBar()->value(), 50);
    EXPECT_TRUE(f.Input->isHidden());
    // Dragging the map 30 pixels right scrolls it 30 pixels left.
    drag(f.MapJog, {200, 200}, {230, 200});
    EXPECT_EQ(f.Sbc1->horizontalScrollBar()->value(), 70);
    EXPECT_FALSE(f.DragOn);
    EXPECT_TRUE(errors.empty());
}

TEST_F(MapPageTest, TheMarkerStaysOnItsPlaceOfTheMapWhenTheMapScrolls) {
    TForm1& f = *Form1;
    showMap();
    QScrollBar* h = f.Sbc1->horizontalScrollBar();
    QScrollBar* v = f.Sbc1->verticalScrollBar();
    // Page position plus scroll gives the place on the map: (30, 40) + (100, 50) = (130, 90). This
    // sum has to stay constant however the map is scrolled.
    const QPoint onMap = f.Voce->pos() + QPoint(h->value(), v->value());
    const struct {
        const char* how;
        std::function<void()> scroll;
    } cases[] = {
        {"drag", [&] { drag(f.MapJog, {200, 200}, {230, 180}); }},
        {"scroll bars", [&] {
             h->setValue(h->value() + 45);
             v->setValue(v->value() + 15);
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.how);
        const QPoint scroll(h->value(), v->value());
        c.scroll();
        // Without a real scroll the next check would hold even if the marker never followed the
        // map.
        ASSERT_NE(QPoint(h->value(), v->value()), scroll);  // the map did scroll
        EXPECT_EQ(f.Voce->pos() + QPoint(h->value(), v->value()), onMap);
    }
    // Showing the page again puts the marker at its stored place.
    f.ShowMapView();
    EXPECT_EQ(f.Voce->pos(), QPoint(30, 40));
}

TEST_F(MapPageTest, MarkerDragRewritesTheLastPosmapLineOnlyWhileEditing) {
    TForm1& f = *Form1;
    showMap();
    editor("a\n  posmap= 1,1,0,0\nb\n  posmap= 2,2,0,0\nc");
    // The drag covers (10, 5), taking the marker from (30, 40) to (40, 45). The rewritten line
    // keeps its indentation and ends in the current scroll, 100,50; the earlier posmap line stays
    // as it was.
    drag(f.Voce, {2, 2}, {12, 7});
    EXPECT_EQ(f.Voce->pos(), QPoint(40, 45));
    EXPECT_EQ(editorText(), "a\n  posmap= 1,1,0,0\nb\n  posmap= 40,45,100,50\nc");
    // A drag is not also a click: the page stays and the return script does not run.
    EXPECT_EQ(f.Abok1->activePage(), "Mapa");
    EXPECT_NE(f.Registers[9], "volta");

    editor("a\nb");
    drag(f.Voce, {2, 2}, {4, 4});
    EXPECT_EQ(editorText(), "a\nb");  // no line of its own to rewrite
    Form2->hide();
    editor("  posmap= 0,0,0,0");
    // The helper shows the form again, so it has to be hidden after the text is set.
    Form2->hide();
    drag(f.Voce, {2, 2}, {4, 4});
    EXPECT_EQ(editorText(), "  posmap= 0,0,0,0");  // no editing going on
}

TEST_F(MapPageTest, MarkerClickReturnsToTheGame) {
    TForm1& f = *Form1;
    showMap();
    // Press and release at one point with no move between them make a click, which leaves the map
    // page and runs the script named in RetScp.
    send(f.Voce, QEvent::MouseButtonPress, {3, 3}, Qt::LeftButton);
    send(f.Voce, QEvent::MouseButtonRelease, {3, 3}, Qt::NoButton);
    EXPECT_EQ(f.Abok1->activePage(), "1");
    EXPECT_EQ(f.Registers[9], "volta");
}

TEST_F(MapPageTest, FrameDragWritesItsLineAndCopiesThePieceOnRelease) {
    TForm1& f = *Form1;
    run({"loadmap= mapa1.bmp", "posmap= 0,0,120,40", "showmap on", "defpicmap= pan,5,6,20,20"});
    f.Imp->bitmap().setSize(200, 200);
    editor("x");
    f.Shape1->setGeometry(0, 0, 20, 20);
    f.Shape1->show();
    // The frame moves by (30, 10) from the page's corner; adding the scroll of (120, 40) gives the
    // map position (150, 50). Unlike the marker's drag, this one adds a line when the text has
    // none to rewrite.
    drag(f.Shape1, {5, 5}, {35, 15});
    EXPECT_EQ(editorText(), "x\n  picmap= 150,50");
    EXPECT_EQ(f.MapFrameX, 150);
    EXPECT_EQ(f.MapFrameY, 50);
    EXPECT_TRUE(f.Shape1->isHidden());
    // The piece lands at (5, 6), the target given to defpicmap, and its first pixel is the map's
    // pixel at the frame position.
    EXPECT_EQ(f.Imp->bitmap().canvas().pixel(5, 6), f.MapJog->bitmap().canvas().pixel(150, 50));
}

TEST_F(MapPageTest, AMapPieceOnThePanelLeadsToTheMapPage) {
    TForm1& f = *Form1;
    f.Imp->setGeometry(0, 0, 200, 200);
    f.Imp->bitmap().setSize(200, 200);
    run({"loadmap= mapa1.bmp", "picmap= 1,2"});
    EXPECT_EQ(f.MapFrameX, 1);
    EXPECT_FALSE(f.Links[40].Active);  // no surface named yet
    run({"defpicmap= pan", "picmap= 100,200"});
    EXPECT_EQ(Form3->PicMapW, 50);
    const TLink& l = f.Links[40];
    ASSERT_TRUE(l.Active);
    EXPECT_EQ(l.Link, "picFmap");
    EXPECT_EQ(l.Width, 50);
    EXPECT_EQ(f.Imp->bitmap().canvas().pixel(0, 0), vcolour::rgb(10, 20, 9));
    // The press acts on the area found by the last hover, so a move goes to the panel picture
    // before the click.
    QMouseEvent hover(QEvent::MouseMove, QPointF(10, 10), f.Imp->mapToGlobal(QPointF(10, 10)), Qt::NoButton,
                      Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(f.Imp, &hover);
    QTest::mouseClick(f.Imp, Qt::LeftButton, {}, {10, 10});
    EXPECT_EQ(f.Abok1->activePage(), "Mapa");
    // After twenty pieces the next reuses the panel's first slot.
    for (int i = 0; i < 20; ++i) exec("picmap= 0,0");
    EXPECT_EQ(f.NextLinkPan, 41);
}

TEST_F(MapPageTest, DrawingIntoTheMapSavesItInThePictureFolder) {
    TForm1& f = *Form1;
    Bitmap dot(4, 4);
    dot.fill(vcolour::rgb(255, 255, 0));
    dot.saveToFile(advDir() + "ponto.bmp");
    run({"loadmap= mapa1.bmp,salvo.bmp", "addmap= 10,10,ponto.bmp,salvo.bmp"});
    // The 4 by 4 dot covers 10 to 13 both ways. (11, 11) is a point the fixture never paints, so
    // yellow there can only come from the dot.
    EXPECT_EQ(f.MapJog->bitmap().canvas().pixel(11, 11), vcolour::rgb(255, 255, 0));
    run({"loadmap= mapa1.bmp,salvo.bmp"});  // the saved map replaces the plain picture
    EXPECT_EQ(f.MapJog->bitmap().canvas().pixel(11, 11), vcolour::rgb(255, 255, 0));
    run({"addmap= 1,1,falta.bmp,x.bmp"});
    EXPECT_NE(Form3->TraceLine.find(W(" <--- arquivo não encontrado")), std::string::npos);
    // A save name that leads out of the picture folder saves nothing.
    EXPECT_THROW(run({"addmap= 1,1,ponto.bmp,../fora.bmp"}), EFOpenError);
    EXPECT_FALSE(vpath::fileExists(programDir() + "fora.bmp"));
}
