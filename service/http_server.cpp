/*
 * Accepts connections, reads HTTP requests from them with Beast and hands each whole request to a
 * RequestHandler. A connection moves through a loop of callbacks: wait for a byte, read the
 * header, ask the handler for a plan, read and decode the body, parse its form fields, let the
 * handler reply, write, and wait again. When the plan asks for it, reading pauses until the
 * handler has judged the password field. A connection's state is touched on its own event loop, so
 * handler answers that may come from other threads are posted back to it. bind() has to come
 * before run(), and stop() is final.
 */
#include "service/http_server.h"

#include <zlib.h>

#include <algorithm>
#include <atomic>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/asio/dispatch.hpp>
#include <boost/asio/executor_work_guard.hpp>
#include <boost/asio/post.hpp>
#include <boost/asio/write.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>
#include <chrono>
#include <limits>
#include <thread>

namespace vservice {

namespace beast = boost::beast;
namespace http = beast::http;
namespace net = boost::asio;
using tcp = net::ip::tcp;

// ---------------------------------------------------------------------------
// Texts of a request

namespace {

int hexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

std::string lower(std::string s) {
    for (char& c : s)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return s;
}

// Splits before it decodes, so an escaped "&" or "=" stays inside its value: "a=1%262&&b" gives a
// with "1&2" and b with an empty value, and the empty item between the two "&" is skipped. Pairs
// are appended to out, so the values of a body end up behind those of the query.
void parsePairs(const std::string& text, std::vector<std::pair<std::string, std::string>>& out) {
    size_t from = 0;
    while (from <= text.size()) {
        size_t amp = text.find('&', from);
        if (amp == std::string::npos) amp = text.size();
        const std::string item = text.substr(from, amp - from);
        if (!item.empty()) {
            const size_t eq = item.find('=');
            out.emplace_back(percentDecode(item.substr(0, eq), true),
                             eq == std::string::npos ? std::string() : percentDecode(item.substr(eq + 1), true));
        }
        from = amp + 1;
    }
}

// The value of key="..." (or key=token) in a header's parameters.
std::string headerParam(const std::string& header, const std::string& key) {
    // Names match in any letter case, while the value is cut from the untouched header, because
    // boundaries and file names depend on case. key itself has to be given in lower case.
    const std::string low = lower(header);
    size_t at = 0;
    while ((at = low.find(key + "=", at)) != std::string::npos) {
        // A whole parameter name, not the end of a longer one ("filename" holds "name").
        if (at > 0 && low[at - 1] != ';' && low[at - 1] != ' ' && low[at - 1] != '\t') {
            at += key.size();
            continue;
        }
        // A quoted value runs to the next quote, or to the end when none follows; a bare one ends
        // at a semicolon or blank. For name="a b"; filename=x the key "name" gives "a b" and
        // "filename" gives "x".
        size_t v = at + key.size() + 1;
        if (v < header.size() && header[v] == '"') {
            const size_t end = header.find('"', v + 1);
            return header.substr(v + 1, end == std::string::npos ? std::string::npos : end - v - 1);
        }
        const size_t end = header.find_first_of("; \t", v);
        return header.substr(v, end == std::string::npos ? std::string::npos : end - v);
    }
    return {};
}

// Bounds on what one body can make parseMultipart hold: the number of parts, the header bytes of
// one part, and how many decoded bytes lookForPassword waits through for a first complete part.
constexpr size_t kMaxParts = 256;
constexpr size_t kMaxPartHeader = 8 << 10;
constexpr size_t kPasswordWithin = 64 << 10;

}  // namespace

std::string percentDecode(const std::string& s, bool plusIsBlank) {
    std::string out;
    out.reserve(s.size());
    for (size_t i = 0; i < s.size(); ++i) {
        // An escape needs both digits inside the text: "%4" at the end or "%zz" is copied as it
        // stands. "%41" becomes 4 * 16 + 1 = 65, the letter A; "%00" yields a zero byte, so
        // callers must be ready for one.
        if (s[i] == '%' && i + 2 < s.size() && hexValue(s[i + 1]) >= 0 && hexValue(s[i + 2]) >= 0) {
            out += static_cast<char>(hexValue(s[i + 1]) * 16 + hexValue(s[i + 2]));
            i += 2;
        } else if (s[i] == '+' && plusIsBlank) {
            out += ' ';
        } else {
            out += s[i];
        }
    }
    return out;
}

bool Request::has(const std::string& name) const {
    for (const auto& [k, v] : params)
        if (k == name) return true;
    return false;
}

std::string Request::param(const std::string& name) const {
    for (const auto& [k, v] : params)
        if (k == name) return v;
    return {};
}

std::vector<std::string> Request::paramAll(const std::string& name) const {
    std::vector<std::string> out;
    for (const auto& [k, v] : params)
        if (k == name) out.push_back(v);
    return out;
}

// In a multipart request the query values are not looked at, so a field missing from the body is
// empty even when the address carries the same name. Otherwise the first match wins, and a query
// value comes before one from the body.
std::string Request::field(const std::string& name) const {
    if (multipart) {
        for (const FormPart& p : parts)
            if (p.name == name) return p.content;
        return {};
    }
    return param(name);
}

// An overlong boundary counts as none, so callers treat such a request as not multipart at all.
// The same content type gives the same answer when the upload is first judged, when the password
// is looked for and when the body is complete.
std::string multipartBoundary(const std::string& contentType) {
    if (lower(contentType).rfind("multipart/form-data", 0) != 0) return {};
    std::string b = headerParam(contentType, "boundary");
    return b.size() > 200 ? std::string() : b;
}

// Walks from delimiter to delimiter, with at kept just behind the latest one. Where the text runs
// out, the answer is partial itself: fine for a body still arriving, malformed for a whole one.
// Parts are appended to parts, and those found before an error stay there.
bool parseMultipart(const std::string& body, const std::string& boundary, std::vector<FormPart>& parts,
                    bool partial) {
    if (boundary.empty()) return false;
    const std::string dash = "--" + boundary;
    // Inside the body the line end before the dashes belongs to the delimiter, so it is not left
    // at the end of a part's content.
    const std::string delim = "\r\n" + dash;
    // The first delimiter opens the body (a preamble before it is ignored).
    size_t at;
    if (body.compare(0, dash.size(), dash) == 0) {
        at = dash.size();
    } else {
        const size_t d = body.find(delim);
        if (d == std::string::npos) return partial;
        at = d + delim.size();
    }
    for (;;) {
        if (body.size() < at + 2) return partial;
        if (body.compare(at, 2, "--") == 0) return true;  // the closing delimiter
        // Transport padding, then the line end.
        while (at < body.size() && (body[at] == ' ' || body[at] == '\t')) ++at;
        if (body.size() < at + 2) return partial;
        if (body.compare(at, 2, "\r\n") != 0) return false;
        at += 2;
        const size_t headEnd = body.find("\r\n\r\n", at);
        if (headEnd == std::string::npos) return partial && body.size() - at <= kMaxPartHeader;
        if (headEnd - at > kMaxPartHeader) return false;
        FormPart part;
        size_t line = at;
        while (line < headEnd + 2) {
            const size_t eol = body.find("\r\n", line);
            const std::string h = body.substr(line, eol - line);
            if (lower(h).rfind("content-disposition:", 0) == 0) {
                part.name = headerParam(h, "name");
                part.filename = headerParam(h, "filename");
            }
            line = eol + 2;
        }
        const size_t start = headEnd + 4;
        const size_t end = body.find(delim, start);
        // A part counts once the delimiter after it has arrived, so a partial body never yields a
        // cut value, such as half a password.
        if (end == std::string::npos) return partial;
        part.content = body.substr(start, end - start);
        if (parts.size() >= kMaxParts) return false;
        parts.push_back(std::move(part));
        at = end + delim.size();
    }
}

// ---------------------------------------------------------------------------
// Content encodings of a request body, decoded as they arrive.

namespace {

// Turns body chunks into decoded text, either copied as they are or inflated by zlib. start()
// comes first, feed() takes the chunks in order, and complete() tells at the end whether a
// compressed stream reached its own end. The zlib state has to persist between chunks, so one
// object serves one body and is not to be copied.
class BodyDecoder {
public:
    enum Result { Ok, TooLarge, Bad };
    ~BodyDecoder() {
        if (zlib_) inflateEnd(&z_);
    }
    // False for an encoding the service does not decode.
    bool start(const std::string& encoding) {
        const std::string e = lower(encoding);
        if (e.empty() || e == "identity") return true;
        if (e != "gzip" && e != "x-gzip" && e != "deflate") return false;
        // 32: either a gzip or a zlib header.
        if (inflateInit2(&z_, 15 + 32) != Z_OK) return false;
        zlib_ = true;
        return true;
    }
    Result feed(const std::string& in, std::string& out, size_t limit) {
        if (!zlib_) {
            if (out.size() + in.size() > limit) return TooLarge;
            out += in;
            return Ok;
        }
        if (in.empty()) return Ok;
        if (ended_) return Bad;
        z_.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(in.data()));
        z_.avail_in = static_cast<uInt>(in.size());
        char buf[16384];
        while (z_.avail_in > 0 && !ended_) {
            z_.next_out = reinterpret_cast<Bytef*>(buf);
            z_.avail_out = sizeof buf;
            const int rc = inflate(&z_, Z_NO_FLUSH);
            if (rc != Z_OK && rc != Z_STREAM_END && rc != Z_BUF_ERROR) return Bad;
            const size_t n = sizeof buf - z_.avail_out;
            // Limited as it inflates: a small body never grows past the limit in memory.
            if (out.size() + n > limit) return TooLarge;
            out.append(buf, n);
            if (rc == Z_STREAM_END) ended_ = true;
            if (rc == Z_BUF_ERROR && n == 0) break;
        }
        return Ok;
    }
    // A compressed body cut short inflates without an error, so bodyDone has to ask this before it
    // uses the text.
    bool complete() const { return !zlib_ || ended_; }

private:
    z_stream z_{};
    bool zlib_ = false;
    bool ended_ = false;
};

}  // namespace

