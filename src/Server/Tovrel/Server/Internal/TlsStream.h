// TLS straight on a connection's socket, as the stream under Beast's
// WebSocket: OpenSSL reads and writes the (non-blocking) descriptor itself,
// and Asio only waits for it to be ready. Asio's own ssl::stream keeps four
// buffers of 17 kB per connection (its two and a BIO pair's) whatever the
// traffic; here, with SSL_MODE_RELEASE_BUFFERS on the context, an idle
// connection holds no record buffer at all, which is most of what a player
// waiting in the lobby costs.
//
// A write of several buffers (a WebSocket header and its payload) is copied
// into one TLS record when it is small, so that a packet costs one record and
// one system call; the copy lives only as long as the write.
//
// Threads: the owner's I/O thread only. Every operation completes through
// the socket's executor, never inside its initiating call.
#pragma once

#include <openssl/err.h>
#include <openssl/ssl.h>

#include <boost/asio/compose.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/post.hpp>
#include <boost/asio/ssl/error.hpp>
#include <boost/beast/core/bind_handler.hpp>
#include <boost/beast/websocket/teardown.hpp>
#include <cstddef>
#include <vector>

namespace Tovrel::Server::Internal {

class TlsStream {
 public:
  using executor_type = boost::asio::ip::tcp::socket::executor_type;
  using next_layer_type = boost::asio::ip::tcp::socket;

  // `context` (a server context, with the modes above) must outlive the
  // stream. Throws std::bad_alloc when OpenSSL has no memory.
  TlsStream(boost::asio::ip::tcp::socket socket, SSL_CTX* context);
  ~TlsStream();
  TlsStream(const TlsStream&) = delete;
  TlsStream& operator=(const TlsStream&) = delete;

  executor_type get_executor() { return socket_.get_executor(); }
  next_layer_type& next_layer() { return socket_; }
  next_layer_type& lowest_layer() { return socket_; }

  // The server's side of the handshake; handler(error_code).
  template <class Handler>
  auto async_handshake(Handler&& handler) {
    return boost::asio::async_compose<Handler, void(boost::system::error_code)>(Op<Kind::Handshake>(*this), handler,
                                                                                socket_);
  }

  // handler(error_code, bytes); end of stream is boost::asio::error::eof.
  template <class MutableBuffers, class Handler>
  auto async_read_some(const MutableBuffers& buffers, Handler&& handler) {
    boost::asio::mutable_buffer first;
    for (auto it = boost::asio::buffer_sequence_begin(buffers); it != boost::asio::buffer_sequence_end(buffers); ++it) {
      if (boost::asio::mutable_buffer(*it).size() > 0) {
        first = *it;
        break;
      }
    }
    return boost::asio::async_compose<Handler, void(boost::system::error_code, std::size_t)>(
        Op<Kind::Read>(*this, first), handler, socket_);
  }

  // handler(error_code, bytes): at least one byte of `buffers` (or all of a
  // small sequence) once it has gone out.
  template <class ConstBuffers, class Handler>
  auto async_write_some(const ConstBuffers& buffers, Handler&& handler) {
    Op<Kind::Write> op(*this);
    const std::size_t total = boost::asio::buffer_size(buffers);
    auto it = boost::asio::buffer_sequence_begin(buffers);
    const auto end = boost::asio::buffer_sequence_end(buffers);
    while (it != end && boost::asio::const_buffer(*it).size() == 0) ++it;
    if (it != end) op.data = *it;
    if (total > op.data.size() && total <= kCoalesceBytes) {
      op.copy.resize(total);
      boost::asio::buffer_copy(boost::asio::buffer(op.copy), buffers);
      op.data = boost::asio::buffer(op.copy);
    }
    return boost::asio::async_compose<Handler, void(boost::system::error_code, std::size_t)>(std::move(op), handler,
                                                                                             socket_);
  }

  // Sends a close_notify if the socket takes it at once, then closes the
  // socket. Never blocks.
  void Close();

 private:
  // Writes of several buffers up to this size go out as one record.
  static constexpr std::size_t kCoalesceBytes = 16 * 1024;

  enum class Step { Done, WantRead, WantWrite, Failed };
  // What OpenSSL's result `result` of a call means; sets `error` on failure.
  Step Classify(int result, boost::system::error_code& error);

  // One operation: the OpenSSL call again each time the socket is ready for
  // what it wants. The first step goes through a post, so that no operation
  // completes inside its initiating call, even when OpenSSL has the data at
  // hand already.
  enum class Kind { Handshake, Read, Write };
  template <Kind kind>
  struct Op {
    explicit Op(TlsStream& owner, boost::asio::mutable_buffer into = {}) : stream(owner), buffer(into) {}

    TlsStream& stream;
    boost::asio::mutable_buffer buffer;  // Read
    boost::asio::const_buffer data;      // Write
    std::vector<char> copy;              // Write: several buffers made one
    bool started = false;

    template <class Self>
    void operator()(Self& self, boost::system::error_code error = {}) {
      if (!started) {
        started = true;
        return boost::asio::post(stream.get_executor(), std::move(self));
      }
      std::size_t bytes = 0;
      Step step = Step::Failed;
      // OpenSSL keeps the descriptor's number: once the socket is closed, that
      // number may already be another connection's.
      if (!error && !stream.socket_.is_open()) error = boost::asio::error::bad_descriptor;
      if (!error) {
        ERR_clear_error();
        if constexpr (kind == Kind::Handshake) {
          step = stream.Classify(SSL_do_handshake(stream.ssl_), error);
        } else if constexpr (kind == Kind::Read) {
          step = buffer.size() == 0
                     ? Step::Done
                     : stream.Classify(SSL_read_ex(stream.ssl_, buffer.data(), buffer.size(), &bytes), error);
        } else {
          step = data.size() == 0 ? Step::Done
                                  : stream.Classify(SSL_write_ex(stream.ssl_, data.data(), data.size(), &bytes), error);
        }
      }
      if (step == Step::WantRead || step == Step::WantWrite) {
        const auto wait =
            step == Step::WantRead ? boost::asio::socket_base::wait_read : boost::asio::socket_base::wait_write;
        return stream.socket_.async_wait(wait, std::move(self));
      }
      if constexpr (kind == Kind::Handshake) {
        self.complete(error);
      } else {
        self.complete(error, bytes);
      }
    }
  };

  boost::asio::ip::tcp::socket socket_;
  SSL* ssl_ = nullptr;
};

// Beast's WebSocket closes its next layer through these (found by ADL).
void teardown(boost::beast::role_type role, TlsStream& stream, boost::system::error_code& error);

template <class Handler>
void async_teardown(boost::beast::role_type, TlsStream& stream, Handler&& handler) {
  stream.Close();
  boost::asio::post(stream.get_executor(),
                    boost::beast::bind_front_handler(std::forward<Handler>(handler), boost::system::error_code{}));
}

}  // namespace Tovrel::Server::Internal
