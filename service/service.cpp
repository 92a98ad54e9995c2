#include "service/service.h"

#include <httplib.h>
#include <sodium.h>
#include <sqlite3.h>

#include <algorithm>
#include <ctime>
#include <filesystem>
#include <mutex>
#include <stdexcept>
#include <vector>

namespace vservice {
namespace {

namespace fs = std::filesystem;

constexpr size_t kMaxValue = 255;            // a name, a nick, a position, a tag, a query number
constexpr size_t kMaxText = 64 * 1024;       // a register block, an object, a message, a note, a script
constexpr size_t kMaxPayload = 32u << 20;    // a whole request body (uploaded pictures and sounds)
constexpr long long kMaxRegister = 1000000;  // highest register index kept for a group
constexpr long long kMaxRegisterBlock = 10000;
constexpr int kMaxMessagesPerPoll = 100;
constexpr size_t kWorkers = 160;
constexpr long long kLeavingSeconds = 60;  // a player leaving may still put its objects down

// ---------------------------------------------------------------------------
// SQLite: every statement is prepared with parameters.

class Db {
public:
    explicit Db(const std::string& file) {
        if (sqlite3_open(file.c_str(), &db_) != SQLITE_OK) {
            std::string msg = db_ ? sqlite3_errmsg(db_) : "out of memory";
            sqlite3_close(db_);
            throw std::runtime_error("cannot open " + file + ": " + msg);
        }
        sqlite3_busy_timeout(db_, 5000);
    }
    ~Db() { sqlite3_close(db_); }
    void exec(const char* sql) {
        char* err = nullptr;
        if (sqlite3_exec(db_, sql, nullptr, nullptr, &err) != SQLITE_OK) {
            std::string msg = err ? err : "error";
            sqlite3_free(err);
            throw std::runtime_error(msg);
        }
    }
    sqlite3* handle() const { return db_; }

private:
    sqlite3* db_ = nullptr;
};

class Stmt {
public:
    Stmt(Db& db, const char* sql) {
        if (sqlite3_prepare_v2(db.handle(), sql, -1, &st_, nullptr) != SQLITE_OK)
            throw std::runtime_error(sqlite3_errmsg(db.handle()));
    }
    ~Stmt() { sqlite3_finalize(st_); }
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
    std::string col(int i) const {
        const auto* p = static_cast<const char*>(sqlite3_column_blob(st_, i));
        return p ? std::string(p, static_cast<size_t>(sqlite3_column_bytes(st_, i))) : std::string();
    }
    long long colNum(int i) const { return sqlite3_column_int64(st_, i); }

private:
    sqlite3_stmt* st_ = nullptr;
};

// ---------------------------------------------------------------------------
// Texts

std::string sha256Hex(const std::string& s) {
    unsigned char h[crypto_hash_sha256_BYTES];
    crypto_hash_sha256(h, reinterpret_cast<const unsigned char*>(s.data()), s.size());
    char hex[crypto_hash_sha256_BYTES * 2 + 1];
    sodium_bin2hex(hex, sizeof hex, h, sizeof h);
    return hex;
}

std::string newToken() {
    unsigned char raw[16];
    randombytes_buf(raw, sizeof raw);
    char hex[sizeof raw * 2 + 1];
    sodium_bin2hex(hex, sizeof hex, raw, sizeof raw);
    return hex;
}

// A whole decimal number, or false.
bool toNumber(const std::string& s, long long& out) {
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

bool plainName(const std::string& s) { return s.find_first_of("|\r\n") == std::string::npos; }

std::string twoDigits(int v) { return (v < 10 ? "0" : "") + std::to_string(v); }

long long now() { return static_cast<long long>(std::time(nullptr)); }

}  // namespace

// ---------------------------------------------------------------------------

struct Service::Impl {
    Options opt;
    Db db;
    std::mutex mu;  // one writer at a time on the one connection
    httplib::Server http;

