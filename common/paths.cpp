#include "common/paths.h"

#include <QString>
#include <cstring>
#include <filesystem>

#include "common/errors.h"
#include "common/strutil.h"
#include "common/text.h"

namespace fs = std::filesystem;

namespace vpath {
namespace {

std::string lowerUtf8(const std::string& s) {
    return vtext::toQ(vtext::fromUtf8(s)).toLower().toUtf8().toStdString();
}

}  // namespace

std::string resolve(const std::string& name) {
    std::string p = vtext::toUtf8(vstr::replaceAll(name, "\\", "/"));
    std::error_code ec;
    if (p.empty() || fs::exists(p, ec)) return p;
    // Walk the parts, matching each one that is missing by letter case.
    bool absolute = p[0] == '/';
    fs::path cur = absolute ? fs::path("/") : fs::path();
    size_t i = absolute ? 1 : 0;
    while (i <= p.size()) {
        size_t j = p.find('/', i);
        if (j == std::string::npos) j = p.size();
        std::string part = p.substr(i, j - i);
        i = j + 1;
        if (part.empty()) continue;
        fs::path next = cur / part;
        if (!fs::exists(next, ec) && part != "." && part != "..") {
            fs::path dir = cur.empty() ? fs::path(".") : cur;
            std::string want = lowerUtf8(part);
            for (auto it = fs::directory_iterator(dir, ec); !ec && it != fs::directory_iterator(); it.increment(ec)) {
                std::string fn = it->path().filename().string();
                if (lowerUtf8(fn) == want) {
                    next = cur / fn;
                    break;
                }
            }
        }
        cur = next;
    }
    std::string out = cur.string();
    if (!p.empty() && p.back() == '/' && (out.empty() || out.back() != '/')) out += '/';
    return out;
}

namespace {
// The status of a name as written, or of the file it names by letter case:
// one look at the file system when the name is exact, as it nearly always is.
fs::file_status statusOf(const std::string& name) {
    std::error_code ec;
    const fs::file_status exact = fs::status(vtext::toUtf8(vstr::replaceAll(name, "\\", "/")), ec);
    if (fs::exists(exact)) return exact;
    return fs::status(resolve(name), ec);
}
}  // namespace

bool fileExists(const std::string& name) { return !name.empty() && fs::is_regular_file(statusOf(name)); }

bool dirExists(const std::string& name) { return !name.empty() && fs::is_directory(statusOf(name)); }

bool isInside(const std::string& folder, const std::string& name) {
    (void)folder;
    std::string n = vstr::replaceAll(name, "\\", "/");
    if (n.empty()) return true;
    if (n[0] == '/') return false;
    if (n.size() >= 2 && n[1] == ':') return false;  // drive letters
    int depth = 0;
    size_t i = 0;
    while (i <= n.size()) {
        size_t j = n.find('/', i);
        if (j == std::string::npos) j = n.size();
        std::string part = n.substr(i, j - i);
        i = j + 1;
        if (part.empty() || part == ".") continue;
        if (part == "..") {
            if (--depth < 0) return false;
        } else {
            ++depth;
        }
    }
    return true;
}

// The system's text is in the locale's encoding (UTF-8 here).
std::string osErrorText(int err) { return vtext::fromUtf8(std::strerror(err)); }

std::string openErrorText(const std::string& name, int err) {
    return "Cannot open file \"" + name + "\". " + osErrorText(err);
}

std::string inside(const std::string& folder, const std::string& name) {
    if (!isInside(folder, name)) throw EFOpenError(openErrorText(name));
    return folder + name;
}

}  // namespace vpath
