// Text boxes of the graphic mode: wrapped texts with "§" line breaks and
// "@text|target|" links that become hot areas, and the text buffer.
#include <vector>

#include "common/strutil.h"
#include "graphic/gm_words.h"
#include "interpreter/form3.h"
#include "platform/controls.h"
#include "player/form1.h"

using Flow = TForm17::Flow;

namespace {

// A single byte, as in Latin-1. The texts are searched byte by byte, so they must be in such an
// encoding when they arrive; in UTF-8 this sign takes two bytes.
constexpr char kBreak = '\xA7';  // "§"

// A Word usually carries its trailing blank, a Link has a visible text and a target, and a Break
// leaves both texts empty.
struct Item {
    enum Kind { Word, Link, Break } kind;
    std::string text, target;
};

// "@" + visible text + "|" + target + "|" at the start of s (s holds a bar):
// the link and the length it takes; a link without a closing bar has an
// empty target.
size_t takeLink(const std::string& s, std::vector<Item>& items) {
    // The caller has checked that s starts with "@" and holds a bar, so bar1 is at least 1.
    // "@porta|abrir|" gives the text "porta", the target "abrir" and a length of 13.
    const size_t bar1 = s.find('|');
    const size_t bar2 = s.find('|', bar1 + 1);
    Item it{Item::Link, s.substr(1, bar1 - 1), {}};
    if (bar2 == std::string::npos) {
        items.push_back(std::move(it));
        return bar1 + 1;
    }
    it.target = s.substr(bar1 + 1, bar2 - bar1 - 1);
    items.push_back(std::move(it));
    return bar2 + 1;
}

// Eats the text from the front, one item at a time, while a blank is left; the rest without blanks
// is handled after the loop.
std::vector<Item> cutItems(std::string text) {
    std::vector<Item> items;
    while (text.find(' ') != std::string::npos) {
        // Tested before the cut at a blank, so that a link's text may hold several words. The loop
        // condition is then checked again, because the last blank may have gone with the link.
        if (text[0] == '@' && text.find('|') != std::string::npos) {
            text.erase(0, takeLink(text, items));
            continue;
        }
        size_t i = 0;
        // Break signs count at the start of a word: "§§a " gives two breaks and a word, while in
        // "a§b " the sign stays part of the word.
        while (i < text.size() && text[i] == kBreak) {
            items.push_back({Item::Break, {}, {}});
            ++i;
        }
        text.erase(0, i);
        const size_t blank = text.find(' ');
        // The blank stays with its word, so its width is measured with it and the layout needs no
        // spacing of its own: "um dois" becomes "um " and "dois".
        items.push_back({Item::Word, text.substr(0, blank + 1), {}});
        text.erase(0, blank + 1);
    }
    size_t i = 0;
    while (i < text.size() && text[i] == kBreak) {
        items.push_back({Item::Break, {}, {}});
        ++i;
    }
    text.erase(0, i);
    if (text.empty()) return items;
    // The last rest is a link only when its closing bar ends it; "@a|b|c" is
    // a word.
    const size_t bar1 = text.find('|');
    if (text[0] == '@' && bar1 != std::string::npos && text.find('|', bar1 + 1) == text.size() - 1) {
        takeLink(text, items);
        return items;
    }
    items.push_back({Item::Word, text, {}});
    return items;
}

}  // namespace

// '~' turns into a blank and '^' into a comma; for any other mark the text comes back unchanged.
std::string TForm17::ReplaceMarkChars(char Mark, const std::string& Text) {
    if (Mark != '~' && Mark != '^') return Text;
    const char to = Mark == '~' ? ' ' : ',';
    std::string s = Text;
    for (char& c : s)
        if (c == Mark) c = to;
    return s;
}

