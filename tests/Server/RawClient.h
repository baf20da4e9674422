// A client that breaks the rules on purpose: raw TCP, or TLS WebSocket
// frames of any content, with reads that give up after a while.
#pragma once

#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/ssl.hpp>
#include <boost/beast/websocket.hpp>
#include <boost/beast/websocket/ssl.hpp>
#include <chrono>
#include <optional>
#include <string>

namespace ServerTest {

class RawClient {
 public:
  // Connects from `source` (any 127.x.y.z address: a peer of its own to the
  // server) and completes the TLS and WebSocket handshakes (trusting the
  // test CA). A `receive_buffer` above 0 shrinks the kernel's buffer first.
  explicit RawClient(int port, int receive_buffer = 0, const std::string& source = "127.0.0.1");
  // One binary frame of exactly these bytes; false when the connection is
  // gone.
  bool SendFrame(const std::string& bytes);
  // The next frame, or nothing at the close or after `timeout`.
  std::optional<std::string> ReadFrame(std::chrono::milliseconds timeout = std::chrono::seconds(5));
  // Reads until the server closes; false when it did not within `timeout`.
  bool WaitForClose(std::chrono::milliseconds timeout = std::chrono::seconds(5));
  // Reads frames until one holds `text`; false at the close or after `timeout`.
  bool WaitForText(const std::string& text, std::chrono::milliseconds timeout = std::chrono::seconds(5));
  // The error that ended the last read (empty while none did).
  boost::system::error_code LastError() const { return last_error_; }

 private:
  boost::asio::io_context io_;
  boost::asio::ssl::context tls_{boost::asio::ssl::context::tls_client};
  boost::beast::websocket::stream<boost::asio::ssl::stream<boost::asio::ip::tcp::socket>> ws_{io_, tls_};
  bool closed_ = false;
  boost::system::error_code last_error_;
};

// A login packet (with its NUL) of `user` and `password`.
std::string LoginPacket(const std::string& user, const std::string& password, const std::string& version = "1.0000");

// Waits until a plain TCP connection that sent nothing is closed by the
// server; false when it stays open for `timeout`.
bool SilentConnectionIsClosed(int port, std::chrono::milliseconds timeout, const std::string& source = "127.0.0.1");

// A plain TCP connection from `source` that sends nothing and is closed at
// destruction.
class SilentConnection {
 public:
  SilentConnection(int port, const std::string& source);
  // True when the server has closed it (at once, or within `timeout`).
  bool IsClosed(std::chrono::milliseconds timeout);

 private:
  boost::asio::io_context io_;
  boost::asio::ip::tcp::socket socket_{io_};
};

}  // namespace ServerTest
