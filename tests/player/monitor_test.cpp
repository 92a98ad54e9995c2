// The Monitor of display mode "4": a run presented at two zooms with its hot
// areas scaled, presses and releases, the input line in its register and
// command forms, the text box with links and the object grid.
#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QTest>

#include "common/colour.h"
#include "common/errors.h"
#include "common/numbers.h"
#include "common/strutil.h"
#include "interpreter/form3.h"
#include "platform/app.h"
#include "player/form1.h"
#include "player/form10.h"
#include "tests/interpreter/interp_support.h"

// Scripts are run in display mode "4" and the tests then drive Form10, the window holding the
// Monitor picture, its input line and its object viewer. A run sets Form3->Zoom, and hot areas,
// the input line and the legend are placed in zoomed pixels, while click positions are reported
// back in the script's own. Nearly every test therefore starts with RunScript and computes its
// expected positions from the zoom afterwards. Scripts leave their mark in registers 8 and 9,
// which is how a test sees which one ran.
class MonitorTest : public InterpTest {
protected:
    void SetUp() override {
        InterpTest::SetUp();
        vtest::AdventureSpec a;
        a.settings = {{26, "4"}, {17, "vocab"}};
        // An object takes eight strings; the first is its name, the fourth its place and the fifth
        // its picture. Two objects are in "sala" and one in "jog", so a listing of "sala" must
        // leave out "mapa".
        a.objects = {"lampada", "Lampada", "", "sala", "obj.bmp", "", "", "",
                     "chave", "Chave", "", "sala", "obj.bmp", "", "", "",
                     "mapa", "Mapa", "", "jog", "obj.bmp", "", "", ""};
        // The short scripts write a distinct text to register 9, except "clique", which uses
        // register 8 so that it can be told apart when another script runs as well. The "vocab"
        // line pairs a typed command with the script it starts. "m4" and "m4b" differ only in the
        // Monitor's logical size.
        a.scripts = {{"alvo", "reg= 9,alvo\r\n"},           {"depois", "reg= 9,depois\r\n"},
                     {"clique", "reg= 8,clique\r\n"},        {"pegar", "reg= 9,pegar\r\n"},
                     {"sala", "reg= 9,sala\r\n"},           {":fim", "reg= 9,dois pontos\r\n"},
                     {"vocab", "PEGAR LAMPADA|pegar\r\n"},
                     {"m4", "setmode= 4,640,420\r\nclick bola.bmp,alvo,10,20,30,40\r\n"},
                     {"pede", "setmode= 4,320,210\r\ninput 12,10,10,,,depois\r\n"},
                     {"pede2", "setmode= 4,320,210\r\ninput 12,10,10,,,pergunta\r\n"},
                     {"pergunta", "inptcmd= 7,0,0,200,30,depois\r\n"},
                     {"m4b", "setmode= 4,320,210\r\nclick bola.bmp,alvo,10,20,30,40\r\n"}};
        open(a);
        Bitmap ball(6, 6);
        ball.fill(vcolour::rgb(0, 200, 0));
        ball.saveToFile(advDir() + "bola.bmp");
        Bitmap obj(10, 10);
        obj.fill(vcolour::rgb(200, 0, 0));
        obj.saveToFile(advDir() + "obj.bmp");
        errors.clear();
    }
    static void mouse(QWidget* w, QEvent::Type type, QPoint at) {
        const Qt::MouseButton b = type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton;
        // Only a press reports the left button as held. A move therefore counts as a hover and not
        // as a drag.
        const Qt::MouseButtons held = type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::MouseButtons(b);
        QMouseEvent e(type, at, w->mapToGlobal(at), b, held, Qt::NoModifier);
        QApplication::sendEvent(w, &e);
    }
    // The move comes first because the press works on the area the mouse was last seen over.
    static void click(QWidget* w, QPoint at) {
        mouse(w, QEvent::MouseMove, at);
        mouse(w, QEvent::MouseButtonPress, at);
        mouse(w, QEvent::MouseButtonRelease, at);
    }
    // Scales a script coordinate by the zoom of the latest run and cuts off the fraction. Call it
    // only after that run, since another Monitor size changes the result.
    static int z(int v) { return static_cast<int>(v * Form3->Zoom); }
};

