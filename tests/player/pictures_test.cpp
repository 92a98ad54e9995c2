/*
 * Writes small pictures to disk, loads them through the PNG, JPEG and GIF readers and compares
 * sizes and single pixels with known colours. The first tests call the readers directly; the later
 * ones go through the main window, which picks a reader by file extension and looks in
 * Form1->ImageDir. Failed loads are checked as closely as good ones: the target bitmap must keep
 * its old size and pixels. PNG loading works through the shared PngReader, so its state is checked
 * after a load as well.
 */
#include <QImage>
#include <cstdlib>
#include <filesystem>

#include "common/errors.h"
#include "platform/app.h"
#include "platform/bitmap.h"
#include "platform/gif.h"
#include "platform/jpeg.h"
#include "player/form1.h"
#include "player/png_reader.h"
#include "tests/support.h"

namespace {

// The folder comes from a build-time macro. The pixel checks on this file depend on its exact
// layout, so replacing the fixture means changing them too.
const std::string kGifFixture = std::string(VARNELO_FIXTURES_DIR) + "/frame.gif";

TColor px(const Bitmap& b, int x, int y) { return b.canvas().pixel(x, y); }
TColor rgb(int r, int g, int b) { return vcolour::rgb(r, g, b); }

// Colours within tol per channel (JPEG is lossy).
::testing::AssertionResult near(TColor got, TColor want, int tol) {
    // Each channel byte is compared on its own and the bits above 24 are ignored. The limit is
    // inclusive: with tol 6, a channel of 194 against 200 passes and 193 fails.
    for (int shift : {0, 8, 16})
        if (std::abs(((got >> shift) & 0xFF) - ((want >> shift) & 0xFF)) > tol)
            return ::testing::AssertionFailure() << std::hex << "got " << got << ", want " << want;
    return ::testing::AssertionSuccess();
}

// QImage::fill takes a raw pixel value here, not a colour. For an 8-bit grey image only the lowest
// byte counts, which is the blue channel, so grey test colours must have equal channels: qRgb(77,
// 77, 77) stores 77.
QImage solid(int w, int h, QRgb c, QImage::Format f = QImage::Format_RGB32) {
    QImage img(w, h, f);
    img.fill(c);
    return img;
}

// A fatal assertion leaves only this helper, so after a failed save the calling test still runs on
// and may report follow-up failures.
void save(const QImage& img, const std::string& path, const char* format) {
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    ASSERT_TRUE(img.save(QString::fromStdString(path), format)) << path;
}

// Returns the message of an exception of type E. Another exception type passes through and fails
// the test, so callers check the type and the text together.
template <class E>
std::string errorOf(const std::function<void()>& f) {
    try {
        f();
    } catch (const E& e) {
        return e.what();
    }
    return "(no error)";
}

}  // namespace

// --- PNG reader -----------------------------------------------------------

