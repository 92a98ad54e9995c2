// The rain page of the tools window: drops added from the random generator in
// its order (x, y, length), the count and height fallbacks, the picture saved
// beside the adventure's pictures, clearing, the palette and the launcher's
// rain shortcut.
#include <QTest>
#include <set>
#include <utility>

#include "common/colour.h"
#include "common/errors.h"
#include "common/random.h"
#include "common/text.h"
#include "player/form1.h"
#include "tests/support.h"
#include "tools/form2.h"
#include "tools/menu2.h"

namespace {

TColor px(const Bitmap& b, int x, int y) { return b.canvas().pixel(x, y); }

class RainPage : public ProgramTest {
protected:
    void SetUp() override {
        ProgramTest::SetUp();
        vtest::AdventureSpec a;
        vtest::writeAdventure(programDir(), a);
        Form1->LoadAdventure(a.name);
    }
    void set(QLineEdit* e, const char* text) { e->setText(QString::fromLatin1(text)); }
    Bitmap& picture() { return Form2->Chuva->bitmap(); }
    // The pixels that are not the transparent colour.
    std::set<std::pair<int, int>> dropPixels(const Bitmap& b) {
        std::set<std::pair<int, int>> r;
        for (int y = 0; y < b.height(); ++y)
            for (int x = 0; x < b.width(); ++x)
                if (px(b, x, y) != clMagenta) r.insert({x, y});
        return r;
    }
    // The drop pixels the generator gives from seed: x, y, then the length.
    std::set<std::pair<int, int>> expectedDrops(std::uint32_t seed, int count, int bound, int w, int h) {
        vrandom::setSeed(seed);
        std::set<std::pair<int, int>> r;
        for (int i = 0; i <= count; ++i) {
            const int x = vrandom::draw(w), y = vrandom::draw(h), len = vrandom::draw(bound);
            r.insert({x, y});
            if (len == 1 && y + 1 < h) r.insert({x, y + 1});
            if (len == 2 && y + 2 < h) r.insert({x, y + 2});
        }
        return r;
    }
};

}  // namespace

TEST_F(RainPage, DropsAreAddedAndSaved) {
    TForm2& f = *Form2;
    EXPECT_EQ(f.Edc1->text(), "250");
    EXPECT_EQ(f.Edc2->text(), "3");
    EXPECT_EQ(f.Edc3->text(), "chuva");
    EXPECT_EQ(f.Edc4->text(), "FFFFFF");
    f.SpeedButton4Click();
    EXPECT_EQ(picture().width(), 655);
    EXPECT_EQ(picture().height(), 273);
    EXPECT_TRUE(dropPixels(picture()).empty());

    const struct {
        const char *count, *bound;
        int n, h;
    } cases[] = {{"0", "3", 0, 3}, {"40", "3", 40, 3}, {"40", "1", 40, 1}, {"-1", "3", -1, 3}, {"x", "y", 250, 3}};
    for (const auto& c : cases) {
        f.SpeedButton4Click();
        set(f.Edc1, c.count);
        set(f.Edc2, c.bound);
        const auto want = expectedDrops(77, c.n, c.h, 655, 273);
        vrandom::setSeed(77);
        f.btGerarClick();
        EXPECT_EQ(dropPixels(picture()), want) << c.count << "," << c.bound;
        Bitmap saved;
        saved.loadFromFile(Form1->AdvDir + "chuva.bmp");
        EXPECT_EQ(dropPixels(saved), want) << c.count;
        EXPECT_EQ(px(saved, 0, 0), clMagenta);
    }

    // A height bound of 1 or less draws single pixels; a second press keeps the
    // first drops.
    f.SpeedButton4Click();
    set(f.Edc1, "300");
    set(f.Edc2, "0");
    set(f.Edc3, "dupla");
    vrandom::setSeed(5);
    f.btGerarClick();
    const auto first = dropPixels(picture());
    EXPECT_LE(first.size(), 301u);
    f.btGerarClick();
    const auto both = dropPixels(picture());
    for (const auto& p : first) EXPECT_TRUE(both.count(p));
    EXPECT_GT(both.size(), first.size());
    Bitmap saved;
    saved.loadFromFile(Form1->AdvDir + "dupla.bmp");
    EXPECT_EQ(dropPixels(saved), both);
}

