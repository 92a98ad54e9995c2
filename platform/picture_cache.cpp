/*
 * Keeps recently used decoded pictures in a list, so a file whose stamp has not changed need not
 * be decoded again. decodedIfFile takes the stamp and consults the list; decodedOnce adds a plain
 * decode for a path that is no regular file.
 */
#include "platform/picture_cache.h"

#include <list>

#include "platform/file_looks.h"

namespace vpicture {
namespace {

using vlook::Stamp;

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

QImage keptOrDecoded(const std::string& path, const Stamp& now, const std::function<QImage()>& decode) {
    auto& list = kept();
    for (auto it = list.begin(); it != list.end(); ++it) {
        if (it->path != path) continue;
        if (it->stamp == now) {
            list.splice(list.begin(), list, it);  // most recently used first
            return list.front().image;
        }
        // The stamp differs, so the old picture goes; this way a path stands in the list at most
        // once.
        list.erase(it);
        break;
    }
    QImage image = decode();
    // A failed decode is not kept, so the next request tries again.
    if (image.isNull() || image.sizeInBytes() > kMaxKeptBytes) return image;
    list.push_front(Kept{path, now, image});
    long long bytes = 0;
    size_t count = 0;
    // Counted from the newest. bytes is not reduced after an erase: with pictures of 40, 30 and 10
    // MB the second takes it to 70, over 64, and the third goes too.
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

}  // namespace

QImage decodedOnce(const std::string& path, const std::function<QImage()>& decode) {
    QImage image;
    if (!decodedIfFile(path, decode, image)) return decode();
    return image;
}

bool decodedIfFile(const std::string& path, const std::function<QImage()>& decode, QImage& out) {
    Stamp now;
    if (!vlook::regularFile(path, now)) return false;
    out = keptOrDecoded(path, now, decode);
    return true;
}

void forgetDecoded() { kept().clear(); }

}  // namespace vpicture