TEST(PicturesPng, EveryKindCompositesAsThreeOrFourBytes) {
    vtest::TempDir dir;
    QImage mono(2, 1, QImage::Format_Mono);
    mono.setColorTable({qRgb(0, 0, 0), qRgb(255, 255, 255)});
    mono.fill(0);
    mono.setPixel(0, 0, 0);
    mono.setPixel(1, 0, 1);
    QImage pal(2, 1, QImage::Format_Indexed8);
    // Entry 1 is fully transparent, so pixel (1, 0) must show the background rather than the black
    // stored in the entry.
    pal.setColorTable({qRgb(10, 20, 30), qRgba(0, 0, 0, 0)});
    pal.fill(0);
    pal.setPixel(0, 0, 0);
    pal.setPixel(1, 0, 1);
    QImage grey16(2, 1, QImage::Format_Grayscale16);
    grey16.fill(QColor::fromRgba64(qRgba64(0x8080, 0x8080, 0x8080, 0xFFFF)));
    QImage rgb16(2, 1, QImage::Format_RGBX64);
    // Multiplying by 257 repeats the byte in both halves of the 16-bit value: 10 * 257 is 0x0A0A.
    // Reduced to 8 bits it is exactly 10, whether the low byte is dropped or the value is scaled.
    rgb16.fill(QColor::fromRgba64(qRgba64(10 * 257, 200 * 257, 65535, 65535)));

    struct Case {
        const char* what;
        QImage img;
        int depth, colourType;  // as stored in the file
        TColor pixel1;          // pixel (1, 0) over the white of a new bitmap
        int bytesPerPixel;
    } cases[] = {
        {"rgb", solid(2, 1, qRgb(10, 20, 30), QImage::Format_RGB888), 8, 2, rgb(10, 20, 30), 3},
        {"grey", solid(2, 1, qRgb(77, 77, 77), QImage::Format_Grayscale8), 8, 0, rgb(77, 77, 77), 3},
        {"grey 16", grey16, 16, 0, rgb(128, 128, 128), 3},
        {"rgb 16", rgb16, 16, 2, rgb(10, 200, 255), 3},
        {"1-bit palette", mono, 1, 3, rgb(255, 255, 255), 3},
        {"palette with a clear entry", pal, 8, 3, clWhite, 4},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string file = dir.path() + "p.png";
        save(c.img, file, "PNG");
        const std::string bytes = vtest::readFile(file);
        // Bytes 24 and 25 follow the signature (8), the chunk length and type (8) and the width
        // and height (8). Checking them proves that Qt stored the intended kind; otherwise a case
        // could pass while testing another format.
        ASSERT_EQ(bytes[24], c.depth);
        ASSERT_EQ(bytes[25], c.colourType);
        Bitmap b;
        LoadPng(file, b);
        EXPECT_EQ(b.width(), 2);
        EXPECT_EQ(b.height(), 1);
        EXPECT_EQ(px(b, 1, 0), c.pixel1);
        // Only the palette with a transparent entry needs a fourth byte; the opaque kinds, grey
        // and 1-bit included, are expanded to three.
        EXPECT_EQ(PngReader.BytesPerPixel, c.bytesPerPixel);
        EXPECT_TRUE(PngReader.Pixels.empty());  // freed after drawing
    }
}

TEST(PicturesPng, AlphaReplacesLeavesOrMixesTheBackground) {
    vtest::TempDir dir;
    QImage img(3, 1, QImage::Format_ARGB32);
    img.setPixel(0, 0, qRgba(200, 100, 0, 255));
    img.setPixel(1, 0, qRgba(200, 100, 0, 0));
    img.setPixel(2, 0, qRgba(200, 100, 0, 128));
    save(img, dir.path() + "a.png", "PNG");

    // The bitmap already has the picture's size and a blue fill, so the load has a known
    // background to mix with.
    Bitmap b(3, 1);
    b.fill(rgb(0, 0, 200));
    LoadPng(dir.path() + "a.png", b);
    EXPECT_EQ(px(b, 0, 0), rgb(200, 100, 0));
    EXPECT_EQ(px(b, 1, 0), rgb(0, 0, 200));
    // Stored alpha 128 is 127 inverted: (background x 127 + 128 x picture) div 255.
    EXPECT_EQ(px(b, 2, 0), rgb(100, 50, 99));
}

TEST(PicturesPng, OpenAndReadErrorsLeaveTheBitmapAndTheReaderUsable) {
    vtest::TempDir dir;
    QImage noise(64, 64, QImage::Format_RGB32);
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x) noise.setPixel(x, y, qRgb(x * 4, y * 4, (x * y) & 0xFF));
    save(noise, dir.path() + "good.png", "PNG");
    const std::string good = vtest::readFile(dir.path() + "good.png");
    // Half of the file still begins like a real PNG, so this failure comes in the middle of
    // reading, while junk.png and empty.png fail at the signature.
    vtest::writeFile(dir.path() + "cut.png", good.substr(0, good.size() / 2));
    vtest::writeFile(dir.path() + "junk.png", "not a picture at all");
    vtest::writeFile(dir.path() + "empty.png", "");

    Bitmap b(2, 2);
    b.fill(rgb(1, 2, 3));
    const std::string missing = dir.path() + "nada.png";
    // A missing file has its own exception type and names the path; damaged contents give one
    // fixed text for all three files below.
    EXPECT_EQ(errorOf<EFOpenError>([&] { LoadPng(missing, b); }), "Error Opening File " + missing + "!");
    for (const char* name : {"cut.png", "junk.png", "empty.png"}) {
        SCOPED_TRACE(name);
        EXPECT_EQ(errorOf<EInOutError>([&] { LoadPng(dir.path() + name, b); }), "Error Reading File!");
        EXPECT_EQ(b.width(), 2);
        EXPECT_EQ(px(b, 1, 1), rgb(1, 2, 3));
    }
    // The same global reader has just failed three times, so this load shows that no leftover
    // state spoils the next picture. Pixel (5, 7) is 5 * 4, 7 * 4 and 5 * 7.
    LoadPng(dir.path() + "good.png", b);
    EXPECT_EQ(b.width(), 64);
    EXPECT_EQ(px(b, 5, 7), rgb(20, 28, 35));
}

