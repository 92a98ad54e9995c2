// The web service started by a test on a free 127.0.0.1 port, in this
// process, with its requests recorded; and a tiny server of fixed replies for
// what the real service never sends.
#pragma once
#include <httplib.h>

#include <atomic>
#include <functional>
#include <optional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "service/service.h"

namespace vtest {

class RunningService {
public:
    explicit RunningService(const std::string& filesDir = {}, const std::string& database = ":memory:",
                            const std::function<void(vservice::Options&)>& tune = {}) {
        vservice::Options o;
        o.database = database;
        o.filesDir = filesDir;
        if (tune) tune(o);
        o.observer = [this](const vservice::SeenRequest& r) {
            std::lock_guard<std::mutex> lock(mu_);
            seen_.push_back(r);
        };
        service_ = std::make_unique<vservice::Service>(o);
        port_ = service_->bind("127.0.0.1", 0);
        thread_ = std::thread([this] { service_->listen(); });
        while (!service_->running()) std::this_thread::yield();
    }
    ~RunningService() {
        service_->stop();
        thread_.join();
    }
    vservice::Service& service() { return *service_; }
    int port() const { return port_; }
    std::string root() const { return "http://127.0.0.1:" + std::to_string(port_) + "/"; }
    std::vector<vservice::SeenRequest> requests() {
        std::lock_guard<std::mutex> lock(mu_);
        return seen_;
    }
    void clearRequests() {
        std::lock_guard<std::mutex> lock(mu_);
        seen_.clear();
    }

private:
    std::unique_ptr<vservice::Service> service_;
    int port_ = 0;
    std::thread thread_;
    std::mutex mu_;
    std::vector<vservice::SeenRequest> seen_;
};

// Answers every GET and POST with reply(path); no reply is a 404.
class FixedReplies {
public:
    explicit FixedReplies(std::function<std::optional<std::string>(const std::string& path)> reply)
        : reply_(std::move(reply)) {
        auto h = [this](const httplib::Request& req, httplib::Response& res) {
            if (const auto body = reply_(req.path))
                res.set_content(*body, "text/plain");
            else
                res.status = 404;
        };
        // One request per connection: stopping never waits for a kept one.
        server_.set_keep_alive_max_count(1);
        server_.Get(".*", h);
        server_.Post(".*", h);
        port_ = server_.bind_to_any_port("127.0.0.1");
        thread_ = std::thread([this] { server_.listen_after_bind(); });
        while (!server_.is_running()) std::this_thread::yield();
    }
    ~FixedReplies() {
        server_.stop();
        thread_.join();
    }
    std::string root() const { return "http://127.0.0.1:" + std::to_string(port_) + "/"; }

private:
    std::function<std::optional<std::string>(const std::string&)> reply_;
    httplib::Server server_;
    int port_ = 0;
    std::thread thread_;
};

// One request written on a plain socket, for what an HTTP client library will
// not send (chunked or compressed bodies of any size, a body cut short). After
// head, nextPiece gives the body piece by piece (false: nothing more to send);
// the reply is read meanwhile. Ends when the reply is complete, the server
// closes, or after seconds.
struct RawReply {
    int status = 0;        // 0: no reply
    std::string text;      // all that came back
    bool complete = false;
    size_t bodySent = 0;
};
RawReply rawExchange(int port, const std::string& head, const std::function<bool(std::string&)>& nextPiece,
                     double seconds);

// A port where nothing listens, and one that accepts and never answers.
int deadPort();
class SilentServer {
public:
    SilentServer();
    ~SilentServer();
    std::string root() const { return "http://127.0.0.1:" + std::to_string(port_) + "/"; }

private:
    int fd_ = -1;
    int port_ = 0;
};

}  // namespace vtest