    explicit Impl(const Options& o) : opt(o), db(o.database) {
        if (sodium_init() < 0) throw std::runtime_error("libsodium failed to start");
        db.exec("PRAGMA journal_mode=WAL; PRAGMA synchronous=NORMAL;");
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
            " email TEXT, body TEXT, at INTEGER);");
        routes();
    }

    // --- helpers -----------------------------------------------------------

    static std::string param(const httplib::Request& req, const char* name) {
        return req.has_param(name) ? req.get_param_value(name) : std::string();
    }
    static std::string field(const httplib::Request& req, const char* name) {
        if (req.is_multipart_form_data()) return req.has_file(name) ? req.get_file_value(name).content : std::string();
        return param(req, name);
    }
    static void reply(httplib::Response& res, const std::string& body) {
        res.set_content(body, "text/plain; charset=windows-1252");
    }
    static bool tooLong(std::initializer_list<const std::string*> values, size_t limit = kMaxValue) {
        for (const std::string* v : values)
            if (v->size() > limit) return true;
        return false;
    }

    long long activeSince() const { return now() - opt.sessionSeconds; }

    // The session of nick in the group, when tok is its token; refreshes it.
    bool nickSession(const std::string& adv, const std::string& grp, const std::string& nick, const std::string& tok) {
        if (tok.empty() || nick.empty()) return false;
        Stmt s(db, "UPDATE player SET seen=?1 WHERE adv=?2 AND grp=?3 AND nick=?4 AND token=?5 AND seen>=?6 AND gone=0");
        s.num(1, now()).text(2, adv).text(3, grp).text(4, nick).text(5, sha256Hex(tok)).num(6, activeSince()).step();
        return sqlite3_changes(db.handle()) == 1;
    }
    // Any member's session in the group. A player who has just left may still
    // send the objects it put down on leaving (justLeft).
    bool groupSession(const std::string& adv, const std::string& grp, const std::string& tok, bool justLeft = false) {
        if (tok.empty() || grp.empty()) return false;
        Stmt s(db,
               "UPDATE player SET seen=?1 WHERE adv=?2 AND grp=?3 AND token=?4 AND seen>=?5"
               " AND (gone=0 OR (?6 AND gone>=?7))");
        s.num(1, now()).text(2, adv).text(3, grp).text(4, sha256Hex(tok)).num(5, activeSince()).num(6, justLeft)
            .num(7, now() - kLeavingSeconds)
            .step();
        return sqlite3_changes(db.handle()) >= 1;
    }

    // "nick|position|tag"
    static void splitJog(const std::string& jog, std::string& nick, std::string& pos, std::string& tag) {
        const size_t a = jog.find('|');
        nick = jog.substr(0, a);
        if (a == std::string::npos) return;
        const size_t b = jog.find('|', a + 1);
        pos = jog.substr(a + 1, b == std::string::npos ? std::string::npos : b - a - 1);
        if (b != std::string::npos) tag = jog.substr(b + 1);
    }

    // --- multiplayer -----------------------------------------------------------

    std::string getGroups(const httplib::Request& req) {
        const std::string adv = param(req, "Pfx");
        if (tooLong({&adv})) return "ERRO: parametro longo demais";
        Stmt s(db, "SELECT DISTINCT grp FROM player WHERE adv=?1 AND seen>=?2 AND gone=0 ORDER BY grp");
        s.text(1, adv).num(2, activeSince());
        std::string out = "*";
        while (s.step()) out += s.col(0) + "|";
        return out;
    }

    std::string getPlayers(const httplib::Request& req) {
        const std::string adv = param(req, "Pfx"), grp = param(req, "Grp");
        if (tooLong({&adv, &grp})) return "ERRO: parametro longo demais";
        Stmt s(db, "SELECT nick, pos, tag FROM player WHERE adv=?1 AND grp=?2 AND seen>=?3 AND gone=0 ORDER BY nick");
        s.text(1, adv).text(2, grp).num(3, activeSince());
        std::string out = "*";
        while (s.step()) out += s.col(0) + "|" + s.col(1) + "|" + s.col(2) + "|";
        return out;
    }