TEST_F(MonitorTest, ARunIsPresentedAtTheZoomWithItsAreasScaled) {
    TForm1& f = *Form1;
    for (const char* script : {"m4", "m4b"}) {
        SCOPED_TRACE(script);
        f.RunScript(script, -1);
        const double zoom = Form3->Zoom;
        ASSERT_GT(zoom, 0.0);
        EXPECT_TRUE(Form10->isVisible());
        EXPECT_EQ(Form10->Monitor->width(), static_cast<int>(f.MonitorWidth * zoom));
        const TLink& l = f.Links[0];
        ASSERT_TRUE(l.Active);
        EXPECT_EQ(l.X, z(10));
        EXPECT_EQ(l.Y, z(20));
        EXPECT_EQ(l.Width, z(30));
        EXPECT_EQ(l.Height, z(40));
        EXPECT_EQ(l.CursorIdx, 1);
        // The picture reached the Monitor picture at the end of the run, stretched into its area.
        EXPECT_EQ(Form10->Monitor->bitmap().canvas().pixel(z(10) + z(30) - 1, z(20) + z(40) - 1), vcolour::rgb(0, 200, 0));
        // A press inside gives positions in the script's own pixels; the release runs the link.
        f.Registers[9].clear();
        const QPoint at(z(10) + z(15), z(20) + z(5));
        click(Form10->Monitor, at);
        // The expected value is worked back from the scaled point because the fraction is cut
        // twice. With a zoom of 1.5, 15 becomes 22, and 22 / 1.5 gives 14, not 15.
        EXPECT_EQ(f.ClickX, static_cast<int>(at.x() / zoom));
        EXPECT_EQ(f.ElemClickX, static_cast<int>(z(15) / zoom));
        EXPECT_EQ(f.Registers[9], "alvo");
    }
    // The second Monitor is half the first one's logical size: twice the zoom.
    f.RunScript("m4", -1);
    // Kept in a local because the next run overwrites Form3->Zoom.
    const double first = Form3->Zoom;
    f.RunScript("m4b", -1);
    EXPECT_DOUBLE_EQ(Form3->Zoom, 2 * first);
    EXPECT_TRUE(errors.empty()) << errors.front();
}

TEST_F(MonitorTest, ClickScriptRunsOnlyOutsideEveryArea) {
    TForm1& f = *Form1;
    f.RunScript("m4", -1);
    f.ClickScript = "clique";
    // The point (12, 22) lies in the area that starts at (10, 20). On the main window's screen the
    // click script runs even over an area; on the Monitor the area alone answers.
    click(Form10->Monitor, {z(12), z(22)});
    EXPECT_EQ(f.Registers[8], "");
    EXPECT_EQ(f.Registers[9], "alvo");
    // Set again so that the second click does not depend on what the run of "alvo" left in this
    // field.
    f.ClickScript = "clique";
    click(Form10->Monitor, {z(300), z(300)});
    EXPECT_EQ(f.Registers[8], "clique");
    // Without a viewer-mode Monitor the instruction registers nothing.
    f.Modelo = "1";
    f.NextLinkTel = 5;
    exec("click bola.bmp,alvo,1,1,1,1");
    EXPECT_EQ(f.NextLinkTel, 5);
}

