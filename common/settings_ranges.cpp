/*
 * Keeps settings values within limits. One table maps a line number to its range; toNumber throws
 * on a refused text, while tryNumber returns nothing. checkLine judges a single new value against
 * the rest of the list, and checkSurfaces goes through the width and height pairs of a whole list.
 * Both use checkSurface, which limits the product of two sides that may each be within range.
 */
#include "common/settings_ranges.h"

#include <algorithm>

#include "common/colour.h"
#include "common/errors.h"
#include "common/numbers.h"
#include "common/strutil.h"

namespace vsettings {

namespace {

struct LineRange {
    int line;
    NumberRange range;
};

constexpr NumberRange kOffset{-kMaxOffset, kMaxOffset};
constexpr NumberRange kSide{0, kMaxSide};
constexpr NumberRange kFont{0, vnum::kMaxFontPoints};

// An entry here also makes checkLine demand a number, so an empty text is refused for that line.
// Each line belongs here once, since rangeOf returns the first match.
constexpr LineRange kRanges[] = {
    {SL::PanelLeft, kOffset},    {SL::PanelTop, kOffset},     {SL::ToolsLeft, kOffset},
    {SL::ToolsTop, kOffset},     {SL::RegisterCount, {-1, kMaxRegisterCount}},
    {SL::PanelWidth, kSide},     {SL::PanelHeight, kSide},    {SL::FontSize, kFont},
    {SL::VisorLeft, kOffset},    {SL::VisorTop, kOffset},     {SL::VisorWidth, kSide},
    {SL::VisorHeight, kSide},    {SL::MsgLeft, kOffset},      {SL::MsgTop, kOffset},
    {SL::MsgWidth, kSide},       {SL::MsgHeight, kSide},      {SL::MsgFontSize, kFont},
    {SL::InputLeft, kOffset},    {SL::InputTop, kOffset},     {SL::InputWidth, kSide},
    {SL::InputHeight, kSide},    {SL::InputFontSize, kFont},  {SL::FuncLeft, kOffset},
    {SL::FuncTop, kOffset},      {SL::FuncWidth, kSide},      {SL::FuncHeight, kSide},
    {SL::Mode3Width, kSide},     {SL::Mode3Height, kSide},    {SL::WebWidth, kSide},
    {SL::WebHeight, kSide},      {SL::EditBtnLeft, kOffset},  {SL::EditBtnTop, kOffset},
    {SL::ScreenWidth, kSide},    {SL::ScreenHeight, kSide},   {SL::EditFontSize, kFont},
    {SL::EndBtnLeft, kOffset},   {SL::EndBtnTop, kOffset},    {SL::EndFontSize, kFont},
    {SL::MapWidth, kSide},       {SL::MapHeight, kSide},
};

std::string lineError(const std::string& text, int line, const std::string& rule) {
    return "'" + text + "' is not a valid integer value for settings line " + std::to_string(line) + " (" + rule +
           ")";
}

}  // namespace

std::optional<NumberRange> rangeOf(int line) {
    for (const LineRange& r : kRanges)
        if (r.line == line) return r.range;
    return std::nullopt;
}

int toNumber(int line, const std::string& text) {
    const int v = vstr::toInt(text);
    // PanelWidth takes "16384", but "16385" throws with 0..16384 in the message. Without a range,
    // whatever toInt accepts passes.
    if (const auto r = rangeOf(line); r && (v < r->lo || v > r->hi))
        throw EConvertError(lineError(text, line, std::to_string(r->lo) + ".." + std::to_string(r->hi)));
    return v;
}

// Repeats the tests of toNumber; a change to one has to be made in both, or they will disagree on
// a text.
std::optional<int> tryNumber(int line, const std::string& text) {
    const auto v = vstr::tryToInt(text);
    if (!v) return std::nullopt;
    if (const auto r = rangeOf(line); r && (*v < r->lo || *v > r->hi)) return std::nullopt;
    return v;
}

void checkLine(const Lines& settings, int line, const std::string& text) {
    auto current = [&](int l) {
        // A line outside the list reads as empty, which toIntDef below then counts as 0.
        return l >= 0 && l < static_cast<int>(settings.size()) ? settings[static_cast<size_t>(l)] : std::string();
    };
    if (rangeOf(line)) {
        const int v = toNumber(line, text);
        // The other side as it stands; one that is no number counts as 0.
        for (const SurfaceLines& sf : kSurfaces) {
            if (sf.width == line)
                checkSurface(sf, v, vstr::toIntDef(current(sf.height), 0), text);
            else if (sf.height == line)
                checkSurface(sf, vstr::toIntDef(current(sf.width), 0), v, text);
        }
        return;
    }
    // The colour itself is dropped; the call is made for the error on a bad text.
    for (const ColourLine& c : kColourLines)
        if (c.line == line && !(c.mayBeEmpty && text.empty())) vcolour::fromText(text);
}

void checkSurface(const SurfaceLines& lines, int width, int height, const std::string& heightText) {
    // Multiplied as long long because a side that checkLine takes from the list has no range
    // check: 16384 times 2147483647 overflows 32 bits. Clamping at 0 keeps two negative sides from
    // forming a large positive product.
    if (static_cast<long long>(std::max(width, 0)) * std::max(height, 0) <= kMaxSurfacePixels) return;
    throw EConvertError(lineError(heightText, lines.height,
                                  "line " + std::to_string(lines.width) + " times line " +
                                      std::to_string(lines.height) + " at most " +
                                      std::to_string(kMaxSurfacePixels) + " pixels"));
}

void checkSurfaces(const Lines& settings) {
    auto text = [&](int line) {
        return line < static_cast<int>(settings.size()) ? settings[static_cast<size_t>(line)] : std::string();
    };
    for (const SurfaceLines& sf : kSurfaces) {
        // Unlike in checkLine, an empty or missing side is an error here, since toNumber throws on
        // it.
        const int width = toNumber(sf.width, text(sf.width));
        checkSurface(sf, width, toNumber(sf.height, text(sf.height)), text(sf.height));
    }
}

}  // namespace vsettings