// --- JPEG and GIF decoders ----------------------------------------------------

TEST(PicturesJpeg, EncodesWithTheGivenQualityAndDecodes) {
    vtest::TempDir dir;
    Bitmap noise(64, 64);
    // Neighbouring pixels differ strongly, which makes the file size depend clearly on the
    // quality. A flat picture would compress to almost the same size at both settings.
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x) noise.canvas().setPixel(x, y, rgb((x * 37) & 0xFF, (y * 53) & 0xFF, (x ^ y) * 4));
    vjpeg::saveToFile(noise, dir.path() + "q10.jpg", 10);
    vjpeg::saveToFile(noise, dir.path() + "q95.jpg", 95);
    EXPECT_LT(vtest::readFile(dir.path() + "q10.jpg").size(), vtest::readFile(dir.path() + "q95.jpg").size());

    Bitmap flat(16, 8);
    flat.fill(rgb(200, 40, 40));
    vjpeg::saveToFile(flat, dir.path() + "flat.jpg", 90);
    Bitmap back;
    vjpeg::loadFromFile(dir.path() + "flat.jpg", back);
    EXPECT_EQ(back.width(), 16);
    EXPECT_EQ(back.height(), 8);
    EXPECT_TRUE(near(px(back, 3, 3), rgb(200, 40, 40), 6));
    // Qt's reader agrees with what we wrote.
    QImage q(QString::fromStdString(dir.path() + "flat.jpg"));
    EXPECT_TRUE(near(fromQRgb(q.pixel(3, 3)), rgb(200, 40, 40), 6));

    // A grey JPEG has a single component, which the loader must spread to all three channels. The
    // bitmap is reused on purpose: it still holds the 16 x 8 picture.
    save(solid(4, 4, qRgb(90, 90, 90), QImage::Format_Grayscale8), dir.path() + "grey.jpg", "JPG");
    vjpeg::loadFromFile(dir.path() + "grey.jpg", back);
    EXPECT_TRUE(near(px(back, 1, 1), rgb(90, 90, 90), 2));
}

TEST(PicturesJpeg, ErrorsComeBackAsExceptions) {
    vtest::TempDir dir;
    // The data opens with a real JPEG start marker, so the error arises inside the decoder.
    // libjpeg's default handler for fatal errors ends the process; getting an exception instead
    // depends on the loader replacing it.
    vtest::writeFile(dir.path() + "junk.jpg", "\xFF\xD8\xFF junk");
    Bitmap b(2, 2);
    b.fill(rgb(1, 2, 3));
    EXPECT_THROW(vjpeg::loadFromFile(dir.path() + "nada.jpg", b), EFOpenError);
    EXPECT_THROW(vjpeg::loadFromFile(dir.path() + "junk.jpg", b), EInOutError);
    EXPECT_EQ(px(b, 0, 0), rgb(1, 2, 3));
    // Nothing to encode: no file is created.
    EXPECT_THROW(vjpeg::saveToFile(Bitmap(), dir.path() + "empty.jpg", 80), EInOutError);
    EXPECT_FALSE(std::filesystem::exists(dir.path() + "empty.jpg"));
    // This bitmap can be encoded, so the failure is the missing folder and the type is the open
    // error, unlike the empty bitmap above.
    EXPECT_THROW(vjpeg::saveToFile(b, dir.path() + "no/such/dir.jpg", 80), EFOpenError);
}

