/*
 * Drives the server from below its normal client: a TLS WebSocket stream or a bare TCP socket,
 * each bound to a chosen loopback source address, with every blocking read limited by the kernel
 * receive timeout (SO_RCVTIMEO). RawClient keeps a sticky closed_ flag that ReadFrame sets on any
 * read error other than a timeout. WaitForClose and WaitForText loop over ReadFrame until that
 * flag is set or their deadline passes. SilentConnection only connects and then probes the socket
 * with a one-byte recv. LoginPacket builds the login text that a test sends as a raw frame.
 */
#include "RawClient.h"

#include <sys/socket.h>
#include <sys/time.h>

#include <boost/beast/core.hpp>
#include <cerrno>

#include "../Net/NetTestSupport.h"

namespace ServerTest {
namespace {

using namespace std::chrono_literals;
namespace asio = boost::asio;
namespace beast = boost::beast;
using tcp = asio::ip::tcp;

// Splits the milliseconds into a timeval, e.g. 1500 ms gives tv_sec 1 and tv_usec 500000. A
// blocking read then fails with EAGAIN/EWOULDBLOCK once nothing arrives in time. A 0 ms timeout
// sets both fields to 0, which SO_RCVTIMEO takes as no limit at all.
void SetReceiveTimeout(int fd, std::chrono::milliseconds timeout) {
  timeval value{};
  value.tv_sec = static_cast<time_t>(timeout.count() / 1000);
  value.tv_usec = static_cast<suseconds_t>((timeout.count() % 1000) * 1000);
  ::setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &value, sizeof value);
}

// Opens the socket only when it is still closed, because RawClient has already opened its socket
// to set the buffer size. Port 0 lets the kernel pick the local port, so the server sees `source`
// as the peer address. The target is always 127.0.0.1.
void ConnectFrom(tcp::socket& socket, int port, const std::string& source) {
  if (!socket.is_open()) socket.open(tcp::v4());
  socket.bind({asio::ip::make_address(source), 0});
  socket.connect({asio::ip::make_address("127.0.0.1"), static_cast<unsigned short>(port)});
}

}  // namespace

// The values are pasted in verbatim with no JSON escaping, e.g. ("ann","pw","1.0000") gives
// {"login":{"pwd":"pw","user":"ann","uuid":"0","version":"1.0000","versionName":"t"}}.
std::string LoginPacket(const std::string& user, const std::string& password, const std::string& version) {
  std::string packet = R"({"login":{"pwd":")" + password + R"(","user":")" + user + R"(","uuid":"0","version":")" +
                       version + R"(","versionName":"t"}})";
  // The NUL is part of the string's size, so SendFrame sends it as the frame's last byte.
  return packet + '\0';
}

RawClient::RawClient(int port, int receive_buffer, const std::string& source) {
  tls_.load_verify_file(NetTest::Certificates::Get().File("ca.pem"));
  auto& socket = beast::get_lowest_layer(ws_);
  socket.open(tcp::v4());
  // Set before connecting, while the kernel can still size the connection's receive window from
  // it.
  if (receive_buffer > 0) socket.set_option(asio::socket_base::receive_buffer_size(receive_buffer));
  ConnectFrom(socket, port, source);
  // Bounds the two throwing handshakes below to 5 s each read, so a server that never answers
  // makes the constructor throw instead of hanging.
  SetReceiveTimeout(socket.native_handle(), std::chrono::seconds(5));
  // TLS first, then the WebSocket upgrade over it with Host "localhost" and target "/".
  ws_.next_layer().handshake(asio::ssl::stream_base::client);
  ws_.handshake("localhost", "/");
  // Every later write goes out as a binary frame.
  ws_.binary(true);
}

// Uses the error-code overload, so a failed write returns false instead of throwing.
bool RawClient::SendFrame(const std::string& bytes) {
  boost::system::error_code error;
  ws_.write(asio::buffer(bytes), error);
  return !error;
}

std::optional<std::string> RawClient::ReadFrame(std::chrono::milliseconds timeout) {
  // Once closed_ is set, no later read touches the stream.
  if (closed_) return std::nullopt;
  SetReceiveTimeout(beast::get_lowest_layer(ws_).native_handle(), timeout);
  beast::flat_buffer buffer;
  boost::system::error_code error;
  ws_.read(buffer, error);
  if (error) {
    last_error_ = error;
    // A timeout leaves closed_ false, so a later read may still succeed. Any other error, such as
    // end of stream or a close frame, marks the connection gone. last_error_ keeps the code either
    // way.
    closed_ = error != asio::error::would_block && error != asio::error::try_again && error != asio::error::timed_out;
    return std::nullopt;
  }
  // ws_.read returns a whole message, so fragments arrive here joined into one string.
  return beast::buffers_to_string(buffer.data());
}

// Frames read while waiting are discarded. The deadline is only checked between reads, and each
// read gets the full `timeout`, so the wait can run up to one `timeout` past `end`.
bool RawClient::WaitForClose(std::chrono::milliseconds timeout) {
  const auto end = std::chrono::steady_clock::now() + timeout;
  while (!closed_ && std::chrono::steady_clock::now() < end) ReadFrame(timeout);
  return closed_;
}

bool RawClient::WaitForText(const std::string& text, std::chrono::milliseconds timeout) {
  const auto end = std::chrono::steady_clock::now() + timeout;
  while (!closed_ && std::chrono::steady_clock::now() < end) {
    // The extra 1 ms keeps the read limit above zero. With 2 ms left the limit is 3 ms. Without
    // it, a remainder of 0 ms would turn into no limit at all. Frames that lack `text` are
    // consumed and lost.
    const auto frame =
        ReadFrame(std::chrono::duration_cast<std::chrono::milliseconds>(end - std::chrono::steady_clock::now()) + 1ms);
    if (frame && frame->find(text) != std::string::npos) return true;
  }
  return false;
}

bool SilentConnectionIsClosed(int port, std::chrono::milliseconds timeout, const std::string& source) {
  // The connection is a temporary, so its socket closes as soon as IsClosed returns.
  return SilentConnection(port, source).IsClosed(timeout);
}

SilentConnection::SilentConnection(int port, const std::string& source) {
  // socket_ is still unopened here, so ConnectFrom opens it.
  ConnectFrom(socket_, port, source);
}

bool SilentConnection::IsClosed(std::chrono::milliseconds timeout) {
  SetReceiveTimeout(socket_.native_handle(), timeout);
  char byte;
  // recv returns 0 at an orderly close and -1 on a reset. A timeout also gives -1, but with
  // EAGAIN/EWOULDBLOCK, which yields false. A received byte short-circuits to false before errno
  // is read.
  return ::recv(socket_.native_handle(), &byte, 1, 0) <= 0 && errno != EAGAIN && errno != EWOULDBLOCK;
}

}  // namespace ServerTest
