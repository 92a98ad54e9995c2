// Windows-1252 text: every adventure text inside the program is a std::string
// of Windows-1252 bytes. This is the one conversion to and from Qt's strings.
#pragma once
#include <string>

class QString;

namespace vtext {

// Windows-1252 bytes -> QString (for widgets only).
QString toQ(const std::string& s);
// QString -> Windows-1252 bytes; characters outside the code page become '?'.
std::string fromQ(const QString& s);
// UTF-8 (source literals, file system names) <-> Windows-1252.
std::string fromUtf8(const std::string& utf8);
std::string toUtf8(const std::string& cp1252);

}  // namespace vtext

// Literal helper: source files are UTF-8; adventure text is Windows-1252.
inline std::string W(const char* utf8) { return vtext::fromUtf8(utf8); }
