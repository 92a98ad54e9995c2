#include "interpreter/form3.h"

#include "common/paths.h"
#include "common/settings_lines.h"
#include "common/strutil.h"
#include "platform/app.h"
#include "player/form1.h"

TForm3* Form3 = nullptr;

TForm3::TForm3() : Form("Form3") {
    Form3 = this;
    // A failing create step is reported; the window stays and start-up goes on.
    vapp::guarded([this] { FormCreate(); });
}

TForm3::~TForm3() {
    vapp::guarded([this] { FormDestroy(); });
    if (Form3 == this) Form3 = nullptr;
}

void TForm3::FormCreate() {
    // Fractions are read and written with "." everywhere: the program's number
    // texts never go through the locale, so there is no separator to set.
    MPOn = false;
    MPGroup.clear();
    MPPlayer.clear();
    MPTag.clear();
    MPLastMsg = 0;
    MPBaseURL = (Form1 ? Form1->ServerURL : std::string()) + "varnelo/qmorv/";
    MonitorFrameColor = 0;
    ClockToday = QDateTime::currentDateTime();
    ClockNow = ClockToday;
    ClockOffset = 0;
    Align = "left";
    MusicLoop = false;
    PlotW = 5;
    PlotH = 5;
    PixelSize = 1;
    Zoom = 1.0;
    InputMultiLine = true;
    MemoBackOn = false;
    MemoBackColor = clMagenta;
    MemoBackPicture.clear();
    FxBitmap = Bitmap();
    SpareBitmap = Bitmap();
    RainDrops = 150;
    RainDropLen = 3;
    RainColor = "D8D8D8";
    for (bool& busy : SndChannel) busy = false;
    DXSound1Started = false;

    // Opening music. No adventure is open yet, so the name is taken as it
    // stands, relative to the current folder, and must stay inside it.
    if (!Form1) return;
    const std::string& music = Form1->Setting(SL::OpeningSound);
    const std::string file = Form1->AdvDir + music;
    if (music.empty() || !vpath::isInside(Form1->AdvDir, music) || !vpath::fileExists(file)) return;
    const int volume = vstr::toIntDef(Form1->Setting(SL::OpeningSoundVolume), 500);
    MusicLoop = Form1->Setting(SL::OpeningSoundLoop) == "*";
    PlayOpeningMusic(file, volume);
}

void TForm3::FormDestroy() {
    if (MPOn && !MPPlayer.empty() && !MPGroup.empty()) MPLeaveGroup();
    FxBitmap.clear();
    SpareBitmap.clear();
}
