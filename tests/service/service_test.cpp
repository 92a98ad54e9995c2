// The web service against attack and at its limits, through its real server on
// 127.0.0.1: body limits for every encoding, upload passwords, quotas, the
// clean-up, ranges, refused forms and nicks, safe retries, sessions, chat
// delivery, slow clients, its files and its database file.
#include <gtest/gtest.h>
#include <httplib.h>
#include <sqlite3.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>
#include <zlib.h>

#include <arpa/inet.h>
#include <netinet/in.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "tests/service_support.h"
#include "tests/support.h"

namespace {

using Clock = std::chrono::steady_clock;

// The service with a clock the test moves.
struct Timed {
    // The service's idea of the present, in seconds. It is atomic because the server reads it
    // while a test moves it, and it is declared before svc so that it is destroyed after the
    // service whose clock refers to it.
    std::atomic<long long> now{1700000000};
    // Held by pointer so that a test can stop the service early with reset() and then look at what
    // it left in its database file.
    std::unique_ptr<vtest::RunningService> svc;
    // The clock captures this, so a Timed has to stay where it was built; the atomic member
    // already rules out copying. The more hook runs after the clock is set and can therefore
    // replace it too.
    explicit Timed(const std::string& files = {}, const std::string& db = ":memory:",
                   const std::function<void(vservice::Options&)>& more = {}) {
        svc = std::make_unique<vtest::RunningService>(files, db, [this, more](vservice::Options& o) {
            // Reads now afresh at each call, so a step such as now += 61 takes effect at the next
            // request without a restart.
            o.clock = [this] { return now.load(); };
            if (more) more(o);
        });
    }
    httplib::Client client() const { return httplib::Client("127.0.0.1", svc->port()); }
};

// A failed exchange becomes a text that no test expects, so the comparison fails with a readable
// message instead of dereferencing an empty result.
std::string body(const httplib::Result& r) { return r ? r->body : std::string("(no reply)"); }

// Joins nick to the group; the reply's body and the token.
std::pair<std::string, std::string> join(httplib::Client& c, const std::string& nick, const std::string& grp = "g",
                                         const std::string& rid = {}) {
    // %7C is the bar that separates the fields of Jog. The nick goes in as it is, so callers pass
    // it already percent-encoded, for example "an%E1". Rid is left out altogether when the caller
    // gives none.
    auto r = c.Get("/varnelo/MPentragrp.php?Pfx=a&Grp=" + grp + "&Opc=in&Jog=" + nick + "%7Cp%7C" +
                   (rid.empty() ? "" : "&Rid=" + rid));
    return {body(r), r ? r->get_header_value("X-Varnelo-Token") : std::string()};
}

// Needs the token that join returned for this nick in group "g", since the group is fixed in the
// address. The text travels as a form field and so needs no percent-encoding, unlike the nick. A
// stored line is answered with "*".
std::string say(httplib::Client& c, const std::string& nick, const std::string& tok, const std::string& text,
                const std::string& rid = {}) {
    return body(c.Post("/varnelo/qmorv/MPputmsg.php?Pfx=a&Grupo=g&Posic=p&Nick=" + nick + "&Tok=" + tok +
                           (rid.empty() ? "" : "&Rid=" + rid),
                       httplib::MultipartFormDataItems{{"Texto", text, "", ""}}));
}

// Asks for the lines numbered above after. Passing 0 asks from the start; a caller that polls
// again passes the last number it has received.
std::string poll(httplib::Client& c, const std::string& nick, const std::string& tok, long after) {
    return body(c.Get("/varnelo/qmorv/MPgetmsg.php?Pfx=a&Grupo=g&Posic=p&Nick=" + nick + "&NuMsg=" +
                      std::to_string(after) + "&Tok=" + tok));
}

// The numbers and texts of a poll's reply.
std::vector<std::pair<long, std::string>> chatLines(const std::string& reply) {
    // A record is read as three pieces, each ended by CR LF: the number begins two characters into
    // the record, and the text is the third piece.
    std::vector<std::pair<long, std::string>> out;
    size_t at = 0;
    while (at < reply.size()) {
        const size_t a = reply.find("\r\n", at), b = reply.find("\r\n", a + 2), c = reply.find("\r\n", b + 2);
        if (c == std::string::npos) break;
        // atol stops at the first character that is not a digit, so the number need not be cut out
        // of the reply first.
        out.emplace_back(std::atol(reply.c_str() + at + 2), reply.substr(b + 2, c - b - 2));
        at = c + 2;
    }
    return out;
}

// Builds the form by hand because the raw exchanges and gzip need the finished bytes. The boundary
// must match the one in the request's Content-Type, "B" in these tests, and a value must not
// contain the boundary line itself.
std::string multipart(const std::vector<std::pair<std::string, std::string>>& fields, const std::string& boundary = "B") {
    std::string b;
    for (const auto& [name, value] : fields)
        b += "--" + boundary + "\r\nContent-Disposition: form-data; name=\"" + name + "\"\r\n\r\n" + value + "\r\n";
    return b + "--" + boundary + "--\r\n";
}

std::string gzip(const std::string& data) {
    // Zeroed so that zlib uses its own allocation functions.
    z_stream z{};
    // The window size of 15 plus 16 makes zlib write a gzip header and trailer in place of its
    // own, which is what Content-Encoding: gzip calls for.
    deflateInit2(&z, Z_BEST_COMPRESSION, Z_DEFLATED, 15 + 16, 9, Z_DEFAULT_STRATEGY);
    // deflateBound gives the largest size the result can have, so the single deflate call with
    // Z_FINISH completes without a loop. The string is cut to the bytes really written afterwards.
    std::string out(deflateBound(&z, data.size()), '\0');
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.data()));
    z.avail_in = static_cast<uInt>(data.size());
    z.next_out = reinterpret_cast<Bytef*>(out.data());
    z.avail_out = static_cast<uInt>(out.size());
    deflate(&z, Z_FINISH);
    out.resize(z.total_out);
    deflateEnd(&z);
    return out;
}

