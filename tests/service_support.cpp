#include "tests/service_support.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace vtest {

namespace {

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
