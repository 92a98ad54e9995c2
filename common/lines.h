// Line lists: files are read and written whole as Windows-1252 lines. A line
// ends at CR LF, LF or CR when read; lines are written with CR LF.
#pragma once
#include <string>
#include <string_view>
#include <vector>

using Lines = std::vector<std::string>;

namespace vlines {

// Splits a text into lines; a final line end adds no empty line.
Lines split(std::string_view text);
// Joins lines, each followed by CR LF.
std::string join(const Lines& lines);

// Reads a file (name as the program holds it; see vpath::resolve). Raises
// EFOpenError when the file cannot be opened.
Lines load(const std::string& name);
// Writes a file; raises EFOpenError when it cannot be created.
void save(const std::string& name, const Lines& lines);
// As save, but a file that already holds exactly these lines is left alone.
void saveIfChanged(const std::string& name, const Lines& lines);
// Raw bytes of a file, or EFOpenError.
std::string readAll(const std::string& name);
void writeAll(const std::string& name, std::string_view bytes);

// A file written piece by piece into a temporary beside it and renamed over
// the old one by commit, so that a failed write (a full disk, a broken
// download) never leaves the file cut short. Dropped without commit, it leaves
// the old file as it was and no temporary behind.
class AtomicFile {
public:
    // EFOpenError when the temporary cannot be created.
    explicit AtomicFile(const std::string& name);
    ~AtomicFile();
    AtomicFile(const AtomicFile&) = delete;
    AtomicFile& operator=(const AtomicFile&) = delete;
    // EInOutError when the bytes cannot be written.
    void write(std::string_view bytes);
    // Completes the file under its name; EInOutError or EFOpenError.
    void commit();

private:
    [[noreturn]] void fail(const std::string& what);
    std::string name_, path_, tmp_;
    int fd_ = -1;
};

// Index of the first line equal to s, -1 when none.
int indexOf(const Lines& lines, std::string_view s);

}  // namespace vlines