// Opens a second, read-only connection to the file, so it works while the service runs but sees
// only what has been committed. A query that fails or gives no row returns -1, which cannot be
// mistaken for a count of zero.
long long countRows(const std::string& dbFile, const std::string& sql) {
    sqlite3* db = nullptr;
    sqlite3_open_v2(dbFile.c_str(), &db, SQLITE_OPEN_READONLY, nullptr);
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(db, sql.c_str(), -1, &st, nullptr);
    const long long n = sqlite3_step(st) == SQLITE_ROW ? sqlite3_column_int64(st, 0) : -1;
    sqlite3_finalize(st);
    sqlite3_close(db);
    return n;
}

}  // namespace

TEST(ServiceHardeningTest, BodiesAreLimitedAfterDecodingWhateverTheirEncoding) {
    vtest::RunningService svc;
    const std::string head = "POST /varnelo/ONsavenota.php?Pfx=a&Codx=&Autor=x&Cat=c HTTP/1.1\r\nHost: t\r\n"
                             "Content-Type: multipart/form-data; boundary=B\r\n";
    // Chunked, 3 MiB: the limit holds without a length given upfront.
    size_t sent = 0;
    // The pieces add up to 48 chunks of 65536 bytes, and no closing chunk of size zero is produced
    // here. The refusal therefore has to come from counting the bytes as they arrive.
    const vtest::RawReply chunked = vtest::rawExchange(
        svc.port(), head + "Transfer-Encoding: chunked\r\n\r\n",
        [&](std::string& piece) {
            if (sent >= (3u << 20)) return false;
            // The chunk's size line is hexadecimal: 10000 there is the 0x10000 bytes of the
            // payload, and the two must be changed together.
            piece = "10000\r\n" + std::string(0x10000, 'x') + "\r\n";
            sent += 0x10000;
            return true;
        },
        10);
    EXPECT_EQ(chunked.status, 413);

    // Compressed: 2 MiB of text inflated from a few KiB.
    const std::string bomb = gzip(multipart({{"Nota", std::string(2u << 20, 'a')}}));
    // Makes sure the compressed body is small on the wire, so that the 413 below can only come
    // from its size after inflation.
    ASSERT_LT(bomb.size(), 20000u);
    // The sender's first call fills the piece and yields true through the comma expression; the
    // second finds once set and ends the body.
    bool once = false;
    const vtest::RawReply inflated = vtest::rawExchange(
        svc.port(),
        head + "Content-Encoding: gzip\r\nContent-Length: " + std::to_string(bomb.size()) + "\r\n\r\n",
        [&](std::string& piece) { return !once && (piece = bomb, once = true); }, 10);
    EXPECT_EQ(inflated.status, 413);

    // A small compressed body is decoded and taken.
    const std::string small = gzip(multipart({{"Nota", "use a chave"}}));
    // Without this reset the sender would stop at its first call and the small body would not be
    // sent.
    once = false;
    const vtest::RawReply taken = vtest::rawExchange(
        svc.port(),
        head + "Content-Encoding: gzip\r\nContent-Length: " + std::to_string(small.size()) + "\r\n\r\n",
        [&](std::string& piece) { return !once && (piece = small, once = true); }, 10);
    EXPECT_EQ(taken.status, 200);
    // The blank line that ends the headers is followed directly by the "*" of a stored note.
    EXPECT_NE(taken.text.find("\r\n\r\n*"), std::string::npos);
    httplib::Client c("127.0.0.1", svc.port());
    // Note 1 is the small one, so neither of the refused bodies took that number.
    EXPECT_EQ(body(c.Get("/varnelo/ONloadnota.php?Pfx=a&Cat=c&Num=1")), "use a chave");
}

