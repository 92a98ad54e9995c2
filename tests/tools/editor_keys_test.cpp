// The script editor's single step and keys, its Ctrl+click frames and the area
// frame editor on the player window, the register page, the second editor and
// the status window.
#include <QApplication>
#include <QClipboard>
#include <QMouseEvent>
#include <QTest>
#include <QTextBlock>
#include <QTimer>

#include "common/lines.h"
#include "common/paths.h"
#include "common/text.h"
#include "interpreter/form3.h"
#include "platform/app.h"
#include "platform/keys.h"
#include "player/form1.h"
#include "player/frame_editor.h"
#include "tests/support.h"
#include "tools/form2.h"
#include "tools/form2z.h"
#include "tools/form8.h"
#include "tools/form9.h"
#include "tools/menu2.h"

namespace {

QString q(const char* utf8) { return vtext::toQ(W(utf8)); }

std::string editorLine(int n) { return vtext::fromQ(Form2->Fonte->document()->findBlockByNumber(n).text()); }

void putCaret(int line) {
    QTextCursor c(Form2->Fonte->document()->findBlockByNumber(line));
    Form2->Fonte->setTextCursor(c);
}

QPoint pointOfLine(int line) {
    QTextCursor c(Form2->Fonte->document()->findBlockByNumber(line));
    return Form2->Fonte->cursorRect(c).center() + QPoint(4, 0);
}

void ctrlClick(int line) {
    QTest::mouseClick(Form2->Fonte->viewport(), Qt::LeftButton, Qt::ControlModifier, pointOfLine(line));
}

void mouse(QWidget* w, QEvent::Type type, QPoint at, bool ctrl) {
    const Qt::MouseButton button = type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton;
    const Qt::MouseButtons held = type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton;
    QMouseEvent e(type, QPointF(at), QPointF(w->mapToGlobal(at)), button, held,
                  ctrl ? Qt::ControlModifier : Qt::NoModifier);
    QApplication::sendEvent(w, &e);
}

// Drags a shape with the mouse from a point on it by (dx, dy), Ctrl held.
void drag(QWidget* shape, QPoint from, int dx, int dy, bool ctrlAtRelease = true) {
    mouse(shape, QEvent::MouseButtonPress, from, true);
    mouse(shape, QEvent::MouseMove, from + QPoint(dx, dy), true);
    // The shape has moved with the mouse: the pointer is at its place again.
    mouse(shape, QEvent::MouseButtonRelease, from, ctrlAtRelease);
}

QRect geometry(const QWidget* w) { return w->geometry(); }

}  // namespace

class EditorTest : public ProgramTest {
protected:
    std::string advDir() const { return programDir() + "teste/"; }

    void open(vtest::AdventureSpec adv = {}) {
        if (adv.scripts.empty()) adv.scripts = {{"start", "reg= 1,inicio\r\n"}, {"chave", "da chave\r\n"}};
        vtest::writeAdventure(programDir(), adv);
        vapp::guarded([&] { Form1->LoadAdventure(adv.name); });
        ASSERT_TRUE(errors.empty()) << errors.front();
        Form2->show();
        Form2->Rb1Click();
        Form2->LoadScriptIntoEditor("start.scp");
        // Surfaces of a known size for the frames.
        Form1->Tela->resize(400, 300);
        Form1->Tela3->resize(500, 600);
        Form1->TelCmd->resize(200, 100);
        Form1->Imp->resize(640, 480);
    }

    void setEditor(const Lines& lines) {
        SetEditorLines(Form2->Fonte, lines);
        Form2->ScriptModified = false;
    }
};

// --- F12 ---------------------------------------------------------------------

TEST_F(EditorTest, SingleStepWalksTheCaretLineAndFollowsJumps) {
    open();
    setEditor({"reg= 1,um", "/ comentario", "goto b", "reg= 2,nao", ":b", "reg= 3,tres", "'um texto", "mais",
               "fim do texto'", "reg= 4,quatro", "", "fim", "reg= 5,ultimo"});
    const int end = -1;  // the caret after the last line
    struct Case {
        int caret;
        int selected;  // line selected afterwards
        int reg;       // register the step writes, 0 for none
        const char* value;
    } cases[] = {
        {0, 1, 1, "um"},        // an instruction runs and the next line is selected
        {1, 2, 0, ""},          // a comment runs nothing
        {4, 5, 0, ""},          // a label runs nothing
        {10, 11, 0, ""},        // an empty line runs nothing
        {2, 5, 3, "tres"},      // goto runs the line after the label and stays there
        {6, 9, 0, ""},          // a text block is passed over, closing line included
        {11, end, 0, ""},       // fim pushes the counter past the end
        {12, end, 5, "ultimo"}, // the last line leaves the selection after the end
    };
    for (const Case& c : cases) {
        for (int r = 1; r <= 5; ++r) Form1->Registers[static_cast<size_t>(r)].clear();
        putCaret(c.caret);
        Form2->Fonte->setFocus();
        QTest::keyClick(Form2->Fonte, Qt::Key_F12);
        const int expected = c.selected == end ? Form2->Fonte->document()->blockCount() - 1 : c.selected;
        EXPECT_EQ(Form2->CaretLine, expected) << c.caret;
        EXPECT_EQ(Form2->Lb1->text(), QString::number(expected)) << c.caret;
        if (c.selected != end) {
            EXPECT_EQ(vtext::fromQ(Form2->Fonte->textCursor().selectedText()), editorLine(c.selected)) << c.caret;
        } else {
            EXPECT_TRUE(Form2->Fonte->textCursor().atEnd()) << c.caret;
        }
        for (int r = 1; r <= 5; ++r)
            EXPECT_EQ(Form1->Registers[static_cast<size_t>(r)], r == c.reg ? c.value : "") << c.caret << " " << r;
    }
    // The step works on a copy: the editor's text is as it was, and the status
    // window shows where the step left the counter.
    EXPECT_EQ(editorLine(0), "reg= 1,um");
    EXPECT_TRUE(Form2->ScriptModified);
    EXPECT_EQ(Form2z->lbLinha->text(), QString::number(Form1->ScriptLine));
    EXPECT_TRUE(errors.empty());
}

TEST_F(EditorTest, F9InsertsTheClipboardBeforeTheRecordedLine) {
    open();
    setEditor({"a", "b", "c"});
    QGuiApplication::clipboard()->clear();
    Form2->CaretLine = 1;
    Form2->FonteKeyDown(vkeys::F1 + 8);
    EXPECT_EQ(EditorLines(Form2->Fonte), (Lines{"a", "b", "c"}));
    QGuiApplication::clipboard()->setText("x\ny\nz\n");
    Form2->FonteKeyDown(vkeys::F1 + 8);
    EXPECT_EQ(EditorLines(Form2->Fonte), (Lines{"a", "x", "y", "z", "b", "c"}));
}

