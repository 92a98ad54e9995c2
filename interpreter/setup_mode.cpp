// The display-mode layout: which page of the screen notebook shows, which of
// the command line, message area and functions area are visible, the sizes
// from the settings lines, and for mode "4" the whole Monitor window.
#include "interpreter/setup_mode.h"

#include <QGuiApplication>
#include <QScreen>
#include <QScrollBar>

#include "common/colour.h"
#include "common/settings_lines.h"
#include "common/strutil.h"
#include "interpreter/form3.h"
#include "platform/app.h"
#include "platform/webview.h"
#include "player/form1.h"
#include "player/form10.h"

// Lays out the display for the chosen mode: the notebook page, its size and colours, and which of
// the command line and message area show. SetupMode first does what all modes share (clears input
// and links, sets the zoom to 1, stores the mode) and then runs one branch per mode. Mode "4" also
// passes the window and Monitor sizes through ComputeMonitorLayout and spreads the result over the
// Monitor window's widgets and the fields that later drawing uses, Zoom above all.
MonitorLayout ComputeMonitorLayout(int windowW, int windowH, int monitorW, int monitorH) {
    MonitorLayout m;
    const double a = static_cast<double>(windowW) / monitorW;
    const double b = static_cast<double>(windowH) / monitorH;
    // The smaller ratio is the largest scale at which both sides still fit. A 640 x 420 Monitor in
    // a 1280 x 1024 window gives 2.0 and about 2.44, so Zoom is 2.0 and the surface 1280 x 840.
    m.Zoom = b <= a ? b : a;  // the height ratio on a tie
    m.SurfaceW = static_cast<int>(monitorW * m.Zoom);
    m.SurfaceH = static_cast<int>(monitorH * m.Zoom);
    // Integer halves centre the panel; in the 1280 x 1024 example PanelX is 0 and PanelY is (1024
    // - 840) / 2 = 92.
    m.PanelX = (windowW - m.SurfaceW) / 2;
    m.PanelY = (windowH - m.SurfaceH) / 2;
    if (m.PanelY > 0) {
        m.Top = QRect(0, 0, windowW, m.PanelY);
        // The bottom bar takes whatever is left, so an odd margin leaves no gap: with a window
        // height of 1025 the top bar is 92 high and this one 93.
        m.Bottom = QRect(0, m.PanelY + m.SurfaceH, windowW, windowH - m.SurfaceH - m.PanelY);
    } else {
        // With no margin above, the bars go to the sides. If the surface fills the window both
        // ways, they have zero width.
        m.Top = QRect(0, 0, m.PanelX, windowH);
        m.Bottom = QRect(m.PanelX + m.SurfaceW, 0, windowW - m.PanelX - m.SurfaceW, windowH);
    }
    m.BoxX = static_cast<int>(5 * m.Zoom);
    m.BoxY = static_cast<int>(8 * m.Zoom);
    // The box width leaves out 8 units in all and the height 8 above and 5 below, each scaled. At
    // Zoom 2.0 on a 1280 x 840 surface the box is at 10, 16 and measures 1264 x 814.
    m.BoxW = m.SurfaceW - static_cast<int>(8 * m.Zoom);
    m.BoxH = m.SurfaceH - m.BoxY - static_cast<int>(5 * m.Zoom);
    return m;
}

namespace {

int settingNumber(int line) { return vstr::toInt(Form1->Setting(line)); }
bool settingFlag(int line) { return vsettings::flag(Form1->Setting(line)); }

// A Monitor size that is not a positive whole number falls back to its default:
// a zero or negative size would leave the zoom without a meaning.
int monitorSize(const std::string& text, int def) {
    const auto v = vstr::tryToInt(text);
    return v && *v > 0 ? *v : def;
}

}  // namespace