TEST_F(MonitorTest, InputLineStoresItsRegisterAndRunsItsScript) {
    TForm1& f = *Form1;
    f.RunScript("m4", -1);
    f.MonInputReg = 7;
    f.MonInputScript = "depois";
    f.MonInputUpper = true;
    Form10->CommandMode = false;
    Form10->Inpt4->clear();
    Form10->Inpt4->show();
    QTest::keyClicks(Form10->Inpt4, "ab");
    for (QEvent::Type type : {QEvent::KeyPress, QEvent::KeyRelease}) {
        // The cedilla is sent as a hand-made press and release, so that the event carries both its
        // key code and its text.
        QKeyEvent e(type, Qt::Key_Ccedilla, Qt::NoModifier, QString(QChar(0xE7)));
        QApplication::sendEvent(Form10->Inpt4, &e);
    }
    EXPECT_EQ(Form10->Inpt4->toPlainText(), QString::fromLatin1("AB\xC7"));
    QTest::keyClick(Form10->Inpt4, Qt::Key_Return);
    // A register holds one byte per character: the capital cedilla is the single byte C7, not a
    // two-byte UTF-8 sequence.
    EXPECT_EQ(f.Registers[7], "AB\xC7");
    EXPECT_TRUE(Form10->Inpt4->isHidden());
    EXPECT_EQ(f.Registers[9], "depois");
}

TEST_F(MonitorTest, CommandModeEnterRunsTheCommandAndNotTheClickScript) {
    TForm1& f = *Form1;
    f.RunScript("m4", -1);
    f.MonInputReg = 7;
    f.MonInputScript = "depois";
    // With upper-casing off, the capitals in LastCommand must come from the command lookup and not
    // from the typing.
    f.MonInputUpper = false;
    f.ClickScript = "clique";
    Form10->CommandMode = true;
    Form10->Inpt4->clear();
    Form10->Inpt4->show();
    QTest::keyClicks(Form10->Inpt4, "pegar lampada");
    QTest::keyClick(Form10->Inpt4, Qt::Key_Return);
    EXPECT_EQ(f.LastCommand, "PEGAR LAMPADA");
    // A command that is found puts its script's name in the input's register and runs that script
    // in place of MonInputScript.
    EXPECT_EQ(f.Registers[7], "pegar");
    EXPECT_EQ(f.Registers[9], "pegar");
    EXPECT_EQ(f.Registers[8], "");
    EXPECT_TRUE(Form10->Inpt4->toPlainText().isEmpty());
    // The command's script is a fresh run, which hides the line until a script shows it again.
    EXPECT_TRUE(Form10->Inpt4->isHidden());
    // Only the line's visibility has to be restored. The register, the script and the command mode
    // set above still apply to the next Enter.
    Form10->Inpt4->show();
    // Not in the vocabulary: the register gets the empty text and the input's script runs.
    QTest::keyClicks(Form10->Inpt4, "voar");
    QTest::keyClick(Form10->Inpt4, Qt::Key_Return);
    EXPECT_EQ(f.Registers[7], "");
    EXPECT_EQ(f.Registers[9], "depois");
    // With the input line hidden, Enter runs the click script.
    Form10->Inpt4->hide();
    f.ClickScript = "clique";
    // The key goes to the Monitor picture, as the hidden line can no longer take it.
    QTest::keyClick(Form10->Monitor, Qt::Key_Return);
    EXPECT_EQ(f.Registers[8], "clique");
}

TEST_F(MonitorTest, TextBoxWrapsWordsAndRegistersItsLinks) {
    TForm1& f = *Form1;
    f.RunScript("m4", -1);
    TForm3& t = *Form3;
    t.TxtFontSize = 10;
    // Must equal the box's font size, or textWidth below would measure with another font than the
    // one the words were drawn in.
    f.FontSize = 10;  // the size the box leaves on the surface
    t.MonBoxX = 5;
    t.MonBoxY = 7;
    // Wide enough for the whole sentence on one line, so the link's Y stays at the top of the box.
    t.MonBoxW = 2000;
    t.MonBoxH = 500;
    // The link goes into slot 0, replacing the ball's area that "m4" put there.
    f.NextLinkTel = 0;
    t.PrintTextBox("abre a @porta|sala| agora", Form10->Surface);
    const Canvas& c = Form10->Surface.canvas();
    const TLink& l = f.Links[0];
    ASSERT_TRUE(l.Active);
    EXPECT_EQ(l.Link, "sala");
    EXPECT_EQ(l.Content, "porta");
    // The widths of the words before the link are added one by one, each with its trailing blank,
    // as the words are placed separately. Measuring "abre a " in one piece could round
    // differently.
    EXPECT_EQ(l.X, 5 + c.textWidth("abre ") + c.textWidth("a "));
    EXPECT_EQ(l.Y, 7);
    // A box too low for one line draws and registers nothing.
    t.MonBoxH = 3;
    f.NextLinkTel = 1;
    t.PrintTextBox("@porta|sala|", Form10->Surface);
    EXPECT_EQ(f.NextLinkTel, 1);
}

