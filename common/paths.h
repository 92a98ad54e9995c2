// The path resolver. Names from scripts, files and replies may use "\" and any
// letter case; the file system is case-sensitive and UTF-8.
#pragma once
#include <string>

namespace vpath {

// Turns a program name (Windows-1252, "\" or "/") into a file-system path:
// "\" becomes "/", the text becomes UTF-8, and each part that does not exist
// as written is matched against the folder's entries ignoring letter case.
std::string resolve(const std::string& name);
// The name as written, as a file-system path: "/" for "\", UTF-8; no letter
// case is matched.
std::string exactPath(const std::string& name);

bool fileExists(const std::string& name);
bool dirExists(const std::string& name);

// True when name, taken inside folder, stays inside it: not absolute, never
// climbing out with "..", and with its symbolic links resolved still inside
// the folder's own real path.
bool isInside(const std::string& folder, const std::string& name);
// folder + name when name stays inside folder; otherwise raises EFOpenError
// with the file-open message for that name.
std::string inside(const std::string& folder, const std::string& name);

// The file-open error's message for a name, as the user sees it, naming the
// system's cause (errno; a name refused as outside its folder reads as missing).
std::string openErrorText(const std::string& name, int err = 2 /* ENOENT */);
// The system's text for an errno value.
std::string osErrorText(int err);

// Counts the files the program has written, replaced or removed: what was
// seen of a file before the count moved may no longer hold.
unsigned fileChanges();
void noteFileChange();

// The program folder's separator.
inline constexpr char kSep = '/';

}  // namespace vpath
