#include "platform/net/Tcp.h"

#include <cerrno>
#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>

namespace net {

// Commands and replies are small and answered at once: waiting to coalesce them only adds
// the peer's delayed acknowledgement to every exchange.
static void sendWithoutDelay(int fd)
{
    int on = 1;
    ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
}

UniqueFd TcpListen(uint16_t port, int backlog)
{
    // Non-blocking, so that a connection that goes away between the wait and the accept
    // cannot leave the accept waiting for the next one.
    UniqueFd fd(::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0));
    if (!fd)
        return {};
    sockaddr_in address = ToSockaddr({htonl(INADDR_ANY), port});
    if (::bind(fd.get(), reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0
        || ::listen(fd.get(), backlog) != 0)
        return {};
    return fd;
}

UniqueFd TcpAccept(int listener)
{
    for (;;) {
        int fd = ::accept4(listener, nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK);
        if (fd >= 0) {
            // Replies are written with their own time limit; reads never wait.
            int flags = ::fcntl(fd, F_GETFL);
            ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
            sendWithoutDelay(fd);
            return UniqueFd(fd);
        }
        if (errno != EINTR)
            return {};
    }
}

UniqueFd TcpConnect(const Ipv4Endpoint& to, int timeoutMs)
{
    UniqueFd fd(::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0));
    if (!fd)
        return {};
    sockaddr_in address = ToSockaddr(to);
    if (::connect(fd.get(), reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
        if (errno != EINPROGRESS)
            return {};
        pollfd entry{fd.get(), POLLOUT, 0};
        int ready;
        do
            ready = ::poll(&entry, 1, timeoutMs);
        while (ready < 0 && errno == EINTR);
        int error = 0;
        socklen_t size = sizeof error;
        if (ready <= 0 || ::getsockopt(fd.get(), SOL_SOCKET, SO_ERROR, &error, &size) != 0 || error != 0)
            return {};
    }
    int flags = ::fcntl(fd.get(), F_GETFL);
    ::fcntl(fd.get(), F_SETFL, flags & ~O_NONBLOCK);
    sendWithoutDelay(fd.get());
    return fd;
}

} // namespace net