TEST_F(MonitorTest, ObjectGridDrawsTheObjectsOfAPlace) {
    TForm1& f = *Form1;
    f.RunScript("m4", -1);
    // At a zoom of 1 the grid's numbers can be checked as they are.
    Form3->Zoom = 1.0;
    f.ObjOriginX = 10;
    f.ObjOriginY = 10;
    f.ObjDivWidth = 250;
    f.ObjDivHeight = 200;
    f.ObjAreaCols = 5;
    f.NextLinkTel = 3;
    Form3->ShowObjectsAt("sala");
    EXPECT_EQ(f.Links[3].Link, "lampada");
    EXPECT_EQ(f.Links[4].Link, "chave");
    // Five columns over a width of 250 give 50 each, and a cell is one pixel more, 51. The second
    // cell thus starts at 61, and the pixel checked below is (86, 35).
    EXPECT_EQ(f.Links[4].X, 10 + 51);
    EXPECT_EQ(f.Links[4].Width, 51);
    EXPECT_FALSE(f.Links[5].Active && f.Links[5].Link == "mapa");
    EXPECT_EQ(Form10->Surface.canvas().pixel(10 + 51 + 25, 35), vcolour::rgb(200, 0, 0));
    f.ObjAreaCols = 0;
    // The width is divided by the number of columns, so zero columns end in an exception and not
    // in an empty grid.
    EXPECT_THROW(Form3->ShowObjectsAt("sala"), EDivByZero);
}

TEST_F(MonitorTest, ObjectViewerScrollsAndItsLinksRunScriptsByName) {
    TForm1& f = *Form1;
    f.RunScript("m4", -1);
    Form10->moSbx->setGeometry(0, 0, 200, 200);
    Form10->moSbx->show();
    Form10->moImg->setGeometry(0, 0, 190, 1000);
    Form10->moImg->bitmap().setSize(190, 1000);
    f.ObjViewStep = 5;
    f.ObjViewMax = 40;
    // One step short of the end, so that the second wheel turn would go past ObjViewMax if it were
    // not held there.
    f.ObjViewScroll = 39;
    Form10->FormMouseWheel(-120);
    Form10->FormMouseWheel(-120);
    EXPECT_EQ(f.ObjViewScroll, 40);  // held at the bottom
    // The picture moves ObjViewStep pixels for each scroll unit: 40 * 5 = 200 upwards. The handle
    // mosLb1 moves one pixel per unit.
    EXPECT_EQ(Form10->moImg->y(), -200);
    EXPECT_EQ(Form10->moLb1->y(), 40);
    Form10->moLb1MouseDown(3, 3);
    // From 3 to -7 is ten pixels up, so the scroll goes from 40 to 30 and the picture to -150.
    Form10->moLb1MouseMove(3, -7);
    Form10->moLb1MouseUp();
    EXPECT_EQ(f.ObjViewScroll, 30);
    EXPECT_EQ(Form10->moImg->y(), -150);
    // No label form on the Monitor: ":fim" is the name of a script.
    TLink& l = f.Links[62];
    l = TLink();
    l.Active = true;
    l.X = 10;
    l.Y = 10;
    l.Width = 50;
    l.Height = 20;
    l.Link = ":fim";
    // The point is in the picture's own coordinates, as the link's rectangle is, so the scroll
    // does not enter into it. It is even scrolled out of sight here, but the event goes to the
    // picture directly.
    click(Form10->moImg, {20, 15});
    EXPECT_EQ(f.Registers[9], "dois pontos");
}

// --- Input, legend and input look in display mode "4" ------------------------------

