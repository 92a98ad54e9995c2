/*
 * Checks the HTTP client over real sockets against a small server that runs in a thread on the
 * loopback address. A test gives the server a handler, sends the client to its `url()`, and then
 * compares the body, the error, the time taken or the requests received. The server reads a whole
 * request, records it under a lock and then calls the handler, so the record is complete once the
 * client has its reply. The handler runs in the server's thread, and connections are served
 * strictly one after another. The last test goes through the main window's client instead of a
 * separate one.
 */
#include "platform/http.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <QByteArray>
#include <QTimer>
#include <algorithm>
#include <atomic>
#include <chrono>
#include <filesystem>
#include <functional>
#include <mutex>
#include <thread>

#include "common/strutil.h"
#include "common/text.h"
#include "platform/app.h"
#include "player/form1.h"
#include "tests/support.h"

namespace {

// One request as it arrived. Headers stay in a list and not a map, so that a header sent twice
// remains visible to `count`.
struct Request {
    std::string method, target, body;
    std::vector<std::pair<std::string, std::string>> headers;
    int count(const std::string& name) const {
        int n = 0;
        for (const auto& h : headers) n += vstr::lowerAscii(h.first) == vstr::lowerAscii(name);
        return n;
    }
    // Gives the first match, or an empty text, which looks the same as a header sent with no
    // value. Tests that care about presence use `count`.
    std::string header(const std::string& name) const {
        for (const auto& h : headers)
            if (vstr::lowerAscii(h.first) == vstr::lowerAscii(name)) return h.second;
        return {};
    }
};

struct Reply {
    int status = 200;
    std::string reason = "OK";
    std::vector<std::pair<std::string, std::string>> headers;
    std::string body;
    bool hang = false;  // read the request and never answer
    // When set, the body goes out in pieces of this many bytes, gapMs apart.
    size_t pieceBytes = 0;
    // The pause comes before each piece, the first included, so 200 pieces of one byte with 20 ms
    // gaps take about 4 seconds.
    int gapMs = 0;
};

// A one-connection-at-a-time HTTP server on 127.0.0.1 in a thread of the test.
class TestServer {
public:
    // The zeroed address asks for port 0, so the system picks a free one and `getsockname` reads
    // it back. The socket is listening before the thread starts, so a client may connect as soon
    // as the constructor returns.
    explicit TestServer(std::function<Reply(const Request&)> handler) : handler_(std::move(handler)) {
        fd_ = ::socket(AF_INET, SOCK_STREAM, 0);
        int one = 1;
        ::setsockopt(fd_, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        ::bind(fd_, reinterpret_cast<sockaddr*>(&a), sizeof a);
        ::listen(fd_, 8);
        socklen_t len = sizeof a;
        ::getsockname(fd_, reinterpret_cast<sockaddr*>(&a), &len);
        port_ = ntohs(a.sin_port);
        thread_ = std::thread([this] { run(); });
    }
    // The order matters: the flag lets every loop in the thread end, the join waits for that, and
    // the socket is closed once nothing uses it. Joining without the flag would block for good.
    ~TestServer() {
        stop_ = true;
        thread_.join();
        ::close(fd_);
    }
    int port() const { return port_; }
    std::string url(const std::string& path) const { return "http://127.0.0.1:" + std::to_string(port_) + path; }
    // Returns a copy made under the lock, because the server's thread may be adding to the list
    // meanwhile.
    std::vector<Request> requests() {
        std::lock_guard<std::mutex> lock(mu_);
        return requests_;
    }

private:
    // Waits in slices of 20 ms so that the destructor's flag is noticed soon. False means that the
    // server is stopping, not that a time limit has passed.
    bool waitReadable(int fd) {
        pollfd p{fd, POLLIN, 0};
        while (!stop_)
            if (::poll(&p, 1, 20) > 0) return true;
        return false;
    }
    // A second client waits in the listen queue until the first connection is closed, so a slow
    // reply holds back the ones after it.
    void run() {
        while (waitReadable(fd_)) {
            int c = ::accept(fd_, nullptr, nullptr);
            if (c < 0) continue;
            serve(c);
            ::close(c);
        }
    }
    // Reads one request, records it and answers it. A client that leaves early, or a server being
    // stopped, ends the reading with nothing recorded.
    void serve(int c) {
        std::string in;
        char buf[4096];
        size_t end;
        // A read may end anywhere, even inside the blank line, so the search covers all that has
        // arrived so far.
        while ((end = in.find("\r\n\r\n")) == std::string::npos) {
            if (!waitReadable(c)) return;
            ssize_t n = ::recv(c, buf, sizeof buf, 0);
            if (n <= 0) return;
            in.append(buf, static_cast<size_t>(n));
        }
        Request r;
        size_t lineEnd = in.find("\r\n");
        std::string first = in.substr(0, lineEnd);
        r.method = first.substr(0, first.find(' '));
        // Takes what lies between the first and the last space. In "GET /a.php HTTP/1.1" these are
        // at 3 and 10, which gives 6 characters from position 4: "/a.php".
        r.target = first.substr(first.find(' ') + 1, first.rfind(' ') - first.find(' ') - 1);
        size_t p = lineEnd + 2;
        // `end` is where the last header line stops. That line's break is found there and moves
        // `p` to `end + 2`, which ends the loop before the blank line.
        while (p < end) {
            size_t e = in.find("\r\n", p);
            std::string line = in.substr(p, e - p);
            size_t colon = line.find(':');
            r.headers.emplace_back(line.substr(0, colon), vstr::trim(line.substr(colon + 1)));
            p = e + 2;
        }
        // The read that completed the headers may have brought part of the body too, so the loop
        // below asks only for what is still missing.
        r.body = in.substr(end + 4);
        // Without a Content-Length the body is taken as empty, so a GET is not held up waiting for
        // bytes that will not come.
        size_t want = static_cast<size_t>(vstr::toIntDef(r.header("Content-Length"), 0));
        while (r.body.size() < want) {
            if (!waitReadable(c)) return;
            ssize_t n = ::recv(c, buf, sizeof buf, 0);
            if (n <= 0) return;
            r.body.append(buf, static_cast<size_t>(n));
        }
        {
            // The lock covers just the insertion. The handler runs after it is released, so a slow
            // handler does not block `requests()`.
            std::lock_guard<std::mutex> lock(mu_);
            requests_.push_back(r);
        }
        Reply reply = handler_(r);
        if (reply.hang) {
            while (!stop_) std::this_thread::sleep_for(std::chrono::milliseconds(20));
            return;
        }
        std::string out = "HTTP/1.1 " + std::to_string(reply.status) + " " + reply.reason + "\r\n";
        // The handler's headers follow the status line directly, ahead of the server's own. The
        // folded header test depends on this to have its line come first.
        for (const auto& [n, v] : reply.headers) out += n + ": " + v + "\r\n";
        // Announces the full length even when the body goes out in pieces, so the client can tell
        // that it is still incomplete. Each connection carries one request, hence the close.
        out += "Content-Length: " + std::to_string(reply.body.size()) + "\r\nConnection: close\r\n\r\n";
        if (reply.pieceBytes == 0) {
            out += reply.body;
            sendAll(c, out);
            return;
        }
        if (!sendAll(c, out)) return;
        // The last piece may be shorter, as `substr` stops at the end of the body. The loop also
        // ends when the client gives up or the server is being destroyed.
        for (size_t p = 0; p < reply.body.size() && !stop_; p += reply.pieceBytes) {
            std::this_thread::sleep_for(std::chrono::milliseconds(reply.gapMs));
            if (!sendAll(c, reply.body.substr(p, reply.pieceBytes))) return;
        }
    }
    // False once the client has gone.
    bool sendAll(int c, const std::string& bytes) {
        for (size_t done = 0; done < bytes.size();) {
            // `send` may accept part of the bytes, so the loop goes on from there. MSG_NOSIGNAL
            // turns a client that has gone into an error result, where SIGPIPE would end the whole
            // test program.
            const ssize_t n = ::send(c, bytes.data() + done, bytes.size() - done, MSG_NOSIGNAL);
            if (n <= 0) return false;
            done += static_cast<size_t>(n);
        }
        return true;
    }

    std::function<Reply(const Request&)> handler_;
    int fd_ = -1;
    int port_ = 0;
    // Written by the test's thread and read by the server's, so it has to be atomic.
    std::atomic<bool> stop_{false};
    std::thread thread_;
    std::mutex mu_;
    std::vector<Request> requests_;
};

Reply ok(const std::string& body) {
    Reply r;
    r.body = body;
    return r;
}

// gzip and deflate wrappings of a text, from Qt's zlib stream (qCompress puts a
// 4-byte length in front of it).
std::string zlibStream(const std::string& s) {
    QByteArray z = qCompress(QByteArray::fromStdString(s));
    return z.mid(4).toStdString();
}
// The checksum that a gzip trailer carries, worked out bit by bit, lowest bit first.
std::uint32_t crc32(const std::string& s) {
    std::uint32_t c = 0xFFFFFFFFu;
    for (unsigned char b : s) {
        c ^= b;
        // `0u - (c & 1u)` is all ones when the low bit is set and zero otherwise, so the constant
        // is applied only for a set bit, without a branch.
        for (int k = 0; k < 8; ++k) c = (c >> 1) ^ (0xEDB88320u & (0u - (c & 1u)));
    }
    return ~c;
}
std::string gzipped(const std::string& s) {
    std::string z = zlibStream(s);
    // The 6 bytes are 2 of header and 4 of checksum, so a stream of 100 bytes leaves 94. The gzip
    // format wraps the bare deflate data in a header and trailer of its own.
    std::string raw = z.substr(2, z.size() - 6);  // drop the zlib header and trailer
    // The length is given because the header holds zero bytes: read as a C string it would end
    // after three.
    std::string out("\x1f\x8b\x08\x00\x00\x00\x00\x00\x00\xff", 10);
    out += raw;
    auto le32 = [&out](std::uint32_t v) {
        for (int i = 0; i < 4; ++i) out += static_cast<char>((v >> (8 * i)) & 0xFF);
    };
    // The trailer is the checksum and then the length of the unpacked text, each in four bytes,
    // lowest first. Decoders check both, so neither the order nor the source text may change.
    le32(crc32(s));
    le32(static_cast<std::uint32_t>(s.size()));
    return out;
}

// Uses the steady clock, which a change of the system time does not move.
double secondsOf(const std::function<void()>& f) {
    auto t0 = std::chrono::steady_clock::now();
    f();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
}

}  // namespace

TEST(HttpTest, GetReturnsBodyAndSendsHeadersAndEncodedQuery) {
    TestServer server([](const Request&) { return ok(W("olá\r\nmundo")); });
    HttpClient http;
    http.Accept = "text/html, */*";
    http.UserAgent = "agente/1";
    http.setHeader("X-Um", "1");
    http.setHeader("x-um", "2");  // replaces, whatever the case
    const std::string body = http.get(server.url("/a.php?Nick=" + vhttp::encodeQueryValue(W("Zé §1"))));
    EXPECT_EQ(body, W("olá\r\nmundo"));
    EXPECT_EQ(http.ResponseCode, 200);
    auto reqs = server.requests();
    ASSERT_EQ(reqs.size(), 1u);
    EXPECT_EQ(reqs[0].method, "GET");
    EXPECT_EQ(reqs[0].target, "/a.php?Nick=Z%E9%20%A71");
    EXPECT_EQ(reqs[0].header("X-Um"), "2");
    EXPECT_EQ(reqs[0].count("X-Um"), 1);
    EXPECT_EQ(reqs[0].header("Accept"), "text/html, */*");
    EXPECT_EQ(reqs[0].header("User-Agent"), "agente/1");
    EXPECT_EQ(reqs[0].count("Content-Type"), 0);  // no body, nothing to describe
}

TEST(HttpTest, EncodeQueryValue) {
    // Letters, digits and `-._~` pass unchanged. Anything else becomes a percent sign and two
    // capital hex digits per byte, so a space gives %20 and not a plus sign.
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"abcXYZ019-._~", "abcXYZ019-._~"},
        {"a b", "a%20b"},
        {"a&b=c?d/e#f+g%", "a%26b%3Dc%3Fd%2Fe%23f%2Bg%25"},
        {W("§ãÉ"), "%A7%E3%C9"},
        {"", ""},
    };
    for (const auto& [in, want] : cases) EXPECT_EQ(vhttp::encodeQueryValue(in), want) << in;
}

