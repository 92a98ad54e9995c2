// Sprites: named animation strips loaded once, drawn each frame straight from
// their strip with the transparent colour, stepped through their frames, and
// tested against each other by their boxes.
#include <algorithm>
#include <cmath>

#include "common/errors.h"
#include "common/strutil.h"
#include "graphic/gm_words.h"
#include "interpreter/form3.h"
#include "player/form1.h"

using Flow = TForm17::Flow;

namespace {

// Trunc(v) held within int.
long long truncated(double v) { return static_cast<long long>(std::clamp(v, -2147483648.0, 2147483647.0)); }

int wholeOr(const std::string& text, int fallback) { return vstr::toIntDef(text, fallback); }

// The frame width divides by the frame count: a strip has at least one.
void checkFrames(int frames) {
    // Both callers run this before they divide the strip's width, so a bad count ends in an
    // exception and not in a broken division.
    if (frames == 0) throw EDivByZero();
    if (frames < 0) throw EListError("Invalid frame count (" + vstr::intToStr(frames) + ")");
}

}  // namespace

// Searches from the newest sprite back, so of two with the same name the later one is found. The
// pointer leads into Sprites itself and should not be kept while sprites are added or removed.
TSprite* TForm17::FindSprite(const std::string& name) {
    for (auto it = Sprites.rbegin(); it != Sprites.rend(); ++it)
        if (it->Name == name) return &*it;
    return nullptr;
}

// Creates the named sprite, or gives an existing one a new picture and resets its frame, zoom and
// box. If the file is missing, a new sprite is still registered, without a picture, and an
// existing one stays as it was.
Flow TForm17::DoLoadSprite() {
    std::string p[8];
    for (int k = 0; k < 8; ++k) p[k] = Form3->RegValueOf(Param[static_cast<size_t>(k)]);
    // Numbered by the count so far: with two sprites loaded, the default name is "spt3" and its
    // file "spt3.gif".
    const std::string next = "spt" + vstr::intToStr(static_cast<long long>(Sprites.size()) + 1);
    if (p[0].empty()) p[0] = next;
    if (p[1].empty()) p[1] = next + ".gif";
    if (!gmfile::existsInAdventure(p[1])) p[1].clear();
    const int frames = NumEF(p[2], "1", 1);
    // -1 stands for a value left out, and a script that writes -1 gets the same result. For the
    // box it selects the defaults set further down.
    const int a = wholeOr(p[3], -1), b = wholeOr(p[4], -1), c = wholeOr(p[5], -1), d = wholeOr(p[6], -1);
    const int step = p[7].empty() ? 0 : wholeOr(p[7], 1);
    // Refused before anything changes.
    if (!p[1].empty()) checkFrames(frames);
    TSprite* s = FindSprite(p[0]);
    if (!s) {
        TSprite fresh;
        fresh.Name = p[0];
        fresh.FramesPerStep = step;
        fresh.Countdown = step;
        Sprites.push_back(std::move(fresh));
        s = &Sprites.back();
    }
    if (p[1].empty()) return Flow::Done;
    s->FileName = p[1];
    LoadPictureToBitmap(p[1], s->Bitmap);
    s->StripWidth = s->Bitmap.width();
    s->StripHeight = s->Bitmap.height();
    s->X = a;
    s->Y = b;
    s->Frame = 0;
    s->Frames = frames;
    s->Zoom = 1.0;
    s->FramesPerStep = step;
    s->Countdown = step;
    s->BoxX = a == -1 ? 0 : a;
    s->BoxY = b == -1 ? 0 : b;
    // By default the box is one whole frame: a strip 128 wide with 4 frames gives a width of 32
    // and the full height.
    s->BoxWidth = c == -1 ? s->StripWidth / frames : c;
    s->BoxHeight = d == -1 ? s->StripHeight : d;
    return Flow::Done;
}

Flow TForm17::DoSprite() {
    std::string p[5];
    for (int k = 0; k < 5; ++k) p[k] = Form3->RegValueOf(Param[static_cast<size_t>(k)]);
    if (p[0].empty()) return Flow::Done;
    TSprite* s = FindSprite(p[0]);
    if (!s) return Flow::Done;
    // A sprite without a picture has no frames to cut.
    checkFrames(s->Frames);
    // An empty parameter keeps the stored position, so a script can redraw a sprite in place; a
    // text that is no number moves it to 0.
    s->X = p[1].empty() ? s->X : wholeOr(p[1], 0);
    s->Y = p[2].empty() ? s->Y : wholeOr(p[2], 0);
    if (!p[3].empty()) s->Frame = wholeOr(p[3], 0);
    if (!p[4].empty()) s->Zoom = vstr::tryToFloat(p[4]).value_or(1.0);
    const int f = s->Frame;
    // Whole division: a strip 130 wide with 4 frames has frames of 32, and the last 2 columns are
    // not shown. At zoom 1.5 such a frame is drawn 48 wide.
    const int fw = s->StripWidth / s->Frames;
    const int w = static_cast<int>(truncated(fw * s->Zoom));
    const int h = static_cast<int>(truncated(s->StripHeight * s->Zoom));
    // Straight from the strip; a frame number off the strip draws nothing.
    gmpix::drawPart(Buf, gmpix::reach(s->X), gmpix::reach(s->Y), gmpix::reach(w), gmpix::reach(h), s->Bitmap,
                    gmpix::reach(static_cast<long long>(f) * fw), 0, fw, s->StripHeight, true);
    // Counts draws, not time. With FramesPerStep 3 each frame is drawn three times before the next
    // one; 0 or 1 advances at each draw.
    if (s->Countdown <= 1) {
        s->Countdown = s->FramesPerStep;
        // A frame number past the last also returns to 0, so a value set too high by the script
        // recovers once its turn is over.
        s->Frame = f >= s->Frames - 1 ? 0 : f + 1;
    } else {
        --s->Countdown;
    }
    return Flow::Done;
}

// Jumps to the label when the boxes of the two sprites meet. It uses the position and zoom stored
// by the last DoSprite, so move the sprites before testing. An unknown name counts as no
// collision.
Flow TForm17::DoCollSprite() {
    const std::string na = Form3->RegValueOf(Param[0]);
    const std::string nb = Form3->RegValueOf(Param[1]);
    const std::string label = Form3->RegValueOf(Param[2]);
    if (na.empty() || nb.empty()) return Flow::Done;
    const TSprite* a = FindSprite(na);
    const TSprite* b = FindSprite(nb);
    if (!a || !b) return Flow::Done;
    struct Box {
        long long left, top, width, height;
    };
    auto box = [](const TSprite& s) {
        // The zoom applies to the box's offset and size but not to the sprite's position: BoxX 4
        // at zoom 2 with X 100 gives a left edge of 108.
        return Box{truncated(s.BoxX * s.Zoom + s.X), truncated(s.BoxY * s.Zoom + s.Y), truncated(s.BoxWidth * s.Zoom),
                   truncated(s.BoxHeight * s.Zoom)};
    };
    const Box ba = box(*a), bb = box(*b);
    // Boxes that only touch collide.
    const bool hit = ba.left + ba.width >= bb.left && bb.left + bb.width >= ba.left && ba.top + ba.height >= bb.top &&
                     bb.top + bb.height >= ba.top;
    if (!hit) return Flow::Done;
    return jumpTo(label);
}

void registerGmSpriteWords(GmWordTable& t) {
    t.add("loadsprite", &TForm17::DoLoadSprite);
    t.add("sprite", &TForm17::DoSprite);
    t.add("collsprite", &TForm17::DoCollSprite);
}
