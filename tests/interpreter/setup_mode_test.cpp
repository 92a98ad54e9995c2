/*
 * Checks how Form3's SetupMode switches the player between modes "0" to "4", and how
 * ComputeMonitorLayout fits the Monitor into a window. The fixture loads an adventure whose
 * settings give the modes different sizes, so the size of a page tells which setting was read.
 * SetupMode takes other input from fields left on the shared forms, such as Prm2 to Prm4 in mode
 * "4", so tests fill those before the call and read the forms after it.
 */
#include <QScrollBar>

#include "common/colour.h"
#include "common/errors.h"
#include "common/settings_lines.h"
#include "interpreter/form3.h"
#include "interpreter/setup_mode.h"
#include "platform/webview.h"
#include "player/form1.h"
#include "player/form10.h"
#include "tests/support.h"

namespace {

// Gives the colour as a TColor, with blue in the high byte, so the setting 102030 is expected as
// 0x302010.
TColor widgetColour(const QWidget* w) { return fromQRgb(w->palette().color(QPalette::Window).rgb()); }

class SetupModeTest : public ProgramTest {
protected:
    void SetUp() override {
        ProgramTest::SetUp();
        vtest::AdventureSpec advSpec;
        // "*" shows the input line and an empty value hides the message area. In "bIU" the
        // capitals ask for italic and underline, and the small b for no bold.
        advSpec.settings = {{SL::BgColor, "102030"},     {SL::TextColor, "C0B0A0"},  {SL::VisorWidth, "500"},
                         {SL::VisorHeight, "300"},    {SL::ScreenWidth, "520"},   {SL::ScreenHeight, "310"},
                         {SL::Mode3Width, "540"},     {SL::Mode3Height, "320"},   {SL::WebWidth, "560"},
                         {SL::WebHeight, "330"},      {SL::InputShown, "*"},      {SL::MsgShown, ""},
                         {SL::FuncShown, "*"},        {SL::ScrollMode, "scrollup"}, {SL::DefaultStyle, "bIU"}};
        advSpec.registers = {"", "", "", "", "", "", "", "", "", "", "320"};
        vtest::writeAdventure(programDir(), advSpec);
        Form1->LoadAdventure(advSpec.name);
        Form1->RegisterNames[10] = "largura";
        Form1->show();
    }
};

}  // namespace

TEST(SetupModeLayout, FitsTheMonitorToTheWindow) {
    struct Case {
        int W, H, monW, monH;
        double zoom;
        int surfW, surfH, panelX, panelY;
        QRect top, bottom;
        int boxX, boxY, boxW, boxH;
    };
    // The smaller of the two ratios is the zoom: 1280 / 640 = 2 against 1024 / 420 = 2.44 gives 2,
    // a surface 840 high and margins of (1024 - 840) / 2 = 92. In the second row the width 1645.7
    // is cut to 1645; the 275 left over split into 137 and 138, so the second panel takes the odd
    // pixel. Top and Bottom lie left and right when the height decides.
    const Case cases[] = {
        // Margins above and below.
        {1280, 1024, 640, 420, 2.0, 1280, 840, 0, 92, {0, 0, 1280, 92}, {0, 932, 1280, 92}, 10, 16, 1264, 814},
        // Margins left and right; the fraction of the width is cut.
        {1920, 1080, 640, 420, 1080.0 / 420, 1645, 1080, 137, 0, {0, 0, 137, 1080}, {1782, 0, 138, 1080}, 12, 20, 1625, 1048},
        // A tie takes the height ratio and leaves no margin.
        {1280, 840, 640, 420, 2.0, 1280, 840, 0, 0, {0, 0, 0, 840}, {1280, 0, 0, 840}, 10, 16, 1264, 814},
    };
    for (const Case& c : cases) {
        const MonitorLayout l = ComputeMonitorLayout(c.W, c.H, c.monW, c.monH);
        SCOPED_TRACE(c.W);
        EXPECT_DOUBLE_EQ(l.Zoom, c.zoom);
        EXPECT_EQ(l.SurfaceW, c.surfW);
        EXPECT_EQ(l.SurfaceH, c.surfH);
        EXPECT_EQ(l.PanelX, c.panelX);
        EXPECT_EQ(l.PanelY, c.panelY);
        EXPECT_EQ(l.Top, c.top);
        EXPECT_EQ(l.Bottom, c.bottom);
        EXPECT_EQ(l.BoxX, c.boxX);
        EXPECT_EQ(l.BoxY, c.boxY);
        EXPECT_EQ(l.BoxW, c.boxW);
        EXPECT_EQ(l.BoxH, c.boxH);
    }
}

