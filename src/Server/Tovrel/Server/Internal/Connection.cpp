#include "Tovrel/Server/Internal/Connection.h"

#include <array>

#include "Tovrel/Log/Log.h"
#include "Tovrel/Server/Packet.h"

namespace Tovrel::Server::Internal {
namespace {

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace websocket = beast::websocket;

constexpr char kPacketEnd = '\0';
// The same bound as on what we receive, well within any client's.
constexpr std::size_t kMaxFrameBytes = kMaxPacketBytes;
// How long the peer has to answer our close.
constexpr std::chrono::milliseconds kCloseLimit{1000};
// An inbox emptied after a burst keeps at most this much.
constexpr std::size_t kKeptInboxBytes = 256;

}  // namespace

Connection::Connection(asio::ip::tcp::socket socket, SSL_CTX* tls, ClientId id, IConnectionEvents& events,
                       ConnectionLimits limits)
    : ws_(std::move(socket), tls), handshake_timer_(ws_.get_executor()), id_(id), events_(events), limits_(limits) {}

void Connection::Start() {
  handshake_timer_.expires_after(limits_.handshake);
  handshake_timer_.async_wait([self = shared_from_this()](const boost::system::error_code& error) {
    if (!error) self->CloseSocket();  // the handshake then fails
  });
  ws_.next_layer().async_handshake([self = shared_from_this()](const auto& error) { self->OnTlsHandshake(error); });
}

void Connection::OnTlsHandshake(const boost::system::error_code& error) {
  handshake_timer_.cancel();
  if (error || finished_ || closing_) {
    if (error) LOGD("Client {}: TLS handshake failed: {}", id_, error.message());
    return Finish();
  }
  // Halfway through a silence the server pings; a client that answers
  // (with a pong, or anything else) is idle but present and stays.
  websocket::stream_base::timeout timeout{};
  timeout.handshake_timeout = limits_.handshake;
  timeout.idle_timeout = limits_.idle;
  timeout.keep_alive_pings = true;
  ws_.set_option(timeout);
  ws_.set_option(websocket::stream_base::decorator(
      [](websocket::response_type& response) { response.set(beast::http::field::server, "zelvane-server"); }));
  ws_.read_message_max(kMaxPacketBytes + 1);
  ws_.auto_fragment(false);
  ws_.binary(true);
  ws_.async_accept([self = shared_from_this()](const auto& accept_error) { self->OnAccept(accept_error); });
}

void Connection::OnAccept(const boost::system::error_code& error) {
  if (error) {
    LOGD("Client {}: WebSocket handshake failed: {}", id_, error.message());
    return Finish();
  }
  opened_ = true;
  events_.Opened(id_);
  if (!closing_) Read();
  if (!queue_.empty() && !writing_) Write();
}

void Connection::Read() {
  ws_.async_read(read_buffer_, [self = shared_from_this()](const auto& error, std::size_t) { self->OnRead(error); });
}

void Connection::OnRead(const boost::system::error_code& error) {
  if (error) {
    if (error != websocket::error::closed && error != asio::error::operation_aborted) {
      LOGD("Client {}: read ended: {}", id_, error.message());
    }
    return Finish();
  }
  const auto data = read_buffer_.cdata();
  inbox_.append(static_cast<const char*>(data.data()), data.size());
  read_buffer_.consume(read_buffer_.size());
  read_buffer_.shrink_to_fit();
  if (!CutPackets()) {
    LOGW("Client {}: packet longer than {} bytes (disconnecting)", id_, kMaxPacketBytes);
    Abort();
    return;
  }
  if (!finished_ && !closing_) Read();
}

bool Connection::CutPackets() {
  std::size_t start = 0;
  for (std::size_t end; !closing_ && (end = inbox_.find(kPacketEnd, start)) != std::string::npos; start = end + 1) {
    if (end > start) events_.Received(id_, std::string_view(inbox_).substr(start, end - start));
  }
  inbox_.erase(0, start);
  if (inbox_.empty() && inbox_.capacity() > kKeptInboxBytes) std::string().swap(inbox_);
  return inbox_.size() <= kMaxPacketBytes;
}

void Connection::Send(const SharedPacket& packet, Bound bound) {
  if (closing_ || finished_) return;
  const std::size_t counted = bound == Bound::Yes ? packet->size() + 1 : 0;
  queued_bytes_ += counted;
  if (queued_bytes_ > limits_.send_queue_bytes) {
    LOGW("Client {}: reads too slowly ({} bytes waiting; disconnecting)", id_, queued_bytes_);
    // A reset, not a close: a close would keep the unsent bytes in the
    // kernel for as long as the reader keeps its window shut.
    boost::system::error_code ignored;
    Socket().set_option(asio::socket_base::linger(true, 0), ignored);
    Abort();
    return;
  }
  queue_.push_back({packet, counted});
  if (opened_ && !writing_) Write();
}

void Connection::Write() {
  // Every packet waiting goes out in one frame (up to a bound): the client
  // cuts frames at the NULs, and one TLS record and one system call for many
  // small packets is what keeps a crowded lobby cheap.
  writing_ = true;
  frame_.clear();
  std::size_t bytes = 0;
  for (const Queued& queued : queue_) {
    const SharedPacket& packet = queued.packet;
    if (!frame_.empty() && bytes + packet->size() + 1 > kMaxFrameBytes) break;
    frame_.push_back(asio::buffer(*packet));
    frame_.push_back(asio::buffer(&kPacketEnd, 1));
    bytes += packet->size() + 1;
  }
  ws_.async_write(frame_, [self = shared_from_this()](const auto& error, std::size_t) { self->OnWrite(error); });
}

void Connection::OnWrite(const boost::system::error_code& error) {
  writing_ = false;
  if (error) return Finish();
  for (std::size_t sent = frame_.size() / 2; sent > 0; --sent) {
    queued_bytes_ -= queue_.front().counted_bytes;
    queue_.pop_front();
  }
  frame_.clear();
  if (!queue_.empty()) return Write();
  ReleaseIdleBuffers();
  if (closing_ && !finished_) {
    SendClose();
  }
}

void Connection::ReleaseIdleBuffers() {
  if (frame_.capacity() > 64) std::vector<asio::const_buffer>().swap(frame_);
}

void Connection::CloseAfterSending() {
  if (closing_ || finished_) return;
  closing_ = true;
  if (!opened_) return Abort();
  if (!writing_ && queue_.empty()) {
    SendClose();
  }
}

void Connection::SendClose() {
  // Beast reads and discards what the peer still sends until its close
  // answer: a flooder put out would keep the server decrypting its frames
  // for the whole handshake limit.
  websocket::stream_base::timeout timeout{};
  timeout.handshake_timeout = kCloseLimit;
  timeout.idle_timeout = limits_.idle;
  timeout.keep_alive_pings = false;
  ws_.set_option(timeout);
  ws_.async_close(websocket::close_code::normal, [self = shared_from_this()](const auto&) { self->Finish(); });
}

void Connection::Abort() {
  closing_ = true;
  CloseSocket();
  // Reported later, never from inside the caller's own call.
  asio::post(ws_.get_executor(), [self = shared_from_this()] { self->Finish(); });
}

void Connection::CloseSocket() {
  handshake_timer_.cancel();
  boost::system::error_code ignored;
  Socket().close(ignored);
}

void Connection::Finish() {
  if (finished_) return;
  finished_ = true;
  closing_ = true;
  CloseSocket();
  events_.Closed(id_);
}

}  // namespace Tovrel::Server::Internal
