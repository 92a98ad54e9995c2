// The status window's refresh from the runner's state.
#include "common/colour.h"
#include "common/lines.h"
#include "interpreter/form3.h"
#include "player/form1.h"
#include "tests/support.h"
#include "tools/form2z.h"

namespace {

// TColor keeps red in its lowest byte and blue in its highest, the reverse of the usual RRGGBB
// order.
constexpr TColor kRed = 0x0000FF, kGreen = 0x00FF00, kBlue = 0xFF0000;

Bitmap filled(int w, int h, TColor c) {
    Bitmap b(w, h);
    b.fill(c);
    return b;
}

QString text(QLabel* l) { return l->text(); }

}  // namespace

using StatusWindowTest = ProgramTest;

TEST_F(StatusWindowTest, ShowsScriptsLineAndWatchedRegisters) {
    TForm1& f = *Form1;
    f.Posic = "sala";
    f.Script = "corre";
    f.RetScp = "volta";
    f.ScriptLine = 12;
    f.RegisterCount = 10;
    f.Registers.clear();
    // Eleven entries, r0 to r10, go with a count of 10, so the list is one longer than the count.
    for (int i = 0; i <= 10; ++i) f.Registers.push_back("r" + std::to_string(i));
    // -1, 0, count - 1, count, an ordinary one, one past the list.
    f.WatchReg0 = -1;
    f.WatchReg1 = 0;
    f.WatchReg2 = 9;
    f.WatchReg3 = 10;
    f.WatchReg4 = 5;
    f.WatchReg5 = 11;

    f.RefreshStatusWindow();

    TForm2z& z = *Form2z;
    EXPECT_EQ(text(z.lbPosic), "sala");
    EXPECT_EQ(text(z.lbScript), "corre");
    EXPECT_EQ(text(z.lbRet), "volta");
    EXPECT_EQ(text(z.lbLinha), "12");
    const char* expected[6] = {"???", "r0", "r9", "???", "r5", "???"};
    for (int k = 0; k < 6; ++k) EXPECT_EQ(text(z.regLabel(k)), expected[k]) << k;
}

TEST_F(StatusWindowTest, ShowsTheObjectNamedInTheBoxCaseSensitively) {
    TForm1& f = *Form1;
    f.ImageDir = programDir();
    // Only this picture is written; "sumiu.bmp" stays missing on purpose.
    filled(6, 4, kGreen).saveToFile(programDir() + "faca.bmp");
    // Eight strings make one object: identifier, name, description, place, picture and three tags.
    f.Objects = {"faca",  "Faca",  "afiada", "jog",  "faca.bmp",  "1", "2", "3",
                 "faca",  "Outra", "cega",   "sala", "sumiu.bmp", "4", "5", "6",
                 "chave", "Chave", "dourada", "mesa", "",         "7", "8", "9"};
    // The identifiers stand in the same order as the groups of eight, so entry 1, the second
    // "faca", belongs to the strings from index 8 on.
    f.Objs.Items = {"faca", "faca", "chave"};
    TForm2z& z = *Form2z;
    QLabel* fields[7] = {z.obNom, z.obDsc, z.obLoc, z.obShp, z.obTg1, z.obTg2, z.obTg3};
    // A marker text, so that a field left alone can be told from one that was written.
    for (QLabel* l : fields) l->setText("antes");

    // Empty box or another letter case: nothing is written.
    for (const char* id : {"", "FACA"}) {
        z.Edo->setText(id);
        f.RefreshStatusWindow();
        for (QLabel* l : fields) EXPECT_EQ(text(l), "antes") << id;
    }

    // Two objects with one identifier: the later one stays; its missing picture
    // keeps the earlier one's.
    z.Edo->setText("faca");
    f.RefreshStatusWindow();
    const char* shown[7] = {"Outra", "cega", "sala", "sumiu.bmp", "4", "5", "6"};
    for (int i = 0; i < 7; ++i) EXPECT_EQ(text(fields[i]), shown[i]) << i;
    // Six pixels is the width of the first object's picture. It was loaded for the first "faca"
    // and stayed when the second one's file was not found.
    EXPECT_EQ(z.obImg->bitmap().width(), 6);
    EXPECT_EQ(z.obImg->bitmap().canvas().pixel(1, 1), kGreen);

    // An object without a picture keeps the previous one too.
    z.Edo->setText("chave");
    f.RefreshStatusWindow();
    EXPECT_EQ(text(z.obTg3), "9");
    EXPECT_EQ(z.obImg->bitmap().width(), 6);
}

TEST_F(StatusWindowTest, PreviewsAreAThirdOfTheScreenFromAScreenSizedSource) {
    TForm1& f = *Form1;
    // A third of 640 is 213 in whole numbers, and a third of 480 is 160.
    f.Tela->resize(640, 480);
    *f.ScreenBmp = filled(640, 480, kRed);
    // Larger than the screen: only its screen-sized top-left part is shown.
    Bitmap fx = filled(1280, 960, clBlack);
    // Only the top-left 640 by 480 is green. If the whole 1280 by 960 were scaled down, the
    // preview's middle and last pixel would come out black.
    fx.canvas().BrushColor = kGreen;
    fx.canvas().fillRect(0, 0, 640, 480);
    Form3->FxBitmap = fx;
    f.Hud->bitmap() = filled(640, 480, kBlue);

    f.RefreshStatusWindow();

    const std::pair<Picture*, TColor> previews[3] = {
        {Form2z->Bfx1, kRed}, {Form2z->Bfx2, kGreen}, {Form2z->Bfx3, kBlue}};
    for (const auto& [pic, colour] : previews) {
        SCOPED_TRACE(pic->objectName().toStdString());
        EXPECT_EQ(pic->size(), QSize(213, 160));
        // The size is checked with a fatal assert because the pixels read below go up to the last
        // one, 212,159.
        ASSERT_EQ(pic->bitmap().width(), 213);
        ASSERT_EQ(pic->bitmap().height(), 160);
        for (auto [x, y] : {std::pair{0, 0}, {106, 80}, {212, 159}}) EXPECT_EQ(pic->bitmap().canvas().pixel(x, y), colour);
    }
}
