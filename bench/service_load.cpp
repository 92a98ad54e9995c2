// Load on the web service, modelled on the program: each player keeps two
// connections, the game's (a move every 100 ms, time-outs of 5 s) and the
// chat's (every 2 s a line, the player list and a poll, time-outs of 2 s).
// Every request has a scheduled time and its latency counts from there, so a
// request that waits behind a slow one counts as late. Players are in groups;
// each comes from its own loopback address, as players do from their homes.
// With --slow N, N more clients send one header line a second and never end
// their requests.
//
// After the run it checks the data: every chat line acknowledged is stored
// once and reached every member of its group, no line is stored that was not
// acknowledged, and what was stored before the run reads back unchanged.
// Not a test: scripts/service-load.sh runs it.
#include <algorithm>
#include <atomic>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/asio/strand.hpp>
#include <boost/asio/write.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <functional>
#include <future>
#include <map>
#include <optional>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <vector>

namespace {

namespace beast = boost::beast;
namespace http = beast::http;
namespace net = boost::asio;
using tcp = net::ip::tcp;
using Clock = std::chrono::steady_clock;
using ms = std::chrono::milliseconds;

struct Settings {
    std::string host = "127.0.0.1";
    int port = 8380;
    int players = 50;
    int seconds = 30;
    int groupSize = 10;
    int threads = 4;
    int slow = 0;  // clients that send a header line a second and never finish
    bool timeline = false;  // the worst latency of each second
};

// Percent-encodes a value for a query string. Letters, digits and - . _ ~ stay; every other byte
// becomes % and two hex digits, so "p1|p0|" goes out as "p1%7Cp0%7C".
std::string enc(const std::string& s) {
    static const char* hex = "0123456789ABCDEF";
    std::string o;
    // The unsigned char matters: a signed byte above 127 would shift to a negative index into hex.
    for (unsigned char c : s) {
        if (isalnum(c) || c == '-' || c == '.' || c == '_' || c == '~') {
            o += static_cast<char>(c);
        } else {
            o += '%';
            o += hex[c >> 4];
            o += hex[c & 15];
        }
    }
    return o;
}

// The address player i comes from: 127.1.x.y, one per player.
std::string sourceAddress(int i) { return "127.1." + std::to_string(i / 250) + "." + std::to_string(i % 250 + 1); }

// What a Lane hands to the caller. A failed call gives the defaults, with an empty body and token.
// ok says nothing about the status: an error page that arrives in time has ok set too, so callers
// test status as well.
struct Reply {
    bool ok = false;  // an HTTP answer in time
    int status = 0;
    std::string body;
    std::string token;
};

// One request in a Lane's queue. done runs on the lane's executor once the call has left the
// queue, for failures too, and may be empty.
struct Call {
    http::request<http::string_body> req;
    Clock::time_point scheduled;
    std::function<void(const Reply&)> done;
    // Sets the address when the request goes out (a poll starts after the last
    // line received by then).
    std::function<void(http::request<http::string_body>&)> atSend = {};
};

// The figures of the run, filled from every player's callbacks. Those run on different strands and
// threads, hence the mutex. t0 must be set before the first measured call, since the seconds are
// counted from it.
struct Stats {
    std::mutex mu;
    std::vector<double> latencies;
    std::map<long, double> worstBySecond;  // second of the schedule -> worst latency
    Clock::time_point t0;
    long requests = 0;
    long failed = 0;
    // A measured call goes under the second it was scheduled in, not the one it was answered in: a
    // request due 2300 ms after t0 and answered at 4100 ms counts in second 2 with 1800 ms.
    void add(double latencyMs, bool failure, bool measured, Clock::time_point scheduled = {}) {
        std::lock_guard<std::mutex> lock(mu);
        if (measured) {
            double& w = worstBySecond[std::chrono::duration_cast<std::chrono::seconds>(scheduled - t0).count()];
            w = std::max(w, latencyMs);
        }
        ++requests;
        if (failure) ++failed;
        if (measured) latencies.push_back(latencyMs);
    }
};

// One kept connection, one request at a time, as the program's client; a
// request that fails or times out closes it and the next one connects again.
class Lane : public std::enable_shared_from_this<Lane> {
public:
    // ex must be a strand when several threads run the io_context: queue_, busy_ and connected_
    // have no lock and rely on every handler of the lane running there.
    Lane(net::any_io_executor ex, tcp::endpoint server, std::string source, int timeoutMs)
        : ex_(ex), stream_(ex), server_(server), source_(std::move(source)), timeoutMs_(timeoutMs) {}

