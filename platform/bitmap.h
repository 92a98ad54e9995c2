// Drawing surfaces: a Bitmap over a QImage at 96 dots per inch with its own
// persistent pen, brush, font and pen position (the Canvas), so that a font set
// by one instruction is there for the next.
#pragma once
#include <QImage>
#include <memory>
#include <string>

#include "common/colour.h"
#include "common/settings_lines.h"

class QPainter;

enum class PixelFormat { Device, pf1bit, pf8bit, pf24bit, pf32bit };

struct FontSpec {
    std::string Name = "Arial";  // Windows-1252
    int Size = 10;               // points at 96 dots per inch
    TColor Color = clBlack;
    bool Bold = false, Italic = false, Underline = false, StrikeOut = false;
};

// A font description from its parts.
FontSpec makeFont(const std::string& name, int size, TColor colour, bool bold = false, bool italic = false,
                  bool underline = false);
inline FontSpec makeFont(const std::string& name, int size, TColor colour, const vsettings::Style& style) {
    return makeFont(name, size, colour, style.bold, style.italic, style.underline);
}

// Drops the fonts that text drawing keeps resolved, after the fonts the
// program can use have changed.
void forgetResolvedFonts();

// A picture in the form every drawing surface holds (32-bit, 96 dots per inch).
QImage asScreenImage(const QImage& img);

class Bitmap;

class Canvas {
public:
    explicit Canvas(Bitmap& owner) : bmp_(owner) {}

    TColor PenColor = clBlack;
    int PenWidth = 1;
    TColor BrushColor = clWhite;
    bool BrushClear = false;  // bsClear: text and shapes leave the background
    FontSpec Font;
    int PenX = 0, PenY = 0;

    TColor pixel(int x, int y) const;
    void setPixel(int x, int y, TColor c);
    void fillRect(int x1, int y1, int x2, int y2);  // brush, right/bottom exclusive
    void moveTo(int x, int y) { PenX = x; PenY = y; }
    void lineTo(int x, int y);
    void rectangle(int x1, int y1, int x2, int y2);
    void ellipse(int x1, int y1, int x2, int y2);
    void textOut(int x, int y, const std::string& text);
    int textWidth(const std::string& text) const;
    int textHeight(const std::string& text) const;
    // Copies src's rectangle into dest rectangle (stretching when sizes differ).
    void copyRect(int dx, int dy, int dw, int dh, const Bitmap& src, int sx, int sy, int sw, int sh);
    // Draws src at (x, y); with transparent set, pixels of the transparent colour are skipped.
    void draw(int x, int y, const Bitmap& src);

    // While a TextRun is open, the texts and lines drawn on this canvas share
    // one painter: a text box draws word by word, and opening a painter costs
    // more than drawing a word. Any other drawing on the canvas, and a change
    // of the bitmap's picture, ends the sharing.
    class TextRun {
    public:
        explicit TextRun(Canvas& c);
        ~TextRun();
        TextRun(const TextRun&) = delete;
        TextRun& operator=(const TextRun&) = delete;

    private:
        Canvas& c_;
        std::unique_ptr<QPainter> painter_;
    };

private:
    friend class Bitmap;
    void setupPainter(QPainter& p) const;
    void endRun();
    Bitmap& bmp_;
    QPainter* run_ = nullptr;
};

class Bitmap {
public:
    Bitmap();
    Bitmap(int w, int h);
    Bitmap(const Bitmap& o);
    Bitmap& operator=(const Bitmap& o);

    int width() const { return img_.width(); }
    int height() const { return img_.height(); }
    bool empty() const { return img_.isNull() || img_.width() == 0 || img_.height() == 0; }
    // Resizing keeps the pixels that still fit; new pixels are white.
    void setSize(int w, int h);
    void setWidth(int w) { setSize(w, height()); }
    void setHeight(int h) { setSize(width(), h); }

    PixelFormat pixelFormat = PixelFormat::Device;
    bool Transparent = false;
    TColor TransparentColor = clMagenta;

    Canvas& canvas() { return canvas_; }
    const Canvas& canvas() const { return canvas_; }

    // Direct scanline access (QImage Format_RGB32: 0xFFRRGGBB per pixel).
    QImage& image() { return img_; }
    const QImage& image() const { return img_; }
    void setImage(const QImage& img);
    void clear();  // empty (0 x 0)
    void fill(TColor c);

    // Load and save through Qt's reader and writer (BMP); raise EFOpenError.
    void loadFromFile(const std::string& name);
    void saveToFile(const std::string& name) const;

private:
    QImage img_;
    Canvas canvas_{*this};
};

// Makes b a 24-bit surface of the given size filled with bg, with bg as its
// brush and font as its canvas font.
void prepareSurface(Bitmap& b, int w, int h, TColor bg, const FontSpec& font);

// Colour conversion between the system's order and Qt's pixels.
inline QRgb toQRgb(TColor c) { return qRgb(vcolour::red(c), vcolour::green(c), vcolour::blue(c)); }
inline TColor fromQRgb(QRgb p) { return vcolour::rgb(qRed(p), qGreen(p), qBlue(p)); }
QColor toQColor(TColor c);
