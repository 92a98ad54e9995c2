// The memo tag renderer: the layout of a tagged text (free of widgets) and
// TForm3::RenderMemo, which places the viewer panel, its backdrop and scroll
// bar and shows the laid-out picture.
#include "interpreter/memo_render.h"

#include <QLabel>
#include <algorithm>
#include <charconv>
#include <cmath>

#include "common/colour.h"
#include "common/errors.h"
#include "common/numbers.h"
#include "common/paths.h"
#include "common/strutil.h"
#include "common/text.h"
#include "interpreter/form3.h"
#include "interpreter/screen_support.h"
#include "platform/app.h"
#include "player/form1.h"
#include "player/links.h"

namespace vmemo {

namespace {

// The section sign as a single Latin-1 byte. At the front of a word it forces a line break; inside
// a word it is ordinary text.
constexpr char kSection = '\xA7';

// A case-sensitive search anywhere in the name, and ".bmp" does not count. It decides whether
// picture() loads a file, and it keeps drawLine from treating a picture's link as a caption.
bool isPictureName(const std::string& s) {
    return s.find(".gif") != std::string::npos || s.find(".png") != std::string::npos ||
           s.find(".jpg") != std::string::npos;
}

// "#,##0.00" with "." for decimals and "," for thousands.
std::string groupedTwoDecimals(double v) {
    // Room for the largest double: 309 digits before the point, plus sign, point and two decimals.
    // to_chars writes no terminator, so the string is built up to res.ptr.
    char buf[400];
    const auto res = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::fixed, 2);
    if (res.ec != std::errc()) return std::string();
    std::string s(buf, res.ptr);
    std::string sign;
    // The sign is set aside so that it is not counted as a digit; otherwise -123456 would come out
    // as "-,123,456.00".
    if (s[0] == '-') {
        sign = "-";
        s.erase(0, 1);
    }
    const size_t point = s.find('.');
    const std::string whole = s.substr(0, point), fraction = s.substr(point);
    std::string grouped;
    for (size_t i = 0; i < whole.size(); ++i) {
        // A comma goes in wherever the digits still to come are a multiple of three: 1234567 gets
        // one with six left and one with three left, giving 1,234,567.
        if (i > 0 && (whole.size() - i) % 3 == 0) grouped += ',';
        grouped += whole[i];
    }
    return sign + grouped + fraction;
}

}  // namespace

// The link counter and the alignment are taken by reference; RenderMemo passes the form's own
// NextLinkMd3 and TextAlign.
Layout::Layout(const Settings& settings, const Hooks& hooks, TLink* links, int& counter, std::string& textAlign)
    : s_(settings), h_(hooks), links_(links), counter_(counter), align_(textAlign) {}

// Scales by the zoom and cuts toward zero, so 15 at 1.25 gives 18. The clamp comes before the cast
// because converting a double outside the int range is undefined.
int Layout::z(int v) const {
    return static_cast<int>(std::clamp(std::trunc(static_cast<double>(v) * s_.zoom), -2147483648.0, 2147483647.0));
}

// Adds height up to the limit for this width. A negative amount, or a bitmap already at the limit,
// changes nothing, so callers cannot count on getting the height they asked for.
void Layout::grow(int pixels) {
    Bitmap& b = *bmp_;
    const int old = b.height();
    const int height = static_cast<int>(std::min<long long>(std::min(kMaxHeight, vpicture::maxHeightFor(b.width())),
                                                            static_cast<long long>(old) + std::max(0, pixels)));
    if (height <= old) return;
    b.setHeight(height);
    Canvas& c = b.canvas();
    // The new strip takes the memo's background, not a colour set by a "fundo" tag; that brush
    // colour is put back afterwards.
    const TColor brush = c.BrushColor;
    c.BrushColor = vcolour::fromText(s_.bgColor);
    c.BrushClear = false;
    c.fillRect(0, old, b.width(), height);
    c.BrushColor = brush;
    c.BrushClear = true;
}