TEST_F(SetupModeTest, EachModeShowsItsPageAtTheSizeOfItsSettings) {
    // Mode "3" hides the input line although its setting is "*".
    const struct {
        const char* mode;
        const char* page;
        QSize size;
        bool input, msg;
    } cases[] = {
        {"0", "0", {500, 300}, true, false},
        {"1", "1", {520, 310}, true, false},
        {"3", "3", {540, 320}, false, false},
    };
    TForm1& f = *Form1;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.mode);
        // The Monitor, zoom, input text, link and Abok2 are first put in the wrong state, so that
        // a pass needs SetupMode to change them.
        Form10->show();
        Form3->Zoom = 3.0;
        f.Input->setText("abrir");
        f.Links[3].Active = true;
        f.Abok2->hide();

        Form3->SetupMode(c.mode);

        EXPECT_EQ(f.Modelo, c.mode);
        EXPECT_EQ(f.Abok1->activePage(), c.page);
        EXPECT_EQ(f.Abok1->size(), c.size);
        EXPECT_EQ(!f.Input->isHidden(), c.input);
        EXPECT_EQ(!f.Msg->isHidden(), c.msg);
        EXPECT_TRUE(f.Input->text().isEmpty());
        EXPECT_FALSE(f.Links[3].Active);
        EXPECT_FALSE(f.Abok2->isHidden());
        EXPECT_FALSE(Form10->isVisible());
        EXPECT_DOUBLE_EQ(Form3->Zoom, 1.0);
    }
}

TEST_F(SetupModeTest, TextModeTakesTheBackgroundAndTheEffect) {
    TForm1& f = *Form1;
    f.MsgMd0->setPlainText("velho");
    Form3->SetupMode("0");
    EXPECT_TRUE(f.MsgMd0->toPlainText().isEmpty());
    EXPECT_EQ(widgetColour(f.MsgMd0), 0x302010);
    EXPECT_EQ(f.ScrollMode, "scrollup");
}

TEST_F(SetupModeTest, GraphicModeFillsTheScreenBuffer) {
    TForm1& f = *Form1;
    f.ScreenBmp->fill(clWhite);
    f.Msg->setText("aviso");
    // The setting is changed after the adventure was loaded, which shows that SetupMode reads it
    // at the call.
    f.SetSetting(SL::MsgShown, "*");
    Form3->SetupMode("1");
    EXPECT_EQ(f.ScreenBmp->canvas().pixel(f.ScreenBmp->width() - 1, 0), 0x302010);
    EXPECT_EQ(f.Tela->bitmap().canvas().BrushColor, 0x302010);
    EXPECT_FALSE(f.Msg->isHidden());
    EXPECT_TRUE(f.Msg->text().isEmpty());
}

TEST_F(SetupModeTest, PageModePreparesThePageBuffer) {
    TForm1& f = *Form1;
    f.PrintX = 30;
    f.PrintY = 40;
    f.Memo3 = {"linha"};
    f.ScreenBmp->canvas().Font.Bold = true;
    f.ScreenBmp->canvas().Font.StrikeOut = true;
    f.FontBold = false;  // the screen's style stays; italic and underline are added

    Form3->SetupMode("3");

    // The buffer is 18 pixels narrower and 10 lower than the page, while Sbox2 takes the full 540
    // by 320.
    EXPECT_EQ(f.TelMod3.width(), 540 - 18);
    EXPECT_EQ(f.TelMod3.height(), 320 - 10);
    EXPECT_EQ(f.TelMod3.canvas().pixel(f.TelMod3.width() - 1, f.TelMod3.height() - 1), 0x302010);
    const FontSpec& font = f.TelMod3.canvas().Font;
    EXPECT_TRUE(font.Bold && font.StrikeOut && font.Italic && font.Underline);
    EXPECT_EQ(font.Color, vcolour::fromText("C0B0A0"));
    EXPECT_EQ(f.PrintX, 0);
    EXPECT_EQ(f.PrintY, 0);
    EXPECT_TRUE(f.Memo3.empty());
    EXPECT_EQ(f.Sbox2->size(), QSize(540, 320));

    // A bold default font is bold alone before italic and underline.
    f.FontBold = true;
    // DefaultStyle still asks for underline, so its absence below shows that the style comes from
    // the Font fields and not from the setting. Strikeout goes too, because a bold default
    // replaces the screen's style instead of adding to it.
    f.FontUnderline = false;
    Form3->SetupMode("3");
    const FontSpec& bold = f.TelMod3.canvas().Font;
    EXPECT_TRUE(bold.Bold && bold.Italic);
    EXPECT_FALSE(bold.StrikeOut || bold.Underline);
}