TEST(PicturesGif, FirstFrameAtItsPlaceWithClearPixelsMagenta) {
    // 4 x 9 screen; an interlaced 3 x 8 frame at (1, 1) whose row r has colour
    // r mod 3 (red, green, blue); the last pixel of row 0 is the clear index.
    Bitmap b;
    vgif::loadFromFile(kGifFixture, b);
    ASSERT_EQ(b.width(), 4);
    ASSERT_EQ(b.height(), 9);
    // The first two points lie in column 0, outside the frame. The third, (3, 1), is the frame's
    // own clear pixel: column 2 of row 0, moved by (1, 1).
    EXPECT_EQ(px(b, 0, 0), clMagenta);
    EXPECT_EQ(px(b, 0, 5), clMagenta);
    EXPECT_EQ(px(b, 3, 1), clMagenta);
    const TColor colours[3] = {rgb(255, 0, 0), rgb(0, 255, 0), rgb(0, 0, 255)};
    // Column 2 avoids the clear pixel. The interlaced file stores the rows as 0, 4, 2, 6, 1, 3, 5,
    // 7; if they were left in that order, the first wrong colour would appear at row 5, which
    // would hold row 3 and be red instead of blue.
    for (int r = 0; r < 8; ++r) EXPECT_EQ(px(b, 2, 1 + r), colours[r % 3]) << "row " << r;

    vtest::TempDir dir;
    // The signature is right but the screen header breaks off after one byte.
    vtest::writeFile(dir.path() + "junk.gif", "GIF89a\x01");
    EXPECT_THROW(vgif::loadFromFile(dir.path() + "nada.gif", b), EFOpenError);
    EXPECT_THROW(vgif::loadFromFile(dir.path() + "junk.gif", b), EInOutError);
    EXPECT_EQ(b.width(), 4);
}

// --- Loading by extension in the main window -------------------------------------

class PicturesLoad : public ProgramTest {
protected:
    // The base set-up goes first because the lines after it use programDir() and Form1. ImageDir
    // needs its closing slash: file names are joined straight onto it, as the error texts checked
    // below show.
    void SetUp() override {
        ProgramTest::SetUp();
        adv = programDir() + "adv/";
        std::filesystem::create_directories(adv);
        Form1->ImageDir = adv;
    }
    std::string adv;
};