// Walks the text once from left to right. Plain words and link captions gather in buffer_ until
// the line is full, while a tag acts as soon as it is met, so tags that change the look first draw
// what is waiting.
void Layout::render(std::string text, Bitmap& bitmap) {
    bmp_ = &bitmap;
    // One memo at a time: the old links go; the ring counter moves on from
    // where the last memo left it.
    for (int i = kLinksMd3.First; i <= kLinksMd3.Last; ++i) links_[i].Active = false;
    // The picture is 10 pixels narrower than the zoomed width. A size that cannot be drawn throws
    // before the surface is prepared, but after the old links were switched off.
    const int width = z(s_.width) - 10, height = z(s_.height);
    if (width <= 0 || height <= 0 || height > kMaxHeight || !vscreen::drawableSize(width, height))
        throw EConvertError("'" + vstr::intToStr(s_.width) + "' is not a valid size");
    FontSpec font = makeFont(s_.fontName, z(s_.fontSize), vcolour::fromText(s_.textColor), s_.bold, s_.italic,
                             s_.underline);
    prepareSurface(bitmap, width, height, vcolour::fromText(s_.bgColor), font);
    // A line height of 0 means one and a half times the font size, so 12 gives 18. font.Size is
    // already zoomed and must not be scaled again.
    lineH_ = s_.lineHeight == 0 ? font.Size + font.Size / 2 : z(s_.lineHeight);
    left_ = z(s_.marginLeft);
    right_ = z(s_.marginRight);
    penY_ = z(s_.marginTop);
    penX_ = 0;
    bitmap.canvas().BrushClear = true;

    // The added blank ends the last word like the others. An empty text becomes a single blank and
    // still produces one empty line.
    text = vstr::trim(text) + " ";
    size_t pos = 0;
    while (pos < text.size()) {
        std::string word;
        // "@" opens a link only where a new word starts and only if a "|" follows somewhere;
        // otherwise it is read as plain text.
        if (text[pos] == '@' && text.find('|', pos) != std::string::npos) {
            // A link: "@" + caption + "|" + target + "|".
            const size_t bar1 = text.find('|', pos);
            // Without a second bar, the target takes the rest of the text and the loop ends after
            // this link.
            const size_t bar2 = text.find('|', bar1 + 1);
            const std::string caption = text.substr(pos + 1, bar1 - pos - 1);
            const std::string target =
                h_.moveWord(text.substr(bar1 + 1, bar2 == std::string::npos ? std::string::npos : bar2 - bar1 - 1));
            pos = bar2 == std::string::npos ? text.size() : bar2 + 1;
            // The line is broken before the link is recorded, because its x and y are taken from
            // the line being gathered and would be wrong if the caption then moved to the next
            // one.
            if (static_cast<long long>(textWidth(buffer_ + caption + " ")) + left_ + leftRes_ + rightRes_ + right_ >
                bitmap.width())
                flush();
            const int slot = TakeLinkSlot(counter_, kLinksMd3);
            TLink& l = links_[slot];
            l = TLink();
            l.Content = caption;
            l.Link = target;
            // Where the caption starts in its line; the line's own x is added when it is drawn.
            l.X = textWidth(vstr::trimLeft(buffer_));
            l.Y = penY_;
            l.Width = textWidth(caption);
            l.Height = bitmap.canvas().textHeight(caption);
            l.CursorIdx = 1;
            l.Active = true;
            // False tells drawLine that X is still an offset within the line and needs the line's
            // own start added.
            placed_[slot - kLinksMd3.First] = false;
            word = caption;
        } else {
            const size_t blank = text.find(' ', pos);
            // The word keeps its blank, so joining words in buffer_ preserves the spacing and the
            // blank counts in the width test.
            const size_t end = blank == std::string::npos ? text.size() : blank + 1;
            word = text.substr(pos, end - pos);
            pos = end;
        }
        while (!word.empty() && word[0] == kSection) {
            flush();
            word.erase(0, 1);
        }
        if (word.empty()) continue;
        // A tag may hand back text, such as a register's content, which then joins the line like a
        // word. That text is not split at blanks or read for tags again.
        if (word[0] == '#') {
            std::string current;
            tag(word, current);
            if (current.empty()) continue;
            word = std::move(current);
        }
        // The comparison is strict: with a 300 pixel picture, margins of 10 on both sides and
        // nothing reserved, a line may measure at most 279.
        if (static_cast<long long>(textWidth(buffer_ + word)) + penX_ + leftRes_ + left_ + rightRes_ + right_ <
            bitmap.width()) {
            buffer_ += word;
        } else {
            drawLine(buffer_);
            // The word that did not fit opens the next line. One wider than the whole line is not
            // split.
            buffer_ = vstr::trim(word) + " ";
        }
    }
    drawLine(buffer_);
    buffer_.clear();
}

