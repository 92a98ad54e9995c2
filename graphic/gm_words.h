// The graphic mode's own table of instruction words (word -> handler). Each
// family's file adds its rows; gmWordTable() calls them once. Words are
// compared exactly and case-sensitively; no word is listed twice.
#pragma once
#include <string>
#include <unordered_map>

#include "graphic/form17.h"

class GmWordTable {
public:
    void add(const std::string& word, TForm17::WordHandler handler) { map_.emplace(word, handler); }
    // nullptr for a word that matches no instruction.
    TForm17::WordHandler find(const std::string& word) const {
        auto it = map_.find(word);
        return it == map_.end() ? nullptr : it->second;
    }
    size_t size() const { return map_.size(); }

private:
    std::unordered_map<std::string, TForm17::WordHandler> map_;
};

void registerGmFlowWords(GmWordTable& table);
void registerGmRegisterWords(GmWordTable& table);
void registerGmScreenWords(GmWordTable& table);
void registerGmTextWords(GmWordTable& table);
void registerGmGridWords(GmWordTable& table);
void registerGmShapeWords(GmWordTable& table);
void registerGmInputWords(GmWordTable& table);
void registerGmBufferWords(GmWordTable& table);
void registerGmTileWords(GmWordTable& table);
void registerGmSpriteWords(GmWordTable& table);

const GmWordTable& gmWordTable();

// Scanline routines on 32-bit buffers (gm_pixels.cpp). Rectangles are clipped
// to both pictures; nothing is drawn outside them.
namespace gmpix {
// Fills x, y, w, h of dst with colour.
void fill(Bitmap& dst, int x, int y, int w, int h, TColor colour);
// Copies the rectangle x, y, w, h of src onto the same rectangle of dst.
void copySame(Bitmap& dst, const Bitmap& src, int x, int y, int w, int h);
// Draws the whole of src stretched into x, y, w, h of dst; with transparent,
// pixels of the transparent colour are left undrawn.
void drawStretched(Bitmap& dst, int x, int y, int w, int h, const Bitmap& src, bool transparent);
// Draws the rectangle sx, sy, sw, sh of src stretched into dx, dy, dw, dh of
// dst; source pixels outside src are not drawn.
void drawPart(Bitmap& dst, int dx, int dy, int dw, int dh, const Bitmap& src, int sx, int sy, int sw, int sh,
              bool transparent);
// Copies the rectangle sx, sy, w, h of b to dx, dy of the same picture
// (overlapping rectangles move as a whole).
void moveRect(Bitmap& b, int sx, int sy, int w, int h, int dx, int dy);
// Exchanges the rectangle x, y, w, h between a and b.
void swapRect(Bitmap& a, Bitmap& b, int x, int y, int w, int h);
void flipHorizontal(Bitmap& b);
void flipVertical(Bitmap& b);
// Places from scripts clamped far enough off any picture that no sum overflows.
int reach(long long v);
}  // namespace gmpix

// Files and pictures named by graphic-mode scripts.
namespace gmfile {
// Contains ".png", ".gif", ".jpg" or ".bmp".
bool isPictureName(const std::string& s);
// The file exists in the adventure folder, and the name stays inside it.
bool existsInAdventure(const std::string& name);
}  // namespace gmfile

namespace gminput {
// A Windows-1252 character in upper case by that code page's rules.
char upper1252(char c);
}  // namespace gminput

namespace gmtiles {
// The most map rows and columns a ".tlm" file may hold.
inline constexpr int kMaxMapSide = 4096;
// The map of a ".tlm" file's lines: two hexadecimal digits per cell, as many
// cells per row as the first line holds. A line that does not parse raises
// EConvertError, a map too large EListError; no partial map is returned.
TileMapData parse(const Lines& lines);
}  // namespace gmtiles
