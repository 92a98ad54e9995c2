/*
 * Converts between Windows-1252 bytes and Qt strings one character at a time, and goes through
 * QString for UTF-8 in both directions.
 */
#include "common/text.h"

#include <QList>
#include <QString>

namespace vtext {
namespace {
// Code points of bytes 0x80..0x9F in Windows-1252 (0 = undefined, kept as the C1 control).
constexpr char16_t kHigh[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

char16_t byteToUnicode(unsigned char b) {
    if (b >= 0x80 && b < 0xA0) return kHigh[b - 0x80];
    return b;
}

// Undefined bytes stand for themselves in kHigh, so 0x81 becomes U+0081 and comes back as 0x81. A
// result of -1 means the code page lacks the character, which fromQ writes as '?'.
int unicodeToByte(char32_t c) {
    if (c < 0x80 || (c >= 0xA0 && c <= 0xFF)) return static_cast<int>(c);
    for (int i = 0; i < 32; ++i)
        if (kHigh[i] == c) return 0x80 + i;
    return -1;
}
}  // namespace

QString toQ(const std::string& s) {
    QString out;
    // One byte gives one UTF-16 unit, so the size is known beforehand and d stays valid through
    // the loop.
    out.resize(static_cast<qsizetype>(s.size()));
    QChar* d = out.data();
    for (size_t i = 0; i < s.size(); ++i) d[i] = QChar(byteToUnicode(static_cast<unsigned char>(s[i])));
    return out;
}

std::string fromQ(const QString& s) {
    std::string out;
    out.reserve(static_cast<size_t>(s.size()));
    // Surrogate pairs are joined first, so a character beyond U+FFFF becomes one '?' rather than
    // two.
    const auto ucs = s.toUcs4();
    for (char32_t c : ucs) {
        int b = unicodeToByte(c);
        out.push_back(b < 0 ? '?' : static_cast<char>(b));
    }
    return out;
}

std::string fromUtf8(const std::string& utf8) { return fromQ(QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size()))); }

std::string toUtf8(const std::string& cp1252) { return toQ(cp1252).toUtf8().toStdString(); }

}  // namespace vtext