// ---------------------------------------------------------------------------
// One connection

struct HttpServer::Impl {
    RequestHandler& handler;
    int threads;
    Limits limits;
    // One event loop per thread: a connection stays on its loop, so nothing of
    // it is ever run by two threads at once and no loop needs locks.
    std::vector<std::unique_ptr<net::io_context>> loops;
    net::io_context& io;  // the first loop: accepting and the service's timers
    tcp::acceptor acceptor{io};
    size_t nextLoop = 0;
    std::atomic<bool> isRunning{false};
    std::atomic<bool> stopped{false};
    std::vector<std::thread> pool;

    // At least one thread, so that loops.front() exists. loops is declared before io and acceptor,
    // which refer into it: it has to be built before them and outlive them.
    Impl(RequestHandler& h, int t, Limits l)
        : handler(h), threads(std::max(1, t)), limits(l), loops(makeLoops(threads)), io(*loops.front()) {}
    static std::vector<std::unique_ptr<net::io_context>> makeLoops(int n) {
        std::vector<std::unique_ptr<net::io_context>> v;
        for (int i = 0; i < n; ++i) v.push_back(std::make_unique<net::io_context>(1));
        return v;
    }
    void accept();
};

namespace {

using Clock = std::chrono::steady_clock;

// One client's connection. Each pending operation holds a shared_ptr to it through self, so it
// lives as long as something is still to come and goes away when drop() leaves nothing pending.
// One operation runs at a time, each callback starting the next step. parser_, decoder_ and
// request_ are made anew for each request, while buffer_ carries over bytes that already belong to
// the next one.
class Connection : public std::enable_shared_from_this<Connection> {
public:
    Connection(tcp::socket socket, RequestHandler& handler, const Limits& limits)
        : stream_(std::move(socket)), handler_(handler), limits_(limits) {
        beast::error_code ec;
        const auto ep = stream_.socket().remote_endpoint(ec);
        if (!ec) peer_ = ep.address().to_string();
        stream_.socket().set_option(tcp::no_delay(true), ec);
    }

