/*
 * Defines the non-template parts of TlsStream. These are creating the server-side SSL object on
 * the socket's descriptor, turning OpenSSL results into steps and Boost error codes for the
 * header's composed operations, and closing. Beast's synchronous teardown goes through Close and
 * reports success.
 */
#include "Tovrel/Server/Internal/TlsStream.h"

#include <new>

namespace Tovrel::Server::Internal {

TlsStream::TlsStream(boost::asio::ip::tcp::socket socket, SSL_CTX* context) : socket_(std::move(socket)) {
  ssl_ = SSL_new(context);
  if (!ssl_) throw std::bad_alloc();
  boost::system::error_code ignored;
  // Non-blocking mode makes OpenSSL return WANT_READ or WANT_WRITE instead of blocking the I/O
  // thread; a failure to set it is ignored.
  socket_.non_blocking(true, ignored);
  SSL_set_fd(ssl_, static_cast<int>(socket_.native_handle()));
  // Accept state makes SSL_do_handshake act as the server side.
  SSL_set_accept_state(ssl_);
}

TlsStream::~TlsStream() {
  SSL_free(ssl_);
}

TlsStream::Step TlsStream::Classify(int result, boost::system::error_code& error) {
  if (result == 1) return Step::Done;
  // SSL_get_error must see the same result right after the call. The Op clears the error queue
  // before each call, so older errors are not read here.
  switch (SSL_get_error(ssl_, result)) {
    case SSL_ERROR_WANT_READ:
      return Step::WantRead;
    case SSL_ERROR_WANT_WRITE:
      return Step::WantWrite;
    case SSL_ERROR_ZERO_RETURN:
      error = boost::asio::error::eof;
      return Step::Failed;
    case SSL_ERROR_SYSCALL:
      // errno 0: the peer closed the connection without a close_notify.
      error = errno ? boost::system::error_code(errno, boost::asio::error::get_system_category())
                    : boost::system::error_code(boost::asio::error::eof);
      return Step::Failed;
    default: {
      const unsigned long code = ERR_get_error();
      // A library error keeps its code under the ssl category; an empty error queue is reported as
      // a truncated stream.
      error = code ? boost::system::error_code(static_cast<int>(code), boost::asio::error::get_ssl_category())
                   : boost::system::error_code(boost::asio::ssl::error::stream_truncated);
      return Step::Failed;
    }
  }
}

void TlsStream::Close() {
  // close_notify is only attempted after a finished handshake. With the socket non-blocking,
  // SSL_shutdown sends what it can and does not wait for the peer's reply.
  if (socket_.is_open() && SSL_is_init_finished(ssl_)) {
    ERR_clear_error();
    SSL_shutdown(ssl_);
  }
  boost::system::error_code ignored;
  socket_.shutdown(boost::asio::socket_base::shutdown_both, ignored);
  socket_.close(ignored);
}

void teardown(boost::beast::role_type, TlsStream& stream, boost::system::error_code& error) {
  stream.Close();
  // The outcome is discarded: the socket is closed whatever happened.
  error = {};
}

}  // namespace Tovrel::Server::Internal
