// The PNG reader: decodes a PNG file with libpng into one program-wide pixel
// buffer and composites it onto a bitmap (alpha inverted: a stored 0 is opaque).
#pragma once
#include <QRect>
#include <memory>
#include <new>
#include <string>
#include <utility>
#include <vector>

class Bitmap;

// Leaves new elements uninitialised: libpng writes every byte of every row,
// so zeroing the pixel buffer first would only cost time.
template <class T>
struct UninitializedAllocator : std::allocator<T> {
    template <class U>
    struct rebind {
        using other = UninitializedAllocator<U>;
    };
    UninitializedAllocator() = default;
    template <class U>
    UninitializedAllocator(const UninitializedAllocator<U>&) {}
    template <class U>
    void construct(U* p) {
        ::new (static_cast<void*>(p)) U;
    }
    template <class U, class... Args>
    void construct(U* p, Args&&... args) {
        ::new (static_cast<void*>(p)) U(std::forward<Args>(args)...);
    }
};

// The reader's state. There is one set for the whole program: the reader runs
// only on the window thread and is never re-entered.
struct PngReaderState {
    int Width = 0, Height = 0;
    int BitDepth = 0, ColorType = 0;  // after the reader's transformations
    int BytesPerPixel = 0;
    std::vector<unsigned char, UninitializedAllocator<unsigned char>> Pixels;  // Width x Height x BytesPerPixel
    std::vector<unsigned char*> Rows;   // row r -> &Pixels[r x Width x BytesPerPixel]
};
extern PngReaderState PngReader;

// Decodes file and draws it into bitmap, sized to the picture; the buffers are
// freed afterwards. Raises EFOpenError "Error Opening File <file>!" or
// EInOutError "Error Reading File!".
void LoadPng(const std::string& file, Bitmap& bitmap);
// Decodes file into the reader's buffers; the file is closed in every case.
void ReadPngFile(const std::string& file);
// Allocates the pixel buffer and row table for the current size and bytes per pixel.
void AllocPngBuffers();
// Composites the decoded pixels onto target, the background being target's
// pixels under rect.
void DrawPng(Bitmap& target, const QRect& rect);

// One channel of a picture's pixel over its background, a being the inverted
// alpha (0 opaque, 255 clear): (background x a + picture x (255 - a)) / 255,
// with the division done as a multiply-free shift that is exact for every
// value up to 255 x 255.
inline unsigned BlendPngChannel(unsigned background, unsigned picture, unsigned a) {
    const unsigned x = background * a + picture * (255 - a);
    return (x + 1 + (x >> 8)) >> 8;
}