    void start() {
        // The accept callback runs on the first loop, while this socket may belong to another: the
        // first step is handed to its own thread.
        net::dispatch(stream_.get_executor(), [self = shared_from_this()] { self->waitRequest(); });
    }

private:
    // A kept connection waits for the first byte of its next request without
    // any time limit of the header yet.
    void waitRequest() {
        // Bytes of a pipelined request may already be here from the last read; waiting for more
        // could stall a client that has sent all it has.
        if (buffer_.size() > 0) return readHeader();
        stream_.expires_after(std::chrono::seconds(limits_.idleSeconds));
        stream_.async_read_some(buffer_.prepare(4096),
                                [self = shared_from_this()](beast::error_code ec, size_t n) {
                                    if (ec) return self->drop();
                                    self->buffer_.commit(n);
                                    self->readHeader();
                                });
    }

    void readHeader() {
        parser_.emplace();
        parser_->header_limit(static_cast<std::uint32_t>(limits_.headerBytes));
        // The limit depends on the address: set once the header is known.
        parser_->body_limit(std::numeric_limits<std::uint64_t>::max());
        stream_.expires_after(std::chrono::seconds(limits_.headerSeconds));
        http::async_read_header(stream_, buffer_, *parser_,
                                [self = shared_from_this()](beast::error_code ec, size_t) { self->onHeader(ec); });
    }

