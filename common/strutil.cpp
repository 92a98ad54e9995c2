/*
 * Reads and writes numbers, and trims, searches and edits byte strings without consulting the
 * locale. tryToInt and tryToFloat return nothing for a refused text, and toInt turns that into an
 * exception. pos and copy count from 1, so the 0 of pos can mean absent. Case changes and blanks
 * are judged by byte value, which leaves bytes above 127 alone.
 */
#include "common/strutil.h"

#include <charconv>
#include <climits>
#include <cmath>

#include "common/errors.h"

namespace vstr {

std::string trim(std::string_view s) { return trimRight(trimLeft(s)); }

// The cast in the loop matters where char is signed: bytes from 128 up would be negative and count
// as blanks.
std::string trimLeft(std::string_view s) {
    size_t i = 0;
    while (i < s.size() && static_cast<unsigned char>(s[i]) <= ' ') ++i;
    return std::string(s.substr(i));
}

std::string trimRight(std::string_view s) {
    size_t n = s.size();
    while (n > 0 && static_cast<unsigned char>(s[n - 1]) <= ' ') --n;
    return std::string(s.substr(0, n));
}

// Takes blanks, sign and prefix in that order, so "-$10" is -16 and "$-10" is refused.
std::optional<int> tryToInt(std::string_view s) {
    size_t i = 0;
    while (i < s.size() && s[i] == ' ') ++i;
    bool neg = false;
    if (i < s.size() && (s[i] == '+' || s[i] == '-')) {
        neg = s[i] == '-';
        ++i;
    }
    bool hex = false;
    if (i < s.size() && s[i] == '$') {
        hex = true;
        ++i;
    } else if (i < s.size() && (s[i] == 'x' || s[i] == 'X')) {
        hex = true;
        ++i;
    } else if (i + 1 < s.size() && s[i] == '0' && (s[i + 1] == 'x' || s[i + 1] == 'X')) {
        hex = true;
        i += 2;
    }
    // Refuses a text that ends before a digit, such as "", "-" or "0x".
    if (i >= s.size()) return std::nullopt;
    unsigned long long v = 0;
    for (; i < s.size(); ++i) {
        char c = s[i];
        int d;
        if (c >= '0' && c <= '9')
            d = c - '0';
        else if (hex && c >= 'a' && c <= 'f')
            d = c - 'a' + 10;
        else if (hex && c >= 'A' && c <= 'F')
            d = c - 'A' + 10;
        else
            return std::nullopt;
        v = v * (hex ? 16 : 10) + static_cast<unsigned>(d);
        // Testing after each digit keeps v below 2^32, so the next multiplication cannot overflow
        // however long the text is.
        if (v > 0xFFFFFFFFULL) return std::nullopt;
    }
    if (hex) {
        // Hexadecimal texts cover the whole 32-bit pattern ("$FFFFFFFF" is -1).
        // Negated as unsigned: "-$80000000" wraps to itself without overflow.
        auto u = static_cast<unsigned int>(v);
        return static_cast<int>(neg ? 0u - u : u);
    }
    if (neg) {
        // The negative side reaches one further: "-2147483648" is accepted, "2147483648" is not.
        if (v > 2147483648ULL) return std::nullopt;
        return static_cast<int>(-static_cast<long long>(v));
    }
    if (v > static_cast<unsigned long long>(INT_MAX)) return std::nullopt;
    return static_cast<int>(v);
}

int toInt(std::string_view s) {
    if (auto v = tryToInt(s)) return *v;
    throw EConvertError("'" + std::string(s) + "' is not a valid integer value");
}

std::string intToStr(long long v) { return std::to_string(v); }

std::optional<double> tryToFloat(std::string_view s) {
    while (!s.empty() && s.front() == ' ') s.remove_prefix(1);
    while (!s.empty() && s.back() == ' ') s.remove_suffix(1);
    bool negative = false;
    if (!s.empty() && (s.front() == '+' || s.front() == '-')) {
        negative = s.front() == '-';
        s.remove_prefix(1);
    }
    // Digits or the decimal point must come first: no "inf", "nan" or second sign.
    if (s.empty() || !((s.front() >= '0' && s.front() <= '9') || s.front() == '.')) return std::nullopt;
    double v = 0;
    const auto r = std::from_chars(s.data(), s.data() + s.size(), v, std::chars_format::general);
    // The end test refuses leftovers such as "1.5x", where from_chars stops at the x without an
    // error.
    if (r.ec != std::errc() || r.ptr != s.data() + s.size() || !std::isfinite(v)) return std::nullopt;
    return negative ? -v : v;
}

// Takes the digits and exponent from scientific text, then places the point itself: 1234.5 gives
// digits 12345 and exponent 3, so four digits go before the point.
std::string floatToStr(double v) {
    if (std::isnan(v)) return "NAN";
    if (std::isinf(v)) return v < 0 ? "-INF" : "INF";
    // Catches negative zero too; without this line the small-magnitude branch below would give
    // "0E0" or "-0E0".
    if (v == 0) return "0";
    // d.dddddddddddddde[+-]x, rounded to 15 significant digits (no locale).
    char buf[64];
    const auto r = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::scientific, 14);
    const std::string_view text(buf, static_cast<size_t>(r.ptr - buf));
    const size_t e = text.find('e');
    std::string_view mantissa = text.substr(0, e);
    // Read after rounding: 999999999999999.9 rounds up to 1.00000000000000e+15, so its exponent is
    // 15 and the result is "1E15".
    const int exponent = std::stoi(std::string(text.substr(e + 1)));
    const bool negative = mantissa.front() == '-';
    if (negative) mantissa.remove_prefix(1);
    std::string digits;
    for (char c : mantissa)
        if (c != '.') digits += c;
    while (digits.size() > 1 && digits.back() == '0') digits.pop_back();

