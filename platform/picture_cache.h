// Decoded pictures kept by file. Scripts draw the same few pictures again and
// again; while a file stays the same (size, change time and identity) it is
// decoded once.
#pragma once
#include <QImage>
#include <functional>
#include <string>

namespace vpicture {

// The picture of the file at path (a name of the file system, as resolved):
// the kept one when the file is unchanged, otherwise decode()'s result, which
// is kept. What decode() throws reaches the caller and nothing is kept.
QImage decodedOnce(const std::string& path, const std::function<QImage()>& decode);

// As decodedOnce when path names a regular file, with the picture in out;
// otherwise false, and nothing is decoded.
bool decodedIfFile(const std::string& path, const std::function<QImage()>& decode, QImage& out);

// vpath::isInside(folder, name), kept until events are next processed: a run
// draws the same few pictures again and again, and each check walks the
// folder's whole path on the file system.
bool insideKept(const std::string& folder, const std::string& name);

// Whether name is a regular file, as vpath::fileExists. While a LookScope is
// open, what this look found also serves the next decoding of that same file:
// an instruction that checks a picture and then draws it looks at the file
// system once, not twice.
bool fileHere(const std::string& name);

// Open for the span of one instruction's check and load of a picture; the
// look is forgotten when the scope closes and when events are processed.
class LookScope {
public:
    LookScope();
    ~LookScope();
    LookScope(const LookScope&) = delete;
    LookScope& operator=(const LookScope&) = delete;
};

// Forgets every kept picture.
void forgetDecoded();

}  // namespace vpicture