    // May be called from any thread. The call is appended on the strand and started at once if the
    // lane is idle; otherwise finish() reaches it in its turn. The object must be held by a
    // shared_ptr, because the handlers keep it alive through shared_from_this().
    void submit(Call call) {
        net::dispatch(ex_, [self = shared_from_this(), call = std::move(call)]() mutable {
            self->queue_.push_back(std::move(call));
            if (!self->busy_) self->next();
        });
    }

private:
    // Starts the call at the front of the queue, which stays there until finish() removes it.
    // busy_ is cleared here alone, when nothing is left, so at most one request is under way.
    void next() {
        if (queue_.empty()) {
            busy_ = false;
            return;
        }
        busy_ = true;
        if (!connected_) return connect();
        send();
    }

    // Opens a new connection for the waiting call, bound to the lane's own source address with a
    // port the system picks.
    void connect() {
        beast::error_code ec;
        // After a reply that ended keep-alive the old socket is still open, and open() would fail
        // on it.
        stream_.close();
        stream_.socket().open(tcp::v4(), ec);
        if (!ec) stream_.socket().bind(tcp::endpoint(net::ip::make_address(source_), 0), ec);
        // finish() goes on to the next queued call, which then tries to connect again.
        if (ec) return finish(false, {});
        // The connection has a time limit of its own and send() sets a new one, so a call on a
        // 2000 ms lane that must connect first can take up to 4 s. Time spent in the queue counts
        // in neither.
        stream_.expires_after(ms(timeoutMs_));
        stream_.async_connect(server_, [self = shared_from_this()](beast::error_code e) {
            if (e) return self->finish(false, {});
            beast::error_code ignored;
            // Small requests go out at once instead of being held back to be joined with later
            // data, which would add to the latency measured.
            self->stream_.socket().set_option(tcp::no_delay(true), ignored);
            self->connected_ = true;
            self->send();
        });
    }

    void send() {
        // The request is written from inside the queue. That holds because push_back on a deque
        // leaves references to its elements valid, and the front is not removed before finish().
        Call& c = queue_.front();
        if (c.atSend) c.atSend(c.req);
        // One limit for the write and the read together; it is not renewed between them.
        stream_.expires_after(ms(timeoutMs_));
        http::async_write(stream_, c.req, [self = shared_from_this()](beast::error_code ec, size_t) {
            if (ec) return self->finish(false, {});
            // A parser takes a single message, so each reply needs a new one. A body above 16 MiB
            // ends in an error and counts as a failed call.
            self->res_.emplace();
            self->res_->body_limit(16u << 20);
            http::async_read(self->stream_, self->buffer_, *self->res_, [self](beast::error_code e, size_t) {
                if (e) return self->finish(false, {});
                Reply r;
                r.ok = true;
                const auto& m = self->res_->get();
                r.status = static_cast<int>(m.result_int());
                r.body = m.body();
                r.token = std::string(m["X-Varnelo-Token"]);
                // The reply itself is good, but the next call has to connect again.
                if (!m.keep_alive()) self->connected_ = false;
                self->finish(true, std::move(r));
            });
        });
    }

    // Ends the front call in success or failure, tells its owner and starts the next one.
    void finish(bool ok, Reply r) {
        if (!ok) {
            connected_ = false;
            beast::error_code ec;
            stream_.socket().close(ec);
            // Bytes left from a broken reply would otherwise be read as the start of the next
            // connection's first reply.
            buffer_.consume(buffer_.size());
        }
        // The call leaves the queue before done runs, so done may submit another one to this lane.
        // busy_ is still true then, so the new call is just queued, and next() below picks it up.
        Call c = std::move(queue_.front());
        queue_.pop_front();
        if (c.done) c.done(r);
        next();
    }

