// The system's string and number rules, done once and without the locale.
#pragma once
#include <charconv>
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
// As tryToInt, def for a text that is no number. Up to nine plain decimal
// digits, the texts scripts use all the time (a register's number, a counter),
// are read here without the call: they cannot overflow.
inline int toIntDef(std::string_view s, int def) {
    if (!s.empty() && s.size() <= 9) {
        int n = 0;
        size_t k = 0;
        for (; k < s.size() && s[k] >= '0' && s[k] <= '9'; ++k) n = n * 10 + (s[k] - '0');
        if (k == s.size()) return n;
    }
    const std::optional<int> v = tryToInt(s);
    return v ? *v : def;
}
std::string intToStr(long long v);
// Appends intToStr(v) to out without a string of its own (trace texts in hot loops).
inline void appendInt(std::string& out, long long v) {
    if (v >= 0 && v < 10) {
        out.push_back(static_cast<char>('0' + v));
        return;
    }
    char buf[24];
    const auto r = std::to_chars(buf, buf + sizeof buf, v);
    out.append(buf, r.ptr);
}

// Fractional-number reading with "." as the decimal separator: blanks around it,
// an optional sign, digits with an optional fraction and exponent. Anything else
// (empty, "inf", "nan", a second sign, out of range) is not a number.
std::optional<double> tryToFloat(std::string_view s);
// The general decimal form with up to 15 significant digits: no trailing zeros,
// no point for whole values, exponent notation ("1E20", "3.33333333333333E-6")
// only for more than 15 digits before the point or a magnitude below 0.00001.
std::string floatToStr(double v);

// a == b, with short texts compared here rather than through a library call:
// register values, names and labels are mostly a few characters.
inline bool sameText(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    if (a.size() > 16) return a == b;
    for (size_t i = 0; i < a.size(); ++i)
        if (a[i] != b[i]) return false;
    return true;
}

// A quick hash for short texts (instruction words, labels) in lookup tables:
// FNV-1a. Transparent, so that a string_view finds a string key.
struct TextHash {
    using is_transparent = void;
    size_t operator()(std::string_view s) const noexcept {
        unsigned long long h = 14695981039346656037ull;
        for (const unsigned char c : s) h = (h ^ c) * 1099511628211ull;
        return static_cast<size_t>(h ^ (h >> 29));
    }
};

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