// Carries out one tag. Text to be shown comes back in current, which stays empty for tags that
// only change state; a name that is not a known tag is looked up as a register.
void Layout::tag(const std::string& word, std::string& current) {
    // "#" + name + ("," + parameter) x up to 9; the last part trimmed.
    std::string prm[10];
    std::string body = word.substr(1);
    int n = 0;
    size_t start = 0;
    for (; n < 10; ++n) {
        const size_t comma = body.find(',', start);
        // The tenth part takes whatever is left, further commas included.
        if (comma == std::string::npos || n == 9) {
            prm[n] = body.substr(start);
            break;
        }
        prm[n] = body.substr(start, comma - start);
        start = comma + 1;
    }
    // The word still carries its closing blank, which would otherwise stick to the last parameter,
    // or to the name in a tag without parameters. "#size,12,18 " gives "size", "12" and "18".
    prm[n] = vstr::trim(prm[n]);
    const std::string name = prm[0];
    Canvas& c = bmp_->canvas();
    // Resolves a parameter and writes it back, so prm[k] holds the final value once R(k) has run.
    // Call it before reading prm[k], and once per parameter, or the result would be looked up
    // again.
    auto R = [&](int k) -> std::string& { return prm[k] = h_.value(prm[k]); };
    // Waiting text must be drawn before the font, brush or alignment changes, or it would take on
    // the new look.
    auto endLine = [&] {
        if (!buffer_.empty()) flush();
    };

    if (name == "color") {
        endLine();
        c.Font.Color = vcolour::fromText(R(1).empty() ? s_.textColor : prm[1]);
    } else if (name == "fundo") {
        endLine();
        c.BrushColor = vcolour::fromText(R(1).empty() ? s_.bgColor : prm[1]);
    } else if (name == "style") {
        endLine();
        std::string st = R(1).empty() ? "biu" : prm[1];
        // The style is read by position and by capitals: "BIU" turns all three on, "bIu" gives
        // italic alone, and an empty parameter, read as "biu", turns all three off.
        c.Font.Bold = st.size() > 0 && st[0] == 'B';
        c.Font.Italic = st.size() > 1 && st[1] == 'I';
        c.Font.Underline = st.size() > 2 && st[2] == 'U';
    } else if (name == "size") {
        endLine();
        const int size = R(1).empty() ? s_.fontSize : vstr::toInt(prm[1]);
        // The default line height comes from the memo's own font size, not from the size in this
        // tag: with a memo font of 12, "#size,20" gives 18 before zoom.
        const int lh = R(2).empty() ? s_.fontSize + s_.fontSize / 2 : vstr::toInt(prm[2]);
        c.Font.Size = z(size);
        lineH_ = z(lh);
    } else if (name == "fname") {
        endLine();
        c.Font.Name = prm[1].empty() ? "Arial" : prm[1];
    } else if (name == "align") {
        // R(1) is evaluated first, so the two later comparisons see the resolved word. Anything
        // else leaves the alignment as it was.
        if (R(1) == "left" || prm[1] == "center" || prm[1] == "right") {
            endLine();
            align_ = prm[1];
        }
    } else if (name == "mgleft") {
        // Sets a new left margin and, with a second parameter above 0, limits it to about that
        // many pixels of text height; drawLine counts down and restores savedLeft_. Without that
        // parameter the margin stays.
        savedLeft_ = left_;
        left_ = vstr::toIntDef(R(1), left_);
        indentCount_ = vstr::toIntDef(R(2), 0);
        indentRunning_ = indentCount_ > 0;
    } else if (name == "posxy") {
        endLine();
        savedLeft_ = left_;
        left_ = vstr::toIntDef(R(1), left_);
        // A count of 1 ends the margin after a single line: with a line height of 18 it drops to
        // -17 and drawLine goes back to the saved margin.
        indentCount_ = 1;
        indentRunning_ = true;
        penX_ = 0;
        penY_ = vstr::toIntDef(R(2), penY_);
        // Reaches one line below the new pen position: from a height of 400 to y 500 with lines of
        // 18, it asks for 118 more.
        if (bmp_->height() < penY_) grow(vnum::clampToInt(static_cast<long long>(penY_) + lineH_ - bmp_->height()));
    } else if (name == "input") {
        for (int k = 1; k <= 6; ++k) R(k);
        const int reg = vstr::toIntDef(prm[1].empty() ? "0" : prm[1], 0);
        const std::string script = prm[2].empty() ? s_.script : prm[2];
        const int dx = vstr::toIntDef(prm[3].empty() ? "0" : prm[3], 0);
        const int dy = vstr::toIntDef(prm[4].empty() ? "0" : prm[4], 0);
        const int w = vstr::toIntDef(prm[5].empty() ? "300" : prm[5], 300);
        const int h = vstr::toIntDef(prm[6].empty() ? "30" : prm[6], 30);
        if (h_.placeInput) h_.placeInput(reg, script, dx, dy, vnum::add(dx, penX_), vnum::add(dy, penY_), w, h);
        // The pen moves past the box with a gap of 2, so following text starts to its right: from
        // 0, with an offset of 5 and a width of 300, it lands on 307. The next drawn line resets
        // it.
        penX_ = vnum::clampToInt(static_cast<long long>(w) + penX_ + dx + 2);
        penY_ = vnum::add(penY_, dy);
    } else if (name == "objeto") {
        for (int k = 1; k <= 9; ++k) R(k);
        std::string place = prm[2];
        if (place == "loc" || place == "@loc" || place == "@pos") place = s_.posic;
        long long found = -1;
        const long long count = h_.objectCount();
        for (long long k = 0; k < count && found < 0; ++k) {
            if (place == "xxx" ? h_.objectLine(k, 0) == prm[1]
                : place == "dnt" ? h_.objectLine(k, 3) == prm[3]
                                 : h_.objectLine(k, 3) == place)
                found = k;
        }
        if (place == "dnt") {
            // With "dnt" the third parameter was the place to search, so the rest move down by one
            // to sit where picture() expects x, y, width and so on.
            for (int k = 3; k < 9; ++k) prm[k] = prm[k + 1];
            prm[9].clear();
        }
        if (found < 0) return;
        // The parameters of "fig" from the third on.
        std::string fig[10];
        fig[1] = h_.objectLine(found, 4);
        fig[2] = h_.objectLine(found, 0);
        for (int k = 3; k <= 9; ++k) fig[k] = prm[k];
        picture(fig);
    } else if (name == "fig") {
        for (int k = 1; k <= 9; ++k) R(k);
        picture(prm);
    } else if (name == "$") {
        const std::optional<std::string> text = h_.registerText(prm[1]);
        if (!text) return;
        const std::optional<double> v = vstr::tryToFloat(*text);
        // 1234.5 is shown as "1,234.50". A register that does not hold a number leaves current
        // empty, so the tag shows nothing.
        if (v) current = groupedTwoDecimals(*v) + " ";
    } else {
        const std::optional<std::string> text = h_.registerText(name);
        if (text) current = *text;
    }
}