    net::any_io_executor ex_;
    beast::tcp_stream stream_;
    tcp::endpoint server_;
    std::string source_;
    int timeoutMs_;
    bool connected_ = false;
    bool busy_ = false;
    std::deque<Call> queue_;
    // Kept between requests, since a read may take in more bytes than its reply needs.
    beast::flat_buffer buffer_;
    std::optional<http::response_parser<http::string_body>> res_;
};

// Builds an HTTP/1.1 request (11) that asks to keep the connection. The target goes in as given,
// so callers encode their values with enc() first.
http::request<http::string_body> get(const std::string& target, const std::string& host) {
    http::request<http::string_body> r{http::verb::get, target, 11};
    r.set(http::field::host, host);
    r.keep_alive(true);
    return r;
}

// Builds a multipart form with one part per field and a closing boundary that ends in two more
// dashes. Values are written unescaped, so none may contain the boundary.
http::request<http::string_body> postForm(const std::string& target, const std::string& host,
                                          const std::vector<std::pair<std::string, std::string>>& fields) {
    static const std::string boundary = "----varnelo-carga-7d3f";
    std::string body;
    for (const auto& [name, value] : fields)
        body += "--" + boundary + "\r\nContent-Disposition: form-data; name=\"" + name + "\"\r\n\r\n" + value + "\r\n";
    body += "--" + boundary + "--\r\n";
    http::request<http::string_body> r{http::verb::post, target, 11};
    r.set(http::field::host, host);
    r.set(http::field::content_type, "multipart/form-data; boundary=" + boundary);
    r.body() = std::move(body);
    r.keep_alive(true);
    // Sets Content-Length from the body, so it has to come after the body is in place.
    r.prepare_payload();
    return r;
}

// The success test for most calls: status 200 and a body that begins with '*'. An empty body fails
// it, which is why the message poll has its own test.
bool star(const Reply& r) { return r.ok && r.status == 200 && !r.body.empty() && r.body[0] == '*'; }

// "*|n\r\nnick\r\ntext\r\n" groups; false when the reply is not that.
bool parseLines(const std::string& body, std::vector<std::tuple<long, std::string, std::string>>& out) {
    // An empty body is valid and gives no lines. "*|7\r\np1\r\nlinha p1 3\r\n" gives (7, "p1",
    // "linha p1 3"). When a later group is malformed, the groups before it are already in out, so
    // the caller must look at the result or check what it got.
    size_t at = 0;
    while (at < body.size()) {
        auto line = [&](std::string& l) {
            const size_t e = body.find("\r\n", at);
            if (e == std::string::npos) return false;
            l = body.substr(at, e - at);
            at = e + 2;
            return true;
        };
        std::string mark, nick, text;
        if (!line(mark) || !line(nick) || !line(text) || mark.rfind("*|", 0) != 0) return false;
        out.emplace_back(std::atol(mark.c_str() + 2), nick, text);
    }
    return true;
}

// One simulated player. Both lanes and both timers run on its strand, so during the run its fields
// need no lock; main fills them before the timers start and reads the chat results after the final
// polls are done.
struct Player {
    int id = 0;
    std::string nick, group, token, hostHeader;
    net::strand<net::io_context::executor_type> strand;
    std::shared_ptr<Lane> game, chat;
    std::unique_ptr<net::steady_timer> moveTimer, chatTimer;
    // Highest line number received so far; the next poll sends it as NuMsg.
    long lastMsg = 0;
    long moves = 0, chats = 0;
    bool pollsInOrder = true;
    // A vector rather than a set, so that a line delivered twice can be counted.
    std::vector<std::string> received;  // line texts, in the order received
    std::set<std::string> acknowledged;
    explicit Player(net::io_context& io) : strand(net::make_strand(io)) {}

