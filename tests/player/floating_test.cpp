// The floating windows and their instruction: definition and placing, show,
// move, lock (and following the panel drag), style, clear, texts with hot
// areas, the shape cut from the transparent colour, clicks that run scripts,
// dragging, and the timer script with its own labels.
#include <gtest/gtest.h>

#include <QImage>
#include <sys/stat.h>

#include "common/colour.h"
#include "common/errors.h"
#include "common/settings_lines.h"
#include "interpreter/form3.h"
#include "platform/app.h"
#include "player/floating.h"
#include "player/form1.h"
#include "player/form14.h"
#include "player/form15.h"
#include "player/form16.h"
#include "tests/interpreter/interp_support.h"

namespace {

constexpr TColor kRed = 0x0000FF, kBg = 0x302010;  // "102030"

class FloatingTest : public InterpTest {
protected:
    void SetUp() override {
        InterpTest::SetUp();
        vtest::AdventureSpec a;
        a.settings = {{SL::BgColor, "102030"}, {SL::TextColor, "FFFFFF"}, {SL::FontSize, "10"}};
        a.scripts = {{"abre", "reg= 10,aberto\r\n"},
                     {"quieto", "reg= 11,quieto\r\n"},
                     {"relogio", "reg+ 12,1\r\ngoto fim\r\nreg= 13,errado\r\n:fim\r\nreg= 14,certo\r\n"}};
        open(a);
        Form1->FontName = "Arial";
        Form1->FontSize = 10;
        Form1->BgColor = "102030";
        Form1->TextColor = "FFFFFF";
        // A 40 x 30 picture with a transparent hole at (10..19, 10..19).
        QImage pic(40, 30, QImage::Format_RGB32);
        pic.fill(qRgb(255, 0, 0));
        for (int y = 10; y < 20; ++y)
            for (int x = 10; x < 20; ++x) pic.setPixel(x, y, qRgb(255, 0, 255));
        pic.save(QString::fromStdString(advDir() + "furo.png"));
        QImage empty(16, 16, QImage::Format_RGB32);
        empty.fill(qRgb(255, 0, 255));
        empty.save(QString::fromStdString(advDir() + "vazio.png"));
    }
    const std::string& reg(int i) const { return Form1->Registers[static_cast<size_t>(i)]; }
};

}  // namespace

TEST_F(FloatingTest, DefinitionPlacesSizesAndKeepsTheWindowHidden) {
    TForm1& f = *Form1;
    f.Modelo = "1";
    exec("janela= 2,furo.png,10,20");
    TForm15& w = *Form15;
    EXPECT_TRUE(w.isHidden());
    EXPECT_EQ(w.x(), f.x() + f.Abok1->x() + 10);
    EXPECT_EQ(w.y(), f.y() + f.height() - f.Abok1->y() + 20);
    EXPECT_EQ(w.width(), 40);
    EXPECT_EQ(w.height(), 30);
    EXPECT_EQ(w.Surface.width(), 40);
    EXPECT_EQ(w.Imp->bitmap().canvas().pixel(0, 0), kRed);
    EXPECT_EQ(w.Surface.canvas().pixel(12, 12), clMagenta);

    // A missing picture gives a blank 300 x 200 window; other windows stay.
    exec("janela= 3,nada.png,0,0");
    EXPECT_EQ(Form16->width(), 300);
    EXPECT_EQ(Form16->height(), 200);
    EXPECT_EQ(w.width(), 40);
    // An explicit size stretches the picture.
    exec("janela= 3,furo.png,0,0,80,60,,*");
    EXPECT_EQ(Form16->size(), QSize(80, 60));
    EXPECT_TRUE(Form16->Locked);
    EXPECT_FALSE(Form16->Reshape);
    // A size no surface can take is the line's error.
    EXPECT_THROW(exec("janela= 3,furo.png,0,0,100000,10"), EConvertError);

    exec("janela= 2,on");
    EXPECT_FALSE(w.isHidden());
    exec("janela= 2,align,5,6");
    EXPECT_EQ(w.pos(), QPoint(f.x() + f.Abok1->x() + 5, f.y() + f.height() - f.Abok1->y() + 6));
    exec("janela= 2,lock");
    EXPECT_TRUE(w.Locked);
    exec("janela= 2,destravar");
    EXPECT_FALSE(w.Locked);
    exec("janela= 2,ontop");
    EXPECT_TRUE(w.windowFlags() & Qt::WindowStaysOnTopHint);
    exec("janela= 2,furo.png,0,0");
    EXPECT_FALSE(w.windowFlags() & Qt::WindowStaysOnTopHint);

    w.RealTime.setEnabled(true);
    Form14->RealTime.setEnabled(true);
    Form14->Chatter.setEnabled(true);
    exec("janela= 2,off");
    EXPECT_TRUE(w.isHidden());
    EXPECT_FALSE(w.RealTime.enabled());
    EXPECT_TRUE(Form14->RealTime.enabled());
    exec("janela= 1,off");
    EXPECT_FALSE(Form14->RealTime.enabled());
    EXPECT_FALSE(Form14->Chatter.enabled());
}