    std::string putPosition(const httplib::Request& req) {
        const std::string adv = param(req, "Pfx"), grp = param(req, "Grp"), tok = param(req, "Tok");
        std::string nick, pos, tag;
        splitJog(param(req, "Jog"), nick, pos, tag);
        if (tooLong({&adv, &grp, &nick, &pos, &tag})) return "ERRO: parametro longo demais";
        if (!nickSession(adv, grp, nick, tok)) return "ERRO: sessao invalida";
        Stmt s(db, "UPDATE player SET pos=?1, tag=?2 WHERE adv=?3 AND grp=?4 AND nick=?5");
        s.text(1, listItem(pos)).text(2, listItem(tag)).text(3, adv).text(4, grp).text(5, nick).step();
        return "*";
    }

    std::string dateTime(const httplib::Request& req) {
        const std::string mode = param(req, "Mdo");
        const std::time_t t = std::time(nullptr);
        std::tm tm{};
        localtime_r(&t, &tm);
        const std::string date = twoDigits(tm.tm_mday) + "/" + twoDigits(tm.tm_mon + 1) + "/" + std::to_string(tm.tm_year + 1900);
        const std::string time = twoDigits(tm.tm_hour) + ":" + twoDigits(tm.tm_min) + ":" + twoDigits(tm.tm_sec);
        if (mode == "data") return "*" + date;
        if (mode == "hora") return "*" + time;
        if (mode == "unix") return "*" + std::to_string(static_cast<long long>(t));
        return "*" + date + " " + time;
    }

    void reply(httplib::Response& res, const std::string& body, const std::string& token) {
        if (!token.empty()) res.set_header("X-Varnelo-Token", token);
        reply(res, body);
    }

    std::string joinOrLeave(const httplib::Request& req, std::string& token) {
        const std::string adv = param(req, "Pfx"), grp = param(req, "Grp"), opc = param(req, "Opc"),
                          tok = param(req, "Tok");
        std::string nick, pos, tag;
        splitJog(param(req, "Jog"), nick, pos, tag);
        if (tooLong({&adv, &grp, &nick, &pos, &tag})) return "ERRO: parametro longo demais";
        if (grp.empty() || nick.empty()) return "ERRO: grupo ou apelido vazio";
        // Names are items of the lists and headers of the chat.
        if (!plainName(grp) || !plainName(nick)) return "ERRO: nome invalido";
        if (opc == "out") {
            if (!nickSession(adv, grp, nick, tok)) return "ERRO: sessao invalida";
            Stmt s(db, "UPDATE player SET gone=?4 WHERE adv=?1 AND grp=?2 AND nick=?3");
            s.text(1, adv).text(2, grp).text(3, nick).num(4, now()).step();
            return "*";
        }
        if (opc != "in") return "ERRO: opcao invalida";
        {
            Stmt s(db, "SELECT token FROM player WHERE adv=?1 AND grp=?2 AND nick=?3 AND seen>=?4 AND gone=0");
            s.text(1, adv).text(2, grp).text(3, nick).num(4, activeSince());
            // A nick that is playing belongs to its session; that session may join again.
            if (s.step() && (tok.empty() || s.col(0) != sha256Hex(tok))) return "ERRO: apelido em uso neste grupo";
        }
        long long lastMsg = 0;
        {
            Stmt s(db, "SELECT COALESCE(MAX(id), 0) FROM msg");
            if (s.step()) lastMsg = s.colNum(0);
        }
        token = newToken();
        Stmt s(db,
               "INSERT OR REPLACE INTO player(adv, grp, nick, pos, tag, token, joinmsg, seen, gone)"
               " VALUES(?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, 0)");
        s.text(1, adv).text(2, grp).text(3, nick).text(4, listItem(pos)).text(5, listItem(tag)).text(6, sha256Hex(token)).num(7, lastMsg)
            .num(8, now())
            .step();
        return "*";
    }