TEST_F(MonitorTest, InputShowsTheMonitorsLineAndEnterKeepsTheRegisterOnOneLine) {
    TForm1& f = *Form1;
    // The literal is split because "\xA7b" would be read as one longer hex escape. The byte A7
    // stands for a line break inside a register: the input line shows it as a new line, and Enter
    // turns it back.
    f.Registers[12] = "a\xA7" "b";
    f.RunScript("pede", -1);
    ASSERT_TRUE(Form10->isVisible());
    QPlainTextEdit* line = Form10->Inpt4;
    EXPECT_TRUE(line->isVisible());
    EXPECT_TRUE(f.InputReg->isHidden());
    EXPECT_EQ(line->toPlainText(), QStringLiteral("a\nb"));  // the several-line form
    // The script leaves width and height empty, which gives 100 by 30 script pixels, scaled like
    // the position.
    EXPECT_EQ(line->geometry(), QRect(z(10), z(10), z(100), z(30)));
    EXPECT_EQ(Form10->focusWidget(), line);
    EXPECT_FALSE(Form10->CommandMode);
    QTest::keyClick(line, Qt::Key_Return);
    EXPECT_EQ(f.Registers[12], "a\xA7" "b");
    EXPECT_TRUE(line->isHidden());
    EXPECT_EQ(f.Registers[9], "depois");
    // On a dark page the line keeps a memo's white with black text.
    f.BgColor = "33281E";
    exec("setmode= 4,320,210");
    exec("input 12,10,10");
    EXPECT_EQ(line->palette().color(QPalette::Base), QColor(255, 255, 255));
    EXPECT_EQ(line->palette().color(QPalette::Text), QColor(0, 0, 0));
    // The palette only says what should be painted, so a pixel of the drawn line is checked too.
    // It lies near the right edge, clear of the text.
    const QImage shown = line->grab().toImage();
    EXPECT_EQ(QColor(shown.pixel(shown.width() - 5, shown.height() / 2)), QColor(255, 255, 255));
    EXPECT_TRUE(errors.empty()) << errors.front();
}

TEST_F(MonitorTest, TheEnterThatStoresAValueIsNoCommandForTheScriptItRuns) {
    TForm1& f = *Form1;
    f.RunScript("pede2", -1);
    // An empty command repeats the current place. If this Enter were also taken as a command,
    // "sala" would run and show up in register 9.
    f.Posic = "sala";
    f.Registers[9].clear();
    QPlainTextEdit* line = Form10->Inpt4;
    line->clear();
    QTest::keyClicks(line, "ana");
    QTest::keyClick(line, Qt::Key_Return);  // stores, then the script asks for a command
    EXPECT_EQ(f.Registers[12], "ana");
    // The script run by Enter has switched the same line to command mode while that key was still
    // being handled.
    EXPECT_TRUE(Form10->CommandMode);
    EXPECT_TRUE(line->isVisible());
    EXPECT_EQ(f.Registers[9], "");  // the place did not run again
    QTest::keyClicks(line, "pegar lampada");
    QTest::keyClick(line, Qt::Key_Return);
    EXPECT_EQ(f.Registers[9], "pegar");
}

TEST_F(MonitorTest, InputWordsSetTheCommandModeAndOffHidesBothBoxes) {
    TForm1& f = *Form1;
    f.RunScript("m4", -1);
    QPlainTextEdit* line = Form10->Inpt4;
    // The order matters: each step starts from the state the one before it left, so "input 7" has
    // to switch off the command mode that "inptcmd=" switched on.
    const struct {
        const char* line;
        bool shown, command;
    } steps[] = {
        {"inptcmd= 7,0,0,200,30,depois", true, true},
        {"input 7", true, false},
        {"inptcmd= 7", true, true},
        {"input off", false, false},
    };
    for (const auto& s : steps) {
        SCOPED_TRACE(s.line);
        exec(s.line);
        EXPECT_EQ(line->isVisible(), s.shown);
        EXPECT_EQ(Form10->CommandMode, s.command);
        EXPECT_TRUE(f.InputReg->isHidden());
    }
    // A command typed after "inptcmd=" is looked up.
    exec("inptcmd= 7,0,0,200,30,depois");
    QTest::keyClicks(line, "pegar lampada");
    QTest::keyClick(line, Qt::Key_Return);
    EXPECT_EQ(f.Registers[7], "pegar");
    EXPECT_EQ(f.Registers[9], "pegar");
    // "input off" hides the main window's box as well.
    f.InputReg->show();
    line->show();
    exec("input off");
    EXPECT_TRUE(f.InputReg->isHidden());
    EXPECT_TRUE(line->isHidden());
    EXPECT_TRUE(errors.empty()) << errors.front();
}

