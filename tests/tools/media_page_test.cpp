// The tools window's media page: previews, sounds and music, renaming and
// deleting after a question, volume and looping, and the name put into the script.
#include <QImage>
#include <QTest>

#include "common/paths.h"
#include "common/text.h"
#include "interpreter/form3.h"
#include "platform/app.h"
#include "player/form1.h"
#include "tests/sound_files.h"
#include "tests/support.h"
#include "tools/form2.h"
#include "tools/menu2.h"

// Drives the tools window's media page with simulated clicks and keys against real files in the
// folder of a small adventure named "teste". Each fixture test calls open() first, which writes
// and loads the adventure, then puts its media files there and fires a Menu2 shortcut that fills
// the list. The choose() helper then picks an entry, and the checks read the widgets, the sound
// player in Form3 or the files on disk. Errors the windows report collect in the fixture's errors
// list.
class MediaPage : public ProgramTest {
protected:
    std::string advDir() const { return programDir() + "teste/"; }

    // A failed ASSERT here returns from open() only; the calling test is marked failed but its
    // body still runs on.
    void open() {
        vtest::AdventureSpec advSpec;
        advSpec.scripts = {{"start", "  msg= oi"}};
        vtest::writeAdventure(programDir(), advSpec);
        vapp::guarded([&] { Form1->LoadAdventure("teste"); });
        ASSERT_TRUE(errors.empty()) << errors.front();
    }

    // QImage picks the file format from the suffix of the name, and the adventure folder must
    // exist already, so open() goes first.
    void picture(const char* name, int w, int h) {
        QImage img(w, h, QImage::Format_RGB32);
        img.fill(Qt::blue);
        ASSERT_TRUE(img.save(QString::fromStdString(advDir() + name)));
    }

    // The match is exact and respects letter case, so "a.MP3" and "a.mp3" are different entries.
    // The click goes to the viewport because item rectangles are given in its coordinates.
    void choose(const char* name) {
        const auto found = Form2->MidiasList->findItems(QString::fromUtf8(name), Qt::MatchExactly);
        ASSERT_FALSE(found.isEmpty()) << name;
        Form2->MidiasList->setCurrentItem(found.front());
        QTest::mouseClick(Form2->MidiasList->viewport(), Qt::LeftButton, {},
                          Form2->MidiasList->visualItemRect(found.front()).center());
    }

    // Keeps the order shown on screen, so comparing against it checks the sorting as well as the
    // names.
    Lines listed() const {
        Lines out;
        for (int i = 0; i < Form2->MidiasList->count(); ++i) out.push_back(vtext::fromQ(Form2->MidiasList->item(i)->text()));
        return out;
    }

    bool exists(const char* name) const { return vpath::fileExists(advDir() + name); }
};

TEST(MediaPreview, FitsIntoTheBoxKeepingItsProportions) {
    struct Case {
        int w, h, fw, fh;
    };
    // The box is 540 x 390 and the tighter side sets the scale: 400 x 800 is scaled by 390/800 to
    // 195 x 390, and 2000 x 100 by 540/2000 to 540 x 27. A picture that fits, such as 300 x 200,
    // is not enlarged, and an empty one stays 0 x 0.
    for (const Case& c : {Case{1080, 780, 540, 390}, Case{400, 800, 195, 390}, Case{300, 200, 300, 200},
                          Case{2000, 100, 540, 27}, Case{0, 0, 0, 0}}) {
        EXPECT_EQ(TForm2::FitPreview(c.w, c.h), QSize(c.fw, c.fh)) << c.w << "x" << c.h;
    }
}

TEST_F(MediaPage, PicturesArePreviewedAndFitted) {
    open();
    picture("a.png", 30, 20);
    picture("grande.png", 1080, 780);
    // Present only to show that the picture list leaves sounds out.
    vtest::writeFile(advDir() + "som.wav", "x");
    Menu2->Short2Click();
    EXPECT_EQ(listed(), (Lines{"a.png", "grande.png"}));
    choose("a.png");
    EXPECT_EQ(Form2->lbNoMid->text(), "a.png");
    EXPECT_EQ(Form2->Lb151->text(), "- 30 x 20");
    EXPECT_EQ(Form2->ShowImg->size(), QSize(30, 20));
    choose("grande.png");
    QTest::mouseClick(Form2->ShowImg, Qt::LeftButton, {}, QPoint(5, 5));
    // Exactly half of 1080 x 780, since both sides exceed the box by the same factor.
    EXPECT_EQ(Form2->ShowImg->size(), QSize(540, 390));
    // The shortcut empties the chosen name.
    Menu2->Short2Click();
    EXPECT_TRUE(Form2->lbNoMid->text().isEmpty());
    EXPECT_TRUE(errors.empty());
}

