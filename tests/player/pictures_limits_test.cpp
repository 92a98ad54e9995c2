// The one size limit of pictures read from files: tiny files that claim huge
// pictures or chunks are refused with their format's error before any pixel
// memory is taken, and opening an adventure with such a panel picture stays
// small.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QProcess>
#include <QProcessEnvironment>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <gif_lib.h>
#include <jpeglib.h>  // after <cstdio>: it needs FILE
#include <jerror.h>
#include <string>

#include "common/errors.h"
#include "common/paths.h"
#include "platform/app.h"
#include "platform/bitmap.h"
#include "platform/gif.h"
#include "platform/jpeg.h"
#include "platform/picture_limits.h"
#include "player/form1.h"
#include "player/png_reader.h"
#include "tests/support.h"

namespace {

std::string be32(unsigned v) {
    return {static_cast<char>(v >> 24), static_cast<char>(v >> 16), static_cast<char>(v >> 8), static_cast<char>(v)};
}
std::string le16(unsigned v) { return {static_cast<char>(v), static_cast<char>(v >> 8)}; }

unsigned crc32(const std::string& bytes) {
    unsigned c = 0xFFFFFFFFu;
    for (unsigned char b : bytes) {
        c ^= b;
        for (int k = 0; k < 8; ++k) c = (c >> 1) ^ (0xEDB88320u & (0u - (c & 1u)));
    }
    return ~c;
}

// A PNG chunk: length, type, data, CRC.
std::string chunk(const std::string& type, const std::string& data) {
    return be32(static_cast<unsigned>(data.size())) + type + data + be32(crc32(type + data));
}
std::string pngHeader(unsigned w, unsigned h) {
    return std::string("\x89PNG\r\n\x1a\n", 8) + chunk("IHDR", be32(w) + be32(h) + std::string("\x08\x06\0\0\0", 5));
}

// 57 bytes: a 1 x 1 picture and a text chunk that claims a gigabyte.
std::string pngHugeText() { return pngHeader(1, 1) + be32(1u << 30) + "tEXt" + std::string("Comment\0abcdefgh", 16); }
// 45 bytes: 16384 x 16384 pixels claimed, no picture data.
std::string pngHugeSize() { return pngHeader(16384, 16384) + chunk("IEND", ""); }

// 35 bytes: a 20000 x 20000 screen and frame.
std::string gifHugeSize() {
    return "GIF89a" + le16(20000) + le16(20000) + std::string("\0\0\0", 3) + "," + le16(0) + le16(0) + le16(20000) +
           le16(20000) + std::string("\x80\0\0\0\xff\xff\xff\x02\x02\x44\x01\0;", 13);
}

std::string withBytes(std::string s, size_t at, const std::string& bytes) {
    s.replace(at, bytes.size(), bytes);
    return s;
}

// A real small JPEG whose frame header claims 60000 x 60000.
std::string jpegHugeSize(const std::string& scratch) {
    Bitmap b(8, 8);
    vjpeg::saveToFile(b, scratch, 90);
    const std::string bytes = vtest::readFile(scratch);
    const size_t sof = bytes.find("\xFF\xC0");
    if (sof == std::string::npos) return {};
    // Marker, length (2), precision (1), then height and width.
    return withBytes(bytes, sof + 5, std::string("\xEA\x60\xEA\x60", 4));
}

// A real small BMP whose header claims 20000 x 20000.
std::string bmpHugeSize(const std::string& scratch) {
    Bitmap b(2, 2);
    b.saveToFile(scratch);
    const std::string bytes = vtest::readFile(scratch);
    return withBytes(bytes, 18, le16(20000) + le16(0) + le16(20000) + le16(0));
}

template <class E>
std::string errorOf(const std::function<void()>& f) {
    try {
        f();
    } catch (const E& e) {
        return e.what();
    } catch (const std::exception& e) {
        return std::string("other error: ") + e.what();
    }
    return "(no error)";
}

struct Hostile {
    const char* what;
    const char* file;  // name in the adventure folder
    std::string bytes;
};

std::vector<Hostile> hostileFiles(const std::string& scratchDir) {
    return {{"png with a huge text chunk", "painel.png", pngHugeText()},
            {"png claiming 16384 x 16384", "painel.png", pngHugeSize()},
            {"gif claiming 20000 x 20000", "painel.gif", gifHugeSize()},
            {"jpeg claiming 60000 x 60000", "painel.jpg", jpegHugeSize(scratchDir + "small.jpg")},
            {"bmp claiming 20000 x 20000", "painel.bmp", bmpHugeSize(scratchDir + "small.bmp")}};
}

long long statusKb(const char* field) {
    std::ifstream f("/proc/self/status");
    std::string line;
    const std::string key = std::string(field) + ":";
    while (std::getline(f, line))
        if (line.compare(0, key.size(), key) == 0) return std::atoll(line.c_str() + key.size());
    return -1;
}

constexpr const char* kChildVariable = "VARNELO_PICTURE_PEAK_CHILD";

}  // namespace

TEST(PicturesLimits, OneLimitOnSidesAndPixels) {
    EXPECT_TRUE(vpicture::sizeAllowed(16384, 2441));
    EXPECT_TRUE(vpicture::sizeAllowed(1, 16384));
    EXPECT_TRUE(vpicture::sizeAllowed(6324, 6324));
    EXPECT_FALSE(vpicture::sizeAllowed(16385, 1));
    EXPECT_FALSE(vpicture::sizeAllowed(1, 16385));
    EXPECT_FALSE(vpicture::sizeAllowed(16384, 2442));  // 40,009,728 pixels
    EXPECT_FALSE(vpicture::sizeAllowed(0, 10));
    EXPECT_FALSE(vpicture::sizeAllowed(10, -1));
}