    std::string out = negative ? "-" : "";
    if (exponent >= 15 || std::fabs(v) < 0.00001) {
        out += digits[0];
        if (digits.size() > 1) {
            out += '.';
            out.append(digits, 1);
        }
        out += 'E';
        out += std::to_string(exponent);
    } else if (exponent < 0) {
        out += "0.";
        // 0.05 has exponent -2, so one zero goes between the point and the 5.
        out.append(static_cast<size_t>(-exponent - 1), '0');
        out += digits;
    } else {
        const auto whole = static_cast<size_t>(exponent) + 1;
        if (digits.size() <= whole) {
            out += digits;
            // Puts back zeros stripped from the digits: 100 has digits 1 and exponent 2, so two
            // are added.
            out.append(whole - digits.size(), '0');
        } else {
            out.append(digits, 0, whole);
            out += '.';
            out.append(digits, whole);
        }
    }
    return out;
}

int pos(std::string_view sub, std::string_view s) {
    if (sub.empty()) return 0;
    auto p = s.find(sub);
    return p == std::string_view::npos ? 0 : static_cast<int>(p) + 1;
}

std::string copy(std::string_view s, long long index, long long count) {
    // An index below 1 moves to 1 without shortening count: copy("abc", -1, 2) gives "ab".
    if (index < 1) index = 1;
    if (count <= 0 || index > static_cast<long long>(s.size())) return {};
    auto start = static_cast<size_t>(index - 1);
    return std::string(s.substr(start, static_cast<size_t>(count)));
}

// An empty text is never contained.
bool contains(std::string_view s, std::string_view sub) { return !sub.empty() && s.find(sub) != std::string_view::npos; }
bool startsWith(std::string_view s, std::string_view p) { return s.substr(0, p.size()) == p; }
bool endsWith(std::string_view s, std::string_view x) {
    // The size test comes first because the subtraction would wrap for a longer suffix.
    return s.size() >= x.size() && s.substr(s.size() - x.size()) == x;
}

std::string upperAscii(std::string_view s) {
    std::string r(s);
    for (auto& c : r)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 32);
    return r;
}

std::string lowerAscii(std::string_view s) {
    std::string r(s);
    for (auto& c : r)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c + 32);
    return r;
}

std::string replaceAll(std::string s, std::string_view from, std::string_view to) {
    // An empty from would match at every position, and the loop would not end.
    if (from.empty()) return s;
    size_t p = 0;
    while ((p = s.find(from, p)) != std::string::npos) {
        s.replace(p, from.size(), to);
        // Skips the inserted text, so replacing "a" by "aa" ends instead of matching its own
        // output.
        p += to.size();
    }
    return s;
}

void trimInPlace(std::string& s) {
    auto blank = [](char c) { return static_cast<unsigned char>(c) <= ' '; };
    size_t end = s.size();
    while (end > 0 && blank(s[end - 1])) --end;
    size_t begin = 0;
    while (begin < end && blank(s[begin])) ++begin;
    // The tail is cut first, while end still counts from the old beginning.
    s.resize(end);
    if (begin > 0) s.erase(0, begin);
}

}  // namespace vstr
