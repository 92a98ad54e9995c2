/*
 * Gives tests two raw socket ends on the loopback address: a listener on a port the kernel
 * chooses, and a client that writes its request by hand. deadPort and SilentServer share the
 * listener and differ in whether it stays open. The client sends and receives in one poll loop, so
 * a reply that arrives before the body is finished is still collected.
 */
#include "tests/service_support.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>

namespace vtest {

namespace {

// The zeroed address asks for port 0, so the kernel picks a free one and getsockname reads it
// back. With keepOpen the caller owns the returned descriptor; otherwise it is closed here.
int listenOnFreePort(int& port, bool keepOpen) {
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ::bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a);
    ::listen(fd, 16);
    socklen_t len = sizeof a;
    ::getsockname(fd, reinterpret_cast<sockaddr*>(&a), &len);
    port = ntohs(a.sin_port);
    if (!keepOpen) {
        ::close(fd);
        return -1;
    }
    return fd;
}

}  // namespace

RawReply rawExchange(int port, const std::string& head, const std::function<bool(std::string&)>& nextPiece,
                     double seconds) {
    RawReply r;
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    a.sin_port = htons(static_cast<uint16_t>(port));
    if (::connect(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0) {
        ::close(fd);
        return r;
    }
    std::string pending = head;
    bool headSent = false, sending = true;
    const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (std::chrono::steady_clock::now() < end) {
        // Empty pending means the last piece went out in full, the head first, so bodySent counts
        // from here on. A piece stored by a call that returns false is not sent.
        if (sending && pending.empty()) {
            headSent = true;
            if (!nextPiece(pending)) sending = false;
        }
        // POLLOUT is asked for only while bytes wait; a writable socket would otherwise make poll
        // return at once and the loop spin.
        pollfd p{fd, static_cast<short>(POLLIN | (sending && !pending.empty() ? POLLOUT : 0)), 0};
        if (::poll(&p, 1, 20) < 0) break;
        if (p.revents & (POLLIN | POLLHUP | POLLERR)) {
            char buf[65536];
            const ssize_t n = ::recv(fd, buf, sizeof buf, 0);
            if (n <= 0) break;
            r.text.append(buf, static_cast<size_t>(n));
            const size_t headEnd = r.text.find("\r\n\r\n");
            // In "HTTP/1.1 200" the code starts at offset 9, so more than 12 bytes hold all three
            // digits.
            if (r.status == 0 && r.text.size() > 12) r.status = std::atoi(r.text.c_str() + 9);
            if (headEnd != std::string::npos) {
                // With headEnd at 40 and a length of 5, the reply is complete at 49 bytes.
                const size_t cl = r.text.find("Content-Length: ");
                if (cl != std::string::npos && cl < headEnd &&
                    r.text.size() - headEnd - 4 >= std::strtoul(r.text.c_str() + cl + 16, nullptr, 10)) {
                    r.complete = true;
                    break;
                }
            }
        }
        if ((p.revents & POLLOUT) && !pending.empty()) {
            const ssize_t n = ::send(fd, pending.data(), pending.size(), MSG_DONTWAIT | MSG_NOSIGNAL);
            if (n < 0) {
                sending = false;  // the server closed its side
            } else {
                if (headSent) r.bodySent += static_cast<size_t>(n);
                pending.erase(0, static_cast<size_t>(n));
            }
        }
    }
    ::close(fd);
    return r;
}

int deadPort() {
    int port = 0;
    listenOnFreePort(port, false);
    return port;
}

// Connections complete in the listen queue and are never read or answered.
SilentServer::SilentServer() { fd_ = listenOnFreePort(port_, true); }
SilentServer::~SilentServer() {
    if (fd_ >= 0) ::close(fd_);
}

}  // namespace vtest