TEST_F(RainPage, PaletteColourAndBadColour) {
    TForm2& f = *Form2;
    // The palette's pure red.
    const Bitmap& palette = f.Image24->bitmap();
    int rx = -1, ry = -1;
    for (int y = 0; y < palette.height() && rx < 0; ++y)
        for (int x = 0; x < palette.width(); ++x)
            if (px(palette, x, y) == vcolour::rgb(255, 0, 0)) {
                rx = x, ry = y;
                break;
            }
    ASSERT_GE(rx, 0);
    QTest::mouseClick(f.Image24, Qt::LeftButton, {}, QPoint(rx, ry));
    EXPECT_EQ(f.Edc4->text(), "FF0000");
    f.SpeedButton4Click();
    set(f.Edc1, "10");
    f.btGerarClick();
    const auto drops = dropPixels(picture());
    ASSERT_FALSE(drops.empty());
    for (const auto& p : drops) EXPECT_EQ(px(picture(), p.first, p.second), vcolour::rgb(255, 0, 0));

    // A colour that is not hexadecimal: the error report, before any drop.
    f.SpeedButton4Click();
    set(f.Edc4, "GG0000");
    errors.clear();
    Form2->Abook->setActivePage("Chuva");
    Form2->show();
    QTest::mouseClick(f.btGerar, Qt::LeftButton);
    EXPECT_EQ(errors.size(), 1u);
    EXPECT_TRUE(dropPixels(picture()).empty());

    // Enter in the edits is swallowed.
    EXPECT_TRUE(f.Edc1KeyPress(Qt::Key_Return));
    EXPECT_FALSE(f.Edc1KeyPress(Qt::Key_A));
}

TEST_F(RainPage, TheFirstPictureIsTransparentSoTheFirstDropsShow) {
    TForm2& f = *Form2;
    set(f.Edc1, "10");
    vrandom::setSeed(3);
    f.btGerarClick();
    const auto drops = dropPixels(picture());
    EXPECT_FALSE(drops.empty());
    EXPECT_LE(drops.size(), 33u);
    for (const auto& p : drops) EXPECT_EQ(px(picture(), p.first, p.second), clWhite);
    Bitmap saved;
    saved.loadFromFile(Form1->AdvDir + "chuva.bmp");
    EXPECT_EQ(dropPixels(saved), drops);
}

TEST_F(RainPage, LauncherShortcutSizesThePicture) {
    TForm2& f = *Form2;
    const int madeAt = f.btGerar->x();
    const auto pageRight = [&] { return f.Chuva->mapTo(f.btGerar->parentWidget(), QPoint(f.Chuva->width(), 0)).x(); };
    // A wide screen: the button ends under the picture's right edge.
    Form1->Tela->resize(760, 300);
    Menu2->btChuvaClick();
    EXPECT_EQ(f.btGerar->x() + f.btGerar->width(), pageRight());
    // A narrow one would put it over the colour field: it stays clear of it.
    Form1->Tela->resize(500, 300);
    Menu2->btChuvaClick();
    EXPECT_TRUE(f.isVisible());
    EXPECT_EQ(f.Abook->activePage(), "Chuva");
    EXPECT_EQ(f.Chuva->size(), QSize(500, 300));
    EXPECT_EQ(f.btGerar->x(), madeAt);
    for (QWidget* w : {static_cast<QWidget*>(f.Edc4), static_cast<QWidget*>(f.crChuva)})
        EXPECT_FALSE(f.btGerar->geometry().intersects(w->geometry())) << w->objectName().toStdString();
    // A name that leads out of the adventure folder is refused.
    set(f.Edc3, "../fora");
    EXPECT_THROW(f.btGerarClick(), EFOpenError);
}
