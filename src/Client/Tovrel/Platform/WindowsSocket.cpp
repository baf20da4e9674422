// Windows implementation of the sockets (Winsock 2).
#include <winsock2.h>
#include <ws2tcpip.h>

#include <algorithm>
#include <cstdio>
#include <mutex>
#include <set>

#include "Tovrel/Platform/Internal/Common.h"
#include "Tovrel/Platform/Platform.h"
#include "Tovrel/Platform/Socket.h"

namespace Tovrel::Platform {

void InitSockets() {
  static std::once_flag once;
  // The first caller on any thread starts Winsock, which every other call needs; later calls
  // return at once.
  std::call_once(once, [] {
    WSADATA data;
    WSAStartup(MAKEWORD(2, 2), &data);
  });
}

namespace {

SOCKET Native(SocketHandle socket) {
  return static_cast<SOCKET>(static_cast<unsigned int>(socket));
}

// Winsock cannot tell whether a socket is in non-blocking mode, and
// ConnectSocket must put it back as it was: the sockets switched on are kept here.
std::mutex non_blocking_mutex;
// Guarded by non_blocking_mutex; changed only by SetNonBlocking and CloseSocket.
std::set<SocketHandle> non_blocking_sockets;

bool IsNonBlocking(SocketHandle socket) {
  std::lock_guard lock(non_blocking_mutex);
  return non_blocking_sockets.count(socket) != 0;
}

std::optional<Ipv4Address> LookUpIpv4(const std::string& name) {
  addrinfo hints{};
  hints.ai_family = AF_INET;
  hints.ai_socktype = SOCK_STREAM;
  addrinfo* result = nullptr;
  // Only the first address is used, in host byte order; a failure or an empty list gives none.
  if (::getaddrinfo(name.c_str(), nullptr, &hints, &result) != 0 || !result) return std::nullopt;
  const auto* in = reinterpret_cast<const sockaddr_in*>(result->ai_addr);
  const Ipv4Address address = ntohl(in->sin_addr.s_addr);
  ::freeaddrinfo(result);
  return address;
}

// Windows' own texts of the errors a game connection meets, for systems whose
// message table lacks them (Wine has only a few).
const char* KnownErrorText(int code) {
  static constexpr struct {
    int code;
    const char* text;
  } kTexts[] = {
      {WSAEWOULDBLOCK, "A non-blocking socket operation could not be completed immediately"},
      {WSAETIMEDOUT,
       "A connection attempt failed because the connected party did not properly respond after a period of time, "
       "or established connection failed because connected host has failed to respond"},
      {WSAECONNREFUSED, "No connection could be made because the target machine actively refused it"},
      {WSAECONNRESET, "An existing connection was forcibly closed by the remote host"},
      {WSAECONNABORTED, "An established connection was aborted by the software in your host machine"},
      {WSAEHOSTUNREACH, "A socket operation was attempted to an unreachable host"},
      {WSAENETUNREACH, "A socket operation was attempted to an unreachable network"},
      {WSAENOTCONN, "A request to send or receive data was disallowed because the socket is not connected"},
      {WSAHOST_NOT_FOUND, "No such host is known"},
  };
  for (const auto& known : kTexts)
    if (known.code == code) return known.text;
  return nullptr;
}

// The system's text for a Winsock (or Windows) error code, without its line end.
void FormatErrorText(int code, char* buffer, std::size_t size) {
  // When the system has no text, FormatMessageA returns 0 and a known text or "Socket error N"
  // fills the buffer.
  const DWORD length =
      FormatMessageA(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr, static_cast<DWORD>(code),
                     MAKELANGID(LANG_NEUTRAL, SUBLANG_DEFAULT), buffer, static_cast<DWORD>(size), nullptr);
  if (length == 0) {
    const char* known = KnownErrorText(code);
    if (known)
      std::snprintf(buffer, size, "%s", known);
    else
      std::snprintf(buffer, size, "Socket error %d", code);
    return;
  }
  std::size_t end = length;
  // Cuts trailing line ends, spaces and full stops: "No such host is known. \r\n" becomes "No such
  // host is known".
  while (end > 0 &&
         (buffer[end - 1] == '\r' || buffer[end - 1] == '\n' || buffer[end - 1] == ' ' || buffer[end - 1] == '.'))
    --end;
  buffer[end] = '\0';
}

}  // namespace

std::optional<Ipv4Address> ResolveIpv4(std::string_view host, std::chrono::milliseconds timeout) {
  // An empty host fails before Winsock is started or any lookup is made.
  if (host.empty()) return std::nullopt;
  InitSockets();
  return Internal::LookUpWithin(LookUpIpv4, std::string(host), timeout);
}

std::optional<Ipv4Address> ParseIpv4(const std::string& text) {
  in_addr address{};
  // Only a valid dotted address (result 1) is accepted; it is returned in host byte order, like
  // ResolveIpv4's.
  if (::inet_pton(AF_INET, text.c_str(), &address) != 1) return std::nullopt;
  return ntohl(address.s_addr);
}

SocketHandle CreateTcpSocket() {
  InitSockets();
  // Not inherited by child processes, like SOCK_CLOEXEC on Linux.
  const SOCKET socket = ::WSASocketW(AF_INET, SOCK_STREAM, IPPROTO_TCP, nullptr, 0, WSA_FLAG_NO_HANDLE_INHERIT);
  return socket == INVALID_SOCKET ? kInvalidSocket : static_cast<SocketHandle>(socket);
}

SocketWait WaitForSocket(SocketHandle socket, bool for_writing, std::chrono::milliseconds timeout) {
  // select, not WSAPoll: WSAPoll does not report a refused connection.
  fd_set ready, failed;
  FD_ZERO(&ready);
  FD_ZERO(&failed);
  FD_SET(Native(socket), &ready);
  FD_SET(Native(socket), &failed);
  // A negative timeout becomes a poll without waiting; 1500 ms becomes 1 s and 500000 µs.
  const auto milliseconds = std::max<std::chrono::milliseconds::rep>(timeout.count(), 0);
  timeval wait{static_cast<long>(milliseconds / 1000), static_cast<long>(milliseconds % 1000 * 1000)};
  // Winsock ignores the first argument. A failed non-blocking connect shows in the except set, so
  // Ready only means something happened; ConnectSocket reads SO_ERROR to tell which.
  const int result = ::select(0, for_writing ? nullptr : &ready, for_writing ? &ready : nullptr, &failed, &wait);
  if (result > 0) return SocketWait::Ready;
  if (result == 0) {
    // select sets no error on a timeout; this one lets SocketErrorText report it.
    WSASetLastError(WSAETIMEDOUT);
    return SocketWait::TimedOut;
  }
  return SocketWait::Failed;
}

bool ConnectSocket(SocketHandle socket, Ipv4Address address, std::uint16_t port, std::chrono::milliseconds timeout) {
  sockaddr_in in{};
  in.sin_family = AF_INET;
  in.sin_port = htons(port);
  in.sin_addr.s_addr = htonl(address);
  // The caller's mode is restored after the attempt, whatever the connect's outcome.
  const bool was_non_blocking = IsNonBlocking(socket);
  if (!SetNonBlocking(socket, true)) return false;
  bool connected = ::connect(Native(socket), reinterpret_cast<const sockaddr*>(&in), sizeof in) == 0;
  // A non-blocking connect in progress reports WSAEWOULDBLOCK; the socket becomes writable once it
  // completes or fails, and SO_ERROR then holds 0 or the error. After a timeout the last error is
  // WSAETIMEDOUT.
  if (!connected && WSAGetLastError() == WSAEWOULDBLOCK) {
    if (WaitForSocket(socket, true, timeout) == SocketWait::Ready) {
      int error = 0;
      int size = sizeof error;
      if (::getsockopt(Native(socket), SOL_SOCKET, SO_ERROR, reinterpret_cast<char*>(&error), &size) != 0)
        error = WSAGetLastError();
      connected = error == 0;
      // The connect's own error becomes the last error, for SocketErrorText.
      WSASetLastError(error);
    }
  }
  // ioctlsocket may overwrite the last error, so it is saved across restoring the mode.
  const int saved = WSAGetLastError();
  if (!SetNonBlocking(socket, was_non_blocking)) return false;
  WSASetLastError(saved);
  return connected;
}

bool SetNonBlocking(SocketHandle socket, bool non_blocking) {
  u_long mode = non_blocking ? 1 : 0;
  // The set changes only after ioctlsocket succeeds, which keeps it in step with the real mode.
  if (::ioctlsocket(Native(socket), FIONBIO, &mode) != 0) return false;
  std::lock_guard lock(non_blocking_mutex);
  if (non_blocking)
    non_blocking_sockets.insert(socket);
  else
    non_blocking_sockets.erase(socket);
  return true;
}

long SendSocket(SocketHandle socket, const void* data, std::size_t size) {
  // send takes an int length, so the size is capped at 1 GiB; the return is the count sent or
  // SOCKET_ERROR, and the caller loops for the rest.
  const int chunk = static_cast<int>(std::min<std::size_t>(size, 1 << 30));
  return ::send(Native(socket), static_cast<const char*>(data), chunk, 0);
}

long RecvSocket(SocketHandle socket, void* buffer, std::size_t size) {
  // Capped like SendSocket; a return of 0 means the peer closed the connection.
  const int chunk = static_cast<int>(std::min<std::size_t>(size, 1 << 30));
  return ::recv(Native(socket), static_cast<char*>(buffer), chunk, 0);
}

void CloseSocket(SocketHandle socket) {
  if (socket == kInvalidSocket) return;
  {
    std::lock_guard lock(non_blocking_mutex);
    // A later socket that reuses this handle value must not be taken for non-blocking.
    non_blocking_sockets.erase(socket);
  }
  ::closesocket(Native(socket));
}

bool LastSocketErrorWouldBlock() {
  return WSAGetLastError() == WSAEWOULDBLOCK;
}

const char* SocketErrorText() {
  // Per-thread buffer: the text stays valid until the next call on the same thread.
  thread_local char buffer[256];
  FormatErrorText(WSAGetLastError(), buffer, sizeof buffer);
  return buffer;
}

std::string GetSocketErrorText(int error_code) {
  char buffer[256];
  FormatErrorText(error_code, buffer, sizeof buffer);
  // A copy, so it outlives later calls.
  return buffer;
}

}  // namespace Tovrel::Platform