TEST_F(EditorTest, F9IsTakenBackByUndoAndKeepsTheOtherLinesExactly) {
    open();
    // A trailing empty line is the author's too.
    Form2->Fonte->setPlainText("a\nb\n");
    Form2->CaretLine = 1;
    QGuiApplication::clipboard()->setText("x");
    QTest::keyClick(Form2->Fonte, Qt::Key_F9);
    EXPECT_EQ(Form2->Fonte->toPlainText(), "a\nx\nb\n");
    QTest::keyClick(Form2->Fonte, Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(Form2->Fonte->toPlainText(), "a\nb\n");
}

TEST_F(EditorTest, F4ShowsTheMapPageWithAPositionLineAndGoesBack) {
    vtest::AdventureSpec adv;
    adv.settings = {{26, "1"}, {97, "220"}};
    open(adv);
    TForm1& f = *Form1;
    f.Modelo = "1";
    f.MarkerLeft = 33;
    f.MarkerTop = 44;
    setEditor({"a", "b"});
    putCaret(1);
    QTest::keyClick(Form2->Fonte, Qt::Key_F4);
    EXPECT_EQ(f.Abok1->activePage(), "Mapa");
    EXPECT_EQ(f.Abok1->height(), 220);
    EXPECT_EQ(EditorLines(Form2->Fonte), (Lines{"a", "  posmap= 33,44,0,0", "b"}));
    EXPECT_EQ(f.Voce->pos(), QPoint(33, 44));
    QTest::keyClick(Form2->Fonte, Qt::Key_F4);
    EXPECT_EQ(f.Abok1->activePage(), "1");
    EXPECT_EQ(Form2->lbMod->text(), "modo: 1");
}

// --- Ctrl+click ---------------------------------------------------------------

TEST_F(EditorTest, CtrlClickFramesEachScreenLineAndKeepsReferences) {
    open();
    TForm1& f = *Form1;
    f.TextColor = "112233";
    f.BgColor = "FFEEDD";
    f.FontSize = 14;
    f.Registers[3] = "40";
    // Shapes measure pictures named ".png", ".gif" or ".jpg".
    QImage png(30, 20, QImage::Format_RGB32);
    png.fill(Qt::green);
    png.save(vtext::toQ(advDir() + "pic.png"));
    setEditor({"print Ola", "  shape= pic.png,10,20", "lnkpan= a,b,5,6,70,80,lnk,d.png,s.wav",
               "print txt,#3,5,60,30,#7", "display pic.png,fnc,1,2,30,40", "lnktel= s,x,7,8,9,10,2"});

    struct Case {
        int line;
        const char* after;  // the line after the Ctrl+click
        QWidget* frame;
        QRect area;
        const char* instr;
        const char* flag;
    } cases[] = {
        {0, "  print Ola,0,0,300,150,112233,biu,FFEEDD,14", f.Shp1a, QRect(0, 0, 300, 150), "print", "1"},
        {1, "  shape= pic.png,10,20,30,20,", f.Shp1a, QRect(10, 20, 30, 20), "shape=", "1"},
        {2, "lnkpan= a,b,5,6,70,80,lnk,d.png,s.wav", f.Shp0a, QRect(5, 6, 70, 80), "lnkpan=", "lnk"},
        // The reference stays in the line; the frame stands at its value.
        {3, "  print txt,#3,5,60,30,#7,biu,FFEEDD,14", f.Shp1a, QRect(40, 5, 60, 30), "print", "1"},
        {4, "display pic.png,fnc,1,2,30,40", f.Shpfa, QRect(1, 2, 30, 40), "display", "1"},
    };
    for (const Case& c : cases) {
        ctrlClick(c.line);
        EXPECT_EQ(editorLine(c.line), c.after) << c.line;
        EXPECT_FALSE(c.frame->isHidden()) << c.line;
        EXPECT_EQ(geometry(c.frame), c.area) << c.line;
        EXPECT_EQ(f.EditInstr, c.instr) << c.line;
        EXPECT_EQ(f.EditFlag, c.flag) << c.line;
        EXPECT_FALSE(Form2->ShpPen->isHidden());
        // A second Ctrl+click leaves the line as it is.
        ctrlClick(c.line);
        EXPECT_EQ(editorLine(c.line), c.after) << c.line;
    }
    // The print's swatches show its colours beside the frame.
    ctrlClick(0);
    EXPECT_FALSE(f.ShTxt->isHidden());
    EXPECT_EQ(f.ShTxt->colour(), vcolour::fromText("112233"));
    EXPECT_EQ(f.ShFnd->colour(), vcolour::fromText("FFEEDD"));
    EXPECT_EQ(f.ShTxt->pos(), QPoint(300, 0));

    // lnktel= frames on the page the screen notebook shows.
    f.Abok1->setActivePage("3");
    ctrlClick(5);
    EXPECT_FALSE(f.Shp3a->isHidden());
    EXPECT_EQ(geometry(f.Shp3a), QRect(7, 8, 9, 10));
    EXPECT_EQ(f.EditFlag, "2");

    // A plain click hides "[1]" and every frame.
    QTest::mouseClick(Form2->Fonte->viewport(), Qt::LeftButton, {}, pointOfLine(2));
    EXPECT_TRUE(Form2->ShpPen->isHidden());
    for (QWidget* s : {static_cast<QWidget*>(f.Shp0a), static_cast<QWidget*>(f.Shp1a),
                       static_cast<QWidget*>(f.Shpfa), static_cast<QWidget*>(f.Shp3a),
                       static_cast<QWidget*>(f.ShTxt)})
        EXPECT_TRUE(s->isHidden()) << s->objectName().toStdString();
    EXPECT_TRUE(f.EditInstr.empty());
    EXPECT_TRUE(errors.empty());
}

TEST_F(EditorTest, FrameOutlivesTheCtrlReleaseAndThePenWidthCycles) {
    open();
    setEditor({"lnkfnc= a,b,5,6,70,80,1"});
    ctrlClick(0);
    QTest::keyRelease(Form2->Fonte, Qt::Key_Control);
    EXPECT_FALSE(Form1->Shpfa->isHidden());
    QTest::keyClick(Form2->Fonte, Qt::Key_Down);
    EXPECT_TRUE(Form1->Shpfa->isHidden());

    for (const char* shown : {"[2]", "[3]", "[1]", "[2]"}) {
        QTest::mouseClick(Form2->ShpPen, Qt::LeftButton);
        EXPECT_EQ(Form2->ShpPen->text(), shown);
    }
    EXPECT_EQ(Form1->Shp0a->PenWidth, 2);
    EXPECT_EQ(Form1->Shp3a->PenWidth, 1);  // the page's frame keeps its own
}

TEST_F(EditorTest, DisplayFramedOnTheFunctionsAreaIsPreviewedThere) {
    open();
    TForm1& f = *Form1;
    f.PanelBmp->setSize(200, 100);
    f.PanelBmp->fill(clWhite);
    f.TelCmd->bitmap() = *f.PanelBmp;
    setEditor({"display Texto,fnc,10,10,80,40,12,FF0000,bbb"});
    ctrlClick(0);
    ASSERT_FALSE(f.Shpfa->isHidden());
    drag(f.Shpfa, QPoint(5, 5), 50, 30);
    EXPECT_EQ(editorLine(0), "  display Texto,fnc,60,40,80,40,12,FF0000,bbb");
    // The text now stands in the moved rectangle of the functions area.
    int inked = 0;
    for (int y = 40; y < 80; ++y)
        for (int x = 60; x < 140; ++x)
            if (f.TelCmd->bitmap().canvas().pixel(x, y) != clWhite) ++inked;
    EXPECT_GT(inked, 0);
    EXPECT_TRUE(errors.empty()) << (errors.empty() ? "" : errors[0]);
}

TEST_F(EditorTest, CtrlClickWithABadCoordinateShowsNoFrame) {
    open();
    setEditor({"lnkfnc= a,b,x,6,70,80,1"});
    ctrlClick(0);
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find("not a valid integer"), std::string::npos) << errors[0];
    EXPECT_TRUE(Form1->Shpfa->isHidden());
    EXPECT_TRUE(Form1->EditInstr.empty());
}

