// The memo's layout: word wrap of a tagged text into a picture, with colours,
// fonts, alignment, margins, pictures with text flowing beside them, register
// values, an inline input box and links registered as hot areas. Free of
// widgets: what needs the program's windows comes in through the hooks.
#pragma once
#include <functional>
#include <optional>
#include <string>

#include "common/link.h"
#include "platform/bitmap.h"
#include "platform/picture_limits.h"

namespace vmemo {

// The tallest memo picture, in pixels; the picture stops growing there, or
// where it would pass the pixels a surface may hold.
inline constexpr int kMaxHeight = static_cast<int>(vpicture::kMaxSide);

struct Settings {
    double zoom = 1.0;
    int width = 0, height = 0;  // the viewer's logical size (before zoom)
    int lineHeight = 0;         // 0: automatic
    std::string fontName = "Arial";
    int fontSize = 10;
    bool bold = false, italic = false, underline = false;
    std::string textColor = "000000", bgColor = "FFFFFF";  // colour texts RRGGBB
    std::string linkColor = "0000FF", vlinkColor = "800080";
    std::string linkStyle;
    int marginLeft = 0, marginRight = 0, marginTop = 0;
    int penWidth = 1, underlineOffset = 0;
    bool monitor = false;  // the Monitor's underline offset
    std::string posic;     // the current position
    std::string script;    // the running script (default of the input tag)
};

struct Hooks {
    // Name reference, value form ("$name" -> the register's text).
    std::function<std::string(const std::string&)> value;
    // The register a tag names (a number or "$" + name); nothing when none.
    std::function<std::optional<std::string>(const std::string&)> registerText;
    std::function<std::string(const std::string&)> moveWord;
    // Loads a picture into the picture buffer; the buffer itself.
    std::function<void(const std::string&)> loadPicture;
    std::function<const Bitmap&()> pictureBuffer;
    // The object table (8 lines per object) and its object count.
    std::function<const std::string&(long long k, int line)> objectLine;
    std::function<long long()> objectCount;
    // The inline input box: register, script, dx, dy, and its place and size in the memo.
    std::function<void(int reg, const std::string& script, int dx, int dy, int x, int y, int w, int h)> placeInput;
};

// Lays Text out into bitmap (which the call sizes and fills) and registers its
// links in links[60..99] through the ring counter. textAlign is read and set
// (the "align" tag). Returns nothing; the bitmap's height is the text's.
class Layout {
public:
    Layout(const Settings& settings, const Hooks& hooks, TLink* links, int& counter, std::string& textAlign);
    void render(std::string text, Bitmap& bitmap);

    // Draws one finished line at pen Y, decorates its links, moves to the next line.
    void drawLine(const std::string& line);
    // Makes the bitmap pixels higher; the new strip takes the panel's colour.
    void grow(int pixels);

private:
    void tag(const std::string& word, std::string& current);
    void picture(std::string prm[10]);
    int textWidth(const std::string& s) const { return bmp_->canvas().textWidth(s); }
    int z(int v) const;
    bool countDown(int& count, bool& running) const;
    void flush() {
        drawLine(buffer_);
        buffer_.clear();
    }

    Settings s_;
    Hooks h_;
    TLink* links_;
    int& counter_;
    std::string& align_;
    Bitmap* bmp_ = nullptr;
    bool placed_[40] = {};  // links already moved to their drawn line

    std::string buffer_;
    int penX_ = 0, penY_ = 0, lineH_ = 0;
    int leftRes_ = 0, rightRes_ = 0, resCount_ = 0;
    int indentCount_ = 0, savedLeft_ = 0;
    bool resRunning_ = false, indentRunning_ = false;  // the countdowns started above 0
    int left_ = 0, right_ = 0;
};

// The scroll step and thumb height of a viewer of the given height over a
// picture of pictureHeight: the step grows from 5 until the thumb is 20 pixels
// or more, or until a larger step cannot change it.
void scrollThumb(int viewerHeight, int pictureHeight, int& step, int& thumb);

}  // namespace vmemo