    void onHeader(beast::error_code ec) {
        if (ec == http::error::header_limit) return fail(431, true);
        if (ec == http::error::bad_transfer_encoding || ec == http::error::bad_content_length) return fail(400, true);
        if (ec) return drop();
        const auto& msg = parser_->get();
        auto req = std::make_shared<Request>();
        req->method = std::string(msg.method_string());
        req->target = std::string(msg.target());
        req->peer = peer_;
        req->contentType = std::string(msg[http::field::content_type]);
        const size_t q = req->target.find('?');
        req->path = percentDecode(req->target.substr(0, q), false);
        if (q != std::string::npos) req->rawQuery = req->target.substr(q + 1);
        parsePairs(req->rawQuery, req->params);
        request_ = req;
        keepAlive_ = msg.keep_alive();

        // The plan comes before any of the body is read, so a refused upload costs no more than
        // its header. If the body is still unread, the reply also ends the connection, as the next
        // request's start could not be found without reading it.
        plan_ = handler_.plan(*req);
        if (plan_.refusal) return send(std::move(*plan_.refusal), !parser_->is_done());
        if (!decoder_.emplace().start(std::string(msg[http::field::content_encoding]))) {
            Reply r;
            r.status = 415;
            r.body = "ERRO: codificacao nao aceita";
            return send(std::move(r), !parser_->is_done());
        }
        // The raw body is never larger than its decoded form may be (identity) or
        // than the limit itself (a compressed body that would inflate past it).
        parser_->body_limit(plan_.bodyLimit);
        const auto len = parser_->content_length();
        if (len && *len > plan_.bodyLimit) return fail(413, true);
        decoded_.clear();
        passwordSeen_ = !plan_.checkPassword;
        bodyStart_ = Clock::now();
        received_ = 0;
        // A client that asks first holds its body back until this answer. It goes out after the
        // plan, so a client that waits for it does not send a refused upload. The text is static
        // because the write reads it after this function has returned.
        if (!parser_->is_done() && beast::iequals(msg[http::field::expect], "100-continue")) {
            static const std::string cont = "HTTP/1.1 100 Continue\r\n\r\n";
            stream_.expires_after(std::chrono::seconds(limits_.headerSeconds));
            return net::async_write(stream_, net::buffer(cont),
                                    [self = shared_from_this()](beast::error_code e, size_t) {
                                        if (e) return self->drop();
                                        self->readBody();
                                    });
        }
        readBody();
    }

    void readBody() {
        if (parser_->is_done()) return bodyDone();
        // A stalled body, or one slower on average than the least rate after a
        // grace time, drops the connection.
        const auto byRate = bodyStart_ + std::chrono::seconds(limits_.bodyGraceSeconds) +
                            std::chrono::seconds(received_ / std::max<size_t>(1, limits_.bodyMinRate));
        // With the default limits, 160 KiB received allow 30 + 163840 / 16384 = 40 seconds from
        // the body's start. A client faster than that rate keeps moving this deadline ahead, and
        // the 10 second stall limit is then the nearer one.
        stream_.expires_at(std::min(Clock::now() + std::chrono::seconds(limits_.bodyStallSeconds), byRate));
        http::async_read_some(stream_, buffer_, *parser_,
                              [self = shared_from_this()](beast::error_code ec, size_t n) { self->onBody(ec, n); });
    }

    void onBody(beast::error_code ec, size_t n) {
        if (ec == http::error::body_limit) return fail(413, true);
        if (ec) return drop();
        received_ += n;
        std::string& raw = parser_->get().body();
        const auto r = decoder_->feed(raw, decoded_, plan_.bodyLimit);
        raw.clear();
        if (r == BodyDecoder::TooLarge) return fail(413, true);
        if (r == BodyDecoder::Bad) return fail(400, true);
        // While the check runs no read is started, so the client's remaining bytes wait in the
        // socket. A favourable answer calls readBody again.
        if (!passwordSeen_ && lookForPassword()) return;
        readBody();
    }