// --- Frame editor ---------------------------------------------------------------

TEST_F(EditorTest, DraggedAndResizedFrameRewritesItsLine) {
    open();
    TForm1& f = *Form1;
    setEditor({"reg= 1,x", "  shape= pic.png,100,50,64,48,#2"});
    ctrlClick(1);
    ASSERT_FALSE(f.Shp1a->isHidden());

    drag(f.Shp1a, QPoint(5, 5), 20, 10);
    EXPECT_EQ(editorLine(1), "  shape= pic.png,120,60,64,48,#2");
    EXPECT_EQ(f.Shp1b->pos(), QPoint(120 + 64 - 8, 60 + 48 - 8));
    EXPECT_FALSE(f.Shp1a->isHidden()) << "released with Ctrl: still up";

    // Beyond the right edge the frame stays flush with it.
    drag(f.Shp1a, QPoint(5, 5), 1000, 0);
    EXPECT_EQ(editorLine(1), "  shape= pic.png,336,60,64,48,#2");

    // The handle resizes; up and left past the corner the frame is 8 x 8.
    drag(f.Shp1b, QPoint(2, 2), 16, 2);
    EXPECT_EQ(geometry(f.Shp1a), QRect(336, 60, 64, 50));
    drag(f.Shp1b, QPoint(2, 2), -500, -500);
    EXPECT_EQ(editorLine(1), "  shape= pic.png,336,60,8,8,#2");

    // Without Ctrl the press does not grab: nothing moves.
    mouse(f.Shp1a, QEvent::MouseButtonPress, QPoint(2, 2), false);
    mouse(f.Shp1a, QEvent::MouseMove, QPoint(40, 40), true);
    EXPECT_EQ(f.Shp1a->pos(), QPoint(336, 60));
    // A release without Ctrl ends the editing.
    mouse(f.Shp1a, QEvent::MouseButtonRelease, QPoint(2, 2), false);
    EXPECT_TRUE(f.Shp1a->isHidden());
    EXPECT_TRUE(f.EditInstr.empty());
    EXPECT_TRUE(errors.empty());
}

TEST_F(EditorTest, LinkFramedOnTheFunctionsAreaKeepsItsParameters) {
    open();
    setEditor({"lnkfnc= a,b,5,6,70,80,3,d.png,s.wav"});
    ctrlClick(0);
    drag(Form1->Shpfa, QPoint(3, 3), 4, 2);
    EXPECT_EQ(editorLine(0), "  lnkfnc= a,b,9,8,70,80,3,d.png,s.wav");
}

TEST_F(EditorTest, AnyChangeOfTheEditorsScriptClosesTheFrame) {
    vtest::AdventureSpec adv;
    adv.scripts = {{"start", "lnkfnc= a,b,5,6,70,80,1\r\n"}, {"chave", "da chave\r\n"}};
    open(adv);
    TForm1& f = *Form1;
    struct Case {
        const char* change;
        std::function<void()> act;
    } cases[] = {
        {"another script picked in the list",
         [] {
             Form2->NoScps->setCurrentRow(Form2->NoScps->row(Form2->NoScps->findItems("chave", Qt::MatchExactly)[0]));
             Form2->NoScpsClick();
         }},
        {"the running script loaded at a run's end",
         [] {
             Form1->Script = "chave";
             Form2->LoadRunningScript();
         }},
        {"start", [] { Form2z->Label22Click(); }},
        {"swap", [] { Form8->btTrcClick(); }},
        {"launcher's swap", [] { Menu2->Short8Click(); }},
        {"new script",
         [] {
             Form2->Edt1->setText("nova");
             Form2->btNewClick();
         }},
    };
    for (const Case& c : cases) {
        Form8->PutScript("chave.scp", "da chave");
        Form2->LoadScriptIntoEditor("start.scp");
        ctrlClick(0);
        ASSERT_FALSE(f.Shpfa->isHidden()) << c.change;
        c.act();
        EXPECT_TRUE(f.Shpfa->isHidden()) << c.change;
        EXPECT_TRUE(f.EditInstr.empty()) << c.change;
        // A drag on the player window rewrites no line of the script now shown.
        const QString shown = EditorText(Form2->Fonte);
        drag(f.Shpfa, QPoint(3, 3), 4, 2);
        EXPECT_EQ(EditorText(Form2->Fonte), shown) << c.change;
    }
    EXPECT_TRUE(errors.empty()) << errors.front();
}