    // Reg and Qtd checked; false with the refusal in err.
    static bool regBlock(const httplib::Request& req, long long& r, long long& q, std::string& err) {
        if (!toNumber(param(req, "Reg"), r) || !toNumber(param(req, "Qtd"), q) || r < 0 || r > kMaxRegister ||
            q > kMaxRegisterBlock || (q > 0 && r + q - 1 > kMaxRegister)) {
            err = "ERRO: registradores fora de faixa";
            return false;
        }
        return true;
    }

    std::string getRegs(const httplib::Request& req) {
        const std::string adv = param(req, "Pfx"), grp = param(req, "Grp"), tok = param(req, "Tok");
        if (tooLong({&adv, &grp})) return "ERRO: parametro longo demais";
        long long r = 0, q = 0;
        std::string err;
        if (!regBlock(req, r, q, err)) return err;
        if (!groupSession(adv, grp, tok)) return "ERRO: sessao invalida";
        std::vector<std::string> vals(static_cast<size_t>(q > 0 ? q : 0));
        Stmt s(db, "SELECT idx, val FROM reg WHERE adv=?1 AND grp=?2 AND idx>=?3 AND idx<?4");
        s.text(1, adv).text(2, grp).num(3, r).num(4, r + (q > 0 ? q : 0));
        while (s.step()) vals[static_cast<size_t>(s.colNum(0) - r)] = s.col(1);
        std::string out = "*";
        for (size_t i = 0; i < vals.size(); ++i) out += (i ? "|" : "") + vals[i];
        return out;
    }

    std::string putRegs(const httplib::Request& req) {
        const std::string adv = param(req, "Pfx"), grp = param(req, "Grp"), tok = param(req, "Tok");
        const std::string txt = field(req, "Txt");
        if (tooLong({&adv, &grp}) || txt.size() > kMaxText) return "ERRO: parametro longo demais";
        long long r = 0, q = 0;
        std::string err;
        if (!regBlock(req, r, q, err)) return err;
        if (!groupSession(adv, grp, tok)) return "ERRO: sessao invalida";
        db.exec("BEGIN");
        try {
            size_t from = 0;
            for (long long i = 0; i < q; ++i) {
                const size_t bar = txt.find('|', from);
                const std::string v = from > txt.size() ? std::string() : txt.substr(from, bar == std::string::npos ? std::string::npos : bar - from);
                from = bar == std::string::npos ? txt.size() + 1 : bar + 1;
                Stmt s(db, "INSERT OR REPLACE INTO reg(adv, grp, idx, val) VALUES(?1, ?2, ?3, ?4)");
                s.text(1, adv).text(2, grp).num(3, r + i).text(4, v).step();
            }
            db.exec("COMMIT");
        } catch (...) {
            db.exec("ROLLBACK");
            throw;
        }
        return "*";
    }

    std::string getObj(const httplib::Request& req) {
        const std::string adv = param(req, "Pfx"), grp = param(req, "Grp"), tok = param(req, "Tok");
        long long i = 0;
        if (tooLong({&adv, &grp})) return "ERRO: parametro longo demais";
        if (!toNumber(param(req, "Obj"), i) || i < 0) return "ERRO: objeto invalido";
        if (!groupSession(adv, grp, tok)) return "ERRO: sessao invalida";
        Stmt s(db, "SELECT txt FROM obj WHERE adv=?1 AND grp=?2 AND idx=?3");
        s.text(1, adv).text(2, grp).num(3, i);
        // The record's eight fields, each closed by a bar; nothing when none was shared.
        return s.step() ? "*" + s.col(0) + "|" : "*";
    }