    // Once the password field has arrived, the rest of the body waits for its
    // check; true when the check was started.
    bool lookForPassword() {
        std::vector<FormPart> parts;
        const bool wellFormed = parseMultipart(decoded_, multipartBoundary(request_->contentType), parts, true);
        // The password field is small: a body that has not shown it by then never will.
        if (wellFormed && parts.empty() && !parser_->is_done() && decoded_.size() <= kPasswordWithin) return false;
        passwordSeen_ = true;
        // The password comes before the file; a body that does not start with
        // it is checked as one without a password.
        const std::string password =
            wellFormed && !parts.empty() && parts.front().name == "Senha" ? parts.front().content : std::string();
        handler_.checkPassword(*request_, password, [self = shared_from_this()](std::optional<Reply> refusal) {
            // The answer may come from a password thread, so it is carried over to this
            // connection's loop before any member is used.
            net::post(self->stream_.get_executor(), [self, refusal = std::move(refusal)]() mutable {
                if (refusal) return self->send(std::move(*refusal), !self->parser_->is_done());
                self->readBody();
            });
        });
        return true;
    }

    void bodyDone() {
        if (!decoder_->complete()) return fail(400, true);
        auto& req = *request_;
        const std::string boundary = multipartBoundary(req.contentType);
        if (!boundary.empty()) {
            req.multipart = true;
            if (!parseMultipart(decoded_, boundary, req.parts)) return fail(400, false);
        } else if (lower(req.contentType).rfind("application/x-www-form-urlencoded", 0) == 0) {
            parsePairs(decoded_, req.params);
        }
        // The form fields have their own copies now; giving this memory back keeps a large upload
        // from being held twice while the handler works.
        decoded_.clear();
        decoded_.shrink_to_fit();
        // No time limit while the service works on it: the reply comes when it comes.
        stream_.expires_never();
        handler_.handle(request_, [self = shared_from_this()](Reply reply) {
            net::post(self->stream_.get_executor(),
                      [self, reply = std::move(reply)]() mutable { self->send(std::move(reply), false); });
        });
    }

    void fail(int status, bool bodyLeft) {
        Reply r;
        r.status = status;
        r.body = status == 413 ? "ERRO: corpo grande demais" : "ERRO: pedido invalido";
        send(std::move(r), bodyLeft);
    }

    // bodyLeft: part of the request was never read, so the connection ends.
    void send(Reply reply, bool bodyLeft) {
        const bool close = reply.close || bodyLeft || !keepAlive_;
        request_.reset();
        stream_.expires_after(std::chrono::seconds(limits_.idleSeconds));
        if (!reply.file.empty()) {
            auto res = std::make_shared<http::response<http::file_body>>();
            beast::error_code ec;
            // The file may have gone since the handler chose it, so the open can still fail: then
            // the answer is a 404 with an empty body.
            res->body().open(reply.file.c_str(), beast::file_mode::scan, ec);
            if (!ec) {
                res->result(reply.status);
                res->set(http::field::content_type, reply.contentType);
                for (const auto& [k, v] : reply.headers) res->set(k, v);
                res->keep_alive(!close);
                res->prepare_payload();
                return write(res, close);
            }
            reply.status = 404;
            reply.body.clear();
        }
        auto res = std::make_shared<http::response<http::string_body>>();
        res->result(reply.status);
        res->set(http::field::content_type, reply.contentType);
        for (const auto& [k, v] : reply.headers) res->set(k, v);
        res->body() = std::move(reply.body);
        res->keep_alive(!close);
        res->prepare_payload();
        write(res, close);
    }

    template <class Message>
    void write(const std::shared_ptr<Message>& res, bool close) {
        http::async_write(stream_, *res, [self = shared_from_this(), res, close](beast::error_code ec, size_t) {
            if (ec) return self->drop();
            if (close) return self->linger();
            self->parser_.reset();
            self->waitRequest();
        });
    }

    // The reply is out; what the client still sends is read and dropped for a
    // moment, so that closing does not reset the connection before the client
    // has read the reply.
    void linger() {
        beast::error_code ec;
        stream_.socket().shutdown(tcp::socket::shutdown_send, ec);
        if (ec) return drop();
        // Set once, so the 2 seconds cover the whole of discardUntilEnd, which also gives up after
        // about 1 MiB.
        stream_.expires_after(std::chrono::seconds(2));
        discardUntilEnd();
    }
    void discardUntilEnd() {
        buffer_.consume(buffer_.size());
        stream_.async_read_some(buffer_.prepare(65536), [self = shared_from_this()](beast::error_code ec, size_t n) {
            self->discarded_ += n;
            if (ec || self->discarded_ > (1u << 20)) return self->drop();
            self->discardUntilEnd();
        });
    }