TEST(FrameLineTest, LineFormsOfEachSurface) {
    using vframe::Surface;
    const std::array<std::string, 9> p = {"t", "tel", "x", "y", "w", "h", "7", "8", "9"};
    const vframe::Rect r{1, 2, 3, 4};
    struct Case {
        Surface s;
        const char* word;
        const char* line;
    } cases[] = {
        {Surface::Screen, "print", "  print t,1,2,3,4,h,7,8,9"},
        {Surface::Screen, "shape=", "  shape= t,1,2,3,4,h"},
        {Surface::Screen, "display", "  display t,tel,1,2,3,4,7,8,9"},
        {Surface::Page, "display", "  display t,tel,1,2,3,4,7,8,9"},
        {Surface::Screen, "lnktel=", "  lnktel= t,tel,1,2,3,4,F,8,9"},
        {Surface::Page, "lnktel=", "  lnktel= t,tel,1,2,3,4,F,8,9"},
        {Surface::Functions, "lnkfnc=", "  lnkfnc= t,tel,1,2,3,4,7,8,9"},
        {Surface::Panel, "lnkpan=", "  lnkpan= t,tel,1,2,3,4,7,8,9"},
    };
    for (const Case& c : cases) EXPECT_EQ(vframe::editorLine(c.s, c.word, p, "F", r), c.line) << c.word;
    // Without a pressed picture or sound, a screen link ends at its flag.
    std::array<std::string, 9> shortLink = p;
    shortLink[7].clear();
    shortLink[8].clear();
    EXPECT_EQ(vframe::editorLine(Surface::Screen, "lnktel=", shortLink, "F", r), "  lnktel= t,tel,1,2,3,4,F");
}

// --- Register page ---------------------------------------------------------------

TEST_F(EditorTest, RegisterPageIsRefilledByARunAndWritesByNumberAndByName) {
    vtest::AdventureSpec adv;
    adv.scripts = {{"start", "reg= 12,77\r\nreg= 7,sete\r\n"}};
    open(adv);
    TForm1& f = *Form1;
    f.RegisterNames[12] = "ouro";
    f.RegisterNames[20] = "agua";
    f.Registers[12] = "50";
    Form2->FillRegisterList();
    ASSERT_EQ(Form2->LstRegs->count(), 250);
    EXPECT_EQ(Form2->LstRegs->item(7)->text(), "007: ");
    EXPECT_EQ(Form2->LstRegs->item(12)->text(), "012 ouro: 50");

    Form2->LstRegs->setCurrentRow(12);
    f.RunScript("start", -1);
    EXPECT_EQ(Form2->LstRegs->item(12)->text(), "012 ouro: 77");
    EXPECT_EQ(Form2->LstRegs->item(7)->text(), "007: sete");
    EXPECT_EQ(Form2->LstRegs->currentRow(), 12);

    // By number: Enter in the value field writes the selected register.
    Form2->LstRegs->setCurrentRow(7);
    Form2->LstRegsMouseDown();
    EXPECT_EQ(Form2->Memo2->text(), "sete");
    Form2->Memo2->setText("novo");
    QTest::keyClick(Form2->Memo2, Qt::Key_Return);
    EXPECT_EQ(f.Registers[7], "novo");
    EXPECT_EQ(Form2->LstRegs->item(7)->text(), "007: novo");
    EXPECT_EQ(Form2->Msg->text(), "O registrador foi alterado com sucesso!");

    // By name: the line's register, not its position.
    Form2->rgCk2->setChecked(true);
    Form2->rgCk1MouseUp();
    ASSERT_EQ(Form2->LstRegs->count(), 2);
    EXPECT_EQ(Form2->LstRegs->item(0)->text(), "agua[20]: ");
    EXPECT_EQ(Form2->LstRegs->item(1)->text(), "ouro[12]: 77");
    Form2->LstRegs->setCurrentRow(1);
    Form2->LstRegsMouseDown();
    EXPECT_EQ(Form2->Memo2->text(), "77");
    Form2->Memo2->setText("99");
    QTest::mouseClick(Form2->btApc, Qt::LeftButton);
    EXPECT_EQ(f.Registers[12], "99");
    EXPECT_EQ(f.Registers[1], "");
    EXPECT_EQ(Form2->LstRegs->item(1)->text(), "ouro[12]: 99");

    // With nothing selected nothing is written.
    Form2->LstRegs->setCurrentRow(-1);
    Form2->Memo2->setText("nada");
    Form2->btApcClick();
    EXPECT_EQ(f.Registers[0], "");
    EXPECT_TRUE(errors.empty());
}

// --- Second editor ------------------------------------------------------------------

class SecondEditorTest : public EditorTest {
protected:
    void SetUp() override {
        EditorTest::SetUp();
        open();
        // Main editor: start.scp with a typed change; second editor: chave.scp with one.
        Form2->Fonte->setPlainText("principal alterado");
        Form2->ScriptModified = true;
        Form8->PutScript("chave.scp", "da chave");
        Form8->Fnt6->setPlainText("segundo alterado");
    }
};

TEST_F(SecondEditorTest, TwoSwapsGiveEachEditorItsUnsavedScriptBack) {
    ASSERT_TRUE(Form8->Modified);
    Form8->btTrcClick();
    // Text that arrives in the main editor ends with a line break.
    EXPECT_EQ(Form2->Fonte->toPlainText(), "segundo alterado\n");
    EXPECT_EQ(Form2->lbEd->text(), "chave.scp");
    EXPECT_EQ(Form8->Fnt6->toPlainText(), "principal alterado");
    EXPECT_EQ(Form8->NoScp6->text(), "start.scp");
    // Unsaved on both sides still.
    EXPECT_TRUE(Form8->Modified);
    EXPECT_TRUE(Form2->ScriptModified);
    EXPECT_EQ(vtext::fromQ(Form2->NoScps->currentItem()->text()), "chave");
    // Nothing was written.
    EXPECT_EQ(vlines::load(advDir() + "chave.scp"), Lines{"da chave"});

    Form8->btTrcClick();
    EXPECT_EQ(Form2->Fonte->toPlainText(), "principal alterado\n");
    EXPECT_EQ(Form2->lbEd->text(), "start.scp");
    EXPECT_EQ(EditorLines(Form8->Fnt6), Lines{"segundo alterado"});
    EXPECT_EQ(Form8->NoScp6->text(), "chave.scp");
    EXPECT_TRUE(Form8->Modified);
    EXPECT_TRUE(Form2->ScriptModified);
}

TEST_F(SecondEditorTest, SwapWithAnEmptyEditorLeavesTheMainEditorWithoutAScript) {
    Form8->PutScript("", "");
    Form8->btTrcClick();
    EXPECT_TRUE(Form2->Fonte->toPlainText().isEmpty());
    EXPECT_FALSE(Form2->EditorHoldsScript());
    EXPECT_EQ(Form8->NoScp6->text(), "start.scp");
    EXPECT_EQ(Form8->Fnt6->toPlainText(), "principal alterado");
    // Save and run do nothing in the main editor now.
    Form2->btGrvClick();
    EXPECT_EQ(vlines::load(advDir() + "start.scp"), Lines{"reg= 1,inicio"});
}