TEST(HttpTest, ErrorStatusRaisesWithStatus) {
    // 302 is among the errors: a redirect is reported to the caller and not followed.
    for (int status : {404, 500, 302}) {
        TestServer server([status](const Request&) {
            Reply r;
            r.status = status;
            r.reason = status == 404 ? "Not Found" : status == 500 ? "Internal Server Error" : "Found";
            r.body = "pagina de erro";
            return r;
        });
        HttpClient http;
        // Caught by hand because the status and the message are both checked, which EXPECT_THROW
        // alone would not allow.
        try {
            http.get(server.url("/x.php"));
            ADD_FAILURE() << "no error for " << status;
        } catch (const EHttpError& e) {
            EXPECT_EQ(e.status(), status);
            EXPECT_TRUE(vstr::contains(e.what(), std::to_string(status))) << e.what();
        }
        EXPECT_EQ(http.ResponseCode, status);
    }
}

TEST(HttpTest, RefusesSchemesOtherThanHttp) {
    TestServer server([](const Request&) { return ok("x"); });
    HttpClient http;
    const std::string port = std::to_string(server.port());
    // Two of the addresses name the running server's real port, so a client that tried them would
    // reach it. The empty request list below shows that they were turned down before any request
    // was sent.
    const std::vector<std::string> urls = {"file:///etc/passwd", "ftp://127.0.0.1:" + port + "/x",
                                           "FILE:///etc/passwd", "127.0.0.1:" + port + "/x", ""};
    for (const std::string& url : urls) {
        EXPECT_THROW(http.get(url), EHttpError) << url;
    }
    EXPECT_TRUE(server.requests().empty());
    EXPECT_EQ(http.get("HTTP" + server.url("/ok").substr(4)), "x");  // the scheme in any case
}