TEST_F(PicturesLoad, EachExtensionLoadsIntoABitmap) {
    save(solid(3, 2, qRgb(0, 128, 255)), adv + "p.png", "PNG");
    save(solid(3, 2, qRgb(200, 40, 40)), adv + "p.jpg", "JPG");
    save(solid(3, 2, qRgb(10, 250, 10)), adv + "p.bmp", "BMP");
    std::filesystem::copy_file(kGifFixture, adv + "p.gif");
    // The GIF is 4 wide because its screen counts, not its 3-wide frame. Its test point (1, 1) is
    // the frame's top left pixel, which is red.
    struct Case {
        const char* file;
        int width;
        int x, y;
        TColor want;
        int tol;
    } cases[] = {
        {"p.png", 3, 2, 1, rgb(0, 128, 255), 0},
        {"p.jpg", 3, 2, 1, rgb(200, 40, 40), 6},
        {"p.bmp", 3, 2, 1, rgb(10, 250, 10), 0},
        {"p.gif", 4, 1, 1, rgb(255, 0, 0), 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        Bitmap b;
        Form1->LoadImageToBitmap(c.file, b);
        EXPECT_EQ(b.width(), c.width);
        EXPECT_TRUE(near(px(b, c.x, c.y), c.want, c.tol));
        // Imp is reused for all four files, so each load must replace the picture before it.
        Form1->LoadImage(c.file, Form1->Imp);
        EXPECT_TRUE(near(px(Form1->Imp->bitmap(), c.x, c.y), c.want, c.tol));
    }
    EXPECT_TRUE(errors.empty());
}

TEST_F(PicturesLoad, ExtensionsAreCaseSensitiveAndEachOneRuns) {
    // The contents are a good PNG, so only the capital letters in the name can keep it from
    // loading. The 1 x 1 bitmap then stays as it is and no exception is raised.
    save(solid(2, 2, qRgb(0, 128, 255)), adv + "mapa.PNG", "PNG");
    save(solid(2, 2, qRgb(0, 128, 255)), adv + "a.png.jpg", "PNG");
    save(solid(2, 2, qRgb(200, 40, 40)), adv + "b.png.jpg", "JPG");
    Bitmap b(1, 1);
    b.fill(rgb(1, 2, 3));
    Form1->LoadImageToBitmap("mapa.PNG", b);
    EXPECT_EQ(b.width(), 1);
    EXPECT_EQ(px(b, 0, 0), rgb(1, 2, 3));

    // A PNG under both names: the PNG loads and the JPEG loader, run after it, fails quietly.
    Form1->LoadImageToBitmap("a.png.jpg", b);
    // This pixel exists only once the 2 x 2 PNG has replaced the 1 x 1 bitmap.
    EXPECT_EQ(px(b, 1, 1), rgb(0, 128, 255));
    // A JPEG under both names: the PNG loader runs first and its error ends the load.
    EXPECT_EQ(errorOf<EInOutError>([&] { Form1->LoadImageToBitmap("b.png.jpg", b); }), "Error Reading File!");
    EXPECT_EQ(px(b, 1, 1), rgb(0, 128, 255));
}

TEST_F(PicturesLoad, PngErrorsAreReportedOthersLeaveThePicture) {
    for (const char* name : {"bad.png", "bad.jpg", "bad.bmp", "bad.gif"}) vtest::writeFile(adv + name, "damaged");
    // A sound picture one level above ImageDir. It is blue, so the last pixel check would notice
    // if "../fora.bmp" had replaced the picture.
    save(solid(2, 2, qRgb(0, 128, 255)), programDir() + "fora.bmp", "BMP");
    Form1->Imp->bitmap().setSize(2, 2);
    Form1->Imp->bitmap().fill(rgb(1, 2, 3));
    for (const char* name : {"bad.png", "bad.jpg", "bad.bmp", "bad.gif", "nada.png", "nada.jpg", "../fora.bmp",
                             "../fora.png"})
        vapp::guarded([&] { Form1->LoadImage(name, Form1->Imp); });
    // Eight names give three messages, in loop order: the damaged PNG and the two PNGs that cannot
    // be opened. vapp::guarded catches each exception, so the loop reaches the remaining names.
    EXPECT_EQ(errors, (std::vector<std::string>{"Error Reading File!", "Error Opening File " + adv + "nada.png!",
                                                "Error Opening File " + adv + "../fora.png!"}));
    EXPECT_EQ(px(Form1->Imp->bitmap(), 1, 1), rgb(1, 2, 3));
}

TEST_F(PicturesLoad, ScreenAndFunctionsDrawIntoTheirBackBuffersWithMagentaClear) {
    QImage img = solid(2, 2, qRgb(255, 0, 255));
    img.setPixel(1, 0, qRgb(255, 0, 0));
    save(img, adv + "fundo.bmp", "BMP");
    struct Case {
        Picture* picture;
        Bitmap* buffer;
    } cases[] = {{Form1->Tela, Form1->ScreenBmp.get()}, {Form1->TelCmd, Form1->PanelBmp.get()}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.picture->objectName().toStdString());
        // The buffer is larger than the 2 x 2 picture, so the blue at (3, 3) shows that drawing
        // neither resizes the buffer nor stretches the picture.
        c.buffer->setSize(4, 4);
        c.buffer->fill(rgb(0, 0, 200));
        Form1->LoadImage("fundo.bmp", c.picture);
        // The picture is magenta here, and magenta counts as clear, so the blue underneath
        // remains; only the red pixel at (1, 0) is drawn.
        EXPECT_EQ(px(*c.buffer, 0, 0), rgb(0, 0, 200));
        EXPECT_EQ(px(*c.buffer, 1, 0), rgb(255, 0, 0));
        EXPECT_EQ(px(*c.buffer, 3, 3), rgb(0, 0, 200));
        EXPECT_TRUE(c.picture->bitmap().empty());  // shown only when the page is presented
        const Bitmap& buf = Form1->BufShp->bitmap();
        EXPECT_EQ(buf.pixelFormat, PixelFormat::pf24bit);
        EXPECT_TRUE(buf.Transparent);
        EXPECT_EQ(buf.TransparentColor, clMagenta);
    }

    // An empty name clears the screen picture itself; the back buffer stays.
    Form1->Tela->bitmap().setSize(2, 2);
    Form1->LoadImage("", Form1->Tela);
    EXPECT_TRUE(Form1->Tela->bitmap().empty());
    EXPECT_EQ(px(*Form1->ScreenBmp, 1, 0), rgb(255, 0, 0));
    EXPECT_TRUE(errors.empty());
}