TEST(PicturesLimits, TinyHostileFilesAreRefusedWithTheirFormatsError) {
    vtest::TempDir dir;
    const auto files = hostileFiles(dir.path());
    const std::string png1 = dir.path() + "a.png", png2 = dir.path() + "b.png", gif = dir.path() + "c.gif",
                      jpg = dir.path() + "d.jpg", bmp = dir.path() + "e.bmp";
    ASSERT_EQ(files[0].bytes.size(), 57u);
    ASSERT_EQ(files[2].bytes.size(), 35u);
    ASSERT_FALSE(files[3].bytes.empty());
    vtest::writeFile(png1, files[0].bytes);
    vtest::writeFile(png2, files[1].bytes);
    vtest::writeFile(gif, files[2].bytes);
    vtest::writeFile(jpg, files[3].bytes);
    vtest::writeFile(bmp, files[4].bytes);

    const long long before = statusKb("VmPeak");
    Bitmap b(3, 2);
    EXPECT_EQ(errorOf<EInOutError>([&] { LoadPng(png1, b); }), "Error Reading File!");
    EXPECT_EQ(errorOf<EInOutError>([&] { LoadPng(png2, b); }), "Error Reading File!");
    EXPECT_EQ(errorOf<EInOutError>([&] { vgif::loadFromFile(gif, b); }),
              std::string("GIF error: ") + GifErrorString(D_GIF_ERR_NOT_ENOUGH_MEM));
    EXPECT_EQ(errorOf<EInOutError>([&] { vjpeg::loadFromFile(jpg, b); }),
              "JPEG error #" + std::to_string(JERR_IMAGE_TOO_BIG));
    EXPECT_EQ(errorOf<EFOpenError>([&] { b.loadFromFile(bmp); }), vpath::openErrorText(bmp));
    EXPECT_EQ(b.width(), 3);  // left as it was
    EXPECT_TRUE(PngReader.Pixels.empty());
    // None of them reserved anything like its claim (a gigabyte and more).
    const long long grown = statusKb("VmPeak") - before;
    EXPECT_LT(grown, 200 * 1024) << grown << " kB";

    // The same files within the limit still load (the text chunk is skipped).
    vtest::writeFile(png1, pngHeader(1, 1) + chunk("tEXt", std::string("Comment\0ok", 10)) +
                               chunk("IDAT", std::string("\x78\x9c\x63\x60\x00\x02\x00\x00\x05\x00\x01", 11)) +
                               chunk("IEND", ""));
    EXPECT_EQ(errorOf<EInOutError>([&] { LoadPng(png1, b); }), "(no error)");
    EXPECT_EQ(b.width(), 1);
}

// Run only as the child of the test below, in a process of its own, so that the
// peak measured is this open's.
class PicturesLimitsPeakChild : public ProgramTest {
protected:
    PicturesLimitsPeakChild() { createOnSetUp = std::getenv(kChildVariable) != nullptr; }
};

TEST_F(PicturesLimitsPeakChild, OpensTheAdventure) {
    const char* picture = std::getenv(kChildVariable);
    if (!picture) GTEST_SKIP() << "run by PicturesLimits.AdventureWithAHostilePanelPictureStaysSmall";
    const std::string name = std::string(picture);
    const std::string file = name.substr(name.rfind('/') + 1);
    vtest::AdventureSpec advSpec;
    advSpec.settings = {{13, ""}, {14, file}};
    vtest::writeAdventure(programDir(), advSpec);
    vtest::writeFile(programDir() + "teste/" + file, vtest::readFile(name));

    // The peak of resident memory is reset to the current use, so the peak read
    // afterwards is this open's. (Address space is no measure here: the web
    // engine reserves gigabytes that it never touches.)
    std::ofstream("/proc/self/clear_refs") << "5";
    const long long before = statusKb("VmRSS");
    vapp::guarded([] { Form1->LoadAdventure("teste"); });
    const long long grown = statusKb("VmHWM") - before;
    std::printf("PEAK_GROWTH_KB=%lld\n", grown);
    EXPECT_LT(grown, 300 * 1024);
}

TEST(PicturesLimits, AdventureWithAHostilePanelPictureStaysSmall) {
    vtest::TempDir dir;
    for (const Hostile& h : hostileFiles(dir.path())) {
        SCOPED_TRACE(h.what);
        const std::string path = dir.path() + h.file;
        vtest::writeFile(path, h.bytes);
        QProcess child;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(kChildVariable, QString::fromStdString(path));
        child.setProcessEnvironment(env);
        child.setProcessChannelMode(QProcess::MergedChannels);
        child.start(QCoreApplication::applicationFilePath(),
                    {QStringLiteral("--gtest_filter=PicturesLimitsPeakChild.OpensTheAdventure")});
        ASSERT_TRUE(child.waitForFinished(240000));
        const std::string out = child.readAll().toStdString();
        EXPECT_EQ(child.exitStatus(), QProcess::NormalExit) << out;
        EXPECT_EQ(child.exitCode(), 0) << out;
        const size_t at = out.find("PEAK_GROWTH_KB=");
        ASSERT_NE(at, std::string::npos) << out;
        std::printf("%s: %s", h.what, out.substr(at, out.find('\n', at) - at + 1).c_str());
        EXPECT_NE(out.find("[  PASSED  ] 1 test"), std::string::npos) << out;
    }
}
