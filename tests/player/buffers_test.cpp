// Screen buffers: clearing, grey and tint, appending pictures and the object
// thumbnails with their hot areas.
#include <QPlainTextEdit>

#include "common/colour.h"
#include "common/errors.h"
#include "common/settings_lines.h"
#include "platform/app.h"
#include "player/form1.h"
#include "player/form10.h"
#include "tests/support.h"

namespace {

// A TColor keeps red in the lowest byte, so the text RRGGBB appears reversed: "102030" becomes
// 0x302010, and red is 0x0000FF.
constexpr TColor kBg = 0x302010;  // "102030" as the screen shows it
constexpr TColor kRed = 0x0000FF, kBlue = 0xFF0000;

TColor px(const Bitmap& b, int x, int y) { return b.canvas().pixel(x, y); }

// Order matters in this fixture: addObjects and changes to advSpec come before open, which writes
// and loads them. Pictures can be written after open, because they are read only when something is
// drawn.
class BuffersTest : public ProgramTest {
protected:
    void SetUp() override {
        ProgramTest::SetUp();
        advSpec.settings = {{SL::BgColor, "102030"}, {SL::DisplayMode, "1"}, {SL::Posic, "sala"}};
    }
    // Objects "o01".. at the given places, each with the picture pic.
    void addObjects(const std::vector<std::string>& places, const std::string& pic = "o.bmp") {
        for (size_t i = 0; i < places.size(); ++i) {
            // Numbering starts at 1 and also counts objects placed elsewhere, so places[2] is
            // "o03".
            const std::string id = (i + 1 < 10 ? "o0" : "o") + std::to_string(i + 1);
            // Eight lines for each object, the layout of the object table; the picture is the
            // fifth and the last three stay empty.
            advSpec.objects.insert(advSpec.objects.end(), {id, "nome", "desc", places[i], pic, "", "", ""});
        }
    }
    void open() {
        vtest::writeAdventure(programDir(), advSpec);
        Form1->LoadAdventure(advSpec.name);
        Form1->Posic = "sala";
    }
    // A w x h picture of one colour in the adventure folder, with a magenta pixel at (0, 0).
    void picture(const std::string& name, int w, int h, TColor c) {
        Bitmap b(w, h);
        b.fill(c);
        // Magenta marks transparent pixels. When the picture is drawn, the target must keep its
        // own colour at this corner.
        b.canvas().setPixel(0, 0, clMagenta);
        b.saveToFile(programDir() + advSpec.name + "/" + name);
    }
    vtest::AdventureSpec advSpec;
};

}  // namespace

TEST_F(BuffersTest, ClearFillsEverySurfaceWithItsBackground) {
    advSpec.settings.push_back({SL::FuncColor, "00FF00"});
    open();
    TForm1& f = *Form1;
    f.MsgMd0->setPlainText("texto");
    f.Msg->setText("aviso");
    f.Input->setText("olhar");
    // Every buffer is painted red first, so a surface that is not cleared keeps a colour that is
    // neither background.
    for (Bitmap* b : {f.ScreenBmp.get(), &f.Tela->bitmap(), &f.TelMod3, f.PanelBmp.get(), &f.TelCmd->bitmap(),
                      &Form10->Surface, &Form10->Monitor->bitmap()}) {
        // An empty bitmap gets a size here, as the pixel at (3, 4) could not be read otherwise.
        if (b->empty()) b->setSize(50, 50);
        b->fill(kRed);
    }

    f.ClearScreens();

    EXPECT_TRUE(f.MsgMd0->toPlainText().isEmpty());
    EXPECT_TRUE(f.Msg->text().isEmpty());
    EXPECT_TRUE(f.Input->text().isEmpty());
    for (const Bitmap* b : {f.ScreenBmp.get(), &f.Tela->bitmap(), &f.TelMod3, &f.Tela3->bitmap(),
                            &Form10->Surface, &Form10->Monitor->bitmap()})
        EXPECT_EQ(px(*b, 3, 4), kBg);
    // The function panel and its buffer take the function colour, not the screen background. Pure
    // green reads the same in both byte orders.
    EXPECT_EQ(px(f.TelCmd->bitmap(), 3, 4), 0x00FF00);
    EXPECT_EQ(px(*f.PanelBmp, 3, 4), 0x00FF00);
}

TEST_F(BuffersTest, ClearWithABadBackgroundColourFails) {
    open();
    // Set after the open, since an adventure with a bad colour line would already fail to load.
    Form1->BgColor = "12G";
    EXPECT_THROW(Form1->ClearScreens(), EConvertError);
}