TEST_F(SecondEditorTest, F8SavesTheSecondEditorsTextBeforeParkingTheMainScript) {
    Form1->Script = "start";
    QTest::keyClick(Form2->Fonte, Qt::Key_F8);
    // The second editor's text went to its file; the main editor's unsaved
    // text is parked there; the running script is in the main editor.
    EXPECT_EQ(vlines::load(advDir() + "chave.scp"), Lines{"segundo alterado"});
    EXPECT_EQ(Form8->Fnt6->toPlainText(), "principal alterado");
    EXPECT_TRUE(Form8->Modified);
    EXPECT_EQ(EditorLines(Form2->Fonte), Lines{"reg= 1,inicio"});
    EXPECT_EQ(Form2->lbEd->text(), "start.scp");

    // Text without a name cannot be saved: F8 refuses and changes nothing.
    Form8->PutScript("", "");
    Form8->Fnt6->setPlainText("sem nome");
    Form2->Fonte->setPlainText("editado");
    QTest::keyClick(Form2->Fonte, Qt::Key_F8);
    EXPECT_EQ(Form2->Msg->text(), q("O editor alternativo tem texto não gravado!"));
    EXPECT_EQ(Form8->Fnt6->toPlainText(), "sem nome");
    EXPECT_EQ(Form2->Fonte->toPlainText(), "editado");
    EXPECT_TRUE(errors.empty());
}

TEST_F(SecondEditorTest, F8SavesTypedTextOnlyOverTheFileItCameFrom) {
    // The second editor holds chave.scp as the map editor opens it.
    struct Case {
        bool typed;     // typed into the second editor
        bool newerSave; // a newer text was saved over chave.scp since
        const char* onDisk;
        bool moved;     // the main editor's script went to the second editor
    } cases[] = {
        {false, false, "da chave", true},
        {true, false, "da chave alterada", true},
        {false, true, "chave nova", true},   // the old copy goes
        {true, true, "chave nova", false},   // typed text stays, unsaved
    };
    Form1->Script = "start";
    for (const Case& c : cases) {
        const std::string at = std::string(c.typed ? "typed" : "untouched") + (c.newerSave ? ", newer save" : "");
        vtest::writeFile(advDir() + "chave.scp", "da chave\r\n");
        Form2->LoadScriptIntoEditor("start.scp");
        Form2->Msg->clear();
        Form8->PutScript("", "");
        Form8->OpenScript("chave.scp");
        if (c.typed) Form8->Fnt6->setPlainText("da chave alterada");
        if (c.newerSave) vtest::writeFile(advDir() + "chave.scp", "chave nova\r\n");
        QTest::keyClick(Form2->Fonte, Qt::Key_F8);
        EXPECT_EQ(vlines::load(advDir() + "chave.scp"), Lines{c.onDisk}) << at;
        EXPECT_EQ(Form8->NoScp6->text(), c.moved ? "start.scp" : "chave.scp") << at;
        if (!c.moved) {
            EXPECT_EQ(Form8->Fnt6->toPlainText(), "da chave alterada") << at;
            EXPECT_EQ(Form2->Msg->text(), q("O editor alternativo tem texto não gravado!")) << at;
        }
    }
    EXPECT_TRUE(errors.empty()) << errors.front();
}

