#include "common/lines.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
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
// Closes a descriptor at the end of its scope.
struct Descriptor {
    int fd;
    ~Descriptor() {
        if (fd >= 0) ::close(fd);
    }
};
}  // namespace

std::string readAll(const std::string& name) {
    // The name as written is tried first: it is nearly always exact, and
    // resolving it would look at the file once more.
    Descriptor f{::open(vpath::exactPath(name).c_str(), O_RDONLY | O_CLOEXEC)};
    if (f.fd < 0 && (errno == ENOENT || errno == ENOTDIR))
        f.fd = ::open(vpath::resolve(name).c_str(), O_RDONLY | O_CLOEXEC);
    if (f.fd < 0) throw EFOpenError(vpath::openErrorText(name, errno));
    auto readError = [&name] { return EInOutError("Read error in \"" + name + "\". " + vpath::osErrorText(errno)); };
    // Sized by the file's own size, so that a whole file comes in one read; a
    // file that grows meanwhile is read on to its end.
    struct stat st {};
    if (::fstat(f.fd, &st) != 0) throw readError();
    std::string data;
    size_t want = S_ISREG(st.st_mode) && st.st_size > 0 ? static_cast<size_t>(st.st_size) + 1 : 65536;
    for (;;) {
        const size_t had = data.size();
        data.resize(had + want);
        const ssize_t got = ::read(f.fd, data.data() + had, want);
        if (got < 0) {
            if (errno == EINTR) {
                data.resize(had);
                continue;
            }
            throw readError();
        }
        data.resize(had + static_cast<size_t>(got));
        // Done at the end, or when the whole file as its size said came in
        // short of what was asked: it ended there.
        if (got == 0 || (S_ISREG(st.st_mode) && static_cast<size_t>(got) < want &&
                         data.size() == static_cast<size_t>(st.st_size)))
            break;
        want = 65536;
    }
    return data;
}

AtomicFile::AtomicFile(const std::string& name) : name_(name) {
    // An existing file is nearly always named exactly; its look also gives the
    // permissions the new file keeps.
    struct stat old {};
    path_ = vpath::exactPath(name);
    bool existed = !path_.empty() && ::stat(path_.c_str(), &old) == 0;
    if (!existed) {
        path_ = vpath::resolve(name);
        existed = ::stat(path_.c_str(), &old) == 0;
    }
    tmp_ = path_ + ".XXXXXX";
    fd_ = ::mkstemp(tmp_.data());
    if (fd_ < 0) throw EFOpenError("Cannot create file \"" + name + "\". " + vpath::osErrorText(errno));
    // The new file keeps the old one's permissions (mkstemp makes it private).
    if (existed) {
        ::fchmod(fd_, old.st_mode & 07777);
    } else {
        const mode_t mask = ::umask(0);
        ::umask(mask);
        ::fchmod(fd_, 0666 & ~mask);
    }
}

AtomicFile::~AtomicFile() {
    if (fd_ >= 0) {
        ::close(fd_);
        ::unlink(tmp_.c_str());
    }
}

void AtomicFile::fail(const std::string& what) {
    const int err = errno;
    if (fd_ >= 0) ::close(std::exchange(fd_, -1));
    ::unlink(tmp_.c_str());
    throw EInOutError(what + " \"" + name_ + "\". " + vpath::osErrorText(err));
}

void AtomicFile::write(std::string_view bytes) {
    if (fd_ < 0) throw EInOutError("Write error in \"" + name_ + "\".");
    while (!bytes.empty()) {
        const ssize_t put = ::write(fd_, bytes.data(), bytes.size());
        if (put < 0 && errno == EINTR) continue;
        if (put <= 0) {
            if (put == 0) errno = EIO;
            fail("Write error in");
        }
        bytes.remove_prefix(static_cast<size_t>(put));
    }
}

void AtomicFile::commit() {
    if (fd_ < 0) throw EInOutError("Write error in \"" + name_ + "\".");
    if (::close(std::exchange(fd_, -1)) != 0) fail("Write error in");
    const bool renamed = ::rename(tmp_.c_str(), path_.c_str()) == 0;
    vpath::noteFileChange();
    if (!renamed) fail("Cannot create file");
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
