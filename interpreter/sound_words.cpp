// Music, video, wave sounds and the six sound channels: "playmusic"/"play"/
// "playvideo", "volume=", "looping=", "playsnd" and "dxsound"; the music loop
// and the opening music of the interpreter window.
#include <QRect>
#include <algorithm>

#include "common/paths.h"
#include "common/strutil.h"
#include "common/text.h"
#include "interpreter/words.h"
#include "platform/app.h"
#include "platform/sound.h"
#include "platform/video.h"
#include "player/form1.h"
#include "player/links.h"

namespace {

// A file of the adventure folder as a file-system path; empty when the name
// leads out of the folder or the file does not exist.
std::string adventureFile(const std::string& name) {
    if (name.empty() || !vpath::isInside(Form1->AdvDir, name)) return {};
    const std::string file = Form1->AdvDir + name;
    return vpath::fileExists(file) ? vpath::resolve(file) : std::string();
}

// The number rule with a fallback for an empty or bad text.
int numberOr(const std::string& text, int fallback) { return vstr::toIntDef(text, fallback); }

}  // namespace

void registerSoundWords(WordTable& t) {
    t.add("playmusic", &TForm3::DoPlay);
    t.add("play", &TForm3::DoPlay);
    t.add("playvideo", &TForm3::DoPlay);
    t.add("volume=", &TForm3::DoVolume);
    t.add("looping=", &TForm3::DoLooping);
    t.add("playsnd", &TForm3::DoPlaySnd);
    t.add("playsound", &TForm3::DoPlaySnd);
    t.add("dxsound", &TForm3::DoDxSound);
    t.add("dxsound=", &TForm3::DoDxSound);
}

void TForm3::wireSound() {
    if (Deck1.onNotify) return;
    Deck1.onNotify = [this] { Deck1Notify(); };
    Soner.onTimer = [this] { SonerTimer(); };
}

void TForm3::SetDeckVolume(MusicDeck& player, int volume) {
    // The device takes 0 .. 1000; nothing happens while nothing is open.
    if (!player.isOpen()) return;
    player.setVolume(volume);
}

void TForm3::SonerTimer() {
    if (Deck1.atEnd() && MusicLoop) Deck1.play();
}

void TForm3::Deck1Notify() {
    if (!Deck1.atEnd() || !MusicLoop) return;
    Deck1.notifyAtEnd();
    Deck1.play();
}

void TForm3::PlayOpeningMusic(const std::string& file, int volume) {
    wireSound();
    if (!Deck1.open(vpath::resolve(file))) {
        TraceOut(file + W(" <--- não consegui tocar a música (") + Deck1.LastError + ")");
        return;
    }
    SetDeckVolume(Deck1, volume);
    Deck1.notifyAtEnd();
    Deck1.play();
}

TForm3::Flow TForm3::DoPlay() {
    CountInstruction();
    for (int k = 1; k <= 6; ++k) Prm(k) = RegValueOf(Prm(k));
    TraceLine += Prm1;
    wireSound();
    TForm1& f = *Form1;

    // While a video shows, the first parameter commands it.
    if (f.Palco && !f.Palco->isHidden()) {
        VideoPlayer* cine = f.Cine();
        if (Prm1 == "close") {
            cine->stopAndClose();
            f.Palco->hide();
        } else if (Prm1 == "stop") {
            cine->stop();
        } else if (Prm1 == "pause") {
            cine->pause();
        } else if (Prm1 == "cont") {
            cine->play();
        } else if (Prm1 == "forward") {
            cine->fastForward();
        } else if (Prm1 == "reverse") {
            cine->fastReverse();
        }
        vapp::processMessages();
        return Flow::Done;
    }

    if (Prm1 == "off" || Prm1 == "stop") {
        if (Deck1.playing()) Deck1.stop();
        Soner.setEnabled(false);
        return Flow::Done;
    }

    if (Prm1.find(".avi") != std::string::npos || Prm1.find(".mp4") != std::string::npos) {
        // Taken before anything processes messages.
        const std::string video = Prm1, endScript = Prm2;
        const int left = numberOr(Prm3.empty() ? "0" : Prm3, 0);
        const int top = numberOr(Prm4.empty() ? "0" : Prm4, 0);
        const int width = Prm5.empty() ? f.Tela->width() : numberOr(Prm5, f.Tela->width());
        const int height = Prm6.empty() ? f.Tela->height() : numberOr(Prm6, f.Tela->height());
        f.VideoEndScript = endScript;
        std::string file;
        // Only an http or https address is played from the web; any other
        // name, "file:" ones included, is a file of the adventure folder.
        const bool web = IsWebLink(video, f.WebPrefix) && IsBrowserAddress(video);
        if (!web) {
            file = adventureFile(video);
            if (file.empty()) return Flow::Done;
        }
        VideoPlayer* cine = f.Cine();
        if (web)
            cine->openUrl(video);
        else
            cine->open(file);
        f.Palco->setGeometry(left, top, std::max(0, width), std::max(0, height));
        f.Palco->show();
        f.Palco->raise();
        f.SetOleControlRects(cine, f.Palco->rect(), f.Palco->rect());
        vapp::processMessages();
        cine->play();
        return Flow::Done;
    }

    // Music: volume and looping stay as set.
    const std::string file = adventureFile(Prm1);
    if (file.empty()) return Flow::Done;
    if (!Deck1.open(file)) {
        TraceLine += W(" <--- não consegui tocar a música (") + Deck1.LastError + ")";
        return Flow::Done;
    }
    Deck1.notifyAtEnd();
    Deck1.play();
    return Flow::Done;
}

