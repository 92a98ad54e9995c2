#include "common/lines.h"

#include <cstdio>
#include <memory>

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
    if (!f) throw EFOpenError(vpath::openErrorText(name));
    std::string data;
    char buf[65536];
    size_t got;
    while ((got = std::fread(buf, 1, sizeof buf, f.get())) > 0) data.append(buf, got);
    if (std::ferror(f.get())) throw EInOutError("Read error in \"" + name + "\"");
    return data;
}

void writeAll(const std::string& name, std::string_view bytes) {
    std::unique_ptr<FILE, FileCloser> f(std::fopen(vpath::resolve(name).c_str(), "wb"));
    if (!f) throw EFOpenError("Cannot create file \"" + name + "\"");
    if (std::fwrite(bytes.data(), 1, bytes.size(), f.get()) != bytes.size())
        throw EInOutError("Write error in \"" + name + "\"");
    if (std::fclose(f.release()) != 0) throw EInOutError("Write error in \"" + name + "\"");
}

Lines load(const std::string& name) { return split(readAll(name)); }

void save(const std::string& name, const Lines& lines) { writeAll(name, join(lines)); }

int indexOf(const Lines& lines, std::string_view s) {
    for (size_t i = 0; i < lines.size(); ++i)
        if (lines[i] == s) return static_cast<int>(i);
    return -1;
}

}  // namespace vlines
