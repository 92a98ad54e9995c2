// Decoded pictures kept by file. Scripts draw the same few pictures again and
// again; while a file stays the same (size, change time and identity) it is
// decoded once. The file is looked at through vlook, so a picture checked and
// then drawn in one event pass is looked at once.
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

// Forgets every kept picture.
void forgetDecoded();

}  // namespace vpicture
