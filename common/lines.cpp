#include "common/lines.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <memory>
#include <utility>

#include "common/errors.h"
#include "common/paths.h"

namespace vlines {

Lines split(std::string_view text) {
    Lines out;
    size_t i = 0, start = 0;
    const size_t n = text.size();
    while (i < n) {
        char c = text[i];
        if (c == '\r' || c == '\n') {
            out.emplace_back(text.substr(start, i - start));
            if (c == '\r' && i + 1 < n && text[i + 1] == '\n') ++i;
            start = ++i;
        } else {
            ++i;
        }
    }
    if (start < n) out.emplace_back(text.substr(start));
    return out;
}

std::string join(const Lines& lines) {
    size_t total = 0;
    for (const auto& l : lines) total += l.size() + 2;
    std::string out;
    out.reserve(total);
    for (const auto& l : lines) {
        out += l;
        out += "\r\n";
    }
    return out;
}

namespace {
struct FileCloser {
    void operator()(FILE* f) const { std::fclose(f); }
};
}  // namespace

std::string readAll(const std::string& name) {
    std::unique_ptr<FILE, FileCloser> f(std::fopen(vpath::resolve(name).c_str(), "rb"));
    if (!f) throw EFOpenError(vpath::openErrorText(name, errno));
    std::string data;
    char buf[65536];
    size_t got;
    while ((got = std::fread(buf, 1, sizeof buf, f.get())) > 0) data.append(buf, got);
    if (std::ferror(f.get())) throw EInOutError("Read error in \"" + name + "\". " + vpath::osErrorText(errno));
    return data;
}

AtomicFile::AtomicFile(const std::string& name) : name_(name), path_(vpath::resolve(name)), tmp_(path_ + ".XXXXXX") {
    const int fd = ::mkstemp(tmp_.data());
    if (fd < 0) throw EFOpenError("Cannot create file \"" + name + "\". " + vpath::osErrorText(errno));
    // The new file keeps the old one's permissions (mkstemp makes it private).
    struct stat old {};
    if (::stat(path_.c_str(), &old) == 0) {
        ::fchmod(fd, old.st_mode & 07777);
    } else {
        const mode_t mask = ::umask(0);
        ::umask(mask);
        ::fchmod(fd, 0666 & ~mask);
    }
    f_ = ::fdopen(fd, "wb");
    if (!f_) {
        const int err = errno;
        ::close(fd);
        ::unlink(tmp_.c_str());
        throw EFOpenError("Cannot create file \"" + name + "\". " + vpath::osErrorText(err));
    }
}

AtomicFile::~AtomicFile() {
    if (f_) {
        std::fclose(f_);
        ::unlink(tmp_.c_str());
    }
}

void AtomicFile::fail(const std::string& what) {
    const int err = errno;
    if (f_) std::fclose(f_);
    f_ = nullptr;
    ::unlink(tmp_.c_str());
    throw EInOutError(what + " \"" + name_ + "\". " + vpath::osErrorText(err));
}

void AtomicFile::write(std::string_view bytes) {
    if (!f_) throw EInOutError("Write error in \"" + name_ + "\".");
    if (!bytes.empty() && std::fwrite(bytes.data(), 1, bytes.size(), f_) != bytes.size()) fail("Write error in");
}

void AtomicFile::commit() {
    if (!f_) throw EInOutError("Write error in \"" + name_ + "\".");
    if (std::fflush(f_) != 0) fail("Write error in");
    if (std::fclose(std::exchange(f_, nullptr)) != 0) fail("Write error in");
    if (::rename(tmp_.c_str(), path_.c_str()) != 0) fail("Cannot create file");
}

void writeAll(const std::string& name, std::string_view bytes) {
    AtomicFile f(name);
    f.write(bytes);
    f.commit();
}

Lines load(const std::string& name) { return split(readAll(name)); }

void save(const std::string& name, const Lines& lines) { writeAll(name, join(lines)); }

void saveIfChanged(const std::string& name, const Lines& lines) {
    const std::string bytes = join(lines);
    // Reading back is far cheaper than replacing the file, which also makes
    // the file system flush it.
    try {
        if (readAll(name) == bytes) return;
    } catch (const std::exception&) {
        // Missing or unreadable: written below, which reports what fails.
    }
    writeAll(name, bytes);
}

int indexOf(const Lines& lines, std::string_view s) {
    for (size_t i = 0; i < lines.size(); ++i)
        if (lines[i] == s) return static_cast<int>(i);
    return -1;
}

}  // namespace vlines