TForm3::Flow TForm3::DoVolume() {
    CountInstruction();
    std::string v = RegValueOf(Prm1);
    if (v.empty()) v = "0";
    const int volume = numberOr(v, 0);
    TraceLine += vstr::intToStr(volume);
    SetDeckVolume(Deck1, volume);
    return Flow::Done;
}

TForm3::Flow TForm3::DoLooping() {
    CountInstruction();
    MusicLoop = RegValueOf(Prm1) == "on";
    return Flow::Done;
}

TForm3::Flow TForm3::DoPlaySnd() {
    CountInstruction();
    Prm1 = RegValueOf(Prm1);
    Prm2 = RegValueOf(Prm2);
    if (Prm1.empty()) {
        TraceLine += W(" <--- não definiu nome de arquivo .wav");
        return Flow::Done;
    }
    TraceLine += Prm1;
    if (Prm1 == "off") {
        TraceLine += "," + Prm2;
        vsound::stopWaves();
        return Flow::Done;
    }
    if (!Prm2.empty() && Prm2 != "on") return Flow::Done;
    const bool wait = Prm2 == "on";
    if (wait) TraceLine += "," + Prm2;
    // The short sounds are files of the adventure folder.
    const std::string file = adventureFile(Prm1);
    const int channel = file.empty() ? -1 : vsound::playWaveChannel(file);
    if (channel < 0) {
        TraceLine += W(" <--- não consegui tocar o som");
        return Flow::Done;
    }
    if (wait) {
        // The windows stay responsive while the sound plays to its end.
        const vapp::WaitMark mark;
        while (vsound::channelPlaying(channel) && !mark.over()) vapp::waitEvents(10);
        vapp::processMessages();
    }
    return Flow::Done;
}

TForm3::Flow TForm3::DoDxSound() {
    // Taken first: "stop everything" during the set-up's event passes ends the wait too.
    const vapp::WaitMark mark;
    // Not counted in the usage statistics.
    std::string p[7];
    for (int k = 0; k < 7; ++k) p[k] = RegValueOf(Prm(k + 1));
    if (p[0] == "stop") {
        for (int i = 0; i < 6; ++i) {
            dxSons[i].stop();
            SndChannel[i] = false;
        }
        return Flow::Done;
    }
    int channel = numberOr(p[0], 1);
    if (channel < 1 || channel > 6) channel = 1;
    SoundChannel& item = dxSons[channel - 1];
    bool& busy = SndChannel[channel - 1];
    if (p[1].empty()) p[1] = "on";

    if (!p[2].empty() && item.Name != p[2]) {
        const std::string file = adventureFile(p[2] + ".wav");
        if (!file.empty()) {
            item.stop();
            if (item.load(file)) {
                item.Name = p[2];
            } else {
                // The channel keeps the wave it had.
                TraceLine += p[2] + W(".wav <--- não consegui carregar o som");
            }
            // The device is started again after a load, and so from the first one on.
            DXSound1Started = true;
            vapp::processMessages();
        }
    }
    item.Looped = !p[3].empty() && p[3] != "off";
    if (const auto v = vstr::tryToInt(p[5])) item.setVolume(static_cast<int>(std::clamp<long long>(*v * 100LL, -10000, 0)));
    if (const auto pan = vstr::tryToInt(p[6]))
        item.setPan(static_cast<int>(std::clamp<long long>(*pan * 100LL, -10000, 10000)));
    if (p[4].empty()) p[4] = "off";
    vapp::processMessages();

    if (p[1] == "off") {
        item.stop();
        busy = false;
        return Flow::Done;
    }
    if (busy) return Flow::Done;
    // Until a wave was loaded the device is not started: nothing plays, not
    // even the channels' start-up waves.
    if (!DXSound1Started) return Flow::Done;
    if (!item.play()) {
        TraceLine += W(" <--- não consegui tocar o som");
        return Flow::Done;
    }
    busy = true;
    // A looped sound has no end to wait for.
    if (p[4] != "off" && !item.Looped)
        while (item.playing() && !mark.over()) vapp::waitEvents(10);
    return Flow::Done;
}