// Takes the parameters of "fig": 1 picture, 2 link target, 3 and 4 position, 5 and 6 size, 7 flow,
// 8 pressed picture, 9 click sound. If the first is not a picture name, nothing is loaded and the
// buffer's present picture is used.
void Layout::picture(std::string prm[10]) {
    if (isPictureName(prm[1])) h_.loadPicture(prm[1]);
    const Bitmap& buf = h_.pictureBuffer();
    // Empty or "-1" leaves the position to the text flow; a given number is zoomed.
    auto coordinate = [&](const std::string& p, bool& automatic) {
        automatic = p.empty() || p == "-1";
        return automatic ? 0 : z(vstr::toIntDef(p, 0));
    };
    bool autoX = false, autoY = false;
    int x = coordinate(prm[3], autoX), y = coordinate(prm[4], autoY);
    // Sizes beyond what a picture may take stop at that limit.
    auto side = [](int v) { return std::clamp(v, 0, vscreen::kMaxSide); };
    // An empty size means the picture's own, unzoomed; a number is zoomed; text that is not a
    // number means the memo's full width, and its full height below.
    const int w = side(prm[5].empty() ? buf.width() : vstr::tryToInt(prm[5]) ? z(*vstr::tryToInt(prm[5])) : z(s_.width));
    const int h = side(prm[6].empty() ? buf.height() : vstr::tryToInt(prm[6]) ? z(*vstr::tryToInt(prm[6])) : z(s_.height));
    if (autoY) y = penY_;
    if (autoX) {
        const std::string& flow = prm[7];
        if (flow.empty()) {
            x = vnum::add(left_, penX_);
            leftRes_ = w;
            // Without a flow word the picture sits in the line, so its width is reserved for one
            // line only: 17 minus 18 is already below 0. The pen drops by the height less one
            // line, which puts the text level with the picture's foot.
            resCount_ = lineH_ - 1;
            penY_ = vnum::clampToInt(static_cast<long long>(penY_) + h - lineH_);
        } else if (flow == "left") {
            x = vnum::add(left_, penX_);
            leftRes_ = w;
            // Text runs beside the picture until its height is used up: 50 with lines of 18 goes
            // 32, 14, -4, so three lines are narrowed.
            resCount_ = h;
        } else if (flow == "right") {
            x = vnum::clampToInt(static_cast<long long>(bmp_->width()) - w - right_);
            rightRes_ = w;
            resCount_ = h;
        } else if (flow == "center") {
            // Centres between the margins and continues the text below: a picture of 100 in a
            // width of 300 with margins of 10 starts at x 100.
            x = vnum::clampToInt((static_cast<long long>(bmp_->width()) - w - right_ - left_ - penX_) / 2 + penX_ + left_);
            penY_ = vnum::add(penY_, h);
        }
        resRunning_ = resCount_ > 0;
    }
    if (static_cast<long long>(bmp_->height()) < static_cast<long long>(y) + h)
        grow(static_cast<int>(std::clamp<long long>(static_cast<long long>(y) + h + lineH_ - bmp_->height(), 0, kMaxHeight)));
    if (vscreen::drawableSize(w, h) && !buf.empty()) {
        Bitmap scaled;
        // Fast scaling blends no pixels, so the transparent colour stays exact at the edges. The
        // new bitmap starts without the buffer's transparency settings, hence the two copies
        // below.
        scaled.setImage(buf.image().scaled(w, h, Qt::IgnoreAspectRatio, Qt::FastTransformation));
        scaled.Transparent = buf.Transparent;
        scaled.TransparentColor = buf.TransparentColor;
        bmp_->canvas().draw(x, y, scaled);
    }
    if (!prm[2].empty()) {
        const int slot = TakeLinkSlot(counter_, kLinksMd3);
        TLink& l = links_[slot];
        l = TLink();
        l.Content = prm[1];
        l.Link = prm[2];
        l.PressedImg = prm[8];
        l.ClickSound = prm[9];
        l.X = x;
        l.Y = y;
        l.Width = w;
        l.Height = h;
        l.CursorIdx = 1;
        l.Active = true;
        // X is already final here, so drawLine must not shift this link.
        placed_[slot - kLinksMd3.First] = true;
    }
    penX_ = 0;
}

