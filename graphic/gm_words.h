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
}  // namespace gmpix