    std::string putObj(const httplib::Request& req) {
        const std::string adv = param(req, "Pfx"), grp = param(req, "Grp"), tok = param(req, "Tok");
        const std::string txt = oneLine(field(req, "Txt"));
        long long i = 0;
        if (tooLong({&adv, &grp}) || txt.size() > kMaxText) return "ERRO: parametro longo demais";
        if (!toNumber(param(req, "Obj"), i) || i < 0) return "ERRO: objeto invalido";
        if (!groupSession(adv, grp, tok, true)) return "ERRO: sessao invalida";
        Stmt s(db, "INSERT OR REPLACE INTO obj(adv, grp, idx, txt) VALUES(?1, ?2, ?3, ?4)");
        s.text(1, adv).text(2, grp).num(3, i).text(4, txt).step();
        return "*";
    }

    // --- chat ------------------------------------------------------------------

    std::string putMessage(const httplib::Request& req) {
        const std::string adv = param(req, "Pfx"), grp = param(req, "Grupo"), nick = param(req, "Nick"),
                          tok = param(req, "Tok");
        const std::string txt = oneLine(field(req, "Texto"));
        if (tooLong({&adv, &grp, &nick}) || txt.size() > kMaxText) return "ERRO: texto longo demais";
        if (!nickSession(adv, grp, nick, tok)) return "ERRO: sessao invalida";
        Stmt s(db, "INSERT INTO msg(adv, grp, nick, txt, at) VALUES(?1, ?2, ?3, ?4, ?5)");
        s.text(1, adv).text(2, grp).text(3, nick).text(4, txt).num(5, now()).step();
        return "*";
    }

    std::string chatPlayers(const httplib::Request& req) {
        const std::string adv = param(req, "Pfx"), grp = param(req, "Grupo"), nick = param(req, "Nick"),
                          tok = param(req, "Tok");
        if (tooLong({&adv, &grp, &nick})) return "ERRO: parametro longo demais";
        if (!nickSession(adv, grp, nick, tok)) return "ERRO: sessao invalida";
        Stmt s(db, "SELECT nick FROM player WHERE adv=?1 AND grp=?2 AND seen>=?3 AND gone=0 ORDER BY nick");
        s.text(1, adv).text(2, grp).num(3, activeSince());
        std::string out = "*";
        while (s.step()) out += "\r\n" + s.col(0);
        return out;
    }

    std::string chatMessages(const httplib::Request& req) {
        const std::string adv = param(req, "Pfx"), grp = param(req, "Grupo"), nick = param(req, "Nick"),
                          tok = param(req, "Tok");
        long long after = 0;
        if (tooLong({&adv, &grp, &nick})) return "ERRO: parametro longo demais";
        if (!toNumber(param(req, "NuMsg"), after)) after = 0;
        if (!nickSession(adv, grp, nick, tok)) return "ERRO: sessao invalida";
        long long joined = 0;
        {
            Stmt s(db, "SELECT joinmsg FROM player WHERE adv=?1 AND grp=?2 AND nick=?3");
            s.text(1, adv).text(2, grp).text(3, nick);
            if (s.step()) joined = s.colNum(0);
        }
        // Messages numbered above NuMsg, written since the player joined; the
        // newest ones when there are more than one poll carries.
        Stmt s(db,
               "SELECT id, nick, txt FROM (SELECT id, nick, txt FROM msg WHERE adv=?1 AND grp=?2 AND id>?3"
               " ORDER BY id DESC LIMIT ?4) ORDER BY id");
        s.text(1, adv).text(2, grp).num(3, std::max(after, joined)).num(4, kMaxMessagesPerPoll);
        std::string out;
        while (s.step()) out += "*|" + std::to_string(s.colNum(0)) + "\r\n" + s.col(1) + "\r\n" + s.col(2) + "\r\n";
        return out;
    }

    // --- online notes --------------------------------------------------------------

    std::string saveNote(const httplib::Request& req) {
        const std::string adv = param(req, "Pfx"), cat = param(req, "Cat"), author = param(req, "Autor");
        const std::string txt = field(req, "Nota");
        if (tooLong({&adv, &cat, &author}) || txt.size() > kMaxText) return "ERRO: nota longa demais";
        Stmt s(db, "INSERT INTO note(adv, cat, author, txt, at) VALUES(?1, ?2, ?3, ?4, ?5)");
        s.text(1, adv).text(2, cat).text(3, author).text(4, txt).num(5, now()).step();
        return "*";
    }