// Colour 0 turns the pixel grey and adds delta; a positive colour limits each channel instead; a
// negative one does nothing.
TEST_F(BuffersTest, GreyAndTintAPixel) {
    open();
    TForm1& f = *Form1;
    const struct {
        // Red is in the high byte here, unlike in a TColor: 0x804020 caps red at 0x80, green at
        // 0x40 and blue at 0x20. With delta 16 on black the result is each of these less 16: 0x70,
        // 0x30, 0x10.
        TColor colour;
        int delta;
        // The grey values weigh red, green and blue with 0.30, 0.59 and 0.11: (200, 100, 50) gives
        // 60 + 59 + 5.5 = 124.5. A half goes to the even neighbour, so 124, while 1.5 becomes 2.
        TColor before, after;
    } cases[] = {
        {0, 40, clWhite, clWhite},                                        // cut at 255
        {0, 40, clBlack, vcolour::rgb(40, 40, 40)},
        {0, -40, clBlack, clBlack},                                       // cut at 0
        {0, 0, vcolour::rgb(200, 100, 50), vcolour::rgb(124, 124, 124)},  // 124.5: the even neighbour
        {0, 0, vcolour::rgb(5, 0, 0), vcolour::rgb(2, 2, 2)},             // 1.5: the even neighbour
        {0x804020, 0, clWhite, vcolour::rgb(0x80, 0x40, 0x20)},           // capped
        {0x804020, 0, vcolour::rgb(0x10, 0x10, 0x10), vcolour::rgb(0x10, 0x10, 0x10)},  // nothing raised
        {0x804020, 16, clBlack, vcolour::rgb(0x70, 0x30, 0x10)},
        {-1, 30, vcolour::rgb(1, 2, 3), vcolour::rgb(1, 2, 3)},           // a negative colour changes nothing
    };
    for (const auto& c : cases) {
        f.ScreenBmp->fill(clWhite);
        f.ScreenBmp->canvas().setPixel(11, 12, c.before);
        // The rectangle starts at (10, 10) and is 5 wide and high, so it covers 10 to 14; the test
        // pixel is inside it and (16, 12) is not.
        f.FilterScreenRegion(c.colour, 10, 10, 5, 5, c.delta, f.Tela);
        EXPECT_EQ(px(*f.ScreenBmp, 11, 12), c.after) << c.colour << " " << c.delta;
        EXPECT_EQ(px(*f.ScreenBmp, 16, 12), clWhite);  // outside the rectangle
    }
}

TEST_F(BuffersTest, FilterReadsAndWritesTheSurfacesBuffer) {
    open();
    TForm1& f = *Form1;
    // Width and height 0 take the whole surface.
    f.PanelBmp->fill(clWhite);
    // Both are filled white, to show that a filter asked for TelCmd changes its buffer PanelBmp
    // and leaves the visible bitmap alone.
    f.TelCmd->bitmap().fill(clWhite);
    f.FilterScreenRegion(0x804020, 0, 0, 0, 0, 0, f.TelCmd);
    EXPECT_EQ(px(*f.PanelBmp, f.TelCmd->width() - 1, f.TelCmd->height() - 1), vcolour::rgb(0x80, 0x40, 0x20));
    EXPECT_EQ(px(f.TelCmd->bitmap(), 0, 0), clWhite);

    // The Monitor in display mode "4" filters its surface, not the picture.
    f.Modelo = "4";
    Form10->Monitor->resize(40, 40);
    Form10->Surface.setSize(40, 40);
    Form10->Surface.fill(clBlack);
    Form10->Monitor->bitmap().setSize(40, 40);
    Form10->Monitor->bitmap().fill(clBlack);
    f.FilterScreenRegion(0, 0, 0, 10, 10, 40, Form10->Monitor);
    // The area 10 x 10 from (0, 0) ends at (9, 9); (10, 10) is the first pixel outside and stays
    // black.
    EXPECT_EQ(px(Form10->Surface, 9, 9), vcolour::rgb(40, 40, 40));
    EXPECT_EQ(px(Form10->Surface, 10, 10), clBlack);
    EXPECT_EQ(px(Form10->Monitor->bitmap(), 5, 5), clBlack);
}