TEST_F(FloatingTest, StyleClearAndTextsWithHotAreas) {
    exec("janela= 3,nada.png,0,0,100,60");
    TForm16& w = *Form16;
    Form3->Zoom = 1.5;
    exec("janela= 3,clear,3,3,3,3,0000FF");
    Bitmap& s = w.Surface;
    EXPECT_EQ(s.canvas().pixel(4, 4), 0xFF0000);  // "0000FF" is blue
    EXPECT_EQ(s.canvas().pixel(7, 7), 0xFF0000);
    EXPECT_EQ(s.canvas().pixel(8, 8), kBg);
    EXPECT_EQ(s.canvas().pixel(3, 3), kBg);
    Form3->Zoom = 1.0;
    exec("janela= 3,clear");
    EXPECT_EQ(s.canvas().pixel(4, 4), kBg);

    exec("janela= 3,sty,,,,*,BiU");
    EXPECT_TRUE(s.canvas().BrushClear);
    EXPECT_TRUE(s.canvas().Font.Bold);
    EXPECT_FALSE(s.canvas().Font.Italic);
    EXPECT_TRUE(s.canvas().Font.Underline);
    EXPECT_EQ(Form15->Surface.canvas().Font.Bold, false);
    EXPECT_THROW(exec("janela= 3,sty,,,zz"), EConvertError);

    // Texts register the window's slots as a ring; the other windows' counters stay.
    exec("janela= 3,zrk");
    for (int i = 0; i < 20; ++i) exec("janela= 3,prt,Ola,abre,5,5");
    EXPECT_EQ(Form1->NextLinkJn3, 160);
    const TLink& a = Form1->Links[160];
    EXPECT_TRUE(a.Active);
    EXPECT_EQ(a.Link, "abre");
    EXPECT_EQ(a.CursorIdx, 1);
    EXPECT_EQ(a.Width, s.canvas().textWidth("Ola"));
    exec("janela= 3,prt,Ola,abre,5,5");
    EXPECT_EQ(Form1->NextLinkJn3, 161);
    EXPECT_EQ(Form1->NextLinkJn1, 120);
    EXPECT_EQ(Form1->NextLinkJn2, 140);
    // A picture by its name; ".bmp" is taken as a text.
    exec("janela= 3,lnk,furo.png,,50,0");
    EXPECT_EQ(s.canvas().pixel(50, 0), kRed);
    EXPECT_EQ(Form1->NextLinkJn3, 161);
    exec("janela= 3,zrk");
    EXPECT_FALSE(Form1->Links[160].Active);
    EXPECT_EQ(Form1->NextLinkJn3, 160);

    // "refresh" copies the surface to the picture.
    EXPECT_NE(w.Imp->bitmap().canvas().pixel(50, 0), kRed);
    exec("janela= 3,refresh");
    EXPECT_EQ(w.Imp->bitmap().canvas().pixel(50, 0), kRed);
}

TEST_F(FloatingTest, ShapeIsCutToThePictureAfterTheRun) {
    exec("janela= 1,furo.png,0,0,,,*");
    exec("janela= 1,on");
    TForm14& w = *Form14;
    EXPECT_TRUE(w.Reshape);
    presentFloatingWindows();
    EXPECT_FALSE(w.Reshape);
    const QRegion m = w.mask();
    EXPECT_TRUE(m.contains(QPoint(0, 0)));
    EXPECT_TRUE(m.contains(QPoint(39, 29)));
    EXPECT_TRUE(m.contains(QPoint(9, 15)));
    EXPECT_FALSE(m.contains(QPoint(10, 10)));
    EXPECT_FALSE(m.contains(QPoint(19, 19)));
    EXPECT_TRUE(m.contains(QPoint(20, 19)));

    // A picture with no opaque pixel: the window is not shown.
    exec("janela= 2,vazio.png,0,0,,,*");
    exec("janela= 2,on");
    presentFloatingWindows();
    EXPECT_TRUE(Form15->isHidden());
    exec("janela= 2,on");
    EXPECT_TRUE(Form15->isHidden());
}

