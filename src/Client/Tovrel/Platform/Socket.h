// TCP sockets over IPv4, as the network sessions need them.
//
// Every function here is safe to call from any thread; each reports failures
// through its result and leaves the reason for SocketErrorText(). Nothing
// here logs. Linux sockets (LinuxSocket.cpp) and Winsock (WindowsSocket.cpp)
// behave alike; where errno is named, Windows uses WSAGetLastError().
#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace Tovrel::Platform {

// A socket descriptor; kInvalidSocket marks "no socket". Windows: a Winsock
// SOCKET, narrowed as OpenSSL's SSL_set_fd does (handles stay far below 2^31).
using SocketHandle = int;
inline constexpr SocketHandle kInvalidSocket = -1;

// An IPv4 address in host byte order (127.0.0.1 is 0x7F000001).
using Ipv4Address = std::uint32_t;

// Readies the socket layer once per process; later calls do nothing. Writes
// to a connection that the peer has closed then fail with an error instead
// of stopping the process (Windows: starts Winsock 2.2). Called by SocketSession and the connection
// manager themselves.
void InitSockets();

// Looks `host` up (name or dotted text) and returns its first IPv4 address,
// or nothing when the name does not resolve within `timeout`. Blocks at most
// that long: a name server that never answers cannot hold the caller for
// the system resolver's own time limits. A lookup given up on finishes on a
// thread of its own, and its result is dropped.
std::optional<Ipv4Address> ResolveIpv4(std::string_view host, std::chrono::milliseconds timeout);

// "a.b.c.d".
std::string FormatIpv4(Ipv4Address address);

// The address written in dotted text ("a.b.c.d", nothing else); nothing for
// any other text, such as a host name.
std::optional<Ipv4Address> ParseIpv4(const std::string& text);

// A new TCP stream socket (blocking), or kInvalidSocket.
SocketHandle CreateTcpSocket();

// Connects, waiting at most `timeout` for the peer (signals do not cut the
// wait short); true on success. Keeps the socket's blocking mode. After a
// time-out the error text is the system's one for a timed-out connection.
bool ConnectSocket(SocketHandle socket, Ipv4Address address, std::uint16_t port, std::chrono::milliseconds timeout);

enum class SocketWait { Ready, TimedOut, Failed };

// Waits until `socket` can be read, or written with `for_writing`, at most
// `timeout` (signals do not cut the wait short). After TimedOut the error
// text is the system's one for a time-out.
SocketWait WaitForSocket(SocketHandle socket, bool for_writing, std::chrono::milliseconds timeout);

// Switches a socket between blocking and non-blocking mode; true on success.
bool SetNonBlocking(SocketHandle socket, bool non_blocking);

// Writes up to `size` bytes; returns the count written or a negative value.
long SendSocket(SocketHandle socket, const void* data, std::size_t size);

// Reads up to `size` bytes; returns the count read, 0 once the peer has
// closed, or a negative value.
long RecvSocket(SocketHandle socket, void* buffer, std::size_t size);

// Closes the socket; kInvalidSocket is ignored.
void CloseSocket(SocketHandle socket);

// True when the last failed socket call of this thread failed only because
// a non-blocking socket could not go on at once.
bool LastSocketErrorWouldBlock();

// The system's text for the last socket error of this thread. The text lives
// in a thread-local buffer that the next call overwrites.
const char* SocketErrorText();

}  // namespace Tovrel::Platform