// A countdown started above 0 drops by a line height per line and ends when
// it goes below 0; one that lands on 0 runs one more line, rather than stopping
// there and holding for the rest of the text. True when it has just ended.
bool Layout::countDown(int& count, bool& running) const {
    if (!running) return false;
    count = vnum::sub(count, lineH_);
    if (count >= 0) return false;
    count = 0;
    running = false;
    return true;
}

// Draws one line at the pen, then settles the links recorded for it, and only then moves the pen
// and runs the countdowns.
void Layout::drawLine(const std::string& text) {
    Bitmap& b = *bmp_;
    Canvas& c = b.canvas();
    if (b.height() <= static_cast<long long>(penY_) + lineH_) grow(lineH_);
    const std::string line = vstr::trim(text);
    const long long start = static_cast<long long>(penX_) + leftRes_ + left_;
    // What is left of the width once text, margins and reserved space are taken off. With a width
    // of 300, text of 100 and margins of 10 it is 180, so the text starts at 10 for left, 100 for
    // center and 190 for right.
    const long long free = b.width() - (textWidth(line) + start + rightRes_ + right_);
    long long x = free;
    if (align_ == "left")
        x = start;
    else if (align_ == "center")
        x = free / 2 + start;
    else if (align_ == "right")
        x = free + start;
    x = vnum::clampToInt(x);
    c.BrushClear = true;
    c.textOut(static_cast<int>(x), penY_, line);

    // Counted after the drawing, so the line just drawn still kept clear of the picture.
    if (countDown(resCount_, resRunning_)) leftRes_ = rightRes_ = 0;
    const TColor fontColour = c.Font.Color;
    for (int i = kLinksMd3.First; i <= kLinksMd3.Last; ++i) {
        TLink& l = links_[i];
        // Links belong to this line if their Y equals the pen's, which holds only until penY_
        // moves on below. Those already placed are skipped, so the line's start is added once.
        if (!l.Active || l.Y != penY_ || placed_[i - kLinksMd3.First] || isPictureName(l.Content)) continue;
        l.X = vnum::clampToInt(l.X + x);
        placed_[i - kLinksMd3.First] = true;
        const int pen = z(s_.penWidth);
        const int u = s_.monitor ? z(s_.underlineOffset) + l.Y + l.Height - 6 : l.Y + l.Height - 1 + s_.underlineOffset;
        auto underline = [&](TColor colour) {
            c.PenColor = colour;
            c.PenWidth = std::max(1, pen);
            c.moveTo(l.X, u);
            c.lineTo(l.X + l.Width, u);
        };
        // An empty style underlines in the text colour; "4" writes the caption again in the link
        // colour on the same spot; "5" does that and underlines in the vlink colour. Other styles
        // add nothing here.
        if (s_.linkStyle.empty()) {
            underline(fontColour);
        } else if (s_.linkStyle == "4" || s_.linkStyle == "5") {
            c.Font.Color = vcolour::fromText(s_.linkColor);
            c.textOut(l.X, l.Y, l.Content);
            if (s_.linkStyle == "5") underline(vcolour::fromText(s_.vlinkColor));
        }
    }
    c.Font.Color = fontColour;
    penY_ = vnum::add(penY_, lineH_);
    penX_ = 0;
    // The temporary left margin ends once its countdown goes below 0.
    if (countDown(indentCount_, indentRunning_)) left_ = savedLeft_;
    if (b.height() < penY_) grow(lineH_);
    c.BrushClear = true;
}

