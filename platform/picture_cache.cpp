#include "platform/picture_cache.h"

#include <sys/stat.h>

#include <list>
#include <optional>
#include <vector>

#include "common/paths.h"
#include "platform/app.h"

namespace vpicture {
namespace {

struct Stamp {
    dev_t dev = 0;
    ino_t ino = 0;
    off_t size = 0;
    long long mtimeNs = 0;
    long long ctimeNs = 0;
    bool operator==(const Stamp&) const = default;
};

struct Kept {
    std::string path;
    Stamp stamp;
    QImage image;
};

// A few pictures and a bound on their memory: enough for a screen's pieces.
constexpr size_t kMaxKept = 32;
constexpr long long kMaxKeptBytes = 64LL << 20;

std::list<Kept>& kept() {
    static std::list<Kept> list;
    return list;
}

bool stampOf(const std::string& path, Stamp& s) {
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return false;
    s.dev = st.st_dev;
    s.ino = st.st_ino;
    s.size = st.st_size;
    s.mtimeNs = static_cast<long long>(st.st_mtim.tv_sec) * 1000000000LL + st.st_mtim.tv_nsec;
    s.ctimeNs = static_cast<long long>(st.st_ctim.tv_sec) * 1000000000LL + st.st_ctim.tv_nsec;
    return true;
}

QImage keptOrDecoded(const std::string& path, const Stamp& now, const std::function<QImage()>& decode) {
    auto& list = kept();
    for (auto it = list.begin(); it != list.end(); ++it) {
        if (it->path != path) continue;
        if (it->stamp == now) {
            list.splice(list.begin(), list, it);  // most recently used first
            return list.front().image;
        }
        list.erase(it);
        break;
    }
    QImage image = decode();
    if (image.isNull() || image.sizeInBytes() > kMaxKeptBytes) return image;
    list.push_front(Kept{path, now, image});
    long long bytes = 0;
    size_t count = 0;
    for (auto it = list.begin(); it != list.end();) {
        bytes += it->image.sizeInBytes();
        ++count;
        if (count > kMaxKept || bytes > kMaxKeptBytes)
            it = list.erase(it);
        else
            ++it;
    }
    return image;
}

// The last look made by fileHere inside a LookScope.
struct Look {
    std::string path;
    Stamp stamp;
    unsigned pass = 0;
};
int g_openScopes = 0;
std::optional<Look> g_look;

}  // namespace

LookScope::LookScope() { ++g_openScopes; }

LookScope::~LookScope() {
    if (--g_openScopes == 0) g_look.reset();
}

bool fileHere(const std::string& name) {
    const std::string exact = vpath::exactPath(name);
    Stamp s;
    if (exact.empty() || !stampOf(exact, s)) return vpath::fileExists(name);
    if (g_openScopes > 0) g_look = Look{exact, s, vapp::eventPasses()};
    return true;
}

QImage decodedOnce(const std::string& path, const std::function<QImage()>& decode) {
    QImage image;
    if (!decodedIfFile(path, decode, image)) return decode();
    return image;
}

bool decodedIfFile(const std::string& path, const std::function<QImage()>& decode, QImage& out) {
    Stamp now;
    if (g_look && g_look->path == path && g_look->pass == vapp::eventPasses()) {
        now = g_look->stamp;  // looked at just now, by the same instruction
        g_look.reset();
    } else if (!stampOf(path, now)) {
        return false;
    }
    out = keptOrDecoded(path, now, decode);
    return true;
}

bool insideKept(const std::string& folder, const std::string& name) {
    struct Answer {
        std::string folder, name;
        bool inside;
    };
    static std::vector<Answer> answers;
    static unsigned pass = 0;
    constexpr size_t kMaxAnswers = 64;
    if (pass != vapp::eventPasses()) {
        answers.clear();
        pass = vapp::eventPasses();
    }
    for (const Answer& a : answers)
        if (a.name == name && a.folder == folder) return a.inside;
    const bool inside = vpath::isInside(folder, name);
    if (answers.size() >= kMaxAnswers) answers.clear();
    answers.push_back(Answer{folder, name, inside});
    return inside;
}

void forgetDecoded() { kept().clear(); }

}  // namespace vpicture
