// The PNG reader: decodes a PNG file with libpng into one program-wide pixel
// buffer and composites it onto a bitmap (alpha inverted: a stored 0 is opaque).
#pragma once
#include <QRect>
#include <string>
#include <vector>

class Bitmap;

// The reader's state. There is one set for the whole program: the reader runs
// only on the window thread and is never re-entered.
struct PngReaderState {
    int Width = 0, Height = 0;
    int BitDepth = 0, ColorType = 0;  // after the reader's transformations
    int BytesPerPixel = 0;
    std::vector<unsigned char> Pixels;  // Width x Height x BytesPerPixel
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
