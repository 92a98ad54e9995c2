// The HTTP client's handling of a reply: a server on 127.0.0.1, started once,
// answers each request with the input's bytes after the first, as they stand,
// and closes the connection. The first byte's low bit asks for a text or a
// file. Whatever the reply, the request either succeeds within its limits or
// fails as a network error, and the same client goes on to the next input.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <mutex>
#include <string>
#include <thread>

#include "common/errors.h"
#include "fuzz/fuzz_support.h"
#include "platform/http.h"

namespace {

class RawServer {
public:
    RawServer() {
        fd_ = ::socket(AF_INET, SOCK_STREAM, 0);
        int one = 1;
        ::setsockopt(fd_, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t len = sizeof a;
        if (::bind(fd_, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0 || ::listen(fd_, 8) != 0 ||
            ::getsockname(fd_, reinterpret_cast<sockaddr*>(&a), &len) != 0)
            std::abort();
        port_ = ntohs(a.sin_port);
        std::thread([this] { run(); }).detach();
    }
    std::string url() const { return "http://127.0.0.1:" + std::to_string(port_) + "/r"; }
    void setReply(std::string reply) {
        std::lock_guard<std::mutex> lock(mu_);
        reply_ = std::move(reply);
    }

private:
    void run() {
        for (;;) {
            const int c = ::accept(fd_, nullptr, nullptr);
            if (c < 0) continue;
            serve(c);
            ::close(c);
        }
    }
    // Reads the request's head (a GET has no body), then sends the reply.
    void serve(int c) {
        std::string in;
        char buf[4096];
        while (in.find("\r\n\r\n") == std::string::npos && in.size() < 65536) {
            pollfd p{c, POLLIN, 0};
            if (::poll(&p, 1, 2000) <= 0) return;
            const ssize_t n = ::recv(c, buf, sizeof buf, 0);
            if (n <= 0) return;
            in.append(buf, static_cast<size_t>(n));
        }
        std::string reply;
        {
            std::lock_guard<std::mutex> lock(mu_);
            reply = reply_;
        }
        for (size_t done = 0; done < reply.size();) {
            const ssize_t n = ::send(c, reply.data() + done, reply.size() - done, MSG_NOSIGNAL);
            if (n <= 0) break;
            done += static_cast<size_t>(n);
        }
        ::shutdown(c, SHUT_WR);
    }

    int fd_ = -1;
    int port_ = 0;
    std::mutex mu_;
    std::string reply_;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const std::string& dir = vfuzz::setUp(false);
    static auto* server = new RawServer;
    static auto* http = [] {
        auto* h = new HttpClient;
        h->setHeader("Accept-Encoding", "gzip, deflate");
        h->ConnectTimeoutMs = 1000;
        h->ReadTimeoutMs = 1000;
        h->TotalTimeoutMs = 2000;
        h->MaxReplyBytes = 1u << 20;
        h->MaxFileBytes = 1u << 20;
        return h;
    }();
    if (size == 0) return 0;
    server->setReply(std::string(reinterpret_cast<const char*>(data) + 1, size - 1));
    try {
        if (data[0] & 1) {
            http->getToFile(server->url(), dir + "reply.bin");
        } else if (http->get(server->url()).size() > http->MaxReplyBytes) {
            std::abort();
        }
    } catch (const VError&) {
        // Refused as a network error (or the file's own error): the expected end.
    }
    return 0;
}