TEST_F(BuffersTest, AppendedPictureGrowsThePage) {
    open();
    picture("alto.bmp", 30, 100, kRed);
    TForm1& f = *Form1;
    f.TelMod3.setSize(200, 313);
    // The page grows in its brush colour, so this must be set before the append for the new rows
    // to match the background.
    f.TelMod3.canvas().BrushColor = kBg;
    f.TelMod3.fill(kBg);
    f.PrintY = 20;

    f.AppendImage("alto.bmp", 5, 300, 0, 0, f.TelMod3);

    // The picture starts at 300 and is 100 high, so it ends at 400, below the old 313. The page
    // grows to that end plus 10. PrintY moves by the picture's height, from 20 to 120.
    EXPECT_EQ(f.TelMod3.height(), 410);
    EXPECT_EQ(f.PrintY, 120);
    EXPECT_EQ(px(f.TelMod3, 20, 350), kRed);
    EXPECT_EQ(px(f.TelMod3, 5, 300), kBg);   // the transparent pixel
    EXPECT_EQ(px(f.TelMod3, 20, 405), kBg);  // the new part of the page
    EXPECT_EQ(px(f.TelMod3, 100, 5), kBg);   // what was there stays

    // A picture that fits leaves the page's height; the write position still moves.
    f.AppendImage("alto.bmp", 100, 0, 0, 0, f.TelMod3);
    EXPECT_EQ(f.TelMod3.height(), 410);
    EXPECT_EQ(f.PrintY, 220);
}

TEST_F(BuffersTest, AppendedPictureGoesToTheSurfacesBuffer) {
    open();
    picture("p.bmp", 10, 10, kBlue);
    TForm1& f = *Form1;
    f.ScreenBmp->fill(clWhite);
    f.Tela->bitmap().fill(clWhite);

    f.AppendImage("p.bmp", 20, 20, 40, 30, f.Tela);  // stretched in display mode "1"
    // Stretched to 40 x 30 from (20, 20), the picture's last pixel is (59, 49). The visible Tela
    // stays white because the drawing goes into ScreenBmp.
    EXPECT_EQ(px(*f.ScreenBmp, 59, 49), kBlue);
    EXPECT_EQ(px(*f.ScreenBmp, 60, 50), clWhite);
    EXPECT_EQ(px(f.Tela->bitmap(), 30, 30), clWhite);

    f.PanelBmp->fill(clWhite);
    f.AppendImage("p.bmp", 0, 0, 0, 0, f.TelCmd);  // its own size
    EXPECT_EQ(px(*f.PanelBmp, 9, 9), kBlue);
    EXPECT_EQ(px(*f.PanelBmp, 10, 10), clWhite);

    // A missing picture draws nothing, not the one loaded before.
    f.ScreenBmp->fill(clWhite);
    f.AppendImage("falta.bmp", 0, 0, 0, 0, f.Tela);
    EXPECT_EQ(px(*f.ScreenBmp, 5, 5), clWhite);
}

// The division is cut into square cells of width / columns, here 250 / 5 = 50. Each object at the
// place gets a cell with its picture and a link area, row by row, as long as a whole row fits the
// height.
TEST_F(BuffersTest, ThumbnailsOfTheObjectsHereWithTheirAreas) {
    // Two objects elsewhere take no cell.
    addObjects({"sala", "cozinha", "sala", "sala", "sala", "sala", "jog", "sala", "sala"});
    open();
    picture("o.bmp", 20, 20, kBlue);
    TForm1& f = *Form1;
    f.ScreenBmp->fill(clWhite);
    f.ObjOriginX = 10;
    f.ObjOriginY = 30;
    f.ObjDivWidth = 250;
    f.ObjAreaCols = 5;
    f.ObjDivHeight = 50;  // one row

    // "loc" means the current place, which open set to "sala"; "tel" aims at the screen, whose
    // areas start at Links[0].
    f.PlaceObjectImages("loc", "tel");

    const char* ids[] = {"o01", "o03", "o04", "o05", "o06"};
    for (int s = 0; s < 5; ++s) {
        const TLink& l = f.Links[s];
        EXPECT_TRUE(l.Active);
        EXPECT_EQ(l.X, 10 + 50 * s);
        EXPECT_EQ(l.Y, 30);
        EXPECT_EQ(l.Width, 50);
        EXPECT_EQ(l.Height, 50);
        EXPECT_EQ(l.CursorIdx, 1);
        EXPECT_EQ(l.Link, ids[s]);
        EXPECT_TRUE(l.Kind.empty() && l.Content.empty() && l.PressedImg.empty() && l.ClickSound.empty());
        EXPECT_EQ(px(*f.ScreenBmp, l.X + 25, l.Y + 25), kBlue);
    }
    EXPECT_FALSE(f.Links[5].Active);  // the sixth would start a second row
    EXPECT_EQ(px(*f.ScreenBmp, 10, 30), clWhite);  // transparent corner of the first

    // Two rows fit in 100 pixels: the sixth object starts the second.
    f.ResetLinks();
    // The areas were reset, so filling starts at Links[0] again. 100 / 50 gives two rows, and the
    // second one starts at 30 + 50 = 80.
    f.ObjDivHeight = 100;
    f.PlaceObjectImages("sala", "tel");
    EXPECT_EQ(f.Links[5].Link, "o08");
    EXPECT_EQ(f.Links[5].X, 10);
    EXPECT_EQ(f.Links[5].Y, 80);
    EXPECT_EQ(f.Links[6].Link, "o09");
    // Seven of the nine objects are in "sala", so areas 0 to 6 are used and 7 stays free.
    EXPECT_FALSE(f.Links[7].Active);
}