TEST(HttpTest, ServerThatNeverAnswersHitsTheReadTimeOut) {
    TestServer server([](const Request&) {
        Reply r;
        r.hang = true;
        return r;
    });
    HttpClient http;
    http.ReadTimeoutMs = 400;
    double s = secondsOf([&] { EXPECT_THROW(http.get(server.url("/lento")), EHttpError); });
    // The lower bound shows that the client did wait for its 400 ms and did not fail at once for
    // another reason. The upper one leaves room for a busy machine.
    EXPECT_GE(s, 0.35);
    EXPECT_LT(s, 2.0);
}

TEST(HttpTest, ConnectionRefusedRaises) {
    // A port that was free a moment ago: nothing listens there.
    int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ::bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a);
    socklen_t len = sizeof a;
    ::getsockname(fd, reinterpret_cast<sockaddr*>(&a), &len);
    ::close(fd);
    HttpClient http;
    try {
        http.get("http://127.0.0.1:" + std::to_string(ntohs(a.sin_port)) + "/");
        ADD_FAILURE() << "no error";
    } catch (const EHttpError& e) {
        // No reply came, so there is no HTTP status to report and it stays 0.
        EXPECT_EQ(e.status(), 0);
    }
}

TEST(HttpTest, CompressedRepliesAreDecoded) {
    const std::string text = W("Relatório do servidor: ") + std::string(2000, 'a') + "fim";
    for (const std::string encoding : {"gzip", "deflate"}) {
        TestServer server([&](const Request&) {
            Reply r = ok(encoding == "gzip" ? gzipped(text) : zlibStream(text));
            r.headers.emplace_back("Content-Encoding", encoding);
            return r;
        });
        HttpClient http;
        // Asking for compression through a plain header must not turn off the decoding, nor send
        // the header a second time.
        http.setHeader("Accept-Encoding", "gzip, deflate");
        EXPECT_EQ(http.get(server.url("/z")), text) << encoding;
        auto reqs = server.requests();
        ASSERT_EQ(reqs.size(), 1u);
        EXPECT_EQ(reqs[0].header("Accept-Encoding"), "gzip, deflate");
        EXPECT_EQ(reqs[0].count("Accept-Encoding"), 1);
    }
}

