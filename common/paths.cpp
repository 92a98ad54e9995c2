#include "common/paths.h"

#include <QString>
#include <algorithm>
#include <cstring>
#include <filesystem>
#include <optional>
#include <vector>

#include "common/errors.h"
#include "common/strutil.h"
#include "common/text.h"

namespace fs = std::filesystem;

namespace vpath {
namespace {

std::string lowerUtf8(const std::string& s) {
    return vtext::toQ(vtext::fromUtf8(s)).toLower().toUtf8().toStdString();
}

unsigned g_fileChanges = 0;

}  // namespace

unsigned fileChanges() { return g_fileChanges; }
void noteFileChange() { ++g_fileChanges; }

std::string exactPath(const std::string& name) { return vtext::toUtf8(vstr::replaceAll(name, "\\", "/")); }

std::string resolve(const std::string& name) {
    std::string p = exactPath(name);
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
    const fs::file_status exact = fs::status(exactPath(name), ec);
    if (fs::exists(exact)) return exact;
    return fs::status(resolve(name), ec);
}
}  // namespace

bool fileExists(const std::string& name) { return !name.empty() && fs::is_regular_file(statusOf(name)); }

bool dirExists(const std::string& name) { return !name.empty() && fs::is_directory(statusOf(name)); }

namespace {

// A walk along a path's parts that resolves every symbolic link on the way.
struct RealWalk {
    fs::path out;   // where the parts walked so far lead
    int links = 0;  // links followed so far
};

// Walks the parts of rest on from w.out. False when links loop or one cannot
// be read. A part that does not exist is taken as written (writing through a
// link to it would create the target).
bool walk(RealWalk& w, const fs::path& rest) {
    std::error_code ec;
    // The parts still to walk, the next one last.
    std::vector<fs::path> todo;
    auto push = [&todo](const fs::path& p) {
        const fs::path relative = p.relative_path();
        const std::vector<fs::path> parts(relative.begin(), relative.end());
        todo.insert(todo.end(), parts.rbegin(), parts.rend());
    };
    push(rest);
    while (!todo.empty()) {
        const fs::path part = std::move(todo.back());
        todo.pop_back();
        if (part.empty() || part == ".") continue;
        if (part == "..") {
            w.out = w.out.parent_path();
            continue;
        }
        fs::path next = w.out / part;
        if (fs::is_symlink(fs::symlink_status(next, ec))) {
            if (++w.links > 40) return false;
            const fs::path target = fs::read_symlink(next, ec);
            if (ec) return false;
            if (target.is_absolute()) w.out = target.root_path();
            push(target);
            continue;
        }
        w.out = std::move(next);
    }
    return true;
}

// The walk of an absolute path from its root.
std::optional<RealWalk> realWalk(const fs::path& absolute) {
    RealWalk w{absolute.root_path()};
    if (!walk(w, absolute)) return std::nullopt;
    return w;
}

}  // namespace

bool isInside(const std::string& folder, const std::string& name) {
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
    // The text stays inside; a symbolic link on the way may still lead out.
    std::error_code ec;
    const fs::path folderPath = fs::absolute(resolve(folder), ec);
    if (ec) return false;
    const fs::path fullPath = fs::absolute(resolve(folder + name), ec);
    if (ec) return false;
    const auto base = realWalk(folderPath);
    if (!base) return false;
    // The walk goes part by part: where the full path goes on from the
    // folder's own text, it goes on from the folder's walk.
    const std::string& f = folderPath.native();
    const std::string& g = fullPath.native();
    std::optional<RealWalk> full;
    if (g.compare(0, f.size(), f) == 0 && (f.ends_with('/') || g.size() == f.size() || g[f.size()] == '/')) {
        full = base;
        if (!walk(*full, fs::path(g.substr(f.size())))) full.reset();
    } else {
        full = realWalk(fullPath);
    }
    if (!full) return false;
    return std::mismatch(base->out.begin(), base->out.end(), full->out.begin(), full->out.end()).first ==
           base->out.end();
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
