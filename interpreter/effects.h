// The interpreter's screen effects: fades, 3 x 3 convolutions, grey, tint,
// brightness, blending, scan lines, mirrors, blinds and scroll transitions, and
// the negative, colour and flip filters of a picture's rectangle. Pure pixel
// routines over a Bitmap's rows; no window is touched.
//
// Every routine switches the bitmaps it touches to 24 bits per pixel. Where two
// bitmaps meet, only the area they have in common is read or written, and the
// sizes are read at each call, so a caller that processed events between two
// steps (and so perhaps let a nested run resize a bitmap) is always safe.
#pragma once
#include <array>
#include <cstdint>
#include <string>

#include "common/colour.h"
#include "platform/bitmap.h"

namespace vfx {

// Colour values hold red in the low byte, green in the second, blue in the third.
void ColorToRGB(TColor colour, std::uint8_t& red, std::uint8_t& green, std::uint8_t& blue);
// Each channel taken modulo 256.
TColor MakeRGB(int red, int green, int blue);
// One pixel; -1 outside the bitmap.
TColor GetPixelRGB(const Bitmap& bitmap, int x, int y);
// One pixel; nothing outside the bitmap.
void SetPixelRGB(Bitmap& bitmap, int x, int y, TColor colour);

// One step of at most 8 toward the target.
std::uint8_t StepToward(std::uint8_t current, std::uint8_t target);
// Every channel one step toward the colour: 32 steps always arrive.
void FadeToColor(Bitmap& bitmap, TColor colour);
// Every channel one step toward the same pixel of target.
void FadeToBitmap(Bitmap& bitmap, const Bitmap& target);

// A 3 x 3 kernel expanded to one weight per position and channel: position
// ((dx + 1) * 3 + (dy + 1)), then blue, green, red.
using Kernel = std::array<float, 27>;
Kernel KernelInit(const std::array<float, 9>& weights);
// Each channel := sum of weight x neighbour over the pixel and its neighbours
// inside the bitmap (no renormalisation at the edges), / divisor + bias,
// clamped to 0..255 and truncated. A divisor of 0 counts as 1.
void Convolve3x3(Bitmap& bitmap, const Kernel& kernel, float divisor, float bias);
// Mean of the 3 x 3 neighbourhood (divisor 9 also at the edges).
void Blur(Bitmap& bitmap);
void Sharpen(Bitmap& bitmap, std::uint8_t divisor);
void Emboss(Bitmap& bitmap, std::uint8_t bias);

// Luminance grey, truncated.
void Grayscale(Bitmap& bitmap);
// Each channel c := min(255, c + c x t / 255), t the tint's channel.
void ColorTint(Bitmap& bitmap, TColor tint);
// ColorTint with the grey whose channels are level modulo 256.
void Brightness(Bitmap& bitmap, int level);
// Each channel d of dest := d + floor((s - d) x alpha / 256) over the area
// where source placed at (x, y) overlaps dest.
void Blend(const Bitmap& source, Bitmap& dest, int x, int y, std::uint8_t alpha);
// Rows 0, gap + 1, 2 (gap + 1), ... painted in the colour (a gap below 0 counts as 0).
void Scanlines(Bitmap& bitmap, TColor colour, int gap);
// Left-right mirror (columns swapped).
void MirrorVertical(Bitmap& bitmap);
// Top-bottom mirror (rows swapped).
void MirrorHorizontal(Bitmap& bitmap);
// Rows offset, offset + bands, ... of source copied into the same rows of dest,
// for k = 0 .. (dest height div bands) - 1; bands below 1 copy nothing.
void Blinds(Bitmap& dest, const Bitmap& source, int offset, int bands);

// One step of a scroll transition: dest moves by step pixels, the uncovered
// strip takes source's strip from the opposite edge, and source moves the same
// way; the sizes used are dest's. Also called the buffer scrolls
// (ScrollBuffersUp, ScrollBuffersDown, ScrollBuffersLeft, ScrollBuffersRight).
void ScrollUpTransition(Bitmap& dest, Bitmap& source, std::uint8_t step);
void ScrollDownTransition(Bitmap& dest, Bitmap& source, std::uint8_t step);
void ScrollLeftTransition(Bitmap& dest, Bitmap& source, std::uint8_t step);
void ScrollRightTransition(Bitmap& dest, Bitmap& source, std::uint8_t step);

// Rectangle filters; a width or height of 0 means the bitmap's, and the parts
// of the rectangle outside the bitmap are left out.
// Each channel v := 256 - v above 127, else v + 128.
void NegativeFilter(int x, int y, int width, int height, Bitmap& bitmap);
// colour is RRGGBB as written (not swapped): 0 greys (rounded to the nearest,
// halves to even, plus level, cut at 255 or 0 by the level's sign); above 0
// limits each channel to its component, raised to component - level for a
// positive level; below 0 changes nothing.
void ColorFilter(int colour, int x, int y, int width, int height, int level, Bitmap& bitmap);
// "horizontal" left-right, "vertical" top-bottom; any other word nothing.
void FlipBitmap(const std::string& word, Bitmap& bitmap);

// Plain pixel copy of source into dest at (0, 0) over their common area.
void CopyInto(Bitmap& dest, const Bitmap& source);

}  // namespace vfx
