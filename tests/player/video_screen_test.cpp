// The video screen: a short video plays in its panel to its end and runs its
// end script; an end script that starts another video keeps that video's end
// script; the screen's hot areas act through the layer over the video; a video
// that cannot play hides its panel and is reported.
#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QFile>

#include "common/lines.h"
#include "interpreter/form3.h"
#include "platform/app.h"
#include "platform/video.h"
#include "player/form1.h"
#include "tests/interpreter/interp_support.h"

namespace {

const std::string kVideo = std::string(VARNELO_FIXTURES_DIR) + "/tiny.mp4";

class VideoScreenTest : public InterpTest {
protected:
    void SetUp() override {
        InterpTest::SetUp();
        vtest::AdventureSpec a;
        a.scripts = {{"inicio", "play tiny.mp4,fim1\r\n"},
                     {"fim1", "reg= 5,fim1\r\nplay tiny.mp4,fim2\r\n"},
                     {"fim2", "reg= 6,fim2\r\n"},
                     {"clique", "reg= 7,clicou\r\n"}};
        open(a);
        QFile::copy(QString::fromStdString(kVideo), QString::fromStdString(advDir() + "tiny.mp4"));
    }
    // The video's events come from the media back end: wait for them (a few
    // hundred milliseconds of video at most).
    bool waitFor(const std::function<bool()>& done, int ms = 8000) {
        QElapsedTimer t;
        t.start();
        while (!done() && t.elapsed() < ms) vapp::waitEvents(10);
        return done();
    }
    const std::string& reg(int i) const { return Form1->Registers[static_cast<size_t>(i)]; }
};

}  // namespace

TEST_F(VideoScreenTest, VideoEndRunsItsScriptAndAChainedVideoKeepsItsOwn) {
    TForm1& f = *Form1;
    f.RunScript("inicio", -1);
    ASSERT_NE(f.Palco, nullptr);
    EXPECT_FALSE(f.Palco->isHidden());
    EXPECT_EQ(f.Palco->size(), f.Tela->size());
    EXPECT_EQ(f.VideoEndScript, "fim1");
    // While the panel shows, a music word is a video command and plays nothing.
    vtest::writeFile(advDir() + "m.wav", "x");
    exec("play m.wav");
    EXPECT_FALSE(Form3->Deck1.isOpen());

    ASSERT_TRUE(waitFor([&] { return reg(5) == "fim1"; })) << "the first video never ended";
    EXPECT_GT(f.Cine()->framesShown(), 0);
    // The first end script started the second video, whose end script stays.
    EXPECT_EQ(f.VideoEndScript, "fim2");
    ASSERT_TRUE(waitFor([&] { return reg(6) == "fim2"; })) << "the chained video's end script did not run";
    EXPECT_TRUE(f.Palco->isHidden());
    EXPECT_EQ(f.VideoEndScript, "");
    EXPECT_TRUE(errors.empty());
}

TEST_F(VideoScreenTest, CommandsAndHotAreasOverTheVideo) {
    TForm1& f = *Form1;
    f.RunScript("inicio", -1);
    exec("play pause");
    EXPECT_FALSE(f.Cine()->playing());
    exec("play close");
    EXPECT_TRUE(f.Palco->isHidden());
    TLink& area = f.Links[3];
    area.Active = true;
    area.X = 10;
    area.Y = 10;
    area.Width = 20;
    area.Height = 20;
    area.CursorIdx = 2;
    area.Link = "clique";
    f.CineMouseMove(50, 50);
    EXPECT_EQ(f.HoverLink, -1);
    EXPECT_EQ(f.Cine()->Layer->cursor().shape(), Qt::ArrowCursor);
    f.CineMouseMove(15, 15);
    EXPECT_EQ(f.HoverLink, 3);
    f.CineMouseDown(0, 15, 15);
    EXPECT_EQ(f.Msg->text().toStdString(), "clique");
    EXPECT_EQ(reg(7), "");
    f.CineMouseUp(16, 17);
    EXPECT_EQ(reg(7), "clicou");
    EXPECT_EQ(f.ElemClickX, 6);
    EXPECT_EQ(f.ElemClickY, 7);
    // The click's fresh run stopped the video and hid its panel.
    EXPECT_TRUE(f.Palco->isHidden());
}

TEST_F(VideoScreenTest, AVideoThatCannotPlayHidesItsPanelAndIsReported) {
    TForm1& f = *Form1;
    vtest::writeFile(advDir() + "ruim.mp4", "this is no video");
    f.VideoEndScript.clear();
    exec("play ruim.mp4");
    ASSERT_NE(f.Palco, nullptr);
    ASSERT_TRUE(waitFor([&] { return !errors.empty(); })) << "no error was reported";
    EXPECT_TRUE(f.Palco->isHidden());
    // A missing file shows nothing.
    errors.clear();
    exec("play nada.mp4,fim2");
    EXPECT_TRUE(f.Palco->isHidden());
    EXPECT_TRUE(errors.empty());
}