// Lays the items out from left to right inside BoxLeft, BoxTop, BoxWidth and BoxHeight at
// TextSize. The caller must have set these, in scaled pixels, as DoTextBox does.
void TForm17::DrawLinkedText(const std::string& Text, Bitmap& target) {
    std::string text = vstr::trim(Text);
    // A lone "$" stands for the text buffer, the one that DoClearText empties.
    if (text == "$") text = vstr::trim(Memo3);
    if (text.empty()) return;
    Canvas& c = target.canvas();
    const TColor normal = vcolour::fromText(Form1->TextColor);
    c.Font.Size = TextSize;
    c.Font.Color = normal;
    c.Font.Name = Form1->FontName;
    c.Font.Bold = Form1->FontBold;
    c.Font.Italic = Form1->FontItalic;
    c.Font.Underline = Form1->FontUnderline;
    c.BrushColor = vcolour::fromText(Form1->BgColor);
    c.BrushClear = true;

    const std::vector<Item> items = cutItems(std::move(text));
    // A line is one and a half times the text size: size 16 gives 24.
    const int lh = TextSize + TextSize / 2;
    int x = 0, y = 0;
    for (const Item& it : items) {
        // A line must end above the box's lower edge, and the remaining items are dropped. With
        // lines of 24 and a height of 72 two lines fit, as the third would end exactly at 72.
        if (static_cast<long long>(y) + lh >= BoxHeight) break;
        if (it.kind == Item::Break) {
            y += lh;
            x = 0;
            continue;
        }
        if (it.kind == Item::Link) c.Font.Color = vcolour::fromText(Form1->LinkColor);
        const int w = c.textWidth(it.text);
        // Words are moved whole to the next line and not split, so one wider than the box runs
        // over its right edge.
        if (static_cast<long long>(x) + w > BoxWidth) {
            x = 0;
            y += lh;
        }
        // Tested again because the wrap may just have moved y below the last line that fits.
        if (static_cast<long long>(y) + lh >= BoxHeight) break;
        c.textOut(BoxLeft + x, BoxTop + y, it.text);
        if (it.kind == Item::Link) {
            const int h = c.textHeight(it.text);
            // The hot area is exactly the measured text, so wrapping a link to a new line moves
            // its clickable spot with it.
            AddHotArea(BoxLeft + x, BoxTop + y, w, h, it.text, it.target, std::string());
            c.PenColor = vcolour::fromText(Form1->VLinkColor);
            c.PenWidth = 0;
            // The underline sits 2 pixels above the end of the line: at size 16 it lies 22 below
            // the line's top.
            const int u = TextSize / 2 + TextSize - 2;
            c.moveTo(BoxLeft + x, BoxTop + y + u);
            c.lineTo(BoxLeft + x + w, BoxTop + y + u);
        }
        c.Font.Color = normal;
        x += w;
    }
    // The box may have used a size of its own, so the canvas goes back to the shared one for later
    // text.
    c.Font.Size = Scaled(Form1->FontSize);
}

Flow TForm17::DoClearText() {
    Param[0] = Form3->RegValueOf(Param[0]);
    Memo3.clear();
    return Flow::Done;
}

Flow TForm17::DoTextBox() {
    std::string p[9];
    for (int k = 0; k < 9; ++k) p[k] = Form3->RegValueOf(Param[static_cast<size_t>(k)]);
    const std::string text = ReplaceMarkChars('^', ReplaceMarkChars('~', p[0]));
    BoxLeft = Scaled(NumEF(p[1], "0", 0));
    BoxTop = Scaled(NumEF(p[2], "0", 0));
    const auto w = vstr::tryToInt(p[3]);
    // Without a valid number the box reaches to the edge of Tela's bitmap. That width is already
    // in real pixels, so just the script's own number is scaled.
    BoxWidth = w ? Scaled(*w) : Tela->bitmap().width() - BoxLeft;
    const auto h = vstr::tryToInt(p[4]);
    BoxHeight = h ? Scaled(*h) : Tela->bitmap().height() - BoxTop;
    TextSize = Scaled(NumEF(p[8], "", Form1->FontSize));
    // Read as the instruction always did, though the renderer draws in the
    // shared colours: a wrong colour text still ends the run.
    vcolour::fromText(p[5].empty() ? Form1->TextColor : p[5]);
    vcolour::fromText(p[7].empty() ? Form1->BgColor : p[7]);
    Canvas& c = Buf.canvas();
    // DrawLinkedText changes the brush colour and makes it clear. The colour is put back
    // afterwards and the brush made solid again, for the fills that follow.
    const TColor fill = c.BrushColor;
    DrawLinkedText(text, Buf);
    c.BrushColor = fill;
    c.BrushClear = false;
    return Flow::Done;
}

void registerGmTextWords(GmWordTable& t) {
    t.add("cleartxt", &TForm17::DoClearText);
    t.add("clear$", &TForm17::DoClearText);
    for (const char* w : {"btxt=", "boxtexto=", "printx", "print"}) t.add(w, &TForm17::DoTextBox);
}