// Another editor saved a newer text since this one read the file: "gravar" and
// "executar" say so and write nothing at the first click; the second is the
// author's word.
TEST_F(SecondEditorTest, AnExplicitSaveOverANewerSaveAsksOnce) {
    const std::string warning = "Outro editor gravou este script depois! Clique de novo para gravar por cima.";
    struct Case {
        const char* name;
        bool second;  // the second editor, else the main one
        bool run;     // "executar", else "gravar"
    } cases[] = {{"main, gravar", false, false},
                 {"main, executar", false, true},
                 {"second, gravar", true, false},
                 {"second, executar", true, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        vtest::writeFile(advDir() + "chave.scp", "reg= 1,da chave\r\n");
        QPlainTextEdit* editor = c.second ? Form8->Fnt6 : Form2->Fonte;
        QLabel* msg = c.second ? Form8->Msg6 : Form2->Msg;
        if (c.second)
            Form8->OpenScript("chave.scp");
        else
            Form2->LoadScriptIntoEditor("chave.scp");
        editor->setPlainText("reg= 1,digitado");
        vtest::writeFile(advDir() + "chave.scp", "reg= 1,chave nova\r\n");
        auto click = [&] {
            if (c.second)
                c.run ? Form8->SpeedButton1Click() : Form8->btGrvClick();
            else
                c.run ? Form2->btExeClick() : Form2->btGrvClick();
        };
        click();
        EXPECT_EQ(vlines::load(advDir() + "chave.scp"), Lines{"reg= 1,chave nova"});
        EXPECT_EQ(vtext::fromQ(msg->text()), warning);
        EXPECT_EQ(editor->toPlainText(), "reg= 1,digitado");
        click();
        EXPECT_EQ(vlines::load(advDir() + "chave.scp"), Lines{"reg= 1,digitado"});
        // Saved by this editor: the next save goes through at once.
        editor->setPlainText("reg= 1,outra vez");
        click();
        EXPECT_EQ(vlines::load(advDir() + "chave.scp"), Lines{"reg= 1,outra vez"});
    }
    EXPECT_TRUE(errors.empty()) << errors.front();
}

TEST_F(SecondEditorTest, RunWithTheMapEditorOpenShowsTheStateOfTheTextItGot) {
    Form9->show();
    Form8->SpeedButton1Click();
    EXPECT_FALSE(Form9->isVisible());
    EXPECT_EQ(Form2->lbEd->text(), "chave.scp");
    EXPECT_EQ(Form2->saveCaptionColour(), clBlack);
    // The main editor's typed text is here now, still unsaved.
    EXPECT_EQ(EditorLines(Form8->Fnt6), Lines{"principal alterado"});
    EXPECT_EQ(Form8->saveCaptionColour(), TColor(0x000080));
    EXPECT_TRUE(errors.empty()) << errors.front();
}

TEST_F(SecondEditorTest, MousePressShowsTheCaretLine) {
    Form8->PutScript("chave.scp", "um\ndois\ntres");
    Form8->show();
    const QTextCursor c(Form8->Fnt6->document()->findBlockByNumber(2));
    mouse(Form8->Fnt6->viewport(), QEvent::MouseButtonPress, Form8->Fnt6->cursorRect(c).center(), false);
    EXPECT_EQ(Form8->NuLin->text(), "2");
}

TEST_F(SecondEditorTest, F6ShowsItAndItsGripResizesWithinReach) {
    QTest::keyClick(Form2->Fonte, Qt::Key_F6);
    ASSERT_TRUE(Form8->isVisible());
    const QSize before = Form8->size();
    Form8->Image1MouseDown(3, 3);
    Form8->Image1MouseMove(53, 23);
    Form8->Image1MouseUp();
    EXPECT_EQ(Form8->size(), before + QSize(50, 20));
    EXPECT_EQ(Form8->Fnt6->width(), Form8->width() - 8);  // the editor grows with the window
    // Dragged far up and left, the window keeps a size whose close picture is in reach.
    Form8->Image1MouseDown(3, 3);
    Form8->Image1MouseMove(-5000, -5000);
    EXPECT_EQ(Form8->size(), QSize(TForm8::kMinWidth, TForm8::kMinHeight));
    // The caret's line shows after a key.
    Form8->Fnt6->setFocus();
    QTest::keyClick(Form8->Fnt6, Qt::Key_Return);
    EXPECT_EQ(Form8->NuLin->text(), "1");
}

TEST_F(SecondEditorTest, RunSavesAndRunsItsScript) {
    Form8->OpenScript("chave.scp");
    Form8->Fnt6->setPlainText("reg= 4,da segunda");
    Form8->SpeedButton1Click();
    EXPECT_EQ(vlines::load(advDir() + "chave.scp"), Lines{"reg= 4,da segunda"});
    EXPECT_EQ(Form1->Script, "chave");
    EXPECT_EQ(Form1->Registers[4], "da segunda");
    EXPECT_EQ(Form8->saveCaptionColour(), clBlack);
}

TEST_F(EditorTest, AParkedCopyNeverGoesOverANewerSave) {
    open();
    // After F8 has parked start.scp in the second editor, the author saves a
    // newer start.scp from the main editor; then another script is moved in.
    struct Case {
        const char* after;
        std::function<void()> act;
        const char* inSecondEditor;  // afterwards
    } cases[] = {
        {"F8", [] { QTest::keyClick(Form2->Fonte, Qt::Key_F8); }, "start.scp"},
        {"a run with the F8 box ticked",
         [] {
             Form2z->ckF8->setChecked(true);
             Form2->btExeClick();
             Form2z->ckF8->setChecked(false);
         },
         "start.scp"},
        {"start", [] { Form2z->Label22Click(); }, "start.scp"},
        {"the map editor's script", [] { Form8->OpenScript("chave.scp"); }, "chave.scp"},
    };
    for (const Case& c : cases) {
        vtest::writeFile(advDir() + "start.scp", "reg= 1,inicio\r\n");
        Form2->LoadScriptIntoEditor("start.scp");
        Form8->PutScript("", "");
        Form1->Script = "start";
        QTest::keyClick(Form2->Fonte, Qt::Key_F8);
        ASSERT_EQ(Form8->NoScp6->text(), "start.scp") << c.after;
        Form2->Fonte->setPlainText("reg= 1,novo");
        if (std::string(c.after) != "a run with the F8 box ticked") Form2->btGrvClick();  // the run saves itself
        c.act();
        EXPECT_EQ(vlines::load(advDir() + "start.scp"), Lines{"reg= 1,novo"}) << c.after;
        EXPECT_EQ(Form8->NoScp6->text(), c.inSecondEditor) << c.after;
        if (std::string(c.inSecondEditor) == "start.scp") {
            // The main editor shows what the file holds, as saved.
            EXPECT_EQ(EditorLines(Form2->Fonte), Lines{"reg= 1,novo"}) << c.after;
            EXPECT_EQ(Form2->saveCaptionColour(), clBlack) << c.after;
        }
    }
    EXPECT_TRUE(errors.empty()) << errors.front();
}

TEST_F(EditorTest, RunWithoutAScriptFileEndsInFullWithTheF8Box) {
    open();
    Form2z->ckF8->setChecked(true);
    Form2->Fonte->setPlainText("reg= 1,digitado");
    // A typed command, a link or a scrambled-only adventure runs with no ".scp".
    Form1->Registers[3] = "feito";
    Form1->RunScript("nenhum", -1);
    EXPECT_TRUE(errors.empty()) << errors.front();
    EXPECT_EQ(vlines::load(advDir() + "teste.rgs").at(3), "feito");
    EXPECT_EQ(Form2->Fonte->toPlainText(), "reg= 1,digitado");
    EXPECT_EQ(Form2->lbEd->text(), "start.scp");
    EXPECT_FALSE(Form8->HoldsScript());
}

TEST_F(EditorTest, BothEditorsSaveANoBreakSpaceAsTyped) {
    open();
    const std::string typed = "msg= a\xA0" "b";  // the no-break space, byte A0
    struct Case {
        const char* route;
        std::function<void()> act;
    } cases[] = {
        {"main editor, save",
         [] {
             Form2->LoadScriptIntoEditor("nbsp.scp");
             Form2->btGrvClick();
         }},
        {"main editor, run",
         [] {
             Form2->LoadScriptIntoEditor("nbsp.scp");
             Form2->btExeClick();
         }},
        {"second editor, save",
         [] {
             Form8->OpenScript("nbsp.scp");
             Form8->btGrvClick();
         }},
        {"second editor, run",
         [] {
             Form8->OpenScript("nbsp.scp");
             Form8->SpeedButton1Click();
         }},
        {"swapped, then saved in the main editor",
         [] {
             Form8->OpenScript("nbsp.scp");
             Form8->btTrcClick();
             Form2->btGrvClick();
         }},
    };
    for (const Case& c : cases) {
        // Written with a bare line feed: a save shows as the CR LF it writes.
        vtest::writeFile(advDir() + "nbsp.scp", typed + "\n");
        c.act();
        EXPECT_EQ(vtest::readFile(advDir() + "nbsp.scp"), typed + "\r\n") << c.route;
    }
    EXPECT_TRUE(errors.empty()) << errors.front();
}

// --- Status window ------------------------------------------------------------------

TEST_F(EditorTest, StatusWindowTitlePictureOpensTheUploadPageMasked) {
    open();
    Form2->Fm2zClick();
    Form2z->Fm2zClick();  // the password and the index shown
    ASSERT_EQ(Form2z->Sen->echoMode(), QLineEdit::Normal);
    QTest::mouseClick(Form2z->Image1, Qt::LeftButton, {}, QPoint(3, 3));
    EXPECT_EQ(Form2z->Abook->currentIndex(), 2);
    EXPECT_EQ(Form2z->Sen->echoMode(), QLineEdit::Password);
    EXPECT_EQ(Form2z->Idx->echoMode(), QLineEdit::Password);
}

TEST_F(EditorTest, StatusWindowWatchesByNameAndStopsABusyLoop) {
    vtest::AdventureSpec adv;
    adv.scripts = {{"start", ":a\r\ngoto a\r\n"}};
    open(adv);
    TForm1& f = *Form1;
    f.RegisterNames[12] = "ouro";
    f.Registers[12] = "50";
    Form2->Fm2zClick();
    ASSERT_TRUE(Form2z->isVisible());
    EXPECT_EQ(Form2z->pos(), QPoint(Form2->x() + Form2->width(), Form2->y()));

    Form2z->Ed3->setText("ouro");
    QTest::keyClick(Form2z->Ed3, Qt::Key_Return);
    EXPECT_EQ(f.WatchReg3, 12);
    EXPECT_EQ(Form2z->lbReg3->text(), "50");
    Form2z->Ed3->setText("ninguem");
    QTest::keyClick(Form2z->Ed3, Qt::Key_Return);
    EXPECT_EQ(f.WatchReg3, -1);
    EXPECT_EQ(Form2z->lbReg3->text(), "???");
    Form2z->Ed0->setText("249");
    QTest::keyClick(Form2z->Ed0, Qt::Key_Return);
    EXPECT_EQ(f.WatchReg0, 249);

    // "parar tudo" clicked while the loop runs without waiting ends the run.
    bool stoppedWhileRunning = false;
    QTimer::singleShot(0, Form2z, [&] {
        stoppedWhileRunning = Form1->Running;
        Form2z->Label20Click();
    });
    f.RunScript("start", -1);
    EXPECT_TRUE(stoppedWhileRunning);
    EXPECT_GE(f.ScriptLine, static_cast<int>(f.ScriptLines.size()));

    Form2->Fm2zClick();
    EXPECT_FALSE(Form2z->isVisible());
    EXPECT_TRUE(errors.empty());
}

TEST_F(EditorTest, StatusWindowLockPinsItsTopAndUnlockingDocksIt) {
    open();
    Form2->move(100, 200);
    Form2->Fm2zClick();
    QTest::mouseClick(Form2z->Tic, Qt::LeftButton, {}, QPoint(4, 4));
    EXPECT_TRUE(Form2z->VerticalLock());
    EXPECT_EQ(Form2z->y(), 51);
    // Locked, a drag of the tools window leaves it where it is.
    Form2->move(150, 220);
    Form2->DockStatusWindow(false);
    EXPECT_EQ(Form2z->y(), 51);
    QTest::mouseClick(Form2z->Tic, Qt::LeftButton, {}, QPoint(4, 4));
    EXPECT_FALSE(Form2z->VerticalLock());
    EXPECT_EQ(Form2z->pos(), QPoint(Form2->x() + Form2->width(), Form2->y()));
}

TEST_F(EditorTest, StatusWindowStartParksTheEditorsScript) {
    open();
    Form2->LoadScriptIntoEditor("chave.scp");
    Form2z->Label22Click();
    EXPECT_EQ(Form8->NoScp6->text(), "chave.scp");
    EXPECT_EQ(Form2->lbEd->text(), "start.scp");
    EXPECT_EQ(EditorLines(Form2->Fonte), Lines{"reg= 1,inicio"});
    EXPECT_EQ(vtext::fromQ(Form2->NoScps->currentItem()->text()), "start");
}

// --- Unsaved text at the program's end ------------------------------------------------

// Every way to quit asks once about text typed into either editor and not
// saved; the answer saves it, drops it, or keeps the program with the text in front.
TEST_F(EditorTest, QuittingAsksAboutUnsavedTextInEitherEditor) {
    using A = TForm2::ExitAnswer;
    const std::function<void()> exitButton = [] {
        QTest::mousePress(Form1->Fim, Qt::LeftButton, {}, QPoint(2, 2));
        QTest::mouseRelease(Form1->Fim, Qt::LeftButton, {}, QPoint(2, 2));
    };
    const std::function<void()> endButton = [] {
        Form1->btFimMouseDown();
        Form1->btFimMouseUp();
    };
    const std::function<void()> closeWindow = [] { Form1->close(); };
    const std::string both = W("Há texto não gravado em:\n\nstart.scp\nchave.scp (editor alternativo)\n\n"
                               "Gravar antes de sair?");
    struct Case {
        const char* name;
        std::function<void()> quit;
        const char* mainText;    // typed into the main editor (start.scp); nullptr: untouched
        const char* secondText;  // typed into the second editor (chave.scp); nullptr: untouched
        A answer;
        bool asked, ends;
        Lines start, chave;  // the files afterwards
    } cases[] = {
        {"nothing typed", exitButton, nullptr, nullptr, A::Cancel, false, true, {"reg= 1,inicio"}, {"da chave"}},
        {"main, discard", closeWindow, "reg= 1,digitado", nullptr, A::Discard, true, true, {"reg= 1,inicio"},
         {"da chave"}},
        {"main, save", endButton, "reg= 1,digitado", nullptr, A::Save, true, true, {"reg= 1,digitado"},
         {"da chave"}},
        {"main, cancel", exitButton, "reg= 1,digitado", nullptr, A::Cancel, true, false, {"reg= 1,inicio"},
         {"da chave"}},
        {"second, discard", endButton, nullptr, "da chave digitada", A::Discard, true, true, {"reg= 1,inicio"},
         {"da chave"}},
        {"second, save", closeWindow, nullptr, "da chave digitada", A::Save, true, true, {"reg= 1,inicio"},
         {"da chave digitada"}},
        {"second, cancel", closeWindow, nullptr, "da chave digitada", A::Cancel, true, false, {"reg= 1,inicio"},
         {"da chave"}},
        {"both, save", exitButton, "reg= 1,digitado", "da chave digitada", A::Save, true, true,
         {"reg= 1,digitado"}, {"da chave digitada"}},
        {"both, cancel", endButton, "reg= 1,digitado", "da chave digitada", A::Cancel, true, false,
         {"reg= 1,inicio"}, {"da chave"}},
    };
    open();
    Form1->show();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        vapp::resetTerminated();
        Form2->hide();
        Form8->hide();
        Form2->showWarning(false);
        Form2->Abook->setActivePage("Config");
        vtest::writeFile(advDir() + "start.scp", "reg= 1,inicio\r\n");
        vtest::writeFile(advDir() + "chave.scp", "da chave\r\n");
        Form2->LoadScriptIntoEditor("start.scp");
        Form8->PutScript("", "");
        Form8->OpenScript("chave.scp");
        Form8->hide();
        if (c.mainText) Form2->Fonte->setPlainText(c.mainText);
        if (c.secondText) Form8->Fnt6->setPlainText(c.secondText);
        std::vector<std::string> questions;
        Form2->AskAtExit = [&](const std::string& q) {
            questions.push_back(q);
            return c.answer;
        };
        c.quit();
        EXPECT_EQ(questions.size(), c.asked ? 1u : 0u);
        if (c.mainText && c.secondText && !questions.empty()) {
            EXPECT_EQ(questions[0], both);
        }
        EXPECT_EQ(vapp::terminated(), c.ends);
        EXPECT_EQ(vlines::load(advDir() + "start.scp"), c.start);
        EXPECT_EQ(vlines::load(advDir() + "chave.scp"), c.chave);
        if (!c.ends) {
            // The text stays, in front, with the warning.
            EXPECT_TRUE(Form2->isVisible());
            EXPECT_EQ(Form2->Abook->activePage(), "Script");
            EXPECT_TRUE(Form2->warningShown());
            EXPECT_EQ(Form8->isVisible(), c.secondText != nullptr);
            if (c.mainText) {
                EXPECT_EQ(EditorLines(Form2->Fonte), Lines{c.mainText});
            }
            if (c.secondText) {
                EXPECT_EQ(EditorLines(Form8->Fnt6), Lines{c.secondText});
            }
        }
    }
    EXPECT_TRUE(errors.empty()) << errors.front();
    vapp::resetTerminated();
}