    std::string countNotes(const httplib::Request& req) {
        const std::string adv = param(req, "Pfx"), cat = param(req, "Cat");
        Stmt s(db, "SELECT COUNT(*) FROM note WHERE adv=?1 AND cat=?2");
        s.text(1, adv).text(2, cat);
        return std::to_string(s.step() ? s.colNum(0) : 0);
    }

    std::string loadNote(const httplib::Request& req) {
        const std::string adv = param(req, "Pfx"), cat = param(req, "Cat");
        long long n = 0;
        if (!toNumber(param(req, "Num"), n) || n < 1) return "";
        Stmt s(db, "SELECT txt FROM note WHERE adv=?1 AND cat=?2 ORDER BY id LIMIT 1 OFFSET ?3");
        s.text(1, adv).text(2, cat).num(3, n - 1);
        return s.step() ? s.col(0) : std::string();
    }

    // --- uploads -------------------------------------------------------------------

    // The hash is checked outside the lock: it takes a while on purpose.
    bool passwordOk(const std::string& login, const std::string& password) {
        if (login.empty() || password.empty() || password.size() > kMaxValue) return false;
        std::string hash;
        {
            std::lock_guard<std::mutex> lock(mu);
            Stmt s(db, "SELECT hash FROM account WHERE login=?1");
            s.text(1, login);
            if (!s.step()) return false;
            hash = s.col(0);
        }
        return crypto_pwhash_str_verify(hash.c_str(), password.data(), password.size()) == 0;
    }

    // kind "scp", "obj", "def", "img"; name the script, object or file name.
    std::string upload(const httplib::Request& req, const std::string& kind, const char* nameParam,
                       const char* dataField) {
        const std::string login = param(req, "Login"), adv = param(req, "Pfx");
        const std::string name = nameParam ? param(req, nameParam) : std::string();
        const std::string password = field(req, "Senha");
        if (tooLong({&login, &adv, &name})) return "ERRO: parametro longo demais";
        if (!passwordOk(login, password)) return "ERRO: login ou senha incorretos";
        if (adv.empty()) return "ERRO: aventura sem nome";
        if (name.find_first_of("/\\") != std::string::npos || name == "." || name == "..")
            return "ERRO: nome de arquivo invalido";
        const std::string data = field(req, dataField);
        if (kind != "img" && data.size() > kMaxText * 16) return "ERRO: arquivo grande demais";
        std::lock_guard<std::mutex> lock(mu);
        Stmt s(db, "INSERT OR REPLACE INTO upload(login, adv, kind, name, data, at) VALUES(?1, ?2, ?3, ?4, ?5, ?6)");
        s.text(1, login).text(2, adv).text(3, kind).text(4, name).blob(5, data).num(6, now()).step();
        return "Ok";
    }

    std::string question(const httplib::Request& req) {
        const std::string name = param(req, "Nome"), subject = param(req, "Sbj"), email = param(req, "Email");
        std::string body;
        for (const auto& [k, f] : req.files) body += k + "=" + f.content + "\r\n";
        if (tooLong({&name, &subject, &email}) || body.size() > kMaxText) return "ERRO: texto longo demais";
        Stmt s(db, "INSERT INTO question(name, subject, email, body, at) VALUES(?1, ?2, ?3, ?4, ?5)");
        s.text(1, name).text(2, subject).text(3, email).text(4, body).num(5, now()).step();
        return "Ok!";
    }

    std::string onlinePage(const httplib::Request& req) {
        const std::string adv = param(req, "Pfx");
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
        return page + "</body></html>";
    }

    // --- plain files ---------------------------------------------------------------