TEST_F(FloatingTest, AWindowCutToNothingComesBackWithANewDefinitionOrPicture) {
    struct Case {
        const char* what;
        std::vector<const char*> lines;  // after the cut that left nothing
        bool cutAgain;                   // the new picture is cut at the run's end
    };
    const std::vector<Case> cases = {
        {"a new definition", {"janela= 2,furo.png,0,0,,,*"}, true},
        {"a new picture", {"janela= 2,clear,0,0,8,8,FF0000", "janela= 2,refresh"}, false},
        {"a drawing that reaches it after the run", {"janela= 2,clear,0,0,8,8,FF0000"}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        exec("janela= 2,vazio.png,0,0,,,*");
        exec("janela= 2,on");
        presentFloatingWindows();
        ASSERT_TRUE(Form15->isHidden());
        // The same picture again keeps it hidden.
        exec("janela= 2,refresh");
        exec("janela= 2,on");
        EXPECT_TRUE(Form15->isHidden());
        for (const char* l : c.lines) exec(l);
        exec("janela= 2,on");
        EXPECT_FALSE(Form15->isHidden());
        presentFloatingWindows();
        EXPECT_FALSE(Form15->isHidden());
        if (c.cutAgain) {
            EXPECT_TRUE(Form15->mask().contains(QPoint(0, 0)));
            EXPECT_FALSE(Form15->mask().contains(QPoint(12, 12)));
        } else {
            // No cut was asked for: the whole picture shows.
            EXPECT_TRUE(Form15->mask().isEmpty());
        }
        exec("janela= 2,off");
    }
}

TEST_F(FloatingTest, ClicksRunScriptsAndTheWindowIsDragged) {
    exec("janela= 2,nada.png,0,0,100,60");
    exec("janela= 2,prt,Abrir,abre,10,10,30,20");
    exec("janela= 2,on");
    TForm15& w = *Form15;
    const QPoint start = w.pos();
    w.ImpMouseMove(70, 50);
    EXPECT_EQ(Form1->HoverLink, -1);
    w.ImpMouseMove(15, 15);
    EXPECT_EQ(Form1->HoverLink, 140);
    w.ImpMouseDown(15, 15, 0);
    EXPECT_EQ(reg(10), "aberto");  // on the press
    // The pressed point follows the mouse.
    w.ImpMouseMove(20, 18);
    EXPECT_EQ(w.pos(), start + QPoint(5, 3));
    w.ImpMouseUp();
    w.ImpMouseMove(25, 25);
    EXPECT_EQ(w.pos(), start + QPoint(5, 3));

    // Window 1: a plain name runs quietly, "*" + name runs on the main window.
    exec("janela= 1,nada.png,0,0,100,60");
    exec("janela= 1,prt,A,quieto,0,0,10,10");
    exec("janela= 1,prt,B,*abre,50,0,10,10");
    Form1->Script = "principal";
    TForm14& w1 = *Form14;
    w1.ImpMouseMove(5, 5);
    w1.ImpMouseDown(5, 5, 0);
    w1.ImpMouseUp();
    EXPECT_EQ(reg(11), "quieto");
    EXPECT_EQ(Form1->Script, "principal");
    Form1->Registers[10].clear();
    w1.ImpMouseMove(55, 5);
    w1.ImpMouseDown(55, 5, 0);
    w1.ImpMouseUp();
    EXPECT_EQ(reg(10), "aberto");
    EXPECT_EQ(Form1->Script, "abre");

    // Locked visible windows follow the panel.
    exec("janela= 2,lock");
    const QPoint before2 = w.pos(), before1 = w1.pos();
    moveLockedFloatingWindows(7, -2);
    EXPECT_EQ(w.pos(), before2 + QPoint(7, -2));
    EXPECT_EQ(w1.pos(), before1);
}

TEST_F(FloatingTest, TimerScriptRunsItsOwnLinesAndLabels) {
    // The main script has a label of the same name at another line.
    run({"reg= 1,a", ":fim", "reg= 2,b"});
    Form1->ScriptLine = 7;
    exec("janela= 1,timeon,relogio,abc");
    TForm14& w = *Form14;
    EXPECT_TRUE(w.RealTime.enabled());
    EXPECT_EQ(w.RealTime.interval(), 2000);
    Form1->ScriptLine = 7;
    w.RealTime.tick();
    EXPECT_EQ(reg(12), "1");
    EXPECT_EQ(reg(13), "");
    EXPECT_EQ(reg(14), "certo");
    EXPECT_EQ(Form1->ScriptLine, 7);
    // The file is read at every tick; a missing one runs nothing.
    vtest::writeFile(advDir() + "relogio.scp", "reg+ 12,10\r\n");
    w.RealTime.tick();
    EXPECT_EQ(reg(12), "11");
    std::remove((advDir() + "relogio.scp").c_str());
    w.RealTime.tick();
    EXPECT_EQ(reg(12), "11");
    // Ticks only while the program is the active application.
    vtest::writeFile(advDir() + "relogio.scp", "reg+ 12,1\r\n");
    vapp::setActiveOverride(0);
    w.RealTime.tick();
    vapp::setActiveOverride(1);
    EXPECT_EQ(reg(12), "11");
    // A tick that waits is not entered again by the window's next ticks.
    vtest::writeFile(advDir() + "espera.sh", "#!/bin/sh\nsleep 0.15\n");
    ASSERT_EQ(::chmod((advDir() + "espera.sh").c_str(), 0755), 0);
    vtest::writeFile(advDir() + "relogio.scp", "reg+ 12,1\r\nexecutar# espera.sh\r\n");
    exec("janela= 1,timeon,relogio,5");
    w.RealTime.tick();
    EXPECT_EQ(reg(12), "12");
    exec("janela= 1,timeon,relogio,500");
    EXPECT_EQ(w.RealTime.interval(), 500);
    exec("janela= 1,timeoff");
    EXPECT_FALSE(w.RealTime.enabled());
}