    void drop() {
        beast::error_code ec;
        stream_.socket().shutdown(tcp::socket::shutdown_both, ec);
        stream_.close();
    }

    beast::tcp_stream stream_;
    RequestHandler& handler_;
    const Limits& limits_;
    std::string peer_;
    beast::flat_buffer buffer_;
    std::optional<http::request_parser<http::string_body>> parser_;
    std::shared_ptr<Request> request_;
    std::optional<BodyDecoder> decoder_;
    std::string decoded_;
    Plan plan_;
    bool keepAlive_ = true;
    bool passwordSeen_ = true;
    Clock::time_point bodyStart_;
    size_t received_ = 0;
    size_t discarded_ = 0;
};

}  // namespace

void HttpServer::Impl::accept() {
    // Connections go round the loops in turn: with 3 loops the sockets belong to 0, 1, 2, 0 and so
    // on. The callback itself still runs on the first loop, the acceptor's.
    net::io_context& loop = *loops[nextLoop++ % loops.size()];
    acceptor.async_accept(loop, [this](beast::error_code ec, tcp::socket socket) {
        if (stopped) return;
        if (!ec) {
            std::make_shared<Connection>(std::move(socket), handler, limits)->start();
            return accept();
        }
        if (ec == net::error::operation_aborted) return;
        // Out of descriptors and the like: wait a moment rather than spin.
        auto t = std::make_shared<net::steady_timer>(io, std::chrono::milliseconds(50));
        t->async_wait([this, t](beast::error_code) { accept(); });
    });
}

HttpServer::HttpServer(RequestHandler& handler, int threads, Limits limits)
    : d_(std::make_unique<Impl>(handler, threads, limits)) {}

HttpServer::~HttpServer() {
    stop();
    for (auto& t : d_->pool)
        if (t.joinable()) t.join();
}

int HttpServer::bind(const std::string& host, int port) {
    beast::error_code ec;
    const auto address = net::ip::make_address(host, ec);
    if (ec) return -1;
    const tcp::endpoint ep(address, static_cast<unsigned short>(port));
    d_->acceptor.open(ep.protocol(), ec);
    if (ec) return -1;
    d_->acceptor.set_option(net::socket_base::reuse_address(true), ec);
    d_->acceptor.bind(ep, ec);
    if (ec) {
        d_->acceptor.close(ec);
        return -1;
    }
    d_->acceptor.listen(net::socket_base::max_listen_connections, ec);
    if (ec) return -1;
    return d_->acceptor.local_endpoint().port();
}

// Blocks the calling thread, which serves the first loop itself; with 4 threads the pool holds the
// other 3. When stop() has ended the loops, the pool is joined, so no callback runs any more once
// this returns.
bool HttpServer::run() {
    if (!d_->acceptor.is_open() || d_->stopped) return false;
    d_->accept();
    d_->isRunning = true;
    // The other loops wait for connections rather than return at once.
    std::vector<net::executor_work_guard<net::io_context::executor_type>> keep;
    for (size_t i = 1; i < d_->loops.size(); ++i) {
        keep.push_back(net::make_work_guard(*d_->loops[i]));
        d_->pool.emplace_back([this, i] { d_->loops[i]->run(); });
    }
    d_->io.run();
    keep.clear();
    for (auto& t : d_->pool) t.join();
    d_->pool.clear();
    d_->isRunning = false;
    return true;
}

void HttpServer::stop() {
    // exchange lets one caller through, so stop() may be called again, as the destructor does. A
    // stopped loop stays stopped, which also makes a run() that was just starting return.
    if (d_->stopped.exchange(true)) return;
    net::post(d_->io, [this] {
        beast::error_code ec;
        d_->acceptor.close(ec);
    });
    for (auto& loop : d_->loops) loop->stop();
}

bool HttpServer::running() const { return d_->isRunning; }

void HttpServer::post(std::function<void()> f) { net::post(d_->io, std::move(f)); }

void HttpServer::after(int milliseconds, std::function<void()> f) {
    auto t = std::make_shared<net::steady_timer>(d_->io, std::chrono::milliseconds(milliseconds));
    // The callback holds its own timer alive. Once the loops are stopped it is not run at all, so
    // f must not be relied on for closing work.
    t->async_wait([t, f = std::move(f)](beast::error_code ec) {
        if (!ec) f();
    });
}

}  // namespace vservice
