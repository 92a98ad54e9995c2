// The system's string and number rules, done once and without the locale.
#pragma once
#include <optional>
#include <string>
#include <string_view>

namespace vstr {

// Trimming drops every character up to and including the blank (codes 0..32).
std::string trim(std::string_view s);
// The same in place, without building a new string (script lines in hot loops).
void trimInPlace(std::string& s);
std::string trimLeft(std::string_view s);
std::string trimRight(std::string_view s);

// Whole-number reading: leading blanks, an optional sign, then decimal digits, or
// hexadecimal after "$", "x", "X", "0x" or "0X". Anything else (trailing blanks,
// fractions, overflow, empty) is not a number.
std::optional<int> tryToInt(std::string_view s);
// As tryToInt, raising EConvertError ("'s' is not a valid integer value").
int toInt(std::string_view s);
int toIntDef(std::string_view s, int def);
std::string intToStr(long long v);

// Fractional-number reading with "." as the decimal separator: blanks around it,
// an optional sign, digits with an optional fraction and exponent. Anything else
// (empty, "inf", "nan", a second sign, out of range) is not a number.
std::optional<double> tryToFloat(std::string_view s);
// The general decimal form with up to 15 significant digits: no trailing zeros,
// no point for whole values, exponent notation ("1E20", "3.33333333333333E-6")
// only for more than 15 digits before the point or a magnitude below 0.00001.
std::string floatToStr(double v);

// 1-based position of sub in s, 0 when absent (as scripts count).
int pos(std::string_view sub, std::string_view s);
// 1-based copy of count characters from index; out-of-range parts are clipped.
std::string copy(std::string_view s, long long index, long long count);
// False for an empty sub.
bool contains(std::string_view s, std::string_view sub);
bool startsWith(std::string_view s, std::string_view prefix);
bool endsWith(std::string_view s, std::string_view suffix);

// ASCII-only case changes (the byte values of accented letters are left alone).
std::string upperAscii(std::string_view s);
std::string lowerAscii(std::string_view s);

// Replaces every occurrence of from by to.
std::string replaceAll(std::string s, std::string_view from, std::string_view to);

}  // namespace vstr