// One thumb pixel stands for step picture pixels, and the step grows until the thumb is at least
// 20 high. A viewer of 300 with a picture of 2300 would give -100 at step 5, and settles on step 8
// with a thumb of 50. A shorter picture gives a thumb taller than the viewer.
void scrollThumb(int viewerHeight, int pictureHeight, int& step, int& thumb) {
    step = 5;
    const int excess = pictureHeight - viewerHeight;
    thumb = viewerHeight - excess / step;
    // A larger step changes nothing once excess / step is 0.
    while (thumb < 20 && excess / step > 0) {
        ++step;
        thumb = viewerHeight - excess / step;
    }
}

}  // namespace vmemo

void TForm3::RenderMemo(std::string Text, int X, int Y, int Width, int Height, int LineHeight,
                        const std::string& ThumbColour, const std::string& TrackColour, const std::string& LinkStyleWord,
                        QWidget* Panel, Picture* Image, Picture* Backdrop, QLabel* Track, QLabel* Thumb) {
    TForm1& f = *Form1;
    auto z = [this](int v) {
        return static_cast<int>(std::clamp(std::trunc(static_cast<double>(v) * Zoom), -2147483648.0, 2147483647.0));
    };
    LinkStyle = LinkStyleWord;
    const TColor panelColour = vcolour::fromText(f.BgColor);
    // The panel comes first because the backdrop, track and thumb take their sizes from it.
    Panel->setGeometry(z(X), z(Y), z(Width), z(Height));
    setWidgetColor(Panel, panelColour);
    Image->move(0, 0);

    Backdrop->setVisible(MemoBackOn);
    if (MemoBackOn) {
        Backdrop->setGeometry(0, 0, Panel->width(), Panel->height());
        Backdrop->lower();
        Backdrop->Stretch = true;
        const std::string& file = MemoBackPicture;
        const bool known = file.find(".jpg") != std::string::npos || file.find(".png") != std::string::npos ||
                           file.find(".gif") != std::string::npos || file.find(".bmp") != std::string::npos;
        // An empty, unknown or missing file leaves the backdrop with the picture it already had.
        if (!file.empty() && known && vscreen::pictureExists(file)) f.LoadImage(file, Backdrop);
        Panel->show();
        Backdrop->show();
    }

    const int trackWidth = MemoScrollWidth;
    Track->setGeometry(Panel->width() - trackWidth, 0, trackWidth, Panel->height());
    setWidgetColor(Track, vcolour::fromText(TrackColour));
    // The thumb starts as large as the track; its height is set after the layout, once the
    // picture's height is known.
    Thumb->setGeometry(Track->geometry());
    setWidgetColor(Thumb, vcolour::fromText(ThumbColour));
    f.ObjViewTop = 0;
    vapp::processMessages();

    // Sizes go in unzoomed together with the zoom, since Layout scales them itself; passing zoomed
    // values would scale them twice.
    vmemo::Settings s;
    s.zoom = Zoom;
    s.width = Width;
    s.height = Height;
    s.lineHeight = LineHeight;
    s.fontName = f.FontName;
    s.fontSize = f.FontSize;
    s.bold = f.FontBold;
    s.italic = f.FontItalic;
    s.underline = f.FontUnderline;
    s.textColor = f.TextColor;
    s.bgColor = f.BgColor;
    s.linkColor = f.LinkColor;
    s.vlinkColor = f.VLinkColor;
    s.linkStyle = LinkStyle;
    s.marginLeft = f.MargemL;
    s.marginRight = f.MargemR;
    s.marginTop = f.MargemT;
    s.penWidth = f.TextPenWidth;
    s.underlineOffset = f.TextUnderlineOffset;
    s.monitor = f.Modelo == "4";
    s.posic = f.Posic;
    s.script = f.Script;

    vmemo::Hooks h;
    h.value = [this](const std::string& t) { return RegValueOf(t); };
    h.registerText = [this, &f](const std::string& ref) -> std::optional<std::string> {
        const auto r = vstr::tryToInt(RegIndexOf(ref));
        // Accepts indexes from 0 up to RegisterCount inclusive, as long as the vector holds them.
        // Anything else gives nullopt, for which the tag shows nothing.
        if (!r || *r < 0 || *r > f.RegisterCount || *r >= static_cast<int>(f.Registers.size())) return std::nullopt;
        return f.Registers[static_cast<size_t>(*r)];
    };
    h.moveWord = [&f](const std::string& w) { return f.ResolveMoveWord(w); };
    h.loadPicture = [&f](const std::string& name) {
        // A missing picture shows nothing.
        f.BufShp->clearPicture();
        if (vscreen::pictureExists(name)) f.LoadImage(name, f.BufShp);
    };
    h.pictureBuffer = [&f]() -> const Bitmap& { return f.BufShp->bitmap(); };
    h.objectCount = [&f] { return static_cast<long long>(f.Objs.count()); };
    h.objectLine = [&f](long long k, int line) -> const std::string& { return at(f.Objects, 8 * k + line); };
    h.placeInput = [&f, Panel](int reg, const std::string& script, int dx, int dy, int x, int y, int w, int hh) {
        // The box stays on the panel notebook, over its place in the memo; a
        // panel outside the notebook (the Monitor's) takes the box into itself.
        QPlainTextEdit* box = f.InputReg;
        QWidget* page = f.Abok0->page("0");
        // mapTo needs the page to be an ancestor of the panel, so the same test decides both the
        // box's parent and how its position is worked out.
        const bool onPage = page && page->isAncestorOf(Panel);
        if (!onPage && box->parentWidget() != Panel) box->setParent(Panel);
        if (onPage && box->parentWidget() != page) box->setParent(page);
        // Places and sizes from tags are kept within what a widget can hold.
        constexpr int kLimit = 16384;
        x = std::clamp(x, -kLimit, kLimit);
        y = std::clamp(y, -kLimit, kLimit);
        QPoint at = onPage ? Panel->mapTo(page, QPoint(x, y)) : QPoint(x, y);
        box->setGeometry(std::clamp(at.x(), -2 * kLimit, 2 * kLimit), std::clamp(at.y(), -2 * kLimit, 2 * kLimit),
                         std::clamp(w, 0, kLimit), std::clamp(hh, 0, kLimit));
        box->raise();
        box->setToolTip(QStringLiteral("*"));
        // Taking dy off again leaves the pen height the tag was met at, unless the clamp above
        // changed y.
        box->setProperty("memoTop", vnum::sub(y, dy));
        box->show();
        f.MonInputReg = reg;
        f.MonInputScript = script;
        f.MemoInputDX = dx;
        f.ObjTxtY = dy;
    };

    // The layout draws into this local bitmap, so the viewer keeps its old picture until the new
    // one is complete.
    Bitmap bitmap;
    vmemo::Layout layout(s, h, f.Links, f.NextLinkMd3, f.TextAlign);
    layout.render(std::move(Text), bitmap);

    int step = 5, thumb = 0;
    vmemo::scrollThumb(z(Height), bitmap.height(), step, thumb);
    f.ObjViewStep = step;
    Thumb->resize(Thumb->width(), std::max(0, thumb));
    // The furthest the thumb can travel. In the example of 300 with a thumb of 50 it is 250, and
    // 250 times step 8 covers the 2000 pixels that do not fit.
    f.ObjViewMax = Panel->height() - thumb;
    if (MemoScrollBar.empty()) {
        Track->show();
        Thumb->show();
    } else if (MemoScrollBar == "off") {
        Track->hide();
        Thumb->hide();
    } else if (MemoScrollBar == "auto") {
        // A picture that fits gives a thumb at least as tall as the track, and then both are
        // hidden.
        const bool shown = thumb < Track->height();
        Track->setVisible(shown);
        Thumb->setVisible(shown);
    }
    Thumb->raise();

    bitmap.pixelFormat = PixelFormat::pf24bit;
    if (MemoBackOn) {
        bitmap.Transparent = true;
        // Pixels of this colour let the backdrop show through behind the text.
        bitmap.TransparentColor = MemoBackColor;
    }
    Image->bitmap() = bitmap;
    Image->resize(bitmap.width(), bitmap.height());
    // The raising order sets the stack: the picture above the backdrop, the track above the
    // picture and the thumb on top.
    Image->raise();
    Track->raise();
    Thumb->raise();
    Panel->show();
    Image->show();
    Image->update();
    vapp::processMessages();
}