// "Gravar e sair" ends the program only when everything went to its file: a
// save refused, or text without a name, keeps it open with the reason in view.
TEST_F(EditorTest, QuittingKeepsTheProgramWhenASaveDoesNotGoThrough) {
    open();
    Form1->show();
    struct Case {
        const char* name;
        bool second;  // the second editor, else the main one
        bool named;   // else text without a name
        const char* question;
        const char* message;  // in that editor's status line afterwards
    } cases[] = {
        {"main, newer save", false, true, "start.scp",
         "Outro editor gravou este script depois! Clique de novo para gravar por cima."},
        {"second, newer save", true, true, "start.scp (editor alternativo)",
         "Outro editor gravou este script depois! Clique de novo para gravar por cima."},
        {"main, no name", false, false, "texto sem nome", "O texto sem nome não foi gravado!"},
        {"second, no name", true, false, "texto sem nome (editor alternativo)",
         "O editor alternativo tem texto não gravado!"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        vapp::resetTerminated();
        Form2->hide();
        Form8->hide();
        Form2->Msg->clear();
        Form8->Msg6->clear();
        vtest::writeFile(advDir() + "start.scp", "reg= 1,inicio\r\n");
        Form2->LoadScriptIntoEditor("start.scp");
        Form8->PutScript("", "");
        QPlainTextEdit* editor = c.second ? Form8->Fnt6 : Form2->Fonte;
        if (c.second && c.named) Form8->OpenScript("start.scp");
        if (!c.second && !c.named) Form2->TakeScript("", QString(), false, {});
        editor->setPlainText("reg= 1,digitado");
        // Another editor saved a newer text over the file since.
        if (c.named) vtest::writeFile(advDir() + "start.scp", "reg= 1,mais novo\r\n");
        std::string question;
        Form2->AskAtExit = [&](const std::string& q) {
            question = q;
            return TForm2::ExitAnswer::Save;
        };
        Form1->FimMouseUp();
        EXPECT_FALSE(vapp::terminated());
        EXPECT_EQ(question, W("Há texto não gravado em:\n\n") + W(c.question) + "\n\nGravar antes de sair?");
        EXPECT_EQ(editor->toPlainText(), "reg= 1,digitado");
        if (c.named) {
            EXPECT_EQ(vlines::load(advDir() + "start.scp"), Lines{"reg= 1,mais novo"});
        }
        EXPECT_EQ(vtext::fromQ((c.second ? Form8->Msg6 : Form2->Msg)->text()), W(c.message));
        EXPECT_TRUE(Form2->isVisible());
        EXPECT_EQ(Form8->isVisible(), c.second);
    }
    EXPECT_TRUE(errors.empty()) << errors.front();
    vapp::resetTerminated();
}

// A script whose file ends in empty lines shows one fewer in an editor: held
// as loaded, it is not unsaved, and typed into, it saves over its own file.
TEST_F(EditorTest, AScriptEndingInAnEmptyLineIsUnsavedOnlyWhenTyped) {
    open();
    Form1->show();
    for (const bool typed : {false, true}) {
        SCOPED_TRACE(typed ? "typed" : "as loaded");
        vapp::resetTerminated();
        vtest::writeFile(advDir() + "start.scp", "reg= 1,inicio\r\n\r\n");
        vtest::writeFile(advDir() + "chave.scp", "da chave\r\n\r\n\r\n");
        Form2->LoadScriptIntoEditor("start.scp");
        Form8->PutScript("", "");
        Form8->OpenScript("chave.scp");
        if (typed) Form8->Fnt6->setPlainText("da chave digitada");
        int asked = 0;
        Form2->AskAtExit = [&](const std::string&) {
            ++asked;
            return TForm2::ExitAnswer::Save;
        };
        Form1->close();
        EXPECT_EQ(asked, typed ? 1 : 0);
        EXPECT_TRUE(vapp::terminated());
        EXPECT_EQ(vtest::readFile(advDir() + "start.scp"), "reg= 1,inicio\r\n\r\n");
        EXPECT_EQ(vlines::load(advDir() + "chave.scp"),
                  typed ? Lines{"da chave digitada"} : Lines({"da chave", "", ""}));
    }
    EXPECT_TRUE(errors.empty()) << errors.front();
    vapp::resetTerminated();
}

// Off screen nobody could answer a box: the program stays.
TEST_F(EditorTest, QuittingWithUnsavedTextAndNoWayToAskStays) {
    open();
    Form2->Fonte->setPlainText("reg= 1,digitado");
    Form1->FimMouseUp();
    EXPECT_FALSE(vapp::terminated());
    EXPECT_TRUE(Form2->isVisible());
    EXPECT_EQ(vlines::load(advDir() + "start.scp"), Lines{"reg= 1,inicio"});
}
