/*
 * Answers the program's web scripts for multiplayer groups, chat, notes and uploads from a SQLite
 * database, and serves plain files from a folder. The transport calls plan() on a request's
 * header, then checkPassword() for an upload, then handle(), which picks a route. Routes that use
 * the database are queued for one thread, which runs them in batches, commits, and then releases
 * the replies; file routes run at once on the network thread. Password hashing and log copying
 * have threads of their own. Player sessions live in a temporary table, read at the start and
 * written back when the service is destroyed.
 */
#include "service/service.h"

#include <fcntl.h>
#include <sodium.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <condition_variable>
#include <cstdlib>
#include <ctime>
#include <deque>
#include <filesystem>
#include <future>
#include <mutex>
#include <stdexcept>
#include <thread>
#include <unordered_map>
#include <vector>

#include "service/default_pages.h"
#include "service/http_server.h"

namespace vservice {
namespace {

namespace fs = std::filesystem;

constexpr size_t kMaxValue = 255;            // a name, a nick, a position, a tag, a query number
constexpr size_t kMaxText = 64 * 1024;       // a register block, an object, a message, a note, a script
constexpr size_t kMaxPayload = 32u << 20;    // a whole upload body (pictures and sounds), once decoded
constexpr size_t kMaxBody = 1u << 20;        // the body of any other request, once decoded
constexpr long long kMaxRegister = 1000000;  // highest register index kept for a group
constexpr long long kMaxRegisterBlock = 10000;
constexpr int kMaxMessagesPerPoll = 100;
constexpr long long kLeavingSeconds = 60;  // a player leaving may still put its objects down
constexpr size_t kMaxRequestId = 64;
constexpr long long kJoinReplaySeconds = 120;  // a join sent again with its request id gets the same session

// Per client address and minute.
constexpr int kNotesPerMinute = 20;
constexpr int kJoinsPerMinute = 20;
constexpr int kLinesPerMinute = 60;

// Wrong passwords per minute before further tries wait.
constexpr int kWrongPerAccount = 5;
constexpr int kWrongPerAddress = 10;
constexpr int kHashers = 2;          // password checks at a time
constexpr size_t kHashQueue = 64;    // waiting checks before the service says it is busy

// The clean-up: how often, and what it keeps.
constexpr int kPruneEveryMs = 10 * 60 * 1000;
constexpr long long kKeepChatSeconds = 24 * 3600;
constexpr long long kKeepPlayerSeconds = 24 * 3600;
constexpr long long kKeepGroupSeconds = 90LL * 24 * 3600;

constexpr size_t kBatch = 512;  // requests committed in one transaction

// ---------------------------------------------------------------------------
// SQLite: every statement is prepared with parameters, once.

class Db {
public:
    explicit Db(const std::string& file) {
        // sqlite3_open can hand back a connection even when it fails, so the message is read from
        // it and it is closed before the throw: the destructor does not run for a half-built
        // object.
        if (sqlite3_open(file.c_str(), &db_) != SQLITE_OK) {
            std::string msg = db_ ? sqlite3_errmsg(db_) : "out of memory";
            sqlite3_close(db_);
            throw std::runtime_error("cannot open " + file + ": " + msg);
        }
        // Another connection, such as the checkpoint thread's, may hold a lock for a moment; a
        // statement then waits up to 5 seconds instead of failing at once.
        sqlite3_busy_timeout(db_, 5000);
    }
    ~Db() {
        // Statements go first: sqlite3_close refuses to close a connection that still has any.
        for (auto& [sql, st] : cache_) sqlite3_finalize(st);
        sqlite3_close(db_);
    }
    void exec(const char* sql) {
        char* err = nullptr;
        if (sqlite3_exec(db_, sql, nullptr, nullptr, &err) != SQLITE_OK) {
            std::string msg = err ? err : "error";
            sqlite3_free(err);
            throw std::runtime_error(msg);
        }
    }
    sqlite3* handle() const { return db_; }
    // The SQL text is the key, so two uses of the same text share one statement: a Stmt has to be
    // gone before the next with the same text is made. The cache owns the statements until the Db
    // ends.
    sqlite3_stmt* prepared(const char* sql) {
        auto it = cache_.find(sql);
        if (it != cache_.end()) return it->second;
        sqlite3_stmt* st = nullptr;
        if (sqlite3_prepare_v3(db_, sql, -1, SQLITE_PREPARE_PERSISTENT, &st, nullptr) != SQLITE_OK)
            throw std::runtime_error(sqlite3_errmsg(db_));
        cache_.emplace(sql, st);
        return st;
    }

private:
    sqlite3* db_ = nullptr;
    std::unordered_map<std::string, sqlite3_stmt*> cache_;
};

// One use of a prepared statement; reset for the next one afterwards.
class Stmt {
public:
    Stmt(Db& db, const char* sql) : st_(db.prepared(sql)) {}
    // The reset ends a query that was left before its last row, which would otherwise keep its
    // read open. Cleared bindings leave no value of this request for the next user of the
    // statement.
    ~Stmt() {
        sqlite3_reset(st_);
        sqlite3_clear_bindings(st_);
    }
    Stmt(const Stmt&) = delete;
    Stmt& operator=(const Stmt&) = delete;
    // SQLite copies the bytes, so a temporary such as the result of sha256Hex may be passed.
    // Parameters count from 1, as in ?1.
    Stmt& text(int i, const std::string& v) {
        sqlite3_bind_text(st_, i, v.data(), static_cast<int>(v.size()), SQLITE_TRANSIENT);
        return *this;
    }
    Stmt& blob(int i, const std::string& v) {
        sqlite3_bind_blob(st_, i, v.data(), static_cast<int>(v.size()), SQLITE_TRANSIENT);
        return *this;
    }
    Stmt& num(int i, long long v) {
        sqlite3_bind_int64(st_, i, v);
        return *this;
    }
    // True while a row is there.
    bool step() {
        const int rc = sqlite3_step(st_);
        if (rc == SQLITE_ROW) return true;
        if (rc == SQLITE_DONE) return false;
        throw std::runtime_error(sqlite3_errmsg(sqlite3_db_handle(st_)));
    }
    // Read as a blob, so the stored bytes come back without a text conversion; a null column gives
    // an empty string. Columns count from 0, unlike the parameters of text and num.
    std::string col(int i) const {
        const auto* p = static_cast<const char*>(sqlite3_column_blob(st_, i));
        return p ? std::string(p, static_cast<size_t>(sqlite3_column_bytes(st_, i))) : std::string();
    }
    long long colNum(int i) const { return sqlite3_column_int64(st_, i); }

private:
    sqlite3_stmt* st_;
};

// A new database file is readable by its owner only (it holds password hashes
// and session hashes); SQLite gives its journal files the same rights.
void createPrivately(const std::string& file) {
    if (file.empty() || file == ":memory:" || file.rfind("file:", 0) == 0) return;
    // O_EXCL makes the call fail for a file that is already there, so its rights stay as they
    // were; SQLite then opens the empty file as a new database.
    const int fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd >= 0) ::close(fd);
}

// ---------------------------------------------------------------------------
// Texts

std::string sha256Hex(const std::string& s) {
    // 32 bytes become 64 hex digits. The player table stores tokens in this form, so its rows
    // cannot be used as session tokens.
    unsigned char h[crypto_hash_sha256_BYTES];
    crypto_hash_sha256(h, reinterpret_cast<const unsigned char*>(s.data()), s.size());
    char hex[crypto_hash_sha256_BYTES * 2 + 1];
    sodium_bin2hex(hex, sizeof hex, h, sizeof h);
    return hex;
}

std::string newToken() {
    // 16 random bytes written as 32 hex digits. libsodium has to be initialised first, which the
    // constructor of Impl does.
    unsigned char raw[16];
    randombytes_buf(raw, sizeof raw);
    char hex[sizeof raw * 2 + 1];
    sodium_bin2hex(hex, sizeof hex, raw, sizeof raw);
    return hex;
}

// A whole decimal number, or false.
bool toNumber(const std::string& s, long long& out) {
    // At most 12 characters, sign included, so v cannot overflow: the largest value is
    // 999999999999. "+7" gives 7, while "-", "" and "7a" are refused and leave out untouched.
    if (s.empty() || s.size() > 12) return false;
    size_t i = 0;
    bool neg = false;
    if (s[0] == '-' || s[0] == '+') {
        neg = s[0] == '-';
        i = 1;
    }
    if (i == s.size()) return false;
    long long v = 0;
    for (; i < s.size(); ++i) {
        if (s[i] < '0' || s[i] > '9') return false;
        v = v * 10 + (s[i] - '0');
    }
    out = neg ? -v : v;
    return true;
}

// Line ends inside one chat line or header would break the three-line groups.
std::string oneLine(std::string s) {
    for (char& c : s)
        if (c == '\r' || c == '\n') c = ' ';
    return s;
}

// A value that goes into the bar-separated lists: no bar and no line end.
std::string listItem(std::string s) {
    for (char& c : s)
        if (c == '|' || c == '\r' || c == '\n') c = ' ';
    return s;
}

// The length 4 is given so that the zero byte counts as one of the forbidden characters instead of
// ending the list.
bool plainName(const std::string& s) { return s.find_first_of(std::string("|\r\n\0", 4)) == std::string::npos; }

std::string twoDigits(int v) { return (v < 10 ? "0" : "") + std::to_string(v); }

// What a nick is compared by: letter case, accents and blanks set aside, so
// that "Ana", "ana " and "aná" are all the nick "ana" (Windows-1252 bytes).
std::string nickKey(const std::string& nick) {
    // Control characters, blanks and 0xA0 drop out, so a nick made of blanks alone has the empty
    // key. The bytes 4A 6F 73 E9 20 ("José ") give "jose", the same key as "JOSE"; a few letters
    // become two, as 0xC6 does with "ae". Keys made by other rules would not match those already
    // stored in nickkey, which schema() fills just where they are null.
    std::string k;
    for (unsigned char c : nick) {
        if (c <= 32 || c == 0xA0) continue;
        if (c >= 'A' && c <= 'Z') c = static_cast<unsigned char>(c - 'A' + 'a');
        if ((c >= 0xC0 && c <= 0xC5) || (c >= 0xE0 && c <= 0xE5)) k += 'a';
        else if (c == 0xC7 || c == 0xE7) k += 'c';
        else if ((c >= 0xC8 && c <= 0xCB) || (c >= 0xE8 && c <= 0xEB)) k += 'e';
        else if ((c >= 0xCC && c <= 0xCF) || (c >= 0xEC && c <= 0xEF)) k += 'i';
        else if (c == 0xD1 || c == 0xF1) k += 'n';
        else if ((c >= 0xD2 && c <= 0xD6) || c == 0xD8 || (c >= 0xF2 && c <= 0xF6) || c == 0xF8) k += 'o';
        else if ((c >= 0xD9 && c <= 0xDC) || (c >= 0xF9 && c <= 0xFC)) k += 'u';
        else if (c == 0xDD || c == 0xFD || c == 0xFF || c == 0x9F) k += 'y';
        else if (c == 0x8A || c == 0x9A) k += 's';
        else if (c == 0x8E || c == 0x9E) k += 'z';
        else if (c == 0xD0 || c == 0xF0) k += 'd';
        else if (c == 0xC6 || c == 0xE6) k += "ae";
        else if (c == 0x8C || c == 0x9C) k += "oe";
        else if (c == 0xDF) k += "ss";
        else if (c == 0xDE || c == 0xFE) k += "th";
        else k += static_cast<char>(c);
    }
    return k;
}

std::string contentTypeOf(const std::string& file) {
    std::string ext = fs::path(file).extension().string();
    for (char& c : ext) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    static const std::pair<const char*, const char*> types[] = {
        {".htm", "text/html"},         {".html", "text/html"},        {".txt", "text/plain"},
        {".css", "text/css"},          {".js", "text/javascript"},    {".json", "application/json"},
        {".png", "image/png"},         {".jpg", "image/jpeg"},        {".jpeg", "image/jpeg"},
        {".gif", "image/gif"},         {".bmp", "image/bmp"},         {".svg", "image/svg+xml"},
        {".ico", "image/x-icon"},      {".wav", "audio/wav"},         {".mp3", "audio/mpeg"},
        {".ogg", "audio/ogg"},         {".mid", "audio/midi"},        {".mp4", "video/mp4"},
        {".pdf", "application/pdf"},   {".zip", "application/zip"},
    };
    for (const auto& [e, t] : types)
        if (ext == e) return t;
    return "application/octet-stream";
}

std::string dataHome() {
    // A relative XDG_DATA_HOME is ignored, as its standard asks. Without HOME the folder lies
    // under the current directory.
    const char* xdg = std::getenv("XDG_DATA_HOME");
    if (xdg && *xdg == '/') return xdg;
    const char* home = std::getenv("HOME");
    return std::string(home && *home ? home : ".") + "/.local/share";
}

// Counts per client address in the current minute.
struct Quota {
    long long minute = -1;
    int notes = 0, joins = 0, lines = 0;
};

// Wrong passwords of one account or one address in the last minute.
struct Failures {
    std::deque<long long> at;
    // Times are appended in order, so the old ones are at the front. Five failures at seconds 100
    // to 104 count as 5 until 159; at 160 the first falls out and 4 remain.
    int recent(long long now) {
        while (!at.empty() && at.front() <= now - 60) at.pop_front();
        return static_cast<int>(at.size());
    }
};

}  // namespace

