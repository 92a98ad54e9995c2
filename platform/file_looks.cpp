/*
 * Keeps answers about files so that repeated questions within one event pass skip the file system.
 * Each kind of answer has its own list, stamped with three counters: event passes, file changes
 * and calls of forget. When a counter has moved, the next question empties that list before
 * searching it.
 */
#include "platform/file_looks.h"

#include <sys/stat.h>

#include <vector>

#include "common/paths.h"
#include "platform/app.h"

namespace vlook {
namespace {

// Kept answers hold while no event was processed, no file was written and
// nothing asked to forget them.
struct Moment {
    // These start values differ from the first real moment, as g_forgets begins at 0.
    unsigned pass = ~0u;
    unsigned changes = ~0u;
    unsigned forgets = ~0u;
    bool operator==(const Moment&) const = default;
};

unsigned g_forgets = 0;

Moment now() { return Moment{vapp::eventPasses(), vpath::fileChanges(), g_forgets}; }

template <typename Answer>
struct Kept {
    Moment moment;
    std::vector<Answer> answers;

    // The answers of this moment; older ones are dropped.
    std::vector<Answer>& current() {
        constexpr size_t kMaxAnswers = 64;
        const Moment m = now();
        // The search is linear, so the list is kept short: at 64 answers it is emptied whole, even
        // when the one asked for is in it.
        if (!(moment == m) || answers.size() >= kMaxAnswers) {
            answers.clear();
            moment = m;
        }
        return answers;
    }
};

struct Seen {
    std::string path;
    Stamp stamp;
};

struct Checked {
    std::string folder, name;
    bool inside;
};

bool stampOf(const std::string& path, Stamp& s) {
    struct stat st {};
    // stat follows symbolic links, so a link to a regular file counts. On failure s stays
    // untouched.
    if (::stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return false;
    s.dev = st.st_dev;
    s.ino = st.st_ino;
    s.size = st.st_size;
    s.mtimeNs = static_cast<long long>(st.st_mtim.tv_sec) * 1000000000LL + st.st_mtim.tv_nsec;
    s.ctimeNs = static_cast<long long>(st.st_ctim.tv_sec) * 1000000000LL + st.st_ctim.tv_nsec;
    return true;
}

}  // namespace

bool regularFile(const std::string& path, Stamp& out) {
    static Kept<Seen> kept;
    std::vector<Seen>& seen = kept.current();
    for (const Seen& s : seen) {
        if (s.path == path) {
            out = s.stamp;
            return true;
        }
    }
    // Only files found are kept: one that is missing may be made at any time.
    if (!stampOf(path, out)) return false;
    seen.push_back(Seen{path, out});
    return true;
}

bool fileHere(const std::string& name) {
    const std::string exact = vpath::exactPath(name);
    Stamp s;
    if (!exact.empty() && regularFile(exact, s)) return true;
    // A miss above is not final: fileExists decides, and its answer is not kept here.
    return vpath::fileExists(name);
}

bool inside(const std::string& folder, const std::string& name) {
    static Kept<Checked> kept;
    std::vector<Checked>& checked = kept.current();
    for (const Checked& c : checked)
        if (c.name == name && c.folder == folder) return c.inside;
    // Unlike regularFile, this keeps a negative answer too, until the moment changes.
    const bool in = vpath::isInside(folder, name);
    checked.push_back(Checked{folder, name, in});
    return in;
}

void forget() { ++g_forgets; }

}  // namespace vlook