TEST(HttpTest, MultipartPostSendsFieldsWithItsOwnContentType) {
    vtest::TempDir dir;
    // The length of 8 keeps the zero byte inside the contents, so the test also covers a file that
    // is not text.
    vtest::writeFile(dir.path() + "foto.jpg", std::string("\xFF\xD8\x00\x01jpeg", 8));
    TestServer server([](const Request&) { return ok("Ok"); });
    HttpClient http;
    // A type set earlier for other requests. The form must replace it, since its own type carries
    // the boundary without which the body cannot be split.
    http.setHeader("Content-Type", "application/json;odata=light;charset=utf-8;");
    // Each field is a name, a value, a file path and a type. The path says FOTO.JPG while the disk
    // has foto.jpg: the file is found whatever the case and is sent under the name that was asked
    // for.
    const std::string reply = http.postMultipart(
        server.url("/vrnPtImg.php?Pfx=teste"),
        {{"Texto", W("Olá, § mundo"), "", ""}, {"Img", "", dir.path() + "FOTO.JPG", "image/jpg"}});
    EXPECT_EQ(reply, "Ok");
    auto reqs = server.requests();
    ASSERT_EQ(reqs.size(), 1u);
    const Request& r = reqs[0];
    EXPECT_EQ(r.method, "POST");
    EXPECT_EQ(r.count("Content-Type"), 1);
    const std::string ct = r.header("Content-Type");
    ASSERT_TRUE(vstr::startsWith(ct, "multipart/form-data; boundary=")) << ct;
    // Taken from the header as received, so the checks below prove that header and body use the
    // same boundary.
    const std::string boundary = ct.substr(ct.find('=') + 1);
    EXPECT_TRUE(vstr::contains(r.body, "--" + boundary + "\r\n"));
    EXPECT_TRUE(vstr::contains(r.body, "name=\"Texto\"\r\n\r\n" + W("Olá, § mundo") + "\r\n"));
    EXPECT_TRUE(vstr::contains(r.body, "name=\"Img\"; filename=\"FOTO.JPG\"\r\nContent-Type: image/jpg\r\n\r\n" +
                                           std::string("\xFF\xD8\x00\x01jpeg", 8)));
    EXPECT_TRUE(vstr::contains(r.body, "--" + boundary + "--"));

    // A missing file field fails before anything is sent.
    EXPECT_THROW(http.postMultipart(server.url("/x"), {{"Img", "", dir.path() + "nada.jpg", ""}}), EFOpenError);
    // Still one request: the missing file was noticed before the server heard anything.
    EXPECT_EQ(server.requests().size(), 1u);
}