    std::string chatQuery() const {
        return "?Pfx=carga&Grupo=" + enc(group) + "&Posic=p0&Nick=" + enc(nick) + "&Tok=" + token;
    }
    // Records a poll's lines and moves lastMsg forward. A body that does not parse is dropped
    // whole and lastMsg stays.
    void takeLines(const std::string& body) {
        std::vector<std::tuple<long, std::string, std::string>> lines;
        if (!parseLines(body, lines)) return;
        for (const auto& [n, who, text] : lines) {
            if (n <= lastMsg) pollsInOrder = false;
            lastMsg = std::max(lastMsg, n);
            received.push_back(text);
        }
    }
};

// A client that sends one header line a second and never ends its request;
// when the service drops it, it connects again.
class SlowClient : public std::enable_shared_from_this<SlowClient> {
public:
    // drops and over are held by reference and must outlive the threads that run the handlers;
    // main joins those before it returns.
    SlowClient(net::any_io_executor ex, tcp::endpoint server, std::string source, std::atomic<long>& drops,
               std::atomic<bool>& over)
        : socket_(ex), timer_(ex), server_(server), source_(std::move(source)), drops_(drops), over_(over) {}
    // Opens a new connection, or ends the client once the run is over. If the address cannot be
    // bound the client gives up without another try.
    void start() {
        if (over_) return;
        beast::error_code ec;
        socket_.close(ec);
        socket_.open(tcp::v4(), ec);
        if (!ec) socket_.bind(tcp::endpoint(net::ip::make_address(source_), 0), ec);
        if (ec) return;
        socket_.async_connect(server_, [self = shared_from_this()](beast::error_code e) {
            if (e) return self->again();
            self->send("GET /varnelo/MPgetgrupos.php?Pfx=lento HTTP/1.1\r\n");
        });
    }

private:
    // The buffer refers to the text without copying it, so the text must outlive the write; the
    // callers pass string literals.
    void send(const char* text) {
        net::async_write(socket_, net::buffer(text, std::strlen(text)),
                         [self = shared_from_this()](beast::error_code e, size_t) {
                             if (e) {
                                 // The client does not read, so it notices a closed connection
                                 // through a write that fails. Refused connections are not counted
                                 // here.
                                 ++self->drops_;
                                 return self->again();
                             }
                             self->timer_.expires_after(std::chrono::seconds(1));
                             self->timer_.async_wait([self](beast::error_code) {
                                 // Once over_ is set no new handler is started, so the last
                                 // reference goes and the socket closes with the object.
                                 if (!self->over_) self->send("X-Lento: 1\r\n");
                             });
                         });
    }
    void again() {
        // The pause keeps a service that refuses connections from being hit in a tight loop.
        timer_.expires_after(ms(100));
        timer_.async_wait([self = shared_from_this()](beast::error_code) { self->start(); });
    }
    tcp::socket socket_;
    net::steady_timer timer_;
    tcp::endpoint server_;
    std::string source_;
    std::atomic<long>& drops_;
    std::atomic<bool>& over_;
};

// Runs calls on lanes and waits for them (the set-up and the checks).
Reply callAndWait(Lane& lane, http::request<http::string_body> req) {
    // The promise is shared because std::function needs a copyable callable and a promise can only
    // be moved. The wait blocks, so this must not run on the lane's own strand, where the answer
    // would have to arrive.
    auto p = std::make_shared<std::promise<Reply>>();
    auto f = p->get_future();
    lane.submit(Call{std::move(req), Clock::now(), [p](const Reply& r) { p->set_value(r); }});
    return f.get();
}

}  // namespace