TEST(ServiceHardeningTest, AnUploadPasswordIsCheckedBeforeItsBodyIsRead) {
    vtest::RunningService svc;
    ASSERT_TRUE(svc.service().addAccount("autor", "certa", true));
    // The header announces 31457280 bytes, of which only about 64 KiB are sent. A service that
    // waited for the whole body before checking the password could not answer.
    const std::string head =
        "POST /varnelo/qmorv/vrnPtImg.php?Login=autor&Pfx=a&Arq=x.png HTTP/1.1\r\nHost: t\r\n"
        "Content-Type: multipart/form-data; boundary=B\r\nContent-Length: " +
        std::to_string(30u << 20) + "\r\n\r\n";
    // The password part and the start of a 30 MiB file, then nothing more.
    bool once = false;
    const auto t0 = Clock::now();
    const vtest::RawReply r = vtest::rawExchange(
        svc.port(), head,
        [&](std::string& piece) {
            if (once) return false;
            once = true;
            // The password part must stand before the file: only then can the service judge it
            // while the file is still arriving. The file part is left unclosed on purpose.
            piece = "--B\r\nContent-Disposition: form-data; name=\"Senha\"\r\n\r\nerrada\r\n"
                    "--B\r\nContent-Disposition: form-data; name=\"Img\"; filename=\"x.png\"\r\n"
                    "Content-Type: image/png\r\n\r\n" +
                    std::string(64 << 10, 'x');
            return true;
        },
        5);
    EXPECT_TRUE(r.complete) << r.status << " " << r.bodySent << " " << r.text;
    EXPECT_NE(r.text.find("ERRO: login ou senha incorretos"), std::string::npos);
    // The time bound shows that the refusal did not wait for the bytes that are still owed.
    EXPECT_LT(Clock::now() - t0, std::chrono::seconds(3));
}

TEST(ServiceHardeningTest, WrongPasswordsAreLimitedPerAccountAndPerAddress) {
    Timed t;
    // Passing true here avoids the full hashing cost, which the timing test further down wants and
    // gets by leaving the argument out.
    ASSERT_TRUE(t.svc->service().addAccount("autor", "certa", true));
    ASSERT_TRUE(t.svc->service().addAccount("outro", "certa", true));
    auto c = t.client();
    auto upload = [&](const std::string& login, const std::string& password) {
        return body(c.Post("/varnelo/qmorv/vrnPtScp.php?Login=" + login + "&Pfx=a&Scp=s",
                           httplib::MultipartFormDataItems{{"Senha", password, "", ""}, {"texto", "x", "", ""}}));
    };
    // Five failures use up the account's allowance, so the next try is refused before its password
    // counts.
    for (int i = 0; i < 5; ++i) EXPECT_EQ(upload("autor", "chute" + std::to_string(i)), "ERRO: login ou senha incorretos");
    // The account waits, even for its right password; others do not.
    EXPECT_EQ(upload("autor", "certa"), "ERRO: tentativas demais, aguarde um minuto");
    // The same address has just failed five times, yet another account gets through: the limit met
    // above belongs to the account, and the one per address is higher.
    EXPECT_EQ(upload("outro", "certa"), "Ok");
    t.now += 61;
    EXPECT_EQ(upload("autor", "certa"), "Ok");

    // Guesses at many accounts from one address.
    t.now += 61;
    // Each login fails once, which keeps every account far from its own limit of five. The pause
    // before the loop has cleared the earlier failures, so these ten alone fill the allowance of
    // the address.
    for (int i = 0; i < 10; ++i) EXPECT_EQ(upload("conta" + std::to_string(i), "x"), "ERRO: login ou senha incorretos");
    // This account has no failures and the password is right, so only the limit per address can
    // explain the refusal.
    EXPECT_EQ(upload("outro", "certa"), "ERRO: tentativas demais, aguarde um minuto");
}