TEST_F(MediaPage, OnlyLowerCaseMp3GoesToTheMusicPlayer) {
    open();
    vtest::writeFile(advDir() + "a.MP3", "x");
    vtest::writeFile(advDir() + "b.mp3", vtest::mp3Bytes(20));  // about 522 ms
    vtest::writeFile(advDir() + "c.avi", "x");
    Menu2->Short3Click();
    EXPECT_EQ(Form2->G2->value(), Form2->G2->minimum());  // empty, not a busy sign
    // A Qt progress bar whose minimum and maximum are both 0 shows a busy animation, so the
    // maximum must stay above 0 even with no track open.
    EXPECT_GT(Form2->G2->maximum(), 0);
    EXPECT_EQ(listed(), (Lines{"a.MP3", "b.mp3", "c.avi"}));
    // Cleared so that a name left by an earlier track cannot hide whether the next two choices
    // reach the music player.
    Form3->Deck1.FileName.clear();
    choose("a.MP3");
    choose("c.avi");
    EXPECT_EQ(Form3->Deck1.FileName, "");
    choose("b.mp3");
    EXPECT_EQ(Form3->Deck1.FileName, vpath::resolve(advDir() + "b.mp3"));
    EXPECT_TRUE(Form3->Soner.enabled());
    ASSERT_TRUE(Form3->Deck1.isOpen()) << Form3->Deck1.LastError;
    // The bar counts in milliseconds; the tolerance allows for how the player measures the track's
    // length.
    EXPECT_NEAR(Form2->G2->maximum(), 522, 30);
    EXPECT_GE(Form2->G2->maximum(), 1);  // never the busy sign
    QTest::mouseClick(Form2->btDk1, Qt::LeftButton);
    EXPECT_FALSE(Form3->Soner.enabled());
    EXPECT_TRUE(errors.empty());
}

TEST_F(MediaPage, VolumeStaysInRangeAndLoopingToggles) {
    open();
    Menu2->Short3Click();
    struct Case {
        int from;
        QLabel* button;
        const char* shown;
    };
    // One click moves the volume by 100 within 0 to 1000: 500 becomes 600, while 50 stops at 0
    // instead of going to -50.
    for (const Case& c : {Case{0, Form2->Vol1, "0"}, Case{1000, Form2->Vol2, "1000"}, Case{500, Form2->Vol2, "600"},
                          Case{50, Form2->Vol1, "0"}}) {
        Menu2->Volume = c.from;
        QTest::mouseClick(c.button, Qt::LeftButton, {}, QPoint(2, 2));
        EXPECT_EQ(Form2->LbVol->text(), c.shown) << c.from;
    }
    Form3->MusicLoop = false;
    QTest::mouseClick(Form2->Lpx, Qt::LeftButton, {}, QPoint(2, 2));
    EXPECT_EQ(Form2->Lpx->text(), "sim");
    EXPECT_TRUE(Form3->MusicLoop);
    QTest::mouseClick(Form2->Lpx, Qt::LeftButton, {}, QPoint(2, 2));
    EXPECT_EQ(Form2->Lpx->text(), vtext::toQ(W("não")));
    EXPECT_FALSE(Form3->MusicLoop);
}

TEST_F(MediaPage, RenamesInsideTheFolderAndDeletesOnlyAfterYes) {
    open();
    vtest::writeFile(advDir() + "a.wav", "a");
    vtest::writeFile(advDir() + "b.wav", "b");
    Menu2->Short3Click();
    choose("a.wav");
    // The Return key in the edit triggers the rename, which applies to the file chosen last.
    auto rename = [&](const char* to) {
        Form2->Renosom->setText(QString::fromUtf8(to));
        Form2->Renosom->setFocus();
        QTest::keyClick(Form2->Renosom, Qt::Key_Return);
    };
    // An empty name, a name in use and a name out of the folder change nothing.
    for (const char* to : {"", "b.wav", "../fora.wav"}) {
        rename(to);
        EXPECT_TRUE(exists("a.wav")) << to;
        // The content is compared, not just the existence, because a rename onto b.wav would leave
        // a file of that name holding "a".
        EXPECT_EQ(vtest::readFile(advDir() + "b.wav"), "b") << to;
    }
    EXPECT_FALSE(vpath::fileExists(programDir() + "fora.wav"));
    rename("c.wav");
    EXPECT_FALSE(exists("a.wav"));
    EXPECT_EQ(listed(), (Lines{"b.wav", "c.wav"}));

    choose("b.wav");
    std::string asked;
    bool answer = false;
    // Stands in for the question dialog, which would otherwise wait for a person. It captures by
    // reference, so changing answer between clicks changes the reply.
    Form2->Confirm = [&](const std::string& q) {
        asked = q;
        return answer;
    };
    QTest::mouseClick(Form2->btDelsom, Qt::LeftButton);
    EXPECT_EQ(asked, "Deletar o arquivo b.wav?");
    EXPECT_TRUE(exists("b.wav"));
    answer = true;
    QTest::mouseClick(Form2->btDelsom, Qt::LeftButton);
    EXPECT_FALSE(exists("b.wav"));
    EXPECT_EQ(listed(), Lines{"c.wav"});
    EXPECT_TRUE(errors.empty());
}

TEST_F(MediaPage, TheChosenNameReplacesTheEditorsSelection) {
    open();
    vtest::writeFile(advDir() + "porta.wav", "x");
    Menu2->Short3Click();
    choose("porta.wav");
    Form2->Fonte->setPlainText("  som XXX,1");
    QTextCursor c = Form2->Fonte->textCursor();
    // Positions count from 0: "  som " takes 0 to 5, so 6 to 9 selects exactly "XXX" and leaves
    // the comma.
    c.setPosition(6);
    c.setPosition(9, QTextCursor::KeepAnchor);
    // textCursor() returns a copy, so the selection takes effect only once it is set back.
    Form2->Fonte->setTextCursor(c);
    QTest::mouseClick(Form2->Image28, Qt::LeftButton, {}, QPoint(3, 3));
    EXPECT_EQ(Form2->Abook->activePage(), "Script");
    EXPECT_EQ(Form2->Fonte->toPlainText(), "  som porta.wav,1");
}
