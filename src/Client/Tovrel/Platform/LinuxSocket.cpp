#include <arpa/inet.h>
#include <fcntl.h>
#include <netdb.h>
#include <netinet/in.h>
#include <poll.h>
#include <signal.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <mutex>

#include "Tovrel/Platform/Internal/Common.h"
#include "Tovrel/Platform/Socket.h"

namespace Tovrel::Platform {

void InitSockets() {
  static std::once_flag once;
  // TLS writes go through write() on the descriptor, where MSG_NOSIGNAL cannot
  // be passed, so a write to a reset connection must not raise SIGPIPE.
  std::call_once(once, [] { ::signal(SIGPIPE, SIG_IGN); });
}

namespace {

std::optional<Ipv4Address> LookUpIpv4(const std::string& name) {
  addrinfo hints{};
  hints.ai_family = AF_INET;
  hints.ai_socktype = SOCK_STREAM;
  addrinfo* result = nullptr;
  if (::getaddrinfo(name.c_str(), nullptr, &hints, &result) != 0 || !result) return std::nullopt;
  const auto* in = reinterpret_cast<const sockaddr_in*>(result->ai_addr);
  const Ipv4Address address = ntohl(in->sin_addr.s_addr);
  ::freeaddrinfo(result);
  return address;
}

}  // namespace

std::optional<Ipv4Address> ResolveIpv4(std::string_view host, std::chrono::milliseconds timeout) {
  if (host.empty()) return std::nullopt;
  return Internal::LookUpWithin(LookUpIpv4, std::string(host), timeout);
}

std::optional<Ipv4Address> ParseIpv4(const std::string& text) {
  in_addr address{};
  if (::inet_pton(AF_INET, text.c_str(), &address) != 1) return std::nullopt;
  return ntohl(address.s_addr);
}

SocketHandle CreateTcpSocket() {
  const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, IPPROTO_TCP);
  return fd < 0 ? kInvalidSocket : fd;
}

SocketWait WaitForSocket(SocketHandle socket, bool for_writing, std::chrono::milliseconds timeout) {
  using Clock = std::chrono::steady_clock;
  const auto deadline = Clock::now() + timeout;
  pollfd waiting{socket, static_cast<short>(for_writing ? POLLOUT : POLLIN), 0};
  for (;;) {
    const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - Clock::now());
    const int result = ::poll(&waiting, 1, static_cast<int>(std::max<std::chrono::milliseconds::rep>(left.count(), 0)));
    if (result > 0) return SocketWait::Ready;
    if (result == 0) {
      errno = ETIMEDOUT;
      return SocketWait::TimedOut;
    }
    if (errno != EINTR) return SocketWait::Failed;
  }
}

bool ConnectSocket(SocketHandle socket, Ipv4Address address, std::uint16_t port, std::chrono::milliseconds timeout) {
  sockaddr_in in{};
  in.sin_family = AF_INET;
  in.sin_port = htons(port);
  in.sin_addr.s_addr = htonl(address);
  const int flags = ::fcntl(socket, F_GETFL, 0);
  if (flags < 0 || !SetNonBlocking(socket, true)) return false;
  bool connected = ::connect(socket, reinterpret_cast<const sockaddr*>(&in), sizeof in) == 0;
  // An interrupted connect goes on in the background like one in progress;
  // calling connect again would only report that it is under way.
  if (!connected && (errno == EINPROGRESS || errno == EINTR) &&
      WaitForSocket(socket, true, timeout) == SocketWait::Ready) {
    int error = 0;
    socklen_t size = sizeof error;
    if (::getsockopt(socket, SOL_SOCKET, SO_ERROR, &error, &size) != 0) error = errno;
    connected = error == 0;
    errno = error;
  }
  const int saved = errno;
  if (::fcntl(socket, F_SETFL, flags) != 0) return false;
  errno = saved;
  return connected;
}

bool SetNonBlocking(SocketHandle socket, bool non_blocking) {
  const int flags = ::fcntl(socket, F_GETFL, 0);
  if (flags < 0) return false;
  const int wanted = non_blocking ? (flags | O_NONBLOCK) : (flags & ~O_NONBLOCK);
  return ::fcntl(socket, F_SETFL, wanted) == 0;
}

long SendSocket(SocketHandle socket, const void* data, std::size_t size) {
  ssize_t result;
  do {
    result = ::send(socket, data, size, MSG_NOSIGNAL);
  } while (result < 0 && errno == EINTR);
  return static_cast<long>(result);
}

long RecvSocket(SocketHandle socket, void* buffer, std::size_t size) {
  ssize_t result;
  do {
    result = ::recv(socket, buffer, size, 0);
  } while (result < 0 && errno == EINTR);
  return static_cast<long>(result);
}

void CloseSocket(SocketHandle socket) {
  if (socket != kInvalidSocket) ::close(socket);
}

bool LastSocketErrorWouldBlock() {
  return errno == EAGAIN || errno == EWOULDBLOCK;
}

const char* SocketErrorText() {
  thread_local char buffer[256];
  // The GNU strerror_r may return a static text instead of filling the buffer.
  const char* text = ::strerror_r(errno, buffer, sizeof buffer);
  if (text != buffer) {
    std::strncpy(buffer, text, sizeof buffer - 1);
    buffer[sizeof buffer - 1] = '\0';
  }
  return buffer;
}

}  // namespace Tovrel::Platform