// Sets up known data, joins the players, runs the schedule, checks the data and prints the
// figures. Exits with 0 when the goal is met, 1 when it is not or the first join fails, and 2 for
// settings out of range.
int main(int argc, char** argv) {
    Settings s;
    // Options come in pairs. An unknown one is skipped with its value, and a last one without a
    // value is ignored.
    for (int i = 1; i + 1 < argc; i += 2) {
        const std::string a = argv[i];
        const char* v = argv[i + 1];
        if (a == "--host") s.host = v;
        else if (a == "--port") s.port = std::atoi(v);
        else if (a == "--players") s.players = std::atoi(v);
        else if (a == "--seconds") s.seconds = std::atoi(v);
        else if (a == "--group-size") s.groupSize = std::max(1, std::atoi(v));
        else if (a == "--threads") s.threads = std::max(1, std::atoi(v));
        else if (a == "--slow") s.slow = std::max(0, std::atoi(v));
        else if (a == "--timeline") s.timeline = std::atoi(v) != 0;
    }
    if (s.players < 1 || s.players > 60000 || s.seconds < 1 || s.seconds > 3600) {
        std::fprintf(stderr, "uso: varnelo_service_load [--port P] [--players N] [--seconds S] [--group-size G]\n");
        return 2;
    }
    net::io_context io;
    // Without the guard run() would return, and the threads end, whenever no call is pending.
    auto work = net::make_work_guard(io);
    std::vector<std::thread> threads;
    for (int i = 0; i < s.threads; ++i) threads.emplace_back([&io] { io.run(); });
    // The host has to be a numeric address; no name is looked up. The sockets are opened for IPv4.
    const tcp::endpoint server(net::ip::make_address(s.host), static_cast<unsigned short>(s.port));
    const std::string hostHeader = s.host + ":" + std::to_string(s.port);
    Stats stats;
    bool dataOk = true;
    // Reports a fault and goes on, so one run shows all the checks that fail.
    auto problem = [&](const std::string& what) {
        std::printf("data check: %s\n", what.c_str());
        dataOk = false;
    };

    // What is stored before the run: registers, an object, notes and chat lines
    // of another adventure, read back unchanged afterwards.
    auto keeper = std::make_shared<Lane>(net::make_strand(io), server, "127.1.255.1", 5000);
    const Reply kj = callAndWait(*keeper, get("/varnelo/MPentragrp.php?Pfx=arquivo&Grp=antes&Opc=in&Jog=" +
                                                  enc("guardiao|sala|") ,
                                              hostHeader));
    // The token is needed by the calls below. The threads must be joined before returning, because
    // destroying a running std::thread ends the program.
    if (!star(kj) || kj.token.empty()) {
        std::printf("the service did not answer the first join (%d %s)\n", kj.status, kj.body.c_str());
        work.reset();
        io.stop();
        for (auto& t : threads) t.join();
        return 1;
    }
    const std::string ktok = kj.token;
    std::string regs;
    // Gives "valor 0|valor 1|...|valor 49", 50 values to match Qtd=50.
    for (int i = 0; i < 50; ++i) regs += (i ? "|" : "") + std::string("valor ") + std::to_string(i);
    const std::string objText = "Chave|uma chave velha|sala|0|1|2|3|4";
    bool seeded = star(callAndWait(*keeper, postForm("/varnelo/MPputreg.php?Grp=antes&Pfx=arquivo&Reg=0&Qtd=50&Tok=" + ktok,
                                                     hostHeader, {{"Txt", regs}})));
    // &= does not short-circuit, so the remaining data is sent even after one call has failed.
    seeded &= star(callAndWait(*keeper, postForm("/varnelo/MPputobj.php?Grp=antes&Pfx=arquivo&Obj=3&Tok=" + ktok,
                                                 hostHeader, {{"Txt", objText}})));
    // The check at the end expects exactly three notes and three lines under these names.
    for (int i = 0; i < 3; ++i) {
        seeded &= star(callAndWait(*keeper, postForm("/varnelo/ONsavenota.php?Pfx=arquivo&Codx=&Autor=guardiao&Cat=antes",
                                                     hostHeader, {{"Nota", "nota " + std::to_string(i)}})));
        seeded &= star(callAndWait(
            *keeper, postForm("/varnelo/qmorv/MPputmsg.php?Pfx=arquivo&Grupo=antes&Posic=sala&Nick=guardiao&Tok=" + ktok,
                              hostHeader, {{"Texto", "linha antiga " + std::to_string(i)}})));
    }
    if (!seeded) problem("the data before the run could not be stored");

    // Every player joins before the clock starts.
    std::vector<std::unique_ptr<Player>> players;
    // Players are held by pointer so that the raw pointers in timers and callbacks stay valid as
    // the vector grows.
    for (int i = 0; i < s.players; ++i) {
        auto p = std::make_unique<Player>(io);
        p->id = i;
        p->nick = "p" + std::to_string(i);
        // With groups of 10, players 0 to 9 are in g0 and 10 to 19 in g1; the last group may be
        // smaller.
        p->group = "g" + std::to_string(i / s.groupSize);
        p->hostHeader = hostHeader;
        p->game = std::make_shared<Lane>(p->strand, server, sourceAddress(i), 5000);
        p->chat = std::make_shared<Lane>(p->strand, server, sourceAddress(i), 2000);
        players.push_back(std::move(p));
    }
    {
        // All joins are submitted before the first wait, so they run side by side.
        std::vector<std::future<Reply>> joins;
        for (auto& p : players) {
            auto pr = std::make_shared<std::promise<Reply>>();
            joins.push_back(pr->get_future());
            p->game->submit(Call{get("/varnelo/MPentragrp.php?Pfx=carga&Grp=" + enc(p->group) + "&Opc=in&Jog=" +
                                         enc(p->nick + "|p0|") + "&Rid=j" + std::to_string(p->id),
                                     hostHeader),
                                 Clock::now(), [pr](const Reply& r) { pr->set_value(r); }});
        }
        for (size_t i = 0; i < joins.size(); ++i) {
            const Reply r = joins[i].get();
            if (!star(r) || r.token.empty()) {
                std::printf("player %zu could not join: %d %s\n", i, r.status, r.body.c_str());
                // A failed join counts towards the goal but not in the number of requests. No
                // measured call is running yet, so the lock is not needed.
                ++stats.failed;
            }
            players[i]->token = r.token;
        }
    }

    // Slow clients, there through the whole run.
    std::atomic<long> slowDrops{0};
    std::atomic<bool> over{false};
    // Nothing here keeps the clients; each lives through its own pending handlers.
    for (int i = 0; i < s.slow; ++i)
        std::make_shared<SlowClient>(net::make_strand(io), server,
                                     "127.2." + std::to_string(i / 250) + "." + std::to_string(i % 250 + 1), slowDrops,
                                     over)
            ->start();

    // The run: every request at its scheduled time, whatever happened before.
    const auto t0 = Clock::now() + ms(500);
    const auto end = t0 + std::chrono::seconds(s.seconds);
    stats.t0 = t0;
    // Wraps a call's completion: takes the latency from the scheduled time, records it with the
    // verdict of good, then runs then, if given. A request due at 100 ms, held in the queue until
    // 340 ms and answered at 350 ms counts as 250 ms.
    auto measured = [&stats](Clock::time_point scheduled, std::function<bool(const Reply&)> good,
                             std::function<void(const Reply&)> then = {}) {
        return [&stats, scheduled, good = std::move(good), then = std::move(then)](const Reply& r) {
            const double latency = std::chrono::duration<double, std::milli>(Clock::now() - scheduled).count();
            stats.add(latency, !good(r), true, scheduled);
            if (then) then(r);
        };
    };
    // Declared as std::function so that each can schedule itself again. The timers hold them by
    // reference, so they must live until the threads are joined.
    std::function<void(Player*, Clock::time_point)> moveAt, chatAt;
    moveAt = [&](Player* p, Clock::time_point when) {
        if (when >= end) return;
        p->moveTimer->expires_at(when);
        // p and when are copied because the parameters are gone when the timer fires; the rest are
        // locals of main.
        p->moveTimer->async_wait([&, p, when](beast::error_code ec) {
            if (ec) return;
            ++p->moves;
            // The position goes round 40 places: the first move is to p1, the 40th to p0.
            const std::string target = "/varnelo/MPputjogpos.php?Pfx=carga&Grp=" + enc(p->group) + "&Jog=" +
                                       enc(p->nick + "|p" + std::to_string(p->moves % 40) + "|") + "&Tok=" + p->token;
            p->game->submit(Call{get(target, p->hostHeader), when, measured(when, star)});
            // Counted from the scheduled time, not from now, so delays do not add up. A timer that
            // has fallen behind fires at once, and the missed moves are still sent.
            moveAt(p, when + ms(100));
        });
    };
    // Every 2 s puts three calls on the chat lane with the same due time, so the second and third
    // latencies include the wait for those before them.
    chatAt = [&](Player* p, Clock::time_point when) {
        if (when >= end) return;
        p->chatTimer->expires_at(when);
        p->chatTimer->async_wait([&, p, when](beast::error_code ec) {
            if (ec) return;
            ++p->chats;
            // Nick and counter make each text unique in the run; the check compares lines by text
            // alone.
            const std::string text = "linha " + p->nick + " " + std::to_string(p->chats);
            const std::string q = p->chatQuery();
            p->chat->submit(Call{postForm("/varnelo/qmorv/MPputmsg.php" + q + "&Rid=" + std::to_string(p->chats),
                                          p->hostHeader, {{"Texto", text}}),
                                 when, measured(when, star, [p, text](const Reply& r) {
                                     // A line whose answer fails or comes too late stays out of
                                     // the set. If it was stored all the same, the check reports
                                     // it as extra.
                                     if (star(r)) p->acknowledged.insert(text);
                                 })});
            p->chat->submit(Call{get("/varnelo/qmorv/MPgetjgs.php" + q, p->hostHeader), when, measured(when, star)});
            // The poll starts after the last line the player has received when it goes out.
            p->chat->submit(Call{get("/varnelo/qmorv/MPgetmsg.php", p->hostHeader), when,
                                 measured(when, [](const Reply& r) { return r.ok && r.status == 200 &&
                                                                            (r.body.empty() || r.body.rfind("*|", 0) == 0); },
                                          [p](const Reply& r) { p->takeLines(r.body); }),
                                 [p](http::request<http::string_body>& req) {
                                     // Replaces the bare address given above. Run at submit time
                                     // it would use a lastMsg that a poll still in the queue may
                                     // yet raise.
                                     req.target("/varnelo/qmorv/MPgetmsg.php" + p->chatQuery() + "&NuMsg=" +
                                                std::to_string(p->lastMsg));
                                 }});
            chatAt(p, when + std::chrono::seconds(2));
        });
    };
    for (auto& p : players) {
        p->moveTimer = std::make_unique<net::steady_timer>(p->strand);
        p->chatTimer = std::make_unique<net::steady_timer>(p->strand);
        Player* raw = p.get();
        net::dispatch(p->strand, [&, raw] {
            // Spreads the players over the 100 ms and 2 s periods instead of starting them
            // together: player 60 starts its moves at 20 ms and its chat at 220 ms.
            moveAt(raw, t0 + ms(raw->id * 7 % 100));
            chatAt(raw, t0 + ms(raw->id * 37 % 2000));
        });
    }
    std::this_thread::sleep_until(end + std::chrono::seconds(6));  // the last ones answered or timed out
    // Lets the slow clients end before the data is checked.
    over = true;

    // The check: each player reads what is left, then every line acknowledged
    // in a group must have reached each member once, in order, and no other.
    long stored = 0, acknowledged = 0, missing = 0, extra = 0, duplicates = 0, disorder = 0;
    {
        std::vector<std::future<void>> drains;
        // Holds the steps until every drain has finished. Each step refers to itself through a
        // weak pointer, since a strong one would form a cycle and never be freed.
        std::vector<std::shared_ptr<std::function<void()>>> steps;
        for (auto& p : players) {
            auto pr = std::make_shared<std::promise<void>>();
            drains.push_back(pr->get_future());
            Player* raw = p.get();
            auto step = std::make_shared<std::function<void()>>();
            steps.push_back(step);
            std::weak_ptr<std::function<void()>> again = step;
            *step = [raw, pr, again]() {
                raw->chat->submit(Call{get("/varnelo/qmorv/MPgetmsg.php" + raw->chatQuery() + "&NuMsg=" +
                                               std::to_string(raw->lastMsg),
                                           raw->hostHeader),
                                       Clock::now(), [raw, pr, again](const Reply& r) {
                                           // A player is done at the first empty answer or failed
                                           // call; otherwise it polls again from the new lastMsg.
                                           if (!r.ok || r.body.empty()) return pr->set_value();
                                           raw->takeLines(r.body);
                                           if (auto next = again.lock()) (*next)();
                                       }});
            };
            // Started on the strand because the step reads lastMsg, which a late poll could still
            // be changing.
            net::dispatch(raw->strand, [step] { (*step)(); });
        }
        // After these waits the chat fields can be read from this thread.
        for (auto& d : drains) d.get();
    }
    // groupStored is the union of what the members received, so "stored" counts lines seen by at
    // least one of them.
    std::map<std::string, std::set<std::string>> groupAcked, groupStored;
    for (auto& p : players) {
        groupAcked[p->group].insert(p->acknowledged.begin(), p->acknowledged.end());
        acknowledged += static_cast<long>(p->acknowledged.size());
        groupStored[p->group].insert(p->received.begin(), p->received.end());
        if (!p->pollsInOrder) ++disorder;
    }
    for (auto& [g, lines] : groupStored) stored += static_cast<long>(lines.size());
    // Compares each player with the whole group, its own lines included. In a group of 10 with 15
    // lines acknowledged each, every member must hold 150; one line that reached nobody counts as
    // 10 missing.
    for (auto& p : players) {
        const auto& want = groupAcked[p->group];
        std::set<std::string> got;
        for (const auto& l : p->received)
            if (!got.insert(l).second) ++duplicates;
        for (const auto& l : want)
            if (!got.count(l)) ++missing;
        for (const auto& l : got)
            if (!want.count(l)) ++extra;
    }
    if (stored != acknowledged) problem("chat lines stored and acknowledged differ");
    if (missing) problem(std::to_string(missing) + " acknowledged lines never reached a member of their group");
    if (extra) problem(std::to_string(extra) + " lines reached players without being acknowledged");
    if (duplicates) problem(std::to_string(duplicates) + " lines reached a player twice");
    if (disorder) problem(std::to_string(disorder) + " players got lines out of order");

    // What was stored before the run.
    {
        const Reply r = callAndWait(*keeper, get("/varnelo/MPgetreg.php?Grp=antes&Pfx=arquivo&Reg=0&Qtd=50&Tok=" + ktok,
                                                 hostHeader));
        if (r.body != "*" + regs) problem("the registers stored before the run changed");
        const Reply o = callAndWait(*keeper, get("/varnelo/MPgetobj.php?Grp=antes&Pfx=arquivo&Obj=3&Tok=" + ktok, hostHeader));
        // The service gives the object back with one more "|" at the end than was sent.
        if (o.body != "*" + objText + "|") problem("the object stored before the run changed");
        const Reply n = callAndWait(*keeper, get("/varnelo/ONqtdnotas.php?Pfx=arquivo&Cat=antes", hostHeader));
        if (n.body != "3") problem("the notes stored before the run changed");
        for (int i = 0; i < 3; ++i) {
            // Notes are numbered from 1 when read, so number 1 must hold "nota 0".
            const Reply t = callAndWait(
                *keeper, get("/varnelo/ONloadnota.php?Pfx=arquivo&Cat=antes&Num=" + std::to_string(i + 1), hostHeader));
            if (t.body != "nota " + std::to_string(i)) problem("a note stored before the run changed");
        }
        const Reply m = callAndWait(
            *keeper, get("/varnelo/qmorv/MPgetmsg.php?Pfx=arquivo&Grupo=antes&Posic=sala&Nick=guardiao&NuMsg=0&Tok=" + ktok,
                         hostHeader));
        std::vector<std::tuple<long, std::string, std::string>> old;
        // The result is not needed: a malformed reply shows up as a wrong count or text below.
        parseLines(m.body, old);
        bool same = old.size() == 3;
        for (size_t i = 0; same && i < old.size(); ++i) same = std::get<2>(old[i]) == "linha antiga " + std::to_string(i);
        if (!same) problem("the chat lines stored before the run changed");
    }
    // Leaving is not part of the figures.
    for (auto& p : players)
        p->game->submit(Call{get("/varnelo/MPentragrp.php?Pfx=carga&Grp=" + enc(p->group) + "&Opc=out&Jog=" +
                                     enc(p->nick + "||") + "&Tok=" + p->token,
                                 hostHeader),
                             Clock::now(), {}});

    std::vector<double> all;
    long requests = 0, failed = 0;
    {
        // Copied under the lock because other threads may still be recording late answers.
        std::lock_guard<std::mutex> lock(stats.mu);
        all = stats.latencies;
        requests = stats.requests;
        failed = stats.failed;
    }
    std::sort(all.begin(), all.end());
    // Value at position q x count of the sorted latencies, rounded down: with 150 of them p99 is
    // index 148, the second largest. Gives 0 when there are none.
    auto at = [&](double q) { return all.empty() ? 0.0 : all[std::min(all.size() - 1, static_cast<size_t>(q * all.size()))]; };
    const double p99 = at(0.99);
    std::printf("players %d in groups of %d, %d s: %ld requests (%.0f/s), %ld failed\n", s.players, s.groupSize,
                s.seconds, requests, requests / static_cast<double>(s.seconds), failed);
    std::printf("latency from the schedule, ms: median %.2f, p90 %.2f, p99 %.2f, max %.2f\n", at(0.5), at(0.9), p99,
                all.empty() ? 0.0 : all.back());
    std::printf("chat lines stored / acknowledged: %ld / %ld\n", stored, acknowledged);
    if (s.slow > 0)
        std::printf("slow clients: %d, dropped by the service %ld times\n", s.slow, slowDrops.load());
    std::printf("data check: %s\n", dataOk ? "passed" : "FAILED");
    if (s.timeline) {
        std::printf("worst latency by second, ms:");
        for (const auto& [sec, worst] : stats.worstBySecond) std::printf(" %ld:%.0f", sec, worst);
        std::printf("\n");
    }
    // A failed join or request, slow answers or a data fault each miss the goal, and with it the
    // exit code.
    const bool goal = failed == 0 && p99 < 50.0 && dataOk;
    std::printf("goal (no failed request, p99 < 50 ms, data check): %s\n", goal ? "met" : "NOT met");

    // Gives the leave requests time to go out before stop() drops whatever is pending.
    std::this_thread::sleep_for(ms(500));
    work.reset();
    io.stop();
    for (auto& t : threads) t.join();
    return goal ? 0 : 1;
}
