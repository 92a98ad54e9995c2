// PNG pictures with transparency: libpng's own decode of a 1920 x 1080 RGBA
// picture beside the program's reader, which decodes and composites it.
#include <benchmark/benchmark.h>

#include <QImage>
#include <csetjmp>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <png.h>
#include <string>
#include <vector>

#include "platform/bitmap.h"
#include "player/png_reader.h"

namespace {

constexpr int kWidth = 1920, kHeight = 1080;

// A picture like a game's overlay: smooth colour, opaque, clear and
// half-transparent regions.
const std::string& pictureFile() {
    // Built on the first call and kept for later ones. Both benchmarks call this ahead of their
    // loops, so drawing and saving are never timed.
    static const std::string file = [] {
        QImage img(kWidth, kHeight, QImage::Format_ARGB32);
        for (int y = 0; y < kHeight; ++y) {
            auto* row = reinterpret_cast<QRgb*>(img.scanLine(y));
            for (int x = 0; x < kWidth; ++x) {
                // Regions are 240 x 270 pixels. Band 0 is opaque, 1 clear, and 2 and 3 carry an
                // alpha ramp: at (500,300) the band is 2 + 1 = 3 and alpha is 800 % 256 = 32.
                const int band = (x / 240 + y / 270) % 4;
                const int alpha = band == 0 ? 255 : band == 1 ? 0 : (x + y) % 256;
                row[x] = qRgba(x % 256, y % 256, (x * y / 97) % 256, alpha);
            }
        }
        const std::string path = std::filesystem::temp_directory_path() / "varnelo-bench-picture.png";
        if (!img.save(QString::fromStdString(path), "PNG")) std::abort();
        return path;
    }();
    return file;
}

// libpng alone: the file into a new buffer of RGBA rows, nothing more.
bool decodeWithLibpng(const std::string& file, std::unique_ptr<unsigned char[]>& pixels, size_t& size) {
    FILE* fp = std::fopen(file.c_str(), "rb");
    if (!fp) return false;
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    // Declared ahead of setjmp so that a jump back does not skip the destructor of a vector
    // created after it.
    std::vector<png_bytep> rows;
    // With no error handlers given, libpng reports a failure by jumping back here with a nonzero
    // result. png, info and fp are not changed after this point, so they still hold valid values
    // for the cleanup.
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_read_struct(&png, &info, nullptr);
        std::fclose(fp);
        return false;
    }
    png_init_io(png, fp);
    png_read_info(png, info);
    // No conversions are requested, so rows keep the file's own layout: 1920 x 4 = 7680 bytes for
    // 8-bit RGBA.
    png_read_update_info(png, info);
    const size_t rowBytes = png_get_rowbytes(png, info);
    const png_uint_32 h = png_get_image_height(png, info);
    size = rowBytes * h;
    pixels.reset(new unsigned char[size]);
    rows.resize(h);
    // Every row pointer leads into the single buffer, which the caller owns.
    for (png_uint_32 r = 0; r < h; ++r) rows[r] = pixels.get() + r * rowBytes;
    png_read_image(png, rows.data());
    png_destroy_read_struct(&png, &info, nullptr);
    std::fclose(fp);
    return true;
}

void BM_PngLibpngAlone(benchmark::State& state) {
    const std::string& file = pictureFile();
    for (auto _ : state) {
        // Allocating and freeing the buffer are part of each timed pass, as they are for the
        // Bitmap in the reader's benchmark.
        std::unique_ptr<unsigned char[]> pixels;
        size_t size = 0;
        // Expects 8294400 bytes; a file saved without alpha would give 6220800 and stop the
        // benchmark.
        if (!decodeWithLibpng(file, pixels, size) || size != size_t{kWidth} * kHeight * 4) {
            state.SkipWithError("libpng did not decode the picture");
            break;
        }
        benchmark::DoNotOptimize(pixels.get());
    }
}
BENCHMARK(BM_PngLibpngAlone)->Unit(benchmark::kMillisecond);

void BM_PngReaderLoad(benchmark::State& state) {
    const std::string& file = pictureFile();
    for (auto _ : state) {
        Bitmap bmp;
        // Pixel (1,2) lies in band 0, so it is opaque and compositing must leave it alone; its
        // blue is 1 * 2 / 97 = 0.
        LoadPng(file, bmp);
        // The opaque corner shows the picture's own colour.
        if (bmp.width() != kWidth || bmp.height() != kHeight || bmp.canvas().pixel(1, 2) != vcolour::rgb(1, 2, 0)) {
            state.SkipWithError("the reader did not load the picture");
            break;
        }
        benchmark::DoNotOptimize(bmp.image().constBits());
    }
}
BENCHMARK(BM_PngReaderLoad)->Unit(benchmark::kMillisecond);

}  // namespace