TEST(HttpTest, GetToFileWritesOnlyOnSuccess) {
    TestServer server([](const Request& r) {
        if (r.target == "/falta.txt") {
            Reply e;
            e.status = 404;
            e.reason = "Not Found";
            return e;
        }
        // 11 bytes with a line break, a zero and a byte above 127, which must reach the disk
        // unchanged.
        return ok(std::string("linha 1\r\n\x00\xA7", 11));
    });
    vtest::TempDir dir;
    HttpClient http;
    http.getToFile(server.url("/jogo.txt"), dir.path() + "jogo.txt");
    EXPECT_EQ(vtest::readFile(dir.path() + "jogo.txt"), std::string("linha 1\r\n\x00\xA7", 11));
    EXPECT_THROW(http.getToFile(server.url("/falta.txt"), dir.path() + "falta.txt"), EHttpError);
    EXPECT_FALSE(std::filesystem::exists(dir.path() + "falta.txt"));
}

namespace {

// The folder holds exactly these files: no temporary of a failed download.
bool onlyFiles(const std::string& dir, const std::vector<std::string>& names) {
    // Directory order is not defined, so the names found are sorted. The expected list has to be
    // given in sorted order too.
    std::vector<std::string> found;
    for (const auto& e : std::filesystem::directory_iterator(dir)) found.push_back(e.path().filename().string());
    std::sort(found.begin(), found.end());
    return found == names;
}

}  // namespace