std::string defaultDataFolder() {
    const std::string dir = dataHome() + "/varnelo3-service";
    std::error_code ec;
    // The owner-only rights are set just when the folder is made here; one that exists keeps its
    // own. Errors are not reported: a folder that could not be made shows when the database is
    // opened in it.
    if (!fs::exists(dir, ec)) {
        fs::create_directories(dir, ec);
        ::chmod(dir.c_str(), 0700);
    }
    return dir;
}

// ---------------------------------------------------------------------------

struct Service::Impl : RequestHandler {
    using Fn = Reply (Impl::*)(const Request&);

    Options opt;
    // db comes before server, and server before the queues below: members are destroyed in reverse
    // order, so queued callbacks that hold connections go while the event loops still exist, and
    // the loops go before the database.
    Db db;
    HttpServer server;

    // The database thread: every request that reads or writes the database
    // runs there, a batch of them in one transaction.
    struct Job {
        // work runs on the database thread and gives the reply; done receives it after the commit.
        // Without network, done runs on the database thread itself and must be short, or it holds
        // up the next batch.
        std::function<Reply()> work;
        std::function<void(Reply)> done;
        bool network = false;  // done hands the reply to a connection
    };
    std::mutex jobsMu;
    std::condition_variable jobsCv;
    std::deque<Job> jobs;
    bool dbStopping = false;
    // Guarded by jobsMu like the queue. It tells onDb whether the thread sleeps; while it is busy
    // no wake-up is needed, because it looks at the queue again before it waits.
    bool dbWaiting = false;
    std::thread dbThread;

    // Password checks, a few at a time, off the network threads.
    std::mutex hashMu;
    std::condition_variable hashCv;
    std::deque<std::function<void()>> hashJobs;
    bool hashStopping = false;
    std::vector<std::thread> hashers;
    std::thread checkpointer;
    std::mutex checkpointMu;
    std::condition_variable checkpointCv;
    bool checkpointStopping = false;
    std::once_flag dummyOnce;
    std::string dummyHash;  // for a login when there is no account at all

    std::mutex failMu;
    std::unordered_map<std::string, Failures> failedLogins, failedAddresses;

    // Database thread only.
    std::unordered_map<std::string, Quota> quotas;
    struct Replay {
        // The raw token, kept in memory so that a repeated join can be given it again; the player
        // table has just its hash.
        std::string token;
        long long at;
    };
    std::unordered_map<std::string, Replay> joinReplays;

    static Limits limitsOf(const Options& o) {
        Limits l;
        l.idleSeconds = o.idleSeconds;
        l.headerSeconds = o.headerSeconds;
        return l;
    }

    // The comma expression creates the file with private rights before SQLite opens it, which
    // would otherwise create it with the usual ones.
    explicit Impl(const Options& o) : opt(o), db((createPrivately(o.database), o.database)), server(*this, o.threads, limitsOf(o)) {
        if (sodium_init() < 0) throw std::runtime_error("libsodium failed to start");
        db.exec("PRAGMA journal_mode=WAL; PRAGMA synchronous=NORMAL;");
        // The log is copied into the database file (and synced to disk) by a
        // thread of its own, beside the writer. The writer's own checkpoint, which
        // lets the log start again from its beginning, comes rarely and finds
        // little left to copy.
        if (onDisk()) sqlite3_wal_autocheckpoint(db.handle(), 10000);
        // These three run on the constructor's thread and have to be done before dbThread starts,
        // since from then on the connection belongs to that thread. livePlayers() needs the
        // nickkey column that schema() may add.
        schema();
        livePlayers();
        newFilesFolder();
        dbThread = std::thread([this] { dbLoop(); });
        for (int i = 0; i < kHashers; ++i) hashers.emplace_back([this] { hashLoop(); });
        if (onDisk()) checkpointer = std::thread([this] { checkpointLoop(); });
        schedulePrune();
    }

    ~Impl() override {
        // The order matters: the server stops taking requests first, the password threads end
        // before the database thread that feeds them, and keepPlayers() needs the database thread
        // gone because it uses that thread's connection from here. Jobs still queued are dropped
        // unanswered.
        server.stop();
        {
            std::lock_guard<std::mutex> lock(hashMu);
            hashStopping = true;
        }
        hashCv.notify_all();
        for (auto& t : hashers) t.join();
        {
            std::lock_guard<std::mutex> lock(checkpointMu);
            checkpointStopping = true;
        }
        checkpointCv.notify_all();
        if (checkpointer.joinable()) checkpointer.join();
        {
            std::lock_guard<std::mutex> lock(jobsMu);
            dbStopping = true;
        }
        jobsCv.notify_all();
        dbThread.join();
        try {
            keepPlayers();
        } catch (const std::exception&) {
            // The sessions are lost; the players join again.
        }
    }

