// Allowed values of the settings lines that hold whole numbers. Opening an
// adventure checks every number line it reads against its range before
// anything is allocated, and the settings page checks what the author types
// against the same table. A value outside its range is the line's conversion
// error.
#pragma once
#include <optional>
#include <string>

#include "common/lines.h"
#include "common/settings_lines.h"

namespace vsettings {

struct NumberRange {
    int lo, hi;
};

// Pixels on a side of any area, surface or screen.
inline constexpr int kMaxSide = 16384;
// A left or top may lie this far off either edge of the desktop.
inline constexpr int kMaxOffset = 16384;
// Pixels of one drawing surface in all: as many as the largest picture.
inline constexpr long long kMaxSurfacePixels = 40'000'000;
// Highest register index; -1 leaves an adventure without registers.
inline constexpr int kMaxRegisterCount = 1'000'000;
// The register totals the tools window's settings page takes: a new total
// empties every register, so a total the author mistypes is refused.
inline constexpr NumberRange kRegisterTotalRange{0, 100'000};

// The range of a number line; a line with none takes any whole number.
std::optional<NumberRange> rangeOf(int line);

// Reads a number line's text as a whole number and checks it against the
// line's range; EConvertError when it is no whole number or lies outside.
int toNumber(int line, const std::string& text);
// The same without the error: nothing when the text is refused.
std::optional<int> tryNumber(int line, const std::string& text);

// Lines that hold colour texts RRGGBB; some may also be left empty.
struct ColourLine {
    int line;
    bool mayBeEmpty;
};
inline constexpr ColourLine kColourLines[] = {
    {SL::BgColor, false},        {SL::TextColor, false},    {SL::LinkColor, false},      {SL::VLinkColor, false},
    {SL::MsgBgColor, false},     {SL::MsgTextColor, false}, {SL::InputBgColor, false},   {SL::InputTextColor, false},
    {SL::EditTextColor, false},  {SL::EndTextColor, false}, {SL::MainBgColor, true},     {SL::FuncColor, true},
};

// Checks text as the new value of one line of settings, as opening the
// adventure and starting a run will read it: a number line within its range
// (a surface's side also keeping the surface within its pixels), a colour line
// a colour text. EConvertError when it is refused; other lines take any text.
void checkLine(const Lines& settings, int line, const std::string& text);

// Width and height lines whose values size one drawing surface.
struct SurfaceLines {
    int width, height;
};
inline constexpr SurfaceLines kSurfaces[] = {{SL::ScreenWidth, SL::ScreenHeight},
                                             {SL::FuncWidth, SL::FuncHeight},
                                             {SL::Mode3Width, SL::Mode3Height},
                                             {SL::MapWidth, SL::MapHeight}};

// Checks that a surface of width by height pixels holds at most
// kMaxSurfacePixels; EConvertError of the height line otherwise.
void checkSurface(const SurfaceLines& lines, int width, int height, const std::string& heightText);
// Converts, checks and checks the surface of every pair of kSurfaces in a
// settings list (a missing line reads as empty).
void checkSurfaces(const Lines& settings);

}  // namespace vsettings