TEST_F(BuffersTest, PanelThumbnailsWrapInTheirRange) {
    // One object more than the panel's 20 areas, Links[40] to Links[59], can hold.
    addObjects(std::vector<std::string>(21, "sala"), "falta.bmp");
    open();
    TForm1& f = *Form1;
    f.ResetLinks();
    f.ObjDivWidth = 100;
    f.ObjAreaCols = 5;
    f.ObjDivHeight = 1000;
    f.PlaceObjectImages("sala", "pan");
    // Missing pictures keep their squares; the 21st replaces the first.
    EXPECT_EQ(f.Links[40].Link, "o21");
    // Cells are 100 / 5 = 20 pixels. The 21st object is the first of the fifth row, so its Y is 4
    // * 20 = 80 although its area is again number 40.
    EXPECT_EQ(f.Links[40].Y, 80);
    EXPECT_EQ(f.Links[59].Link, "o20");
    EXPECT_EQ(f.NextLinkPan, 41);
}

TEST_F(BuffersTest, TextModeDrawsOnlyOnThePanels) {
    addObjects({"sala"});
    open();
    picture("o.bmp", 20, 20, kBlue);
    TForm1& f = *Form1;
    f.Modelo = "0";
    f.ObjDivWidth = 100;
    f.ObjAreaCols = 2;
    f.ObjDivHeight = 100;
    f.ScreenBmp->fill(clWhite);
    f.PanelBmp->fill(clWhite);
    f.PlaceObjectImages("sala", "tel");
    EXPECT_FALSE(f.Links[0].Active);
    EXPECT_EQ(px(*f.ScreenBmp, 25, 25), clWhite);
    f.PlaceObjectImages("sala", "fnc");
    // The areas for "fnc" start at Links[20], and the picture goes into PanelBmp. Display mode "0"
    // blocks the screen only.
    EXPECT_EQ(f.Links[20].Link, "o01");
    EXPECT_EQ(px(*f.PanelBmp, 25, 25), kBlue);
}

TEST_F(BuffersTest, HtmlPageGetsADivisionOfLinkedPictures) {
    addObjects({"sala", "sala", "rua", "sala"});
    open();
    TForm1& f = *Form1;
    f.Modelo = "2";
    f.HtmlPage.clear();
    // An old entry, to show that building the page replaces the list instead of adding to it.
    f.ObjectsHere = {"velho"};
    f.ObjOriginX = 7;
    f.ObjOriginY = 9;
    f.ObjDivWidth = 100;
    f.ObjAreaCols = 2;
    f.ObjDivHeight = 200;
    f.PlaceObjectImages("sala", "tel");
    const std::string img = " width=50 height=50 border=0></a>";
    // The object in "rua" is skipped without leaving a gap. With two columns a break follows o02;
    // o04 begins a new row that is not full, so no break comes after it.
    const Lines want = {
        "<div style=\"width:100px; height:200px; position:absolute; top:9px; left:7px;\">",
        "<a href=Scp=o01><img src=" + f.ImageDir + "o.bmp" + img,
        "<a href=Scp=o02><img src=" + f.ImageDir + "o.bmp" + img,
        "<br>",
        "<a href=Scp=o04><img src=" + f.ImageDir + "o.bmp" + img,
        "</div>",
    };
    EXPECT_EQ(f.HtmlPage, want);
    EXPECT_EQ(f.ObjectsHere, (Lines{"o01", "o02", "o04"}));
    EXPECT_FALSE(f.Links[0].Active);
}

TEST_F(BuffersTest, UnreadableThumbnailIsRaisedAfterEveryAreaIsPlaced) {
    // The file type matters: a missing .bmp is passed over in the tests above, while a missing
    // .png raises EFOpenError.
    addObjects({"sala", "sala"}, "falta.png");
    open();
    TForm1& f = *Form1;
    f.ObjDivWidth = 100;
    f.ObjAreaCols = 2;
    f.ObjDivHeight = 100;
    // The error has to wait until the loop is done; otherwise the second object would have no area
    // and could not be clicked.
    EXPECT_THROW(f.PlaceObjectImages("sala", "tel"), EFOpenError);
    EXPECT_EQ(f.Links[0].Link, "o01");
    EXPECT_EQ(f.Links[1].Link, "o02");
}