    void schema() {
        // Each statement leaves an existing table alone, so this runs at every start. player.token
        // holds the SHA-256 of a session token; grp.joined is the time of the latest join, by
        // which pruneNow() drops a group; msg ids grow without reuse, which lets a client ask for
        // the lines after a number.
        db.exec(
            "CREATE TABLE IF NOT EXISTS player(adv TEXT, grp TEXT, nick TEXT, pos TEXT, tag TEXT, token TEXT,"
            " joinmsg INTEGER, seen INTEGER, gone INTEGER DEFAULT 0, PRIMARY KEY(adv, grp, nick));"
            "CREATE TABLE IF NOT EXISTS reg(adv TEXT, grp TEXT, idx INTEGER, val TEXT, PRIMARY KEY(adv, grp, idx));"
            "CREATE TABLE IF NOT EXISTS obj(adv TEXT, grp TEXT, idx INTEGER, txt TEXT, PRIMARY KEY(adv, grp, idx));"
            "CREATE TABLE IF NOT EXISTS msg(id INTEGER PRIMARY KEY AUTOINCREMENT, adv TEXT, grp TEXT, nick TEXT,"
            " txt TEXT, at INTEGER);"
            "CREATE INDEX IF NOT EXISTS msg_grp ON msg(adv, grp, id);"
            "CREATE TABLE IF NOT EXISTS note(id INTEGER PRIMARY KEY AUTOINCREMENT, adv TEXT, cat TEXT, author TEXT,"
            " txt TEXT, at INTEGER);"
            "CREATE INDEX IF NOT EXISTS note_cat ON note(adv, cat, id);"
            "CREATE TABLE IF NOT EXISTS account(login TEXT PRIMARY KEY, hash TEXT);"
            "CREATE TABLE IF NOT EXISTS upload(login TEXT, adv TEXT, kind TEXT, name TEXT, data BLOB, at INTEGER,"
            " PRIMARY KEY(login, adv, kind, name));"
            "CREATE TABLE IF NOT EXISTS question(id INTEGER PRIMARY KEY AUTOINCREMENT, name TEXT, subject TEXT,"
            " email TEXT, body TEXT, at INTEGER);"
            "CREATE TABLE IF NOT EXISTS grp(adv TEXT, grp TEXT, joined INTEGER, PRIMARY KEY(adv, grp));");
        // Added to a database of an earlier version: nothing stored there changes.
        auto hasColumn = [this](const char* table, const char* column) {
            Stmt s(db, "SELECT name FROM pragma_table_info(?1)");
            s.text(1, table);
            while (s.step())
                if (s.col(0) == column) return true;
            return false;
        };
        // The columns have to exist before the indexes below name them. ALTER TABLE has no IF NOT
        // EXISTS for a column, hence the look at the column list; existing rows get null in the
        // new column.
        if (!hasColumn("player", "nickkey")) db.exec("ALTER TABLE player ADD COLUMN nickkey TEXT");
        if (!hasColumn("msg", "rid")) db.exec("ALTER TABLE msg ADD COLUMN rid TEXT");
        // The unique index backs putMessage's check for repeated lines; it skips rows without a
        // request id, so these never clash.
        db.exec(
            "CREATE INDEX IF NOT EXISTS player_key ON player(adv, grp, nickkey);"
            "CREATE UNIQUE INDEX IF NOT EXISTS msg_rid ON msg(adv, grp, nick, rid) WHERE rid IS NOT NULL;"
            "CREATE INDEX IF NOT EXISTS msg_at ON msg(at);");
        db.exec("BEGIN");
        {
            // The rows are read out first and updated afterwards, so the query does not walk over
            // a table that is changing under it.
            std::vector<std::pair<long long, std::string>> rows;
            {
                Stmt s(db, "SELECT rowid, nick FROM player WHERE nickkey IS NULL");
                while (s.step()) rows.emplace_back(s.colNum(0), nickKey(s.col(1)));
            }
            for (const auto& [id, key] : rows) {
                Stmt s(db, "UPDATE player SET nickkey=?1 WHERE rowid=?2");
                s.text(1, key).num(2, id).step();
            }
            // Groups kept before the clean-up existed count from now.
            Stmt g(db,
                   "INSERT OR IGNORE INTO grp(adv, grp, joined) SELECT adv, grp, ?1 FROM"
                   " (SELECT adv, grp FROM reg UNION SELECT adv, grp FROM obj UNION SELECT adv, grp FROM player)");
            // OR IGNORE keeps the join time of a group that has a row already, so a restart does
            // not renew it.
            g.num(1, now()).step();
        }
        db.exec("COMMIT");
    }

    // Players and their sessions change ten times a second each: they live in
    // memory rather than in the file's log, which they would fill at tens of
    // megabytes a second. The file keeps them across a clean stop.
    static constexpr const char* kPlayerColumns = "adv, grp, nick, pos, tag, token, joinmsg, seen, gone, nickkey";
    void livePlayers() {
        // Made after schema(), which works on the table in the file. From here on the bare name
        // player means this temporary table, because SQLite looks there first; the stored one is
        // reached as main.player.
        db.exec(
            "PRAGMA temp_store=MEMORY;"
            "CREATE TEMP TABLE player(adv TEXT, grp TEXT, nick TEXT, pos TEXT, tag TEXT, token TEXT, joinmsg INTEGER,"
            " seen INTEGER, gone INTEGER DEFAULT 0, nickkey TEXT, PRIMARY KEY(adv, grp, nick));"
            "CREATE INDEX temp.player_key ON player(adv, grp, nickkey);");
        db.exec(("INSERT INTO temp.player(" + std::string(kPlayerColumns) + ") SELECT " + kPlayerColumns +
                 " FROM main.player")
                    .c_str());
    }
    void keepPlayers() {
        db.exec(("BEGIN; DELETE FROM main.player; INSERT INTO main.player(" + std::string(kPlayerColumns) +
                 ") SELECT " + kPlayerColumns + " FROM temp.player; COMMIT;")
                    .c_str());
    }

    // A files folder that does not exist yet, or is empty, gets the default
    // pages of the navigator.
    void newFilesFolder() {
        if (opt.filesDir.empty()) return;
        std::error_code ec;
        if (fs::exists(opt.filesDir, ec) && !fs::is_empty(opt.filesDir, ec)) return;
        writeDefaultPages(opt.filesDir);
    }

    bool onDisk() const {
        return !opt.database.empty() && opt.database != ":memory:" && opt.database.rfind("file:", 0) != 0;
    }

