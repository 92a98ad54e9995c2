// What the file system said of a file, kept for the rest of an event pass.
// A run draws the same few pictures and runs the same scripts again and again,
// and every look at the file system costs a call into the kernel. What was
// seen is kept until events are next processed or the program itself writes,
// replaces or removes a file (vpath::noteFileChange), or a script run or an
// adventure's opening starts (forget); another program's change is seen from
// then on.
#pragma once
#include <sys/types.h>

#include <string>

namespace vlook {

// A file's identity, size and times: while these stay the same, so do its bytes.
struct Stamp {
    dev_t dev = 0;
    ino_t ino = 0;
    off_t size = 0;
    long long mtimeNs = 0;
    long long ctimeNs = 0;
    bool operator==(const Stamp&) const = default;
};

// The stamp of the regular file at path (a file-system path, as resolved);
// false when path names no regular file. Within an event pass a file found is
// looked at once.
bool regularFile(const std::string& path, Stamp& out);

// Whether name is a regular file, as vpath::fileExists; the name as written
// is looked at through regularFile.
bool fileHere(const std::string& name);

// vpath::isInside(folder, name), kept likewise: each check walks the folder's
// whole path on the file system.
bool inside(const std::string& folder, const std::string& name);

// Drops everything kept: what starts now looks at the file system afresh.
void forget();

}  // namespace vlook