TEST(ServiceHardeningTest, AnUnknownAccountTakesAsLongAsAKnownOne) {
    vtest::RunningService svc;
    ASSERT_TRUE(svc.service().addAccount("autor", "certa"));  // the real hashing cost
    httplib::Client c("127.0.0.1", svc.port());
    auto timed = [&](const std::string& login, int tries) {
        double best = 1e9;
        for (int i = 0; i < tries; ++i) {
            const auto t0 = Clock::now();
            // Both logins must get the same text, so that the reply does not tell a known account
            // from an unknown one either.
            EXPECT_EQ(body(c.Post("/varnelo/qmorv/vrnPtScp.php?Login=" + login + "&Pfx=a&Scp=s",
                                  httplib::MultipartFormDataItems{{"Senha", "errada", "", ""}, {"texto", "x", "", ""}})),
                      "ERRO: login ou senha incorretos");
            best = std::min(best, std::chrono::duration<double>(Clock::now() - t0).count());
        }
        return best;
    };
    // Each the quickest of two, against a wide margin: a busy machine stretches
    // single times, while a login that skips the hash answers in a few percent of one.
    const double known = timed("autor", 2), unknown = timed("ninguem", 2);
    // Only a lower bound: if the known login takes 0.40 s, the unknown one must take more than
    // 0.10 s. Being slower than the known one is no failure.
    EXPECT_GT(unknown, known / 4) << "known " << known << " s, unknown " << unknown << " s";
}