TEST_F(MonitorTest, ALineOfBlanksIsLookedUpAsACommand) {
    TForm1& f = *Form1;
    f.RunScript("m4", -1);
    f.Posic = "sala";
    const struct {
        const char* typed;
        const char* reg7;  // the register of the input
        const char* ran;   // register 9: the script that ran
    } cases[] = {
        {"", "x", "sala"},       // an empty line repeats the place
        {"   ", "", "depois"},   // blanks: not in the vocabulary
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string("'") + c.typed + "'");
        exec("inptcmd= 7,0,0,200,30,depois");
        // Seeded after the instruction, so that a register left alone ("x") can be told from one
        // that was emptied.
        f.Registers[7] = "x";
        f.Registers[9].clear();
        QTest::keyClicks(Form10->Inpt4, c.typed);
        QTest::keyClick(Form10->Inpt4, Qt::Key_Return);
        EXPECT_EQ(f.Registers[7], c.reg7);
        EXPECT_EQ(f.Registers[9], c.ran);
    }
}

TEST_F(MonitorTest, LegendAndInputLookGoToTheMonitorAtItsZoom) {
    TForm1& f = *Form1;
    f.RunScript("m4b", -1);
    exec("legenda= Hello,10,20,300,40,Arial,18,FFFF00,FFFF00");
    QLabel* legend = Form10->Legda;
    QLabel* shadow = Form10->Sombra;
    EXPECT_EQ(legend->text(), QStringLiteral("Hello"));
    EXPECT_TRUE(legend->isVisible());
    EXPECT_EQ(legend->geometry(), QRect(z(10), z(20), z(300), z(40)));
    // The Monitor's shadow is offset even in the legend's own colour.
    EXPECT_EQ(shadow->geometry(), QRect(z(10) - 2, z(20) + 2, z(300), z(40)));
    EXPECT_EQ(legend->font().pixelSize(), vnum::fontPixels(z(18)));
    // The script's colour is read red first, so FFFF00 is yellow.
    EXPECT_EQ(legend->palette().color(QPalette::WindowText), QColor(255, 255, 0));
    // The trace keeps the script's own numbers, not the zoomed ones, and leaves out the width and
    // height.
    EXPECT_TRUE(vstr::endsWith(Form3->TraceLine, "Hello,10,20,Arial,18,18,FFFF00,FFFF00"));
    EXPECT_TRUE(f.Legda->text().isEmpty());
    exec("subtitle= Hi,0,0,10,10,Arial,x");  // a bad size is 1, unscaled
    EXPECT_EQ(legend->font().pixelSize(), vnum::fontPixels(1));

    exec("inptdef= Arial,FFFFFF,000000,14,1,Bi,up,0");
    const QPlainTextEdit* line = Form10->Inpt4;
    EXPECT_TRUE(line->font().bold());
    // "Bi" sets bold alone; the small i does not turn on italics.
    EXPECT_FALSE(line->font().italic());
    EXPECT_EQ(line->font().pixelSize(), vnum::fontPixels(z(14)));
    EXPECT_EQ(line->frameShape(), QFrame::Box);
    EXPECT_EQ(line->palette().color(QPalette::Base), QColor(255, 255, 255));
    EXPECT_EQ(line->palette().color(QPalette::Text), QColor(0, 0, 0));
    EXPECT_TRUE(f.MonInputUpper);
    EXPECT_TRUE(errors.empty()) << errors.front();
}