// A slow server: the overall limit ends a text at its time, and a file at a
// time that grows with the bytes received.
TEST(HttpTest, OverallTimeLimitOfTextsAndFiles) {
    struct Case {
        const char* what;
        bool file;
        size_t size, piece;
        int gapMs;
        bool ok;
    };
    // The limit is 300 ms, and files gain a second per 64 KiB received. 200 bytes at 20 ms each
    // need 4 seconds and add almost nothing, so both kinds fail. 256 KiB in 16 pieces need about
    // 640 ms: too long for a text, but a file has earned up to 4 more seconds by then.
    const Case cases[] = {
        {"text, a byte every 20 ms", false, 200, 1, 20, false},
        {"file, a byte every 20 ms", true, 200, 1, 20, false},
        {"text, 16 KiB every 40 ms", false, 256 * 1024, 16 * 1024, 40, false},
        {"file, 16 KiB every 40 ms", true, 256 * 1024, 16 * 1024, 40, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TestServer server([&c](const Request&) {
            Reply r = ok(std::string(c.size, 'x'));
            r.pieceBytes = c.piece;
            r.gapMs = c.gapMs;
            return r;
        });
        vtest::TempDir dir;
        HttpClient http;
        http.TotalTimeoutMs = 300;
        http.FileBytesPerSecond = 64 * 1024;
        bool failed = false;
        const double s = secondsOf([&] {
            try {
                if (c.file)
                    http.getToFile(server.url("/f"), dir.path() + "f.bin");
                else
                    EXPECT_EQ(http.get(server.url("/t")).size(), c.size);
            } catch (const EHttpError&) {
                failed = true;
            }
        });
        EXPECT_EQ(failed, !c.ok);
        if (!c.ok) {
            // An error well before the limit would mean that something else failed, so the time is
            // bounded from below as well.
            EXPECT_GE(s, 0.25);
            EXPECT_LT(s, 1.5);
        }
        EXPECT_TRUE(onlyFiles(dir.path(), c.file && c.ok ? std::vector<std::string>{"f.bin"} : std::vector<std::string>{}));
    }
}

// While a request waits, the windows get their events; "stop everything" and
// the program's end end it at once. A request begun once the program is
// ending still goes out (the leave at the end).
TEST(HttpTest, RequestKeepsEventsGoingAndEndsAtStopOrProgramEnd) {
    TestServer server([](const Request& r) {
        if (r.target == "/fim") return ok("fim");
        Reply slow = ok(std::string(100, 'x'));
        // 100 pieces at 20 ms take 2 seconds, so an end within 1 second cannot come from the reply
        // being complete.
        slow.pieceBytes = 1;
        slow.gapMs = 20;
        return slow;
    });
    // The order matters: the program's end comes last and is not reset inside the loop, so the
    // request to /fim below starts while the program is already ending.
    const std::pair<const char*, std::function<void()>> ends[] = {{"stop everything", [] { vapp::stopWaits(); }},
                                                                  {"program end", [] { vapp::terminate(); }}};
    for (const auto& e : ends) {
        SCOPED_TRACE(e.first);
        HttpClient http;
        bool fired = false;
        QTimer::singleShot(50, [&fired, &e] {
            fired = true;
            e.second();
        });
        const double s = secondsOf([&] { EXPECT_THROW(http.get(server.url("/lento")), EHttpError); });
        EXPECT_TRUE(fired);
        EXPECT_LT(s, 1.0);
    }
    HttpClient last;
    EXPECT_EQ(last.get(server.url("/fim")), "fim");
    // Clears the ending state for the tests that follow.
    vapp::resetTerminated();
}

// A reply's size, once decoded, has a limit; past it the request fails and
// nothing is kept. A small gzip reply may unpack to far more than it.
TEST(HttpTest, DecodedRepliesHaveASizeLimit) {
    const std::string bomb = gzipped(std::string(16u << 20, 'a'));
    // Makes sure that the packed reply is small, so the failures below come from its unpacked size
    // of 16 MiB and not from the bytes on the wire.
    ASSERT_LT(bomb.size(), 100u * 1024);
    enum Kind { Text, File, Post };
    struct Case {
        const char* what;
        Kind kind;
        std::string body;
        size_t limit;  // 0: the client's own
        bool ok;
        int extraHeaders = 0;
    };
    // 1000 and 1001 bytes against a limit of 1000 fix the edge: a reply exactly at the limit is
    // accepted. In the last row the body is one byte, and 20000 headers of over 100 bytes each,
    // more than 2 MB in all, have to trip the limit by themselves.
    const std::vector<Case> cases = {
        {"gzip bomb as a text", Text, bomb, 0, false},
        {"gzip bomb as a file", File, bomb, 1u << 20, false},
        {"text at its limit", Text, std::string(1000, 'x'), 1000, true},
        {"text past its limit", Text, std::string(1001, 'x'), 1000, false},
        {"file at its limit", File, std::string(1000, 'x'), 1000, true},
        {"file past its limit", File, std::string(1001, 'x'), 1000, false},
        {"reply to a form past its limit", Post, std::string(1001, 'x'), 1000, false},
        {"headers without end", Text, "x", 0, false, 20000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TestServer server([&c](const Request&) {
            Reply r = ok(c.body);
            // Marks as gzip the bodies that start with its two signature bytes, so the rows need
            // no flag for it.
            if (c.body.compare(0, 2, "\x1f\x8b") == 0) r.headers.emplace_back("Content-Encoding", "gzip");
            for (int i = 0; i < c.extraHeaders; ++i)
                r.headers.emplace_back("X-Enchimento-" + std::to_string(i), std::string(100, 'e'));
            return r;
        });
        vtest::TempDir dir;
        HttpClient http;
        http.setHeader("Accept-Encoding", "gzip, deflate");
        // Texts and files have separate limits. Setting both lets one number serve each kind of
        // row, and 0 keeps the client's defaults.
        if (c.limit) http.MaxReplyBytes = http.MaxFileBytes = c.limit;
        bool failed = false;
        try {
            // Compared, not printed: a failure would print megabytes.
            if (c.kind == File)
                http.getToFile(server.url("/f"), dir.path() + "f.bin");
            else if (c.kind == Post)
                EXPECT_TRUE(http.postMultipart(server.url("/p"), {{"Txt", "x", "", ""}}) == c.body);
            else
                EXPECT_TRUE(http.get(server.url("/t")) == c.body);
        } catch (const EHttpError&) {
            failed = true;
        }
        EXPECT_EQ(failed, !c.ok);
        // A file that passed its limit must leave neither itself nor a temporary one behind.
        EXPECT_TRUE(onlyFiles(dir.path(), c.kind == File && c.ok ? std::vector<std::string>{"f.bin"} : std::vector<std::string>{}));
    }
}

// Whatever ends a request, even a failure while its reply is being kept (an
// exhausted memory), the same client's next request works.
TEST(HttpTest, TheClientWorksAgainAfterEveryKindOfFailure) {
    TestServer server([](const Request& r) {
        if (r.target == "/grande") return ok(std::string(2000, 'g'));
        if (r.target == "/erro") {
            Reply e = ok("erro");
            e.status = 500;
            e.reason = "Internal Server Error";
            return e;
        }
        if (r.target == "/lento") {
            Reply slow = ok(std::string(100, 'x'));
            slow.pieceBytes = 1;
            slow.gapMs = 20;
            return slow;
        }
        return ok("ok");
    });
    // One client serves all the rows, since the point is what a failure leaves behind in it. Its
    // limits make /grande, 2000 bytes against 1000, and /lento, 2 seconds against 200 ms, fail.
    HttpClient http;
    http.MaxReplyBytes = 1000;
    http.TotalTimeoutMs = 200;
    const std::pair<const char*, std::function<void()>> failures[] = {
        {"memory exhausted while keeping the reply",
         [&] {
             // Throws while the reply is being received. The exception has to come out as it is,
             // not as an EHttpError, and the hook is cleared afterwards so that the next request
             // can succeed.
             vhttp::setReceiveHook([](size_t) { throw std::bad_alloc(); });
             EXPECT_THROW(http.get(server.url("/ok")), std::bad_alloc);
             vhttp::setReceiveHook({});
         }},
        {"reply too large", [&] { EXPECT_THROW(http.get(server.url("/grande")), EHttpError); }},
        {"time limit", [&] { EXPECT_THROW(http.get(server.url("/lento")), EHttpError); }},
        {"error status", [&] { EXPECT_THROW(http.get(server.url("/erro")), EHttpError); }},
    };
    for (const auto& [what, fail] : failures) {
        SCOPED_TRACE(what);
        fail();
        EXPECT_EQ(http.get(server.url("/ok")), "ok");
    }
}

// A reply whose first header line continues a line before it (an obsolete
// fold) after an earlier reply on the same client: nothing of the earlier
// transfer's headers is touched, and the client goes on.
TEST(HttpTest, AFoldedFirstHeaderAfterAnEarlierReply) {
    // The leading space in " dobrado" makes the line a continuation, and it follows the status
    // line directly, so this reply has no header for it to continue.
    TestServer server([](const Request& r) {
        Reply x = ok("ok");
        if (r.target == "/dobrado")
            x.headers = {{" dobrado", std::string(20, 'd')}};
        else
            x.headers = {{"X-Primeiro", std::string(40, 'p')}};
        return x;
    });
    HttpClient http;
    EXPECT_EQ(http.get(server.url("/um")), "ok");
    try {
        http.get(server.url("/dobrado"));
    } catch (const EHttpError&) {
        // Refused or taken: either is fine; reading freed memory is not.
    }
    // Whichever way the folded reply went, an ordinary one must still come through on the same
    // client.
    EXPECT_EQ(http.get(server.url("/um")), "ok");
}

// Each request has an easy handle of its own; the cookies a reply sets still
// go with the client's next request.
TEST(HttpTest, CookiesCarryOverToTheNextRequest) {
    // Each reply sets the cookie, but the first request goes out before any has arrived. The
    // second sends back the name and value without the Path part.
    TestServer server([](const Request&) {
        Reply x = ok("ok");
        x.headers = {{"Set-Cookie", "sessao=abc; Path=/"}};
        return x;
    });
    HttpClient http;
    http.get(server.url("/entra"));
    http.get(server.url("/volta"));
    const auto reqs = server.requests();
    ASSERT_EQ(reqs.size(), 2u);
    EXPECT_EQ(reqs[0].count("Cookie"), 0);
    EXPECT_EQ(reqs[1].header("Cookie"), "sessao=abc");
}

// A request made by an event handler while another request of the same
// client waits: both replies arrive.
TEST(HttpTest, ARequestMadeWhileAnotherWaitsOnTheSameClient) {
    // The slow reply takes about 300 ms, so the timer at 50 ms starts the second request from
    // inside the first one's wait. The server turns to it once the first reply has been sent, so
    // the inner call finishes while the outer is still on the stack.
    TestServer server([](const Request& r) {
        if (r.target != "/lento") return ok("rapido");
        Reply slow = ok(std::string(10, 'x'));
        slow.pieceBytes = 1;
        slow.gapMs = 30;
        return slow;
    });
    HttpClient http;
    std::string inner;
    QTimer::singleShot(50, [&] { inner = http.get(server.url("/rapido")); });
    EXPECT_EQ(http.get(server.url("/lento")), std::string(10, 'x'));
    EXPECT_EQ(inner, "rapido");
}

// The main window's request headers, as the web service receives them.
class HttpHeadersTest : public ProgramTest {};

TEST_F(HttpHeadersTest, SetHttpHeadersSendsTheHeaderTable) {
    TestServer server([](const Request&) { return ok("*ok"); });
    // Set before the table is applied, so its absence from both requests shows that
    // `SetHttpHeaders` replaces the old headers and does not just add to them.
    Form1->Http().setHeader("X-Antigo", "sai");
    Form1->SetHttpHeaders();
    EXPECT_EQ(Form1->Http().get(server.url("/MPgetgrupos.php")), "*ok");
    Form1->SetHttpHeaders();  // setting them again adds nothing
    Form1->Http().postMultipart(server.url("/MPputobj.php"), {{"Txt", "a|b", "", ""}});

    auto reqs = server.requests();
    ASSERT_EQ(reqs.size(), 2u);
    const std::vector<std::pair<std::string, std::string>> table = {
        {"Accept-Charset", "utf-8"},
        {"Connection", "keep-alive"},
        {"User-Agent",
         "Mozilla/5.0 (Windows NT 10.0; Win64; x64) AppleWebKit/537.36 (KHTML, like Gecko) Chrome/58.0.3029.96 "
         "Safari/537.36"},
        {"Accept-Encoding", "gzip, deflate"},
        {"Accept-Language", "pt-BR,pt;q=0.8,en-US;q=0.6,en;q=0.4"},
        {"Cache-Control", "no-cache"},
        {"Accept", "text/html, */*"},
    };
    // Both the GET and the form must carry the whole table, each name once, although the table was
    // applied twice.
    for (const Request& r : reqs) {
        for (const auto& [name, value] : table) {
            EXPECT_EQ(r.header(name), value) << r.method << " " << name;
            EXPECT_EQ(r.count(name), 1) << r.method << " " << name;
        }
        EXPECT_EQ(r.count("X-Antigo"), 0);
    }
    // The JSON Content-Type of the table never describes a body it does not match.
    EXPECT_EQ(reqs[0].count("Content-Type"), 0);
    // The form describes its own body, whatever type the table holds.
    EXPECT_TRUE(vstr::startsWith(reqs[1].header("Content-Type"), "multipart/form-data; boundary="));
}