    // filesDir + rel when it stays inside filesDir; empty otherwise.
    std::string insideFiles(const std::string& rel) const {
        if (opt.filesDir.empty()) return {};
        std::error_code ec;
        const fs::path root = fs::weakly_canonical(fs::path(opt.filesDir), ec);
        if (ec) return {};
        const fs::path full = fs::weakly_canonical(root / fs::path(rel).relative_path(), ec);
        if (ec) return {};
        auto r = root.begin(), f = full.begin();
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

    std::string helpList() {
        const std::string dir = insideFiles("varnelo/ins");
        return "Ok" + (dir.empty() ? std::string() : listFolder(dir));
    }

    std::string helpCheck(const httplib::Request& req) {
        const std::string arq = param(req, "Arq");
        const std::string file = insideFiles("varnelo/qmorv/" + arq);
        std::error_code ec;
        return !file.empty() && fs::is_regular_file(file, ec) ? "Ok!" : "Nao";
    }

    std::string gameFiles(const httplib::Request& req) {
        std::string rel = "html/dalvorim/" + param(req, "Pfx");
        if (req.has_param("Sdir"))
            for (size_t i = 0; i < req.get_param_value_count("Sdir"); ++i) rel += "/" + req.get_param_value("Sdir", i);
        const std::string dir = insideFiles(rel);
        std::error_code ec;
        if (dir.empty() || !fs::is_directory(dir, ec)) return "ERRO: pasta inexistente";
        return "Ok!" + listFolder(dir);
    }

    // --- routing -------------------------------------------------------------------

    // Shows the request to the observer before it is answered.
    void observe(const httplib::Request& req) {
        if (!opt.observer) return;
        SeenRequest seen;
        seen.method = req.method;
        const size_t q = req.target.find('?');
        seen.path = req.target.substr(0, q);
        if (q != std::string::npos) seen.query = req.target.substr(q + 1);
        for (const auto& [name, f] : req.files) seen.fields[name] = f.content;
        opt.observer(seen);
    }

    using Fn = std::string (Impl::*)(const httplib::Request&);

    // Both service folders answer the multiplayer and notes scripts.
    void both(const std::string& script, Fn fn) {
        const std::string pattern = "/varnelo/(?:qmorv/)?" + script;
        auto h = [this, fn](const httplib::Request& req, httplib::Response& res) {
            observe(req);
            std::lock_guard<std::mutex> lock(mu);
            reply(res, (this->*fn)(req));
        };
        http.Get(pattern, h);
        http.Post(pattern, h);
    }
    void qmorv(const std::string& script, Fn fn) {
        auto h = [this, fn](const httplib::Request& req, httplib::Response& res) {
            observe(req);
            std::lock_guard<std::mutex> lock(mu);
            reply(res, (this->*fn)(req));
        };
        http.Get("/varnelo/qmorv/" + script, h);
        http.Post("/varnelo/qmorv/" + script, h);
    }

    void routes() {
        http.set_payload_max_length(kMaxPayload);
        // Small replies go out at once rather than waiting for the client's acknowledgement.
        http.set_tcp_nodelay(true);
        // A kept connection holds a worker while it waits: enough workers for every
        // player's two connections (game and chat), and idle ones let go soon.
        http.new_task_queue = [] { return new httplib::ThreadPool(kWorkers); };
        http.set_keep_alive_timeout(1);
        http.set_keep_alive_max_count(1000);
        // Nothing of a request (its query holds nicks and tokens) is logged.
        http.set_exception_handler([](const httplib::Request&, httplib::Response& res, std::exception_ptr) {
            res.status = 500;
            res.set_content("ERRO: falha interna", "text/plain");
        });
        both("MPgetgrupos\\.php", &Impl::getGroups);
        both("MPgetjogadores\\.php", &Impl::getPlayers);
        both("MPputjogpos\\.php", &Impl::putPosition);
        both("MPgetdtime\\.php", &Impl::dateTime);
        both("MPgetreg\\.php", &Impl::getRegs);
        both("MPputreg\\.php", &Impl::putRegs);
        both("MPgetobj\\.php", &Impl::getObj);
        both("MPputobj\\.php", &Impl::putObj);
        both("MPputmsg\\.php", &Impl::putMessage);
        both("MPgetjgs\\.php", &Impl::chatPlayers);
        both("MPgetmsg\\.php", &Impl::chatMessages);
        both("ONsavenota\\.php", &Impl::saveNote);
        both("ONqtdnotas\\.php", &Impl::countNotes);
        both("ONloadnota\\.php", &Impl::loadNote);
        auto join = [this](const httplib::Request& req, httplib::Response& res) {
            observe(req);
            std::lock_guard<std::mutex> lock(mu);
            std::string token;
            const std::string body = joinOrLeave(req, token);
            reply(res, body, token);
        };
        http.Get("/varnelo/(?:qmorv/)?MPentragrp\\.php", join);
        http.Post("/varnelo/(?:qmorv/)?MPentragrp\\.php", join);

        auto up = [this](const char* kind, const char* nameParam, const char* dataField) {
            return [this, kind, nameParam, dataField](const httplib::Request& req, httplib::Response& res) {
                observe(req);
                reply(res, upload(req, kind, nameParam, dataField));
            };
        };
        http.Post("/varnelo/qmorv/vrnPtScp\\.php", up("scp", "Scp", "texto"));
        http.Post("/varnelo/qmorv/vrnPtObj\\.php", up("obj", "Obj", "texto"));
        http.Post("/varnelo/qmorv/vrnPtDef\\.php", up("def", nullptr, "texto"));
        http.Post("/varnelo/qmorv/vrnPtImg\\.php", up("img", "Arq", "Img"));
        qmorv("vrnVQenv\\.php", &Impl::question);
        qmorv("teminshtm\\.php", &Impl::helpCheck);
        qmorv("VIPlstarq\\.php", &Impl::gameFiles);
        http.Get("/varnelo/qmorv/listains\\.php", [this](const httplib::Request& req, httplib::Response& res) {
            observe(req);
            reply(res, helpList());
        });
        http.Get("/html/dalvorim/exevrn\\.php", [this](const httplib::Request& req, httplib::Response& res) {
            observe(req);
            std::lock_guard<std::mutex> lock(mu);
            res.set_content(onlinePage(req), "text/html; charset=windows-1252");
        });
        // Everything else: the plain files (version list, help files and pages, games).
        if (!opt.filesDir.empty()) http.set_mount_point("/", opt.filesDir);
    }
};

Service::Service(const Options& options) : d_(std::make_unique<Impl>(options)) {}
Service::~Service() { stop(); }

int Service::bind(const std::string& host, int port) {
    if (port == 0) return d_->http.bind_to_any_port(host);
    return d_->http.bind_to_port(host, port) ? port : -1;
}

bool Service::listen() { return d_->http.listen_after_bind(); }
void Service::stop() { d_->http.stop(); }
bool Service::running() const { return d_->http.is_running(); }

bool Service::addAccount(const std::string& login, const std::string& password, bool light) {
    if (login.empty() || login.size() > kMaxValue || password.empty() || password.size() > kMaxValue) return false;
    char hash[crypto_pwhash_STRBYTES];
    const unsigned long long ops = light ? crypto_pwhash_OPSLIMIT_MIN : crypto_pwhash_OPSLIMIT_INTERACTIVE;
    const size_t mem = light ? crypto_pwhash_MEMLIMIT_MIN : crypto_pwhash_MEMLIMIT_INTERACTIVE;
    if (crypto_pwhash_str(hash, password.data(), password.size(), ops, mem) != 0) return false;
    std::lock_guard<std::mutex> lock(d_->mu);
    Stmt s(d_->db, "INSERT OR REPLACE INTO account(login, hash) VALUES(?1, ?2)");
    s.text(1, login).text(2, hash).step();
    return true;
}

}  // namespace vservice