TEST_F(SetupModeTest, HtmlModeBeginsAFreshPage) {
    TForm1& f = *Form1;
    f.HtmlPage = {"velho"};
    Form3->SetupMode("2");
    EXPECT_EQ(f.Abok1->activePage(), "2");
    EXPECT_EQ(f.Abok1->size(), QSize(560, 330));
    // The view starts 2 pixels outside the page at the left and top. With 20 added to the width
    // and 4 to the height, it also reaches 18 past the right edge and 2 past the bottom.
    EXPECT_EQ(f.WebB()->geometry(), QRect(-2, -2, 580, 334));
    EXPECT_TRUE(f.Input->isHidden());
    ASSERT_FALSE(f.HtmlPage.empty());
    EXPECT_EQ(f.HtmlPage.front(), "<!DOCTYPE html>");
}

TEST_F(SetupModeTest, MonitorModeFitsTheMonitorToTheMaximisedWindow) {
    TForm1& f = *Form1;
    TForm3& i = *Form3;
    // Prm2 to Prm4 are the width, height and frame colour. A register name is resolved and the
    // result written back, as is the default for an empty height.
    i.Prm2 = "$largura";  // register 10: 320
    i.Prm3 = "";
    i.Prm4 = "0000FF";
    i.SetupMode("4");

    EXPECT_EQ(i.Prm2, "320");
    EXPECT_EQ(i.Prm3, "420");
    EXPECT_EQ(f.MonitorWidth, 320);
    EXPECT_EQ(f.MonitorHeight, 420);
    EXPECT_TRUE(Form10->isVisible());
    EXPECT_TRUE(Form10->isMaximized());
    EXPECT_FALSE(f.isVisible());
    EXPECT_EQ(f.Modelo, "4");

    // The real size of a maximised window depends on the desktop, so the expected layout is
    // computed from the window as it stands.
    const MonitorLayout l = ComputeMonitorLayout(Form10->width(), Form10->height(), 320, 420);
    EXPECT_DOUBLE_EQ(i.Zoom, l.Zoom);
    EXPECT_EQ(i.MonSurfaceW, static_cast<int>(320 * i.Zoom));
    EXPECT_EQ(i.MonSurfaceH, static_cast<int>(420 * i.Zoom));
    EXPECT_EQ(Form10->PanMon->geometry(),
              QRect((Form10->width() - i.MonSurfaceW) / 2, (Form10->height() - i.MonSurfaceH) / 2, i.MonSurfaceW, i.MonSurfaceH));
    EXPECT_EQ(Form10->Monitor->geometry(), QRect(0, 0, i.MonSurfaceW, i.MonSurfaceH));
    EXPECT_EQ(Form10->Surface.width(), i.MonSurfaceW);
    EXPECT_EQ(Form10->Surface.height(), i.MonSurfaceH);
    EXPECT_EQ(Form10->ShpTop->geometry(), l.Top);
    EXPECT_EQ(Form10->ShpBot->geometry(), l.Bottom);
    EXPECT_EQ(i.MonitorFrameColor, 0xFF0000);
    EXPECT_EQ(widgetColour(Form10->ShpTop), 0xFF0000);
    EXPECT_EQ(widgetColour(Form10->PanMon), 0x302010);
    EXPECT_EQ(i.MonBoxX, l.BoxX);
    EXPECT_EQ(i.MonBoxH, l.BoxH);
    EXPECT_EQ(f.Abok1->activePage(), "1");

    // Back to the graphic screen: the Monitor goes and the player shows again.
    i.SetupMode("1");
    EXPECT_FALSE(Form10->isVisible());
    EXPECT_TRUE(f.isVisible());
    EXPECT_DOUBLE_EQ(i.Zoom, 1.0);
}

TEST_F(SetupModeTest, MonitorSizesThatAreNoSizeFallBack) {
    TForm3& i = *Form3;
    for (const char* width : {"", "x", "0", "-5"}) {
        // SetupMode writes the sizes it used back into these fields, so they have to be filled
        // again on each pass.
        i.Prm2 = width;
        i.Prm3 = "abc";
        i.Prm4 = "";
        i.SetupMode("4");
        EXPECT_EQ(Form1->MonitorWidth, 640) << width;
        EXPECT_EQ(Form1->MonitorHeight, 420);
        EXPECT_EQ(i.MonitorFrameColor, 0x302010);  // the background colour
    }
}

TEST_F(SetupModeTest, BadSettingsOrColourRaiseTheConversionError) {
    Form1->SetSetting(SL::ScreenWidth, "largo");
    EXPECT_THROW(Form3->SetupMode("1"), EConvertError);
    Form3->Prm4 = "azul";
    EXPECT_THROW(Form3->SetupMode("4"), EConvertError);
    // The colour fails before the Monitor is shown, so a bad call doesn't leave its window open.
    EXPECT_FALSE(Form10->isVisible());

    // Any other mode text only gets the common steps.
    Form1->Abok1->setActivePage("0");
    Form3->SetupMode("9");
    EXPECT_EQ(Form1->Modelo, "9");
    EXPECT_EQ(Form1->Abok1->activePage(), "0");
}