// An unknown Mode gets only the shared steps: it is stored in Modelo, but no page is chosen. Mode
// "4" also reads Prm2, Prm3 and Prm4 as Monitor width, height and frame colour, and overwrites
// them with their resolved values.
void TForm3::SetupMode(const std::string& Mode) {
    TForm1& f = *Form1;
    f.Input->clear();
    f.ResetLinks();
    Zoom = 1.0;
    // Stored before any branch pumps messages, so handlers that run during the layout already see
    // the new mode.
    f.Modelo = Mode;
    f.Abok2->setVisible(settingFlag(SL::FuncShown));

    const bool mainModes = Mode == "0" || Mode == "1" || Mode == "2" || Mode == "3";
    if (mainModes && Form10 && Form10->isVisible()) {
        Form10->hide();
        // Mode "4" hid the main window: coming back from it shows the player again.
        if (!f.isVisible()) f.show();
    }

    if (Mode == "0") {
        f.Abok1->setActivePage("0");
        f.Input->setVisible(settingFlag(SL::InputShown));
        f.Abok1->resize(settingNumber(SL::VisorWidth), settingNumber(SL::VisorHeight));
        f.MsgMd0->clear();
        setWidgetColor(f.MsgMd0, vcolour::fromText(f.BgColor));
        f.ScrollMode = f.Setting(SL::ScrollMode);
        f.Msg->hide();
        vapp::processMessages();
    } else if (Mode == "1") {
        const TColor bg = vcolour::fromText(f.BgColor);
        f.Tela->bitmap().canvas().BrushColor = bg;
        Bitmap& screen = *f.ScreenBmp;
        screen.canvas().BrushColor = bg;
        screen.canvas().fillRect(0, 0, screen.width(), screen.height());
        f.Msg->setVisible(settingFlag(SL::MsgShown));
        f.Input->setVisible(settingFlag(SL::InputShown));
        f.Abok1->resize(settingNumber(SL::ScreenWidth), settingNumber(SL::ScreenHeight));
        f.Msg->clear();
        f.Abok1->setActivePage("1");
        vapp::processMessages();
    } else if (Mode == "2") {
        f.ShowBlankPage(f.BgColor);
        f.Abok1->setActivePage("2");
        f.Input->hide();
        f.Abok1->resize(settingNumber(SL::WebWidth), settingNumber(SL::WebHeight));
        // The view's frame and vertical scroll bar fall outside the visible notebook.
        f.WebB()->setGeometry(-2, -2, f.Abok1->width() + 20, f.Abok1->height() + 4);
        vapp::processMessages();
        f.BeginHtmlPage(f.HtmlPage);
        f.FocusWebPage();
        f.Msg->hide();
        vapp::processMessages();
    } else if (Mode == "3") {
        f.Input->hide();
        f.Abok1->setActivePage("3");
        f.Abok1->resize(settingNumber(SL::Mode3Width), settingNumber(SL::Mode3Height));
        const TColor bg = vcolour::fromText(f.BgColor);
        const TColor text = vcolour::fromText(f.TextColor);
        setWidgetColor(f.Sbox2, bg);
        setWidgetColor(f.Sbox2->verticalScrollBar(), text);
        f.Sbox2->resize(f.Abok1->size());

        Bitmap& page = f.TelMod3;
        // The page is sized from the notebook, so the resize above has to come first; it stays 18
        // pixels narrower and 10 lower than the notebook.
        page.setSize(f.Abok1->width() - 18, f.Abok1->height() - 10);
        Canvas& c = page.canvas();
        const FontSpec& screenFont = f.ScreenBmp->canvas().Font;
        c.BrushColor = bg;
        c.BrushClear = false;
        c.Font.Name = f.FontName;
        c.Font.Size = f.FontSize;
        c.Font.Color = text;
        // The styles start as a copy of the screen buffer's font, and the flags below then adjust
        // them. FontBold drops the copied italic, underline and strike-out first, so an italic
        // screen font with only FontBold set prints plain bold; without FontBold the copied styles
        // stay.
        c.Font.Bold = screenFont.Bold;
        c.Font.Italic = screenFont.Italic;
        c.Font.Underline = screenFont.Underline;
        c.Font.StrikeOut = screenFont.StrikeOut;
        page.pixelFormat = PixelFormat::pf24bit;
        c.fillRect(0, 0, page.width(), page.height());
        if (f.FontBold) {
            c.Font.Bold = true;
            c.Font.Italic = c.Font.Underline = c.Font.StrikeOut = false;
        }
        if (f.FontItalic) c.Font.Italic = true;
        if (f.FontUnderline) c.Font.Underline = true;

        f.Memo3.clear();
        f.PrintX = 0;
        f.PrintY = 0;
        f.Sbox2->setFocus();
        f.Msg->hide();
        vapp::processMessages();
    } else if (Mode == "4") {
        // The defaults here cover only empty parameters. Text such as "abc" or "0" gets past them
        // and is caught by monitorSize below.
        Prm2 = RegValueOf(Prm2);
        if (Prm2.empty()) Prm2 = "640";
        Prm3 = RegValueOf(Prm3);
        if (Prm3.empty()) Prm3 = "420";
        Prm4 = RegValueOf(Prm4);
        if (Prm4.empty()) Prm4 = f.BgColor;
        MonitorFrameColor = vcolour::fromText(Prm4);
        f.MonitorWidth = monitorSize(Prm2, 640);
        f.MonitorHeight = monitorSize(Prm3, 420);

        TForm10& m = *Form10;
        // The zoom is taken from the size the maximised Monitor will have: a window
        // manager maximises a newly shown window only some time after it is shown.
        const QScreen* screen = f.screen() ? f.screen() : QGuiApplication::primaryScreen();
        const QRect room = screen ? screen->availableGeometry() : QRect();
        if (!m.isVisible() && room.isValid()) m.setGeometry(room);
        f.hide();
        m.showMaximized();
        vapp::processMessages();

        // Without a valid screen area the window's own size is used, read after the message pass
        // that follows showMaximized.
        const int W = room.isValid() ? room.width() : m.width(), H = room.isValid() ? room.height() : m.height();
        const MonitorLayout l = ComputeMonitorLayout(W, H, f.MonitorWidth, f.MonitorHeight);
        // Replaces the 1.0 set at the start; DoShape scales its positions and picture sizes by
        // this value.
        Zoom = l.Zoom;
        MonSurfaceW = l.SurfaceW;
        MonSurfaceH = l.SurfaceH;
        MonPanelX = l.PanelX;
        MonPanelY = l.PanelY;
        m.PanMon->setGeometry(MonPanelX, MonPanelY, MonSurfaceW, MonSurfaceH);
        m.Monitor->setGeometry(0, 0, MonSurfaceW, MonSurfaceH);
        // Surface is the buffer that shapes are drawn on and Monitor holds the displayed picture.
        // Both get the same size and pixel format.
        m.Surface.setSize(MonSurfaceW, MonSurfaceH);
        m.Surface.pixelFormat = PixelFormat::pf24bit;
        m.Monitor->bitmap().setSize(MonSurfaceW, MonSurfaceH);
        m.Monitor->bitmap().pixelFormat = PixelFormat::pf24bit;

        const TColor bg = vcolour::fromText(f.BgColor);
        setWidgetColor(&m, bg);
        setWidgetColor(m.PanMon, bg);
        m.ShpTop->setGeometry(l.Top);
        m.ShpBot->setGeometry(l.Bottom);
        setWidgetColor(m.ShpTop, MonitorFrameColor);
        setWidgetColor(m.ShpBot, MonitorFrameColor);

        f.Abok1->setActivePage("1");  // the graphic screen's page
        f.Input->hide();
        // The box is already scaled to surface pixels, so it must not be zoomed again.
        MonBoxX = l.BoxX;
        MonBoxY = l.BoxY;
        MonBoxW = l.BoxW;
        MonBoxH = l.BoxH;
        f.Msg->hide();
        vapp::processMessages();
    }
}