    // Once a second, what the log holds goes into the database file, beside the
    // writer; a passive checkpoint never makes it wait.
    void checkpointLoop() {
        // A connection of its own, because db belongs to the database thread. If it cannot be
        // opened this thread just ends, and the writer's automatic checkpoint at 10000 pages does
        // the copying.
        sqlite3* cp = nullptr;
        if (sqlite3_open_v2(opt.database.c_str(), &cp, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK) {
            sqlite3_close(cp);
            return;
        }
        for (;;) {
            {
                std::unique_lock<std::mutex> lock(checkpointMu);
                // wait_for gives true when stopping and false after a second, so the loop copies
                // once a second and leaves promptly on a stop; one last copy follows.
                if (checkpointCv.wait_for(lock, std::chrono::seconds(1), [this] { return checkpointStopping; })) break;
            }
            // As a statement: it opens the log first (a bare call on a fresh connection does nothing).
            sqlite3_exec(cp, "PRAGMA wal_checkpoint(PASSIVE)", nullptr, nullptr, nullptr);
        }
        sqlite3_exec(cp, "PRAGMA wal_checkpoint(PASSIVE)", nullptr, nullptr, nullptr);
        sqlite3_close(cp);
    }

    long long now() const { return opt.clock ? opt.clock() : static_cast<long long>(std::time(nullptr)); }
    // A session is alive while seen is at or after this time. With sessionSeconds at 60 and now()
    // at 1000, a player last seen at 940 still counts and one seen at 939 does not.
    long long activeSince() const { return now() - opt.sessionSeconds; }

    // --- the database thread -------------------------------------------------

    void dbLoop() {
        std::vector<Job> batch;
        for (;;) {
            {
                std::unique_lock<std::mutex> lock(jobsMu);
                dbWaiting = true;
                jobsCv.wait(lock, [this] { return dbStopping || !jobs.empty(); });
                dbWaiting = false;
                if (dbStopping) return;
                // Takes whatever has piled up, so the batch grows with the load and many requests
                // share one commit.
                while (!jobs.empty() && batch.size() < kBatch) {
                    batch.push_back(std::move(jobs.front()));
                    jobs.pop_front();
                }
            }
            std::vector<Reply> replies(batch.size());
            bool committed = true;
            try {
                Stmt(db, "BEGIN").step();
                for (size_t i = 0; i < batch.size(); ++i) {
                    // A savepoint for each job lets one that throws be undone without touching the
                    // others in the transaction. Maps such as quotas and joinReplays are not
                    // undone with it.
                    Stmt(db, "SAVEPOINT one").step();
                    try {
                        replies[i] = batch[i].work();
                        Stmt(db, "RELEASE one").step();
                    } catch (const std::exception&) {
                        Stmt(db, "ROLLBACK TO one").step();
                        Stmt(db, "RELEASE one").step();
                        replies[i] = internalError();
                    }
                }
                Stmt(db, "COMMIT").step();
            } catch (const std::exception&) {
                committed = false;
                sqlite3_exec(db.handle(), "ROLLBACK", nullptr, nullptr, nullptr);
            }
            // Answered only once stored: an acknowledged line is never lost. The
            // replies to connections go to the network threads in one hand-over.
            auto toNetwork = std::make_shared<std::vector<std::pair<std::function<void(Reply)>, Reply>>>();
            for (size_t i = 0; i < batch.size(); ++i) {
                // If the commit failed nothing of the batch is stored, so each job of it is told
                // of a failure, also those that had run well.
                Reply r = committed ? std::move(replies[i]) : internalError();
                if (batch[i].network) toNetwork->emplace_back(std::move(batch[i].done), std::move(r));
                else if (batch[i].done) batch[i].done(std::move(r));
            }
            if (!toNetwork->empty())
                server.post([toNetwork] {
                    for (auto& [done, reply] : *toNetwork) done(std::move(reply));
                });
            batch.clear();
        }
    }

    static Reply internalError() {
        Reply r;
        r.status = 500;
        r.body = "ERRO: falha interna";
        r.contentType = "text/plain";
        return r;
    }

    // May be called from any thread. The flag is read under the lock but the wake-up is sent after
    // it, so the woken thread does not run into a held mutex.
    void onDb(std::function<Reply()> work, std::function<void(Reply)> done, bool network = false) {
        bool wake;
        {
            std::lock_guard<std::mutex> lock(jobsMu);
            jobs.push_back(Job{std::move(work), std::move(done), network});
            wake = dbWaiting;
        }
        if (wake) jobsCv.notify_one();
    }

    // Waits for the database thread (set-up calls from the caller's thread).
    Reply onDbAndWait(std::function<Reply()> work) {
        // The promise is shared because std::function needs a copyable callable. Calling this on
        // the database thread would wait for itself for ever, and so would a call after that
        // thread has ended.
        auto promise = std::make_shared<std::promise<Reply>>();
        auto result = promise->get_future();
        onDb(std::move(work), [promise](Reply r) { promise->set_value(std::move(r)); });
        return result.get();
    }

    void hashLoop() {
        for (;;) {
            std::function<void()> job;
            {
                std::unique_lock<std::mutex> lock(hashMu);
                hashCv.wait(lock, [this] { return hashStopping || !hashJobs.empty(); });
                if (hashStopping) return;
                job = std::move(hashJobs.front());
                hashJobs.pop_front();
            }
            job();
        }
    }

    // --- sessions ------------------------------------------------------------

    // The session of nick in the group, when tok is its token; renews it.
    bool nickSession(const std::string& adv, const std::string& grp, const std::string& nick, const std::string& tok) {
        if (tok.empty() || nick.empty()) return false;
        // Check and renewal are one statement: when nick, token hash, age and gone all match, the
        // single row is updated and the change count is 1. The primary key allows no more than
        // one.
        Stmt s(db, "UPDATE player SET seen=?1 WHERE adv=?2 AND grp=?3 AND nick=?4 AND token=?5 AND seen>=?6 AND gone=0");
        s.num(1, now()).text(2, adv).text(3, grp).text(4, nick).text(5, sha256Hex(tok)).num(6, activeSince()).step();
        return sqlite3_changes(db.handle()) == 1;
    }
    // Any member's session in the group; renews it. A player who has just left
    // may still send the objects it put down on leaving (justLeft).
    bool groupSession(const std::string& adv, const std::string& grp, const std::string& tok, bool justLeft = false) {
        if (tok.empty() || grp.empty()) return false;
        Stmt s(db,
               "UPDATE player SET seen=?1 WHERE adv=?2 AND grp=?3 AND token=?4 AND seen>=?5"
               " AND (gone=0 OR (?6 AND gone>=?7))");
        // ?6 is 1 or 0 for justLeft. With it, a player who left at 1000 is accepted up to 1060, as
        // gone has to be at least now() - 60.
        s.num(1, now()).text(2, adv).text(3, grp).text(4, sha256Hex(tok)).num(5, activeSince()).num(6, justLeft)
            .num(7, now() - kLeavingSeconds)
            .step();
        return sqlite3_changes(db.handle()) >= 1;
    }

    // False when the address has used up this minute's count of that kind.
    bool withinQuota(const std::string& peer, int Quota::*count, int limit) {
        // Counts by the clock's minute, not over the last 60 seconds: 20 notes at second 119 and
        // 20 more at second 120 both pass, as 119 / 60 is 1 and 120 / 60 is 2. A refused request
        // is not counted.
        Quota& q = quotas[peer];
        const long long minute = now() / 60;
        if (q.minute != minute) q = Quota{minute, 0, 0, 0};
        if (q.*count >= limit) return false;
        ++(q.*count);
        return true;
    }

    static std::string requestId(const Request& req) {
        // An overlong id is treated as none, so the request is still served but a repeat of it is
        // not recognised.
        const std::string rid = req.param("Rid");
        return rid.size() <= kMaxRequestId ? rid : std::string();
    }

    // "nick|position|tag"
    static void splitJog(const std::string& jog, std::string& nick, std::string& pos, std::string& tag) {
        // "Ana|10|x" gives Ana, 10 and x; "Ana" alone sets just nick and leaves pos and tag as
        // they were. The tag takes the rest with any further bars, which listItem later turns into
        // blanks.
        const size_t a = jog.find('|');
        nick = jog.substr(0, a);
        if (a == std::string::npos) return;
        const size_t b = jog.find('|', a + 1);
        pos = jog.substr(a + 1, b == std::string::npos ? std::string::npos : b - a - 1);
        if (b != std::string::npos) tag = jog.substr(b + 1);
    }

    static bool tooLong(std::initializer_list<const std::string*> values, size_t limit = kMaxValue) {
        for (const std::string* v : values)
            if (v->size() > limit) return true;
        return false;
    }

    static Reply text(std::string body) {
        // Refusals made with this carry status 200 as well; it is the leading "ERRO:" that sets
        // them apart from an answer.
        Reply r;
        r.body = std::move(body);
        return r;
    }

    // --- multiplayer -----------------------------------------------------------

    Reply getGroups(const Request& req) {
        const std::string adv = req.param("Pfx");
        if (tooLong({&adv})) return text("ERRO: parametro longo demais");
        Stmt s(db, "SELECT DISTINCT grp FROM player WHERE adv=?1 AND seen>=?2 AND gone=0 ORDER BY grp");
        s.text(1, adv).num(2, activeSince());
        std::string out = "*";
        while (s.step()) out += s.col(0) + "|";
        return text(out);
    }

    Reply getPlayers(const Request& req) {
        const std::string adv = req.param("Pfx"), grp = req.param("Grp");
        if (tooLong({&adv, &grp})) return text("ERRO: parametro longo demais");
        Stmt s(db, "SELECT nick, pos, tag FROM player WHERE adv=?1 AND grp=?2 AND seen>=?3 AND gone=0 ORDER BY nick");
        s.text(1, adv).text(2, grp).num(3, activeSince());
        // Three items for each player, each closed by a bar: Ana at 10 with tag x and Bia at 20
        // without one give "*Ana|10|x|Bia|20||".
        std::string out = "*";
        while (s.step()) out += s.col(0) + "|" + s.col(1) + "|" + s.col(2) + "|";
        return text(out);
    }

    Reply putPosition(const Request& req) {
        const std::string adv = req.param("Pfx"), grp = req.param("Grp"), tok = req.param("Tok");
        std::string nick, pos, tag;
        splitJog(req.param("Jog"), nick, pos, tag);
        if (tooLong({&adv, &grp, &nick, &pos, &tag})) return text("ERRO: parametro longo demais");
        if (tok.empty() || nick.empty()) return text("ERRO: sessao invalida");
        // The session check, its renewal and the move in one statement.
        Stmt s(db,
               "UPDATE player SET seen=?1, pos=?2, tag=?3 WHERE adv=?4 AND grp=?5 AND nick=?6 AND token=?7"
               " AND seen>=?8 AND gone=0");
        // Bars and line ends become blanks, or a position could add items to the player list that
        // the others receive.
        s.num(1, now()).text(2, listItem(pos)).text(3, listItem(tag)).text(4, adv).text(5, grp).text(6, nick)
            .text(7, sha256Hex(tok)).num(8, activeSince()).step();
        if (sqlite3_changes(db.handle()) != 1) return text("ERRO: sessao invalida");
        return text("*");
    }

    Reply dateTime(const Request& req) {
        // A player's clock request renews its session, when it names one.
        const std::string tok = req.param("Tok");
        if (!tok.empty() && !tooLong({&tok})) groupSession(req.param("Pfx"), req.param("Grp"), tok);
        const std::string mode = req.param("Mdo");
        const std::time_t t = static_cast<std::time_t>(now());
        std::tm tm{};
        // The service's local time zone applies. tm_mon counts from 0 and tm_year from 1900, hence
        // the two additions below.
        localtime_r(&t, &tm);
        const std::string date =
            twoDigits(tm.tm_mday) + "/" + twoDigits(tm.tm_mon + 1) + "/" + std::to_string(tm.tm_year + 1900);
        const std::string time = twoDigits(tm.tm_hour) + ":" + twoDigits(tm.tm_min) + ":" + twoDigits(tm.tm_sec);
        if (mode == "data") return text("*" + date);
        if (mode == "hora") return text("*" + time);
        if (mode == "unix") return text("*" + std::to_string(static_cast<long long>(t)));
        return text("*" + date + " " + time);
    }

    Reply joinOrLeave(const Request& req) {
        const std::string adv = req.param("Pfx"), grp = req.param("Grp"), opc = req.param("Opc"),
                          tok = req.param("Tok"), rid = requestId(req);
        std::string nick, pos, tag;
        splitJog(req.param("Jog"), nick, pos, tag);
        if (tooLong({&adv, &grp, &nick, &pos, &tag, &tok})) return text("ERRO: parametro longo demais");
        if (grp.empty() || nick.empty()) return text("ERRO: grupo ou apelido vazio");
        // Names are items of the lists and headers of the chat.
        if (!plainName(grp) || !plainName(nick)) return text("ERRO: nome invalido");
        if (opc == "out") {
            if (!nickSession(adv, grp, nick, tok)) return text("ERRO: sessao invalida");
            // The row stays with its leaving time, so groupSession can still accept the objects
            // put down on leaving; nickSession refuses it from now on.
            Stmt s(db, "UPDATE player SET gone=?4 WHERE adv=?1 AND grp=?2 AND nick=?3");
            s.text(1, adv).text(2, grp).text(3, nick).num(4, now()).step();
            return text("*");
        }
        if (opc != "in") return text("ERRO: opcao invalida");
        const std::string key = nickKey(nick);
        // The same join sent again (its reply was lost) gets the session it made.
        const std::string replayKey =
            rid.empty() ? std::string() : adv + '\0' + grp + '\0' + nick + '\0' + rid + '\0' + req.peer;
        if (!replayKey.empty()) {
            // The stored token is checked again, because the map is not rolled back with the
            // database and the player may have left since. If the check fails, the request goes on
            // as a new join. The key holds the peer too, so the token is not repeated to another
            // address.
            auto it = joinReplays.find(replayKey);
            if (it != joinReplays.end() && it->second.at >= now() - kJoinReplaySeconds &&
                nickSession(adv, grp, nick, it->second.token))
                return joined(it->second.token);
        }
        {
            // A nick is taken by its session; so is every nick that differs from it
            // only by case, accents or blanks. That session may join again.
            Stmt s(db,
                   "SELECT nick, token FROM player WHERE adv=?1 AND grp=?2 AND nickkey=?3 AND seen>=?4 AND gone=0");
            s.text(1, adv).text(2, grp).text(3, key).num(4, activeSince());
            // A live row with this key blocks the join unless nick is spelled the same and tok is
            // its token. With "Ana" present, "ana" is refused even from the same client, while
            // "Ana" with the right token goes on and gets a new one.
            while (s.step())
                if (tok.empty() || s.col(0) != nick || s.col(1) != sha256Hex(tok))
                    return text("ERRO: apelido em uso neste grupo");
        }
        // Counted after the replay and the nick check, so a repeated or refused join uses none of
        // the quota.
        if (!withinQuota(req.peer, &Quota::joins, kJoinsPerMinute)) return text("ERRO: entradas demais por minuto");
        long long lastMsg = 0;
        {
            // Lines up to this number were written before the join, and chatMessages leaves them
            // out.
            Stmt s(db, "SELECT COALESCE(MAX(id), 0) FROM msg");
            if (s.step()) lastMsg = s.colNum(0);
        }
        const std::string token = newToken();
        {
            // Replaces the player's former row, whether it expired, left or is being joined again,
            // so an old token stops working here.
            Stmt s(db,
                   "INSERT OR REPLACE INTO player(adv, grp, nick, pos, tag, token, joinmsg, seen, gone, nickkey)"
                   " VALUES(?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, 0, ?9)");
            s.text(1, adv).text(2, grp).text(3, nick).text(4, listItem(pos)).text(5, listItem(tag))
                .text(6, sha256Hex(token)).num(7, lastMsg).num(8, now()).text(9, key).step();
        }
        {
            Stmt s(db, "INSERT OR REPLACE INTO grp(adv, grp, joined) VALUES(?1, ?2, ?3)");
            s.text(1, adv).text(2, grp).num(3, now()).step();
        }
        if (!replayKey.empty()) joinReplays[replayKey] = Replay{token, now()};
        return joined(token);
    }

    static Reply joined(const std::string& token) {
        Reply r = text("*");
        r.headers.emplace_back("X-Varnelo-Token", token);
        return r;
    }

    // Reg and Qtd checked; false with the refusal in err.
    static bool regBlock(const Request& req, long long& r, long long& q, std::string& err) {
        // On success r lies in 0 to 1000000 and q is at most 10000. A block may end on the last
        // register but not pass it, so r 999999 with q 2 fits and q 3 does not. A negative q
        // passes, and callers have to take it as an empty block.
        if (!toNumber(req.param("Reg"), r) || !toNumber(req.param("Qtd"), q) || r < 0 || r > kMaxRegister ||
            q > kMaxRegisterBlock || (q > 0 && r + q - 1 > kMaxRegister)) {
            err = "ERRO: registradores fora de faixa";
            return false;
        }
        return true;
    }

    Reply getRegs(const Request& req) {
        const std::string adv = req.param("Pfx"), grp = req.param("Grp"), tok = req.param("Tok");
        if (tooLong({&adv, &grp})) return text("ERRO: parametro longo demais");
        long long r = 0, q = 0;
        std::string err;
        if (!regBlock(req, r, q, err)) return text(err);
        if (!groupSession(adv, grp, tok)) return text("ERRO: sessao invalida");
        // Registers without a row stay empty strings, so the reply has q places whatever is
        // stored. The range in the query keeps idx - r inside vals: for r 10 and q 3 the rows 10
        // to 12 land in 0 to 2.
        std::vector<std::string> vals(static_cast<size_t>(q > 0 ? q : 0));
        Stmt s(db, "SELECT idx, val FROM reg WHERE adv=?1 AND grp=?2 AND idx>=?3 AND idx<?4");
        s.text(1, adv).text(2, grp).num(3, r).num(4, r + (q > 0 ? q : 0));
        while (s.step()) vals[static_cast<size_t>(s.colNum(0) - r)] = s.col(1);
        std::string out = "*";
        for (size_t i = 0; i < vals.size(); ++i) out += (i ? "|" : "") + vals[i];
        return text(out);
    }

    Reply putRegs(const Request& req) {
        const std::string adv = req.param("Pfx"), grp = req.param("Grp"), tok = req.param("Tok");
        const std::string txt = req.field("Txt");
        if (tooLong({&adv, &grp}) || txt.size() > kMaxText) return text("ERRO: parametro longo demais");
        long long r = 0, q = 0;
        std::string err;
        if (!regBlock(req, r, q, err)) return text(err);
        if (!groupSession(adv, grp, tok)) return text("ERRO: sessao invalida");
        // All or none: the batch's savepoint undoes a block cut short.
        size_t from = 0;
        // Exactly q registers are written: missing values become empty and surplus ones are
        // ignored. For "a||c" with q 4 the values are a, empty, c, empty; after c, from is 5, past
        // the size of 4, which marks the text as used up.
        for (long long i = 0; i < q; ++i) {
            const size_t bar = txt.find('|', from);
            const std::string v = from > txt.size() ? std::string()
                                                    : txt.substr(from, bar == std::string::npos ? std::string::npos : bar - from);
            from = bar == std::string::npos ? txt.size() + 1 : bar + 1;
            Stmt s(db, "INSERT OR REPLACE INTO reg(adv, grp, idx, val) VALUES(?1, ?2, ?3, ?4)");
            s.text(1, adv).text(2, grp).num(3, r + i).text(4, v).step();
        }
        return text("*");
    }

    Reply getObj(const Request& req) {
        const std::string adv = req.param("Pfx"), grp = req.param("Grp"), tok = req.param("Tok");
        long long i = 0;
        if (tooLong({&adv, &grp})) return text("ERRO: parametro longo demais");
        if (!toNumber(req.param("Obj"), i) || i < 0) return text("ERRO: objeto invalido");
        if (!groupSession(adv, grp, tok)) return text("ERRO: sessao invalida");
        Stmt s(db, "SELECT txt FROM obj WHERE adv=?1 AND grp=?2 AND idx=?3");
        s.text(1, adv).text(2, grp).num(3, i);
        // The record's eight fields, each closed by a bar; nothing when none was shared.
        return text(s.step() ? "*" + s.col(0) + "|" : "*");
    }

    Reply putObj(const Request& req) {
        const std::string adv = req.param("Pfx"), grp = req.param("Grp"), tok = req.param("Tok");
        const std::string txt = oneLine(req.field("Txt"));
        long long i = 0;
        if (tooLong({&adv, &grp}) || txt.size() > kMaxText) return text("ERRO: parametro longo demais");
        if (!toNumber(req.param("Obj"), i) || i < 0) return text("ERRO: objeto invalido");
        // The last argument makes this the one script that also accepts a player who left within
        // the last 60 seconds.
        if (!groupSession(adv, grp, tok, true)) return text("ERRO: sessao invalida");
        Stmt s(db, "INSERT OR REPLACE INTO obj(adv, grp, idx, txt) VALUES(?1, ?2, ?3, ?4)");
        s.text(1, adv).text(2, grp).num(3, i).text(4, txt).step();
        return text("*");
    }

    // --- chat ------------------------------------------------------------------

    Reply putMessage(const Request& req) {
        const std::string adv = req.param("Pfx"), grp = req.param("Grupo"), nick = req.param("Nick"),
                          tok = req.param("Tok"), rid = requestId(req);
        const std::string txt = oneLine(req.field("Texto"));
        if (tooLong({&adv, &grp, &nick}) || txt.size() > kMaxText) return text("ERRO: texto longo demais");
        if (!nickSession(adv, grp, nick, tok)) return text("ERRO: sessao invalida");
        if (!rid.empty()) {
            // The same line sent again (its reply was lost) is stored once.
            Stmt s(db, "SELECT 1 FROM msg WHERE adv=?1 AND grp=?2 AND nick=?3 AND rid=?4");
            s.text(1, adv).text(2, grp).text(3, nick).text(4, rid);
            // Answered as a success before the quota is touched, so a repeat costs nothing.
            if (s.step()) return text("*");
        }
        if (!withinQuota(req.peer, &Quota::lines, kLinesPerMinute)) return text("ERRO: mensagens demais por minuto");
        // NULLIF stores null when there is no id, which keeps such lines out of the unique index;
        // empty strings would clash with one another.
        Stmt s(db, "INSERT INTO msg(adv, grp, nick, txt, at, rid) VALUES(?1, ?2, ?3, ?4, ?5, NULLIF(?6, ''))");
        s.text(1, adv).text(2, grp).text(3, nick).text(4, txt).num(5, now()).text(6, rid).step();
        return text("*");
    }

    Reply chatPlayers(const Request& req) {
        const std::string adv = req.param("Pfx"), grp = req.param("Grupo"), nick = req.param("Nick"),
                          tok = req.param("Tok");
        if (tooLong({&adv, &grp, &nick})) return text("ERRO: parametro longo demais");
        if (!nickSession(adv, grp, nick, tok)) return text("ERRO: sessao invalida");
        Stmt s(db, "SELECT nick FROM player WHERE adv=?1 AND grp=?2 AND seen>=?3 AND gone=0 ORDER BY nick");
        s.text(1, adv).text(2, grp).num(3, activeSince());
        std::string out = "*";
        while (s.step()) out += "\r\n" + s.col(0);
        return text(out);
    }

    Reply chatMessages(const Request& req) {
        const std::string adv = req.param("Pfx"), grp = req.param("Grupo"), nick = req.param("Nick"),
                          tok = req.param("Tok");
        long long after = 0;
        if (tooLong({&adv, &grp, &nick})) return text("ERRO: parametro longo demais");
        // A missing or broken number means the start, which is then raised to the player's join:
        // with joinmsg 40 and NuMsg 0 the first line sent has a number above 40.
        if (!toNumber(req.param("NuMsg"), after)) after = 0;
        if (!nickSession(adv, grp, nick, tok)) return text("ERRO: sessao invalida");
        long long joinedAt = 0;
        {
            Stmt s(db, "SELECT joinmsg FROM player WHERE adv=?1 AND grp=?2 AND nick=?3");
            s.text(1, adv).text(2, grp).text(3, nick);
            if (s.step()) joinedAt = s.colNum(0);
        }
        // The oldest lines first: more than one poll carries come over the next
        // polls, each starting after the last number the player received.
        Stmt s(db, "SELECT id, nick, txt FROM msg WHERE adv=?1 AND grp=?2 AND id>?3 ORDER BY id LIMIT ?4");
        s.text(1, adv).text(2, grp).num(3, std::max(after, joinedAt)).num(4, kMaxMessagesPerPoll);
        // With nothing new the reply stays empty. Each message opens with its own "*|number", and
        // the numbers run over all groups, so a player may see gaps.
        std::string out;
        while (s.step()) out += "*|" + std::to_string(s.colNum(0)) + "\r\n" + s.col(1) + "\r\n" + s.col(2) + "\r\n";
        return text(out);
    }

    // --- online notes --------------------------------------------------------------

    Reply saveNote(const Request& req) {
        const std::string adv = req.param("Pfx"), cat = req.param("Cat"), author = req.param("Autor");
        const std::string txt = req.field("Nota");
        if (tooLong({&adv, &cat, &author}) || txt.size() > kMaxText) return text("ERRO: nota longa demais");
        if (!withinQuota(req.peer, &Quota::notes, kNotesPerMinute)) return text("ERRO: notas demais por minuto");
        Stmt s(db, "INSERT INTO note(adv, cat, author, txt, at) VALUES(?1, ?2, ?3, ?4, ?5)");
        s.text(1, adv).text(2, cat).text(3, author).text(4, txt).num(5, now()).step();
        return text("*");
    }

    Reply countNotes(const Request& req) {
        const std::string adv = req.param("Pfx"), cat = req.param("Cat");
        Stmt s(db, "SELECT COUNT(*) FROM note WHERE adv=?1 AND cat=?2");
        s.text(1, adv).text(2, cat);
        return text(std::to_string(s.step() ? s.colNum(0) : 0));
    }

    Reply loadNote(const Request& req) {
        const std::string adv = req.param("Pfx"), cat = req.param("Cat");
        long long n = 0;
        // Notes are numbered from 1 in the order they were stored, so Num 3 skips two rows. A
        // number below 1 or past the last note gives an empty reply.
        if (!toNumber(req.param("Num"), n) || n < 1) return text("");
        Stmt s(db, "SELECT txt FROM note WHERE adv=?1 AND cat=?2 ORDER BY id LIMIT 1 OFFSET ?3");
        s.text(1, adv).text(2, cat).num(3, n - 1);
        return text(s.step() ? s.col(0) : std::string());
    }

    // --- uploads -------------------------------------------------------------------

    struct UploadKind {
        const char* kind;       // "scp", "obj", "def", "img"
        const char* nameParam;  // the script, object or file name; none for the settings
        const char* dataField;
    };
    static const UploadKind* uploadKind(const std::string& path) {
        static const std::pair<const char*, UploadKind> kinds[] = {
            {"/varnelo/qmorv/vrnPtScp.php", {"scp", "Scp", "texto"}},
            {"/varnelo/qmorv/vrnPtObj.php", {"obj", "Obj", "texto"}},
            {"/varnelo/qmorv/vrnPtDef.php", {"def", nullptr, "texto"}},
            {"/varnelo/qmorv/vrnPtImg.php", {"img", "Arq", "Img"}},
        };
        for (const auto& [p, k] : kinds)
            if (path == p) return &k;
        return nullptr;
    }

    // What can be refused from the address alone, before any of the body is read.
    std::optional<std::string> uploadRefusal(const Request& req, const UploadKind& k) {
        // Runs on the connection's network thread without the database, so it looks at the method,
        // address, header and failure counts alone. An account that does not exist is found out
        // later, in checkPassword.
        if (req.method != "POST") return "ERRO: metodo invalido";
        // The password never travels in the address, where servers and proxies keep it.
        for (const auto& [name, value] : req.params)
            if (name == "Senha") return std::string("ERRO: senha no endereco");
        if (multipartBoundary(req.contentType).empty()) return std::string("ERRO: envio sem formulario multipart");
        const std::string login = req.param("Login"), adv = req.param("Pfx");
        const std::string name = k.nameParam ? req.param(k.nameParam) : std::string();
        if (tooLong({&login, &adv, &name})) return std::string("ERRO: parametro longo demais");
        // The length 3 takes the zero byte into the forbidden set. An empty name passes: the
        // settings have none.
        if (name.find_first_of(std::string("/\\\0", 3)) != std::string::npos || name == "." || name == "..")
            return std::string("ERRO: nome de arquivo invalido");
        if (adv.empty()) return std::string("ERRO: aventura sem nome");
        if (tooManyFailures(login, req.peer)) return std::string("ERRO: tentativas demais, aguarde um minuto");
        return std::nullopt;
    }

    bool tooManyFailures(const std::string& login, const std::string& peer) {
        std::lock_guard<std::mutex> lock(failMu);
        const long long t = now();
        // Either count is enough: five for the login from anywhere, or ten from one address over
        // all logins.
        auto a = failedLogins.find(login);
        if (a != failedLogins.end() && a->second.recent(t) >= kWrongPerAccount) return true;
        auto b = failedAddresses.find(peer);
        return b != failedAddresses.end() && b->second.recent(t) >= kWrongPerAddress;
    }

    void failed(const std::string& login, const std::string& peer) {
        std::lock_guard<std::mutex> lock(failMu);
        failedLogins[login].at.push_back(now());
        failedAddresses[peer].at.push_back(now());
    }

    void checkPassword(const Request& head, const std::string& password,
                       std::function<void(std::optional<Reply>)> done) override {
        // Goes through three threads: the database thread fetches the hash, a password thread does
        // the slow comparison, and done hands the outcome back to the connection, which posts it
        // to its own loop.
        const std::string login = head.param("Login"), peer = head.peer;
        auto refuse = [](const char* why) { return std::optional<Reply>(text(why)); };
        // Asked again here, because other attempts may have failed between the header and the
        // arrival of the password.
        if (tooManyFailures(login, peer)) return done(refuse("ERRO: tentativas demais, aguarde um minuto"));
        // The account's hash; a login without one is checked against another
        // account's hash, so that it takes as long as a real one.
        onDb(
            [this, login] {
                // login=?1 is 1 for the matching row and 0 for others, so sorting by it puts the
                // match first and another account behind it. The reply is a mere carrier: body
                // holds the hash, and status 404 says that it belongs to another login or that
                // there is none.
                Stmt s(db, "SELECT hash, login=?1 FROM account ORDER BY login=?1 DESC LIMIT 1");
                s.text(1, login);
                Reply r;
                if (s.step()) {
                    r.body = s.col(0);
                    r.status = s.colNum(1) ? 200 : 404;
                } else {
                    r.status = 404;
                }
                return r;
            },
            [this, login, peer, password, done = std::move(done), refuse](Reply account) mutable {
                // This part runs on the database thread and just queues, so other requests are not
                // held up by a hash. A full queue is answered at once instead of growing.
                std::lock_guard<std::mutex> lock(hashMu);
                if (hashJobs.size() >= kHashQueue) return done(refuse("ERRO: servico ocupado, tente novamente"));
                hashJobs.push_back([this, login, peer, password, account = std::move(account), done, refuse] {
                    std::string hash = account.body;
                    if (hash.empty()) hash = fallbackHash();
                    const bool match = !password.empty() && password.size() <= kMaxValue &&
                                       crypto_pwhash_str_verify(hash.c_str(), password.data(), password.size()) == 0;
                    // A match is not enough: for an unknown login the hash was another account's,
                    // and its password must not open this one.
                    if (match && account.status == 200) return done(std::nullopt);
                    failed(login, peer);
                    done(refuse("ERRO: login ou senha incorretos"));
                });
                hashCv.notify_one();
            });
    }

    // With no account at all: a hash of the usual cost, made once.
    std::string fallbackHash() {
        // call_once, because two password threads may need it at the same time. The password
        // behind it is random and thrown away, so no login can be made to match it on purpose.
        std::call_once(dummyOnce, [this] {
            char hash[crypto_pwhash_STRBYTES];
            unsigned char pw[16];
            randombytes_buf(pw, sizeof pw);
            if (crypto_pwhash_str(hash, reinterpret_cast<const char*>(pw), sizeof pw, crypto_pwhash_OPSLIMIT_INTERACTIVE,
                                  crypto_pwhash_MEMLIMIT_INTERACTIVE) == 0)
                dummyHash = hash;
        });
        return dummyHash;
    }

    // Stores an upload whose password was checked while its body arrived.
    Reply upload(const Request& req) {
        // Not null here: route() gives out this function just for paths that uploadKind() knows.
        const UploadKind& k = *uploadKind(req.path);
        const std::string login = req.param("Login"), adv = req.param("Pfx");
        const std::string name = k.nameParam ? req.param(k.nameParam) : std::string();
        const std::string data = req.field(k.dataField);
        // 64 KiB * 16 = 1 MiB for scripts, objects and settings; pictures are bounded by the body
        // limit of 32 MiB set in plan().
        if (std::string(k.kind) != "img" && data.size() > kMaxText * 16) return text("ERRO: arquivo grande demais");
        // The key is login, adv, kind and name, so sending the same file again replaces it, and
        // the same name under another login is a row of its own.
        Stmt s(db, "INSERT OR REPLACE INTO upload(login, adv, kind, name, data, at) VALUES(?1, ?2, ?3, ?4, ?5, ?6)");
        s.text(1, login).text(2, adv).text(3, k.kind).text(4, name).blob(5, data).num(6, now()).step();
        return text("Ok");
    }

    Reply question(const Request& req) {
        const std::string name = req.param("Nome"), subject = req.param("Sbj"), email = req.param("Email");
        std::string body;
        for (const FormPart& f : req.parts) body += f.name + "=" + f.content + "\r\n";
        if (tooLong({&name, &subject, &email}) || body.size() > kMaxText) return text("ERRO: texto longo demais");
        Stmt s(db, "INSERT INTO question(name, subject, email, body, at) VALUES(?1, ?2, ?3, ?4, ?5)");
        s.text(1, name).text(2, subject).text(3, email).text(4, body).num(5, now()).step();
        return text("Ok!");
    }

    Reply onlinePage(const Request& req) {
        const std::string adv = req.param("Pfx");
        std::string page = "<html><head><meta charset=\"windows-1252\"><title>Varnelo 3</title></head><body><h1>";
        auto esc = [](const std::string& s) {
            std::string o;
            for (char c : s) {
                if (c == '<') o += "&lt;";
                else if (c == '>') o += "&gt;";
                else if (c == '&') o += "&amp;";
                else if (c == '"') o += "&quot;";
                else o += c;
            }
            return o;
        };
        page += esc(adv) + "</h1><ul>";
        Stmt s(db, "SELECT kind, name FROM upload WHERE adv=?1 ORDER BY kind, name");
        s.text(1, adv);
        int n = 0;
        while (s.step()) {
            page += "<li>" + esc(s.col(0)) + ": " + esc(s.col(1)) + "</li>";
            ++n;
        }
        page += "</ul>";
        if (n == 0) page += "<p>Esta aventura ainda n&atilde;o foi enviada.</p>";
        Reply r = text(page + "</body></html>");
        r.contentType = "text/html; charset=windows-1252";
        return r;
    }

    // --- plain files ---------------------------------------------------------------

    // filesDir + rel when it stays inside filesDir; empty otherwise.
    std::string insideFiles(const std::string& rel) const {
        if (opt.filesDir.empty() || rel.find('\0') != std::string::npos) return {};
        std::error_code ec;
        const fs::path root = fs::weakly_canonical(fs::path(opt.filesDir), ec);
        if (ec) return {};
        // relative_path drops a leading "/", without which root / rel would throw root away and
        // take rel alone. weakly_canonical then resolves "..", and links in the part that exists,
        // so the comparison below sees where the path really leads.
        const fs::path full = fs::weakly_canonical(root / fs::path(rel).relative_path(), ec);
        if (ec) return {};
        auto r = root.begin(), f = full.begin();
        // Compared name by name, not as text: with root /srv/files the path /srv/files2/a differs
        // at "files2" and is refused, though its text begins alike.
        for (; r != root.end(); ++r, ++f)
            if (f == full.end() || *r != *f) return {};
        return full.string();
    }

    static std::string listFolder(const std::string& dir) {
        std::vector<std::string> names;
        std::error_code ec;
        for (const auto& e : fs::directory_iterator(dir, ec))
            if (e.is_regular_file()) names.push_back(e.path().filename().string());
        std::sort(names.begin(), names.end());
        std::string out;
        for (const auto& n : names) out += "\r\n" + n;
        return out;
    }

    Reply helpList(const Request&) {
        const std::string dir = insideFiles("varnelo/ins");
        return text("Ok" + (dir.empty() ? std::string() : listFolder(dir)));
    }

    Reply helpCheck(const Request& req) {
        const std::string file = insideFiles("varnelo/qmorv/" + req.param("Arq"));
        std::error_code ec;
        return text(!file.empty() && fs::is_regular_file(file, ec) ? "Ok!" : "Nao");
    }

    Reply gameFiles(const Request& req) {
        std::string rel = "html/dalvorim/" + req.param("Pfx");
        // Each Sdir goes one level down: Sdir=a&Sdir=b lists a/b under the Pfx folder. The joined
        // path is checked as a whole by insideFiles, so a ".." that leaves the files folder gives
        // no listing.
        for (const std::string& sub : req.paramAll("Sdir")) rel += "/" + sub;
        const std::string dir = insideFiles(rel);
        std::error_code ec;
        if (dir.empty() || !fs::is_directory(dir, ec)) return text("ERRO: pasta inexistente");
        return text("Ok!" + listFolder(dir));
    }

    // Any other GET: a file under the files folder. A Range header is not
    // honoured: the whole file is the reply.
    Reply plainFile(const Request& req) {
        std::string file = insideFiles(req.path);
        std::error_code ec;
        if (!file.empty() && fs::is_directory(file, ec)) {
            // A folder is served by its index.html, and just when the address ends with "/";
            // without it the answer is a 404. The page goes through insideFiles again, since it
            // may be a link to elsewhere.
            file = req.path.empty() || req.path.back() != '/' ? std::string() : insideFiles(req.path + "index.html");
        }
        if (file.empty() || !fs::is_regular_file(file, ec)) return notFound();
        Reply r;
        r.file = file;
        r.contentType = contentTypeOf(file);
        return r;
    }

    static Reply notFound() {
        Reply r;
        r.status = 404;
        r.contentType = "text/html; charset=windows-1252";
        r.body = notFoundPage();
        return r;
    }

    // --- routing -------------------------------------------------------------------

    enum class Where { Db, Here };
    struct Route {
        // Where::Db sends fn through the database queue, while Where::Here runs it on the network
        // thread, so a function marked that way must not touch db.
        Fn fn;
        Where where;
    };

    // Both service folders answer the multiplayer and notes scripts; the rest
    // are under "varnelo/qmorv/" only.
    static const Route* route(const std::string& path, const std::string& method) {
        static const std::pair<const char*, Route> both[] = {
            {"MPgetgrupos.php", {&Impl::getGroups, Where::Db}},
            {"MPgetjogadores.php", {&Impl::getPlayers, Where::Db}},
            {"MPputjogpos.php", {&Impl::putPosition, Where::Db}},
            {"MPgetdtime.php", {&Impl::dateTime, Where::Db}},
            {"MPgetreg.php", {&Impl::getRegs, Where::Db}},
            {"MPputreg.php", {&Impl::putRegs, Where::Db}},
            {"MPgetobj.php", {&Impl::getObj, Where::Db}},
            {"MPputobj.php", {&Impl::putObj, Where::Db}},
            {"MPputmsg.php", {&Impl::putMessage, Where::Db}},
            {"MPgetjgs.php", {&Impl::chatPlayers, Where::Db}},
            {"MPgetmsg.php", {&Impl::chatMessages, Where::Db}},
            {"ONsavenota.php", {&Impl::saveNote, Where::Db}},
            {"ONqtdnotas.php", {&Impl::countNotes, Where::Db}},
            {"ONloadnota.php", {&Impl::loadNote, Where::Db}},
            {"MPentragrp.php", {&Impl::joinOrLeave, Where::Db}},
        };
        static const std::pair<const char*, Route> qmorvOnly[] = {
            {"vrnVQenv.php", {&Impl::question, Where::Db}},
            {"teminshtm.php", {&Impl::helpCheck, Where::Here}},
            {"VIPlstarq.php", {&Impl::gameFiles, Where::Here}},
        };
        static const Route helpListRoute{&Impl::helpList, Where::Here};
        static const Route onlinePageRoute{&Impl::onlinePage, Where::Db};
        static const Route uploadRoute{&Impl::upload, Where::Db};
        static const Route fileRoute{&Impl::plainFile, Where::Here};
        // Gives null for whatever the service does not answer, which plan() and handle() turn into
        // a 404. Both ask for the same request, so the result depends on nothing but path and
        // method.
        if (method != "GET" && method != "POST") return nullptr;
        std::string script;
        bool inQmorv = false;
        if (path.rfind("/varnelo/qmorv/", 0) == 0) {
            // 15 and 9 are the lengths of the two prefixes. The longer one is tried first, as the
            // shorter also matches it.
            script = path.substr(15);
            inQmorv = true;
        } else if (path.rfind("/varnelo/", 0) == 0) {
            script = path.substr(9);
        }
        if (!script.empty()) {
            for (const auto& [name, r] : both)
                if (script == name) return &r;
            if (inQmorv) {
                for (const auto& [name, r] : qmorvOnly)
                    if (script == name) return &r;
                if (uploadKind(path)) return method == "POST" ? &uploadRoute : nullptr;
                if (script == "listains.php") return method == "GET" ? &helpListRoute : nullptr;
            }
        }
        if (path == "/html/dalvorim/exevrn.php") return method == "GET" ? &onlinePageRoute : nullptr;
        // Any other GET counts as a plain file, an unknown script name among them; plainFile
        // decides whether it exists. Any other POST is refused.
        return method == "GET" ? &fileRoute : nullptr;
    }

    // Runs on the network thread as soon as the header is in. An upload is recognised before the
    // routes are asked, so that a wrong method gets uploadRefusal's text rather than a 404; what
    // is not an upload keeps the smaller limit of 1 MiB.
    Plan plan(const Request& head) override {
        Plan p;
        p.bodyLimit = kMaxBody;
        if (const UploadKind* k = uploadKind(head.path)) {
            p.bodyLimit = kMaxPayload;
            p.checkPassword = true;
            if (auto why = uploadRefusal(head, *k)) p.refusal = text(*why);
        } else if (!route(head.path, head.method) || head.path.find('\0') != std::string::npos) {
            p.refusal = notFound();
            if (head.path.find('\0') != std::string::npos) p.refusal->status = 400;
        }
        return p;
    }

    void handle(std::shared_ptr<const Request> request, std::function<void(Reply)> done) override {
        const Route* r = route(request->path, request->method);
        if (!r) return done(notFound());
        // The scripts' requests, not the plain files.
        if (r->fn != &Impl::plainFile) observe(*request);
        if (r->where == Where::Here) {
            Reply reply;
            try {
                reply = (this->*(r->fn))(*request);
            } catch (const std::exception&) {
                reply = internalError();
            }
            return done(std::move(reply));
        }
        const Fn fn = r->fn;
        // The job keeps the request alive itself, as the connection lets go of it when it replies.
        // The last argument makes done run on a network thread after the commit.
        onDb([this, fn, request] { return (this->*fn)(*request); }, std::move(done), true);
    }

    // Shows the request to the observer before it is answered.
    void observe(const Request& req) {
        if (!opt.observer) return;
        // The path is given as sent, before percent-decoding. Several network threads can call the
        // observer at once. Of fields with the same name the last one stays.
        SeenRequest seen;
        seen.method = req.method;
        const size_t q = req.target.find('?');
        seen.path = req.target.substr(0, q);
        seen.query = req.rawQuery;
        for (const FormPart& f : req.parts) seen.fields[f.name] = f.content;
        opt.observer(seen);
    }

    // --- the clean-up ---------------------------------------------------------------

    Reply pruneNow() {
        // Runs on the database thread, since quotas and joinReplays belong to it and have no lock.
        const long long t = now();
        {
            Stmt s(db, "DELETE FROM msg WHERE at<?1");
            s.num(1, t - kKeepChatSeconds).step();
        }
        {
            // gone is 0 for a player who has not left, hence the test gone>0; without it each such
            // row would count as gone long ago.
            Stmt s(db, "DELETE FROM player WHERE seen<?1 OR (gone>0 AND gone<?1)");
            s.num(1, t - kKeepPlayerSeconds).step();
        }
        // A group nobody has joined for long is gone, with what it kept.
        for (const char* sql : {"DELETE FROM reg WHERE (adv, grp) IN (SELECT adv, grp FROM grp WHERE joined<?1)",
                                "DELETE FROM obj WHERE (adv, grp) IN (SELECT adv, grp FROM grp WHERE joined<?1)",
                                "DELETE FROM grp WHERE joined<?1"}) {
            // The rows of grp go last, because the first two statements find their groups through
            // it.
            Stmt s(db, sql);
            s.num(1, t - kKeepGroupSeconds).step();
        }
        // Entries are made for each address and login that comes by, so without this the maps
        // would grow for as long as the service runs.
        for (auto it = joinReplays.begin(); it != joinReplays.end();)
            it = it->second.at < t - kJoinReplaySeconds ? joinReplays.erase(it) : std::next(it);
        for (auto it = quotas.begin(); it != quotas.end();)
            it = it->second.minute < t / 60 ? quotas.erase(it) : std::next(it);
        {
            std::lock_guard<std::mutex> lock(failMu);
            for (auto* m : {&failedLogins, &failedAddresses})
                for (auto it = m->begin(); it != m->end();)
                    it = it->second.recent(t) == 0 ? m->erase(it) : std::next(it);
        }
        return text("*");
    }

    void schedulePrune() {
        // The timer fires on a network thread, which queues the work for the database thread and
        // sets the next timer. The job has no done, and dbLoop skips an empty one.
        server.after(kPruneEveryMs, [this] {
            onDb([this] { return pruneNow(); }, {});
            schedulePrune();
        });
    }
};

Service::Service(const Options& options) : d_(std::make_unique<Impl>(options)) {}
// stop() is asked for first, then the destruction of d_ ends the threads and stores the players.
Service::~Service() { stop(); }

int Service::bind(const std::string& host, int port) { return d_->server.bind(host, port); }
bool Service::listen() { return d_->server.run(); }
void Service::stop() { d_->server.stop(); }
bool Service::running() const { return d_->server.running(); }

void Service::prune() {
    // Queued like a request and waited for, so it works without listen(): the database thread runs
    // from construction on.
    d_->onDbAndWait([this] { return d_->pruneNow(); });
}

bool Service::addAccount(const std::string& login, const std::string& password, bool light) {
    if (login.empty() || login.size() > kMaxValue || password.empty() || password.size() > kMaxValue) return false;
    char hash[crypto_pwhash_STRBYTES];
    // light takes libsodium's lowest cost in place of the interactive one. The stored string
    // carries its cost and salt with it, so checkPassword verifies either kind alike.
    const unsigned long long ops = light ? crypto_pwhash_OPSLIMIT_MIN : crypto_pwhash_OPSLIMIT_INTERACTIVE;
    const size_t mem = light ? crypto_pwhash_MEMLIMIT_MIN : crypto_pwhash_MEMLIMIT_INTERACTIVE;
    if (crypto_pwhash_str(hash, password.data(), password.size(), ops, mem) != 0) return false;
    const std::string stored = hash;
    return d_->onDbAndWait([this, login, stored] {
               // An existing login gets the new hash, so this also changes a password.
               Stmt s(d_->db, "INSERT OR REPLACE INTO account(login, hash) VALUES(?1, ?2)");
               s.text(1, login).text(2, stored).step();
               return Impl::text("*");
           }).status == 200;
}

}  // namespace vservice