// A fresh run starts with the Monitor's input line hidden and its legend empty,
// as the main window's.
TEST_F(MonitorTest, AFreshRunHidesTheInputLineAndEmptiesTheLegend) {
    TForm1& f = *Form1;
    f.RunScript("m4b", -1);
    exec("legenda= Hello,10,20,300,40,Arial,18,FFFF00,FFFF00");
    exec("inptcmd= 7,0,0,200,30,depois");
    ASSERT_TRUE(Form10->Inpt4->isVisible());
    // "m4b" has neither a legend nor an input instruction, so nothing in this run could show them
    // again.
    f.RunScript("m4b", -1);
    EXPECT_TRUE(Form10->Inpt4->isHidden());
    EXPECT_TRUE(Form10->Legda->text().isEmpty());
    EXPECT_TRUE(Form10->Sombra->text().isEmpty());
}

TEST_F(MonitorTest, MemoInputBoxGoesIntoTheMonitorsViewer) {
    TForm1& f = *Form1;
    f.RunScript("m4", -1);
    f.Memo3 = {"nome: #input,12,,5,0,100,20 fim"};
    exec("memo $");
    QPlainTextEdit* box = f.InputReg;
    // The main window's own box is moved into the viewer, so there is one widget that changes
    // parents. Code that uses it must put it under the parent it needs, as the input instruction
    // does below.
    EXPECT_EQ(box->parentWidget(), Form10->moSbx);
    // isHidden looks at the box alone, whereas isVisible would also need every parent to be
    // showing.
    EXPECT_FALSE(box->isHidden());
    EXPECT_EQ(box->geometry(), QRect(5, 0, 100, 20));
    EXPECT_EQ(f.MonInputReg, 12);
    // The input instruction of another mode finds it back on the panel notebook.
    f.Modelo = "1";
    exec("input 3,10,20");
    EXPECT_EQ(box->parentWidget(), f.Abok0->page("0"));
    EXPECT_EQ(box->geometry(), QRect(10, 20, 100, 30));
    EXPECT_TRUE(errors.empty()) << errors.front();
}

TEST_F(MonitorTest, AMissingPressedPictureDrawsNothingAndSaysNothing) {
    TForm1& f = *Form1;
    f.RunScript("m4", -1);
    for (QWidget* box : {Form10->moSbx, f.moSbx}) {
        box->setGeometry(0, 0, 200, 200);
        box->show();
    }
    for (Picture* content : {Form10->moImg, f.moImg}) {
        content->setGeometry(0, 0, 190, 400);
        content->bitmap().setSize(190, 400);
        content->bitmap().fill(clWhite);
    }
    // One surface of each kind, with a slot from the range that surface searches. On the main
    // window's screen the same two absent files are reported as errors; on these surfaces they are
    // not.
    const struct {
        Picture* surface;
        int slot;
    } cases[] = {{Form10->Monitor, 3}, {Form10->moImg, 62}, {f.moImg, 63}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.slot);
        TLink& l = f.Links[c.slot];
        l = TLink();
        l.Active = true;
        l.X = 300;
        l.Y = 100;
        l.Width = 20;
        l.Height = 20;
        l.PressedImg = "falta.bmp";
        l.Content = "falta.jpg";
        l.Link = "alvo";
        // The viewer pictures are only 190 wide, so an area at 300 would lie outside them.
        if (c.surface != Form10->Monitor) l.X = 100;
        // Read before the click, so that the comparison shows neither the press nor the release
        // painted anything at this point.
        const TColor before = c.surface->bitmap().canvas().pixel(l.X + 5, 105);
        const QPoint at(l.X + 5, 105);
        f.Registers[9].clear();
        errors.clear();
        click(c.surface, at);
        EXPECT_TRUE(errors.empty()) << errors.front();
        EXPECT_EQ(c.surface->bitmap().canvas().pixel(at.x(), at.y()), before);
        EXPECT_EQ(f.Registers[9], "alvo");  // the click goes on to its link
    }
}