TEST(ServiceHardeningTest, NotesJoinsAndChatLinesAreLimitedPerAddressAndMinute) {
    Timed t;
    auto c = t.client();
    // This join supplies the token for the chat lines and counts as the first of the twenty joins
    // allowed in the minute, which leaves 19 for the table.
    const auto ana = join(c, "ana");
    ASSERT_EQ(ana.first, "*");
    const std::string tok = ana.second;
    struct Row {
        const char* what;
        int allowed;
        std::function<std::string(int)> send;
        const char* refusal;
    };
    // Each send gets a running number so that its notes, nicks or lines differ; a nick used twice
    // would be refused for being taken and not for the limit.
    const std::vector<Row> rows = {
        {"notes", 20,
         [&](int i) {
             return body(c.Post("/varnelo/ONsavenota.php?Pfx=a&Codx=&Autor=x&Cat=c",
                                httplib::MultipartFormDataItems{{"Nota", "n" + std::to_string(i), "", ""}}));
         },
         "ERRO: notas demais por minuto"},
        {"joins", 19,  // "ana" joined already this minute
         [&](int i) { return join(c, "j" + std::to_string(i)).first; }, "ERRO: entradas demais por minuto"},
        {"chat lines", 60, [&](int i) { return say(c, "ana", tok, "l" + std::to_string(i)); },
         "ERRO: mensagens demais por minuto"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        // The clock stands still during the loop, so the minute cannot run out halfway however
        // slow the machine is. The request after the loop is the first one over the limit.
        for (int i = 0; i < row.allowed; ++i) ASSERT_EQ(row.send(i), "*") << i;
        EXPECT_EQ(row.send(row.allowed), row.refusal);
    }
    t.now += 60;
    // The number 1000 gives the nick "j1000", which is still free, while "j0" to "j18" joined only
    // a minute ago.
    for (const Row& row : rows) EXPECT_EQ(row.send(1000), "*") << row.what;
}

TEST(ServiceHardeningTest, TheCleanUpDropsOldLinesDepartedPlayersAndLongForgottenGroups) {
    vtest::TempDir dir;
    // The database must be a real file here, because countRows opens it by its path and could not
    // see an in-memory one.
    const std::string db = dir.path() + "s.db";
    Timed t({}, db);
    auto c = t.client();
    auto regs = [&](const std::string& grp, const std::string& tok) {
        // Writes two registers in one request, "x" and "y", so each group that calls this adds two
        // rows to the reg table.
        return body(c.Post("/varnelo/MPputreg.php?Grp=" + grp + "&Pfx=a&Reg=0&Qtd=2&Tok=" + tok,
                           httplib::MultipartFormDataItems{{"Txt", "x|y", "", ""}}));
    };
    const auto [j1, oldTok] = join(c, "ana", "velho");
    ASSERT_EQ(regs("velho", oldTok), "*");
    const auto [j2, gTok] = join(c, "bia");
    ASSERT_EQ(say(c, "bia", gTok, "oi"), "*");

    t.now += 3600;
    t.svc->service().prune();
    EXPECT_EQ(countRows(db, "SELECT COUNT(*) FROM msg"), 1);  // an hour is not old

    t.now += 24 * 3600;
    const auto [j3, newTok] = join(c, "caio", "novo");
    ASSERT_EQ(regs("novo", newTok), "*");
    t.svc->service().prune();
    // The line is now 25 hours old and is dropped; at one hour it was kept.
    EXPECT_EQ(countRows(db, "SELECT COUNT(*) FROM msg"), 0);
    // Two rows from "velho" and two from "novo", although the player of "velho" has been silent
    // for more than a day.
    EXPECT_EQ(countRows(db, "SELECT COUNT(*) FROM reg"), 4);  // groups outlive their players

    // "velho" was last used 90 days and one hour ago by now, "novo" exactly 89 days ago. The limit
    // for forgotten groups is tested between those two ages, so changing either step can move a
    // group to the other side of it.
    t.now += 89LL * 24 * 3600;
    t.svc->service().prune();
    EXPECT_EQ(countRows(db, "SELECT COUNT(*) FROM reg WHERE grp='velho'"), 0);
    EXPECT_EQ(countRows(db, "SELECT COUNT(*) FROM reg WHERE grp='novo'"), 2);

    // The players kept at a clean stop: the one who has just joined, none of the departed.
    ASSERT_EQ(join(c, "dora").first, "*");
    // Stopping the service comes before the count because the rows examined are those a clean stop
    // leaves behind.
    t.svc.reset();
    EXPECT_EQ(countRows(db, "SELECT COUNT(*) FROM player"), 1);
    EXPECT_EQ(countRows(db, "SELECT COUNT(*) FROM player WHERE nick='dora'"), 1);
}

TEST(ServiceTest, SessionsOutliveACleanRestart) {
    vtest::TempDir dir;
    const std::string db = dir.path() + "s.db";
    std::string tok;
    {
        // The inner block ends the first service before the second opens the same file; only the
        // token is carried across.
        vtest::RunningService svc({}, db);
        httplib::Client c("127.0.0.1", svc.port());
        tok = join(c, "ana").second;
    }
    vtest::RunningService svc({}, db);
    httplib::Client c("127.0.0.1", svc.port());
    // The old token still works for a move, and the plain join that follows is refused because the
    // restored session still holds the nick.
    EXPECT_EQ(body(c.Get("/varnelo/MPputjogpos.php?Pfx=a&Grp=g&Jog=ana%7Csala%7C&Tok=" + tok)), "*");
    EXPECT_EQ(join(c, "ana").first, "ERRO: apelido em uso neste grupo");
}

TEST(ServiceHardeningTest, ManyRangesGetTheWholeFileOnce) {
    vtest::TempDir files;
    vtest::writeFile(files.path() + "html/dalvorim/g/big.bin", std::string(1u << 20, 'b'));
    vtest::RunningService svc(files.path());
    httplib::Client c("127.0.0.1", svc.port());
    // One hundred ranges, each asking for the file from its first byte. Answered one by one they
    // would turn 1 MiB into 100 MiB.
    std::string ranges = "bytes=0-";
    for (int i = 1; i < 100; ++i) ranges += ",0-";
    auto r = c.Get("/html/dalvorim/g/big.bin", httplib::Headers{{"Range", ranges}});
    ASSERT_TRUE(r);
    // Status 200 and not 206: the ranges are disregarded and the file goes out a single time.
    EXPECT_EQ(r->status, 200);
    EXPECT_EQ(r->body.size(), 1u << 20);
}

TEST(ServiceHardeningTest, UploadsWithThePasswordInTheAddressOrABadNameAreRefused) {
    vtest::RunningService svc;
    ASSERT_TRUE(svc.service().addAccount("autor", "certa", true));
    httplib::Client c("127.0.0.1", svc.port());
    const std::string url = "/varnelo/qmorv/vrnPtScp.php?Login=autor&Pfx=a&Scp=";
    // This form is valid in itself, as the accepted upload at the end shows, so each refusal that
    // uses it comes from the address alone.
    const httplib::MultipartFormDataItems form = {{"Senha", "certa", "", ""}, {"texto", "x", "", ""}};
    struct Row {
        const char* what;
        std::function<httplib::Result()> send;
        const char* reply;
    };
    // The first row breaks two rules, with the password in the address and no multipart form, and
    // expects the reply about the address: that check comes first.
    const std::vector<Row> rows = {
        {"password in the address",
         [&] { return c.Post(url + "s&Senha=certa", "texto=x", "application/x-www-form-urlencoded"); },
         "ERRO: senha no endereco"},
        {"password in the address of a form", [&] { return c.Post(url + "s&Senha=certa", form); },
         "ERRO: senha no endereco"},
        {"not a multipart form",
         [&] { return c.Post(url + "s", "Senha=certa&texto=x", "application/x-www-form-urlencoded"); },
         "ERRO: envio sem formulario multipart"},
        {"a NUL byte in the name", [&] { return c.Post(url + "a%00.scp", form); }, "ERRO: nome de arquivo invalido"},
    };
    for (const Row& row : rows) EXPECT_EQ(body(row.send()), row.reply) << row.what;
    // Asked before the valid upload, this shows that none of the refused ones left anything
    // stored.
    EXPECT_NE(body(c.Get("/html/dalvorim/exevrn.php?Idx=&Pfx=a&Scp=")).find("ainda n&atilde;o foi enviada"),
              std::string::npos);
    EXPECT_EQ(body(c.Post(url + "s", form)), "Ok");
}

TEST(ServiceHardeningTest, NicksThatDifferOnlyByCaseAccentsOrBlanksAreTaken) {
    vtest::RunningService svc;
    httplib::Client c("127.0.0.1", svc.port());
    const auto [joined, tok] = join(c, "ana");
    ASSERT_EQ(joined, "*");
    // %E1 and %C1 are a small and a capital a with acute accent as single Latin-1 bytes. The
    // fourth nick has blanks in front and inside, so trimming the ends would not be enough to
    // match it.
    for (const char* nick : {"Ana", "ana%20", "an%E1", "%20A%20NA", "%C1na"})
        EXPECT_EQ(join(c, nick).first, "ERRO: apelido em uso neste grupo") << nick;
    // A longer nick with the same beginning is free: the whole folded name is compared, not a
    // prefix.
    EXPECT_EQ(join(c, "anab").first, "*");
    ASSERT_EQ(body(c.Get("/varnelo/MPentragrp.php?Pfx=a&Grp=g&Opc=out&Jog=ana%7C%7C&Tok=" + tok)), "*");
    // After "ana" has left with its token, the nick can be taken again in another spelling.
    EXPECT_EQ(join(c, "Ana").first, "*");
}

TEST(ServiceHardeningTest, TheDatabaseFileIsReadableByItsOwnerOnly) {
    vtest::TempDir dir;
    const std::string db = dir.path() + "s.db";
    {
        vtest::RunningService svc({}, db);
        httplib::Client c("127.0.0.1", svc.port());
        ASSERT_EQ(join(c, "ana").first, "*");
        struct stat wal{};
        // Checked while the service runs, because SQLite removes the -wal file when the last
        // connection closes.
        ASSERT_EQ(::stat((db + "-wal").c_str(), &wal), 0);
        EXPECT_EQ(wal.st_mode & 0777, 0600u);
    }
    struct stat st{};
    ASSERT_EQ(::stat(db.c_str(), &st), 0);
    // The mask drops the file type bits and leaves the permissions, which must be read and write
    // for the owner alone.
    EXPECT_EQ(st.st_mode & 0777, 0600u);
}

TEST(ServiceTest, AJoinOrAChatLineSentAgainWithItsRequestIdIsStoredOnce) {
    vtest::RunningService svc;
    httplib::Client c("127.0.0.1", svc.port());
    const auto [first, tok] = join(c, "ana", "g", "r1");
    const auto [again, tok2] = join(c, "ana", "g", "r1");
    ASSERT_EQ(first, "*");
    EXPECT_EQ(again, "*");
    // The repeated join returns the first token, so a client that lost the reply can go on with
    // its session. A different request id counts as a new join and finds the nick taken.
    EXPECT_EQ(tok2, tok);
    EXPECT_EQ(join(c, "ana", "g", "r2").first, "ERRO: apelido em uso neste grupo");

    const auto [b, bia] = join(c, "bia");
    EXPECT_EQ(say(c, "ana", tok, "oi", "m1"), "*");
    EXPECT_EQ(say(c, "ana", tok, "oi", "m1"), "*");
    // Same text but a new id: the three sends must leave two lines, which shows that repeats are
    // known by their id and not by their text.
    EXPECT_EQ(say(c, "ana", tok, "oi", "m2"), "*");
    const auto lines = chatLines(poll(c, "bia", bia, 0));
    EXPECT_EQ(lines.size(), 2u);
}

TEST(ServiceTest, EveryRequestOfAPlayerRenewsItsSession) {
    struct Row {
        const char* what;
        std::function<std::string(httplib::Client&, const std::string& tok)> send;
    };
    const std::vector<Row> rows = {
        {"moves",
         [](httplib::Client& c, const std::string& tok) {
             return body(c.Get("/varnelo/MPputjogpos.php?Pfx=a&Grp=g&Jog=ana%7Csala%7C&Tok=" + tok));
         }},
        {"register writes",
         [](httplib::Client& c, const std::string& tok) {
             return body(c.Post("/varnelo/MPputreg.php?Grp=g&Pfx=a&Reg=1&Qtd=1&Tok=" + tok,
                                httplib::MultipartFormDataItems{{"Txt", "v", "", ""}}));
         }},
        {"the clock",
         [](httplib::Client& c, const std::string& tok) {
             // The reply goes on with the time after its "*", so only the first character is
             // compared.
             return body(c.Get("/varnelo/MPgetdtime.php?Pfx=a&Grp=g&Mdo=unix&Tok=" + tok)).substr(0, 1);
         }},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        // Each row gets its own service and clock, so a session renewed by one kind of request
        // cannot help the next row.
        Timed t;
        auto c = t.client();
        const auto [j, tok] = join(c, "ana");
        ASSERT_EQ(join(c, "bia").first, "*");
        // Three steps of 200 s make 600 s in all. "ana" is not silent for longer than 200 s at a
        // stretch, while "bia" sends nothing after joining and has to drop out.
        for (int i = 0; i < 3; ++i) {
            t.now += 200;  // never silent for 300 s
            ASSERT_EQ(row.send(c, tok), "*");
        }
        // Sent without a token, so the listing does not speak for either player.
        const std::string listed = body(c.Get("/varnelo/MPgetjogadores.php?Pfx=a&Grp=g"));
        EXPECT_EQ(listed.rfind("*ana|", 0), 0u) << listed;
        EXPECT_EQ(listed.find("bia"), std::string::npos) << "the silent player has left: " << listed;
    }
}

TEST(ServiceTest, APollBeyondAHundredLinesHandsTheRestToTheNextPollsInOrder) {
    Timed t;
    auto c = t.client();
    const auto [j1, ana] = join(c, "ana");
    const auto [j2, bia] = join(c, "bia");
    for (int i = 0; i < 250; ++i) {
        // Fifty lines for each step of the clock stay below the sixty allowed per minute.
        if (i % 50 == 0) t.now += 60;  // within the lines allowed per minute
        ASSERT_EQ(say(c, "ana", ana, "linha " + std::to_string(i)), "*");
    }
    std::vector<std::string> got;
    long last = 0;
    // Three polls of at most 100 lines bring the 250, and the fourth should come back empty. The
    // bound of five keeps a service that repeats lines from looping here for good.
    for (int p = 0; p < 5; ++p) {
        const auto lines = chatLines(poll(c, "bia", bia, last));
        if (lines.empty()) break;
        EXPECT_LE(lines.size(), 100u);
        for (const auto& [n, text] : lines) {
            // Checked across polls as well as within one, since last is carried over: a line sent
            // twice or out of order fails.
            EXPECT_GT(n, last);
            last = n;
            got.push_back(text);
        }
    }
    // An assertion and not an expectation, because the loop below indexes 250 entries.
    ASSERT_EQ(got.size(), 250u);
    for (int i = 0; i < 250; ++i) EXPECT_EQ(got[static_cast<size_t>(i)], "linha " + std::to_string(i));
}

TEST(ServiceTest, SlowClientsAreDroppedAndNeverHoldOthersUp) {
    vtest::RunningService svc({}, ":memory:", [](vservice::Options& o) { o.headerSeconds = 1; });
    // Four hundred clients that send the first bytes of a header and stall.
    std::vector<int> slow;
    for (int i = 0; i < 400; ++i) {
        const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        a.sin_port = htons(static_cast<uint16_t>(svc.port()));
        ASSERT_EQ(::connect(fd, reinterpret_cast<sockaddr*>(&a), sizeof a), 0);
        // The eight bytes hold no line end, so the header stays unfinished. MSG_NOSIGNAL turns a
        // broken connection into an error return; without it, a signal could end the whole test
        // program.
        ASSERT_EQ(::send(fd, "GET /var", 8, MSG_NOSIGNAL), 8);
        // The sockets are kept open until the end of the test, so that the stalled clients are
        // still connected when the normal one joins.
        slow.push_back(fd);
    }
    httplib::Client c("127.0.0.1", svc.port());
    // A service held up by the others then gives "(no reply)" after two seconds instead of making
    // the test wait for the library's longer default.
    c.set_read_timeout(2);
    const auto t0 = Clock::now();
    EXPECT_EQ(join(c, "ana").first, "*");
    EXPECT_LT(Clock::now() - t0, std::chrono::milliseconds(500));
    // Past the header's time limit the service has closed them.
    timeval tv{3, 0};
    ::setsockopt(slow.front(), SOL_SOCKET, SO_RCVTIMEO, &tv, sizeof tv);
    char ch;
    // A result of 0 means the service closed the connection. If it were still open, the
    // three-second receive timeout would give -1 and fail the test instead of hanging it.
    EXPECT_EQ(::recv(slow.front(), &ch, 1, 0), 0);
    for (int fd : slow) ::close(fd);
}

TEST(ServiceTest, ANewFilesFolderGetsTheNavigatorPagesInPortuguese) {
    vtest::TempDir dir;
    // This folder does not exist yet when the service is given its path.
    const std::string files = dir.path() + "novo/";
    vtest::RunningService svc(files);
    httplib::Client c("127.0.0.1", svc.port());
    for (const char* page : {"index.htm", "menu.htm", "falvex00.htm"}) {
        auto r = c.Get(std::string("/varnelo/pags/") + page);
        ASSERT_TRUE(r);
        EXPECT_EQ(r->status, 200) << page;
        EXPECT_NE(r->body.find("lang=\"pt-BR\""), std::string::npos) << page;
    }
    EXPECT_NE(body(c.Get("/varnelo/pags/menu.htm")).find("--files"), std::string::npos);
    auto missing = c.Get("/varnelo/pags/nada.htm");
    ASSERT_TRUE(missing);
    // An unknown page keeps its 404 status even though it comes with a readable Portuguese text.
    EXPECT_EQ(missing->status, 404);
    EXPECT_NE(missing->body.find("n&atilde;o encontrada"), std::string::npos);

    // A folder that holds files already is left as it is.
    vtest::TempDir own;
    // A single file is enough for the folder to count as in use, so the service adds no pages and
    // the menu asked for below is not found.
    vtest::writeFile(own.path() + "varnelo/vrsvrn3.txt", "3.0");
    vtest::RunningService svc2(own.path());
    httplib::Client c2("127.0.0.1", svc2.port());
    auto none = c2.Get("/varnelo/pags/menu.htm");
    ASSERT_TRUE(none);
    EXPECT_EQ(none->status, 404);
}
