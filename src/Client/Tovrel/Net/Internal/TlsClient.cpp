/*
 * Wraps an OpenSSL client connection over a socket that is already connected. Connect builds a
 * context that verifies the peer against the default paths, Windows' store and an optional extra
 * CA file. It then binds the socket, sets the expected host name or IP, and runs Handshake, which
 * retries SSL_connect and waits on the socket until a deadline. Afterwards Write and Read pass
 * through to SSL_write and SSL_read. NoteResult records each call's error class and OpenSSL
 * reason, which WouldBlock and LastErrorText report. The destructor frees the connection, then the
 * context.
 */
#include "Tovrel/Net/Internal/TlsClient.h"

#include <openssl/err.h>
#include <openssl/ssl.h>
#include <openssl/x509v3.h>

#include <algorithm>
#include <climits>

#include "Tovrel/Log/Log.h"
#include "Tovrel/Platform/Platform.h"

namespace Tovrel::Net::Internal {
namespace {

std::string ReasonText(unsigned long code) {
  // A zero code means OpenSSL queued no error, so the failure came from the socket and its
  // platform error text is used.
  if (code == 0) return Platform::SocketErrorText();
  const char* reason = ERR_reason_error_string(code);
  if (reason) return reason;
  char text[256];
  // ERR_error_string_n fits the text into the buffer, truncating if needed, and terminates it.
  ERR_error_string_n(code, text, sizeof text);
  return text;
}

bool IsIpv4Literal(const std::string& host) {
  return Platform::ParseIpv4(host).has_value();
}

// The system store's roots that OpenSSL does not read itself (Windows' "ROOT" store).
void AddSystemRoots(SSL_CTX* context) {
  X509_STORE* store = SSL_CTX_get_cert_store(context);
  for (const std::string& der : Platform::GetSystemRootCertificates()) {
    const auto* bytes = reinterpret_cast<const unsigned char*>(der.data());
    X509* certificate = d2i_X509(nullptr, &bytes, static_cast<long>(der.size()));
    // A certificate already present (or one OpenSSL cannot read) is not an error here.
    if (certificate) X509_STORE_add_cert(store, certificate);
    // The store keeps its own reference, so the parsed certificate is freed either way; X509_free
    // accepts null.
    X509_free(certificate);
  }
}

// The trusted roots: the system's (SSL_CERT_FILE / SSL_CERT_DIR override
// them as usual) and the player's own CA for a self-hosted server.
void LoadTrustedRoots(SSL_CTX* context, const std::string& extra_ca_file) {
  if (SSL_CTX_set_default_verify_paths(context) != 1) {
    LOGE("Failed to load the system's trusted certificates; TLS will reject all peer certs");
  }
  AddSystemRoots(context);
  if (!extra_ca_file.empty() && SSL_CTX_load_verify_locations(context, extra_ca_file.c_str(), nullptr) != 1) {
    LOGE("Failed to load the CA file '{}': {}", extra_ca_file, ReasonText(ERR_peek_last_error()));
  }
  // Clearing the queue keeps these load errors from being reported as the cause of a later
  // failure.
  ERR_clear_error();
}

bool ExpectPeerName(SSL* connection, const std::string& host) {
  // A wildcard must stand for a whole label, so a pattern such as "w*.example.org" never matches.
  SSL_set_hostflags(connection, X509_CHECK_FLAG_NO_PARTIAL_WILDCARDS);
  if (IsIpv4Literal(host)) {
    // An address is checked against the certificate's IP entries and is
    // never sent as a server name.
    return X509_VERIFY_PARAM_set1_ip_asc(SSL_get0_param(connection), host.c_str()) == 1;
  }
  // A name is both sent as SNI and set as the name the certificate must match.
  return SSL_set_tlsext_host_name(connection, host.c_str()) == 1 && SSL_set1_host(connection, host.c_str()) == 1;
}

}  // namespace

std::unique_ptr<TlsClient> TlsClient::Connect(Platform::SocketHandle socket, const std::string& host,
                                              const std::string& extra_ca_file, std::chrono::milliseconds timeout) {
  ERR_clear_error();
  SSL_CTX* context = SSL_CTX_new(TLS_client_method());
  if (!context) {
    LOGE("SSL_CTX_new failed: {}", ReasonText(ERR_get_error()));
    return nullptr;
  }
  // With SSL_VERIFY_PEER the handshake fails when the server's chain does not verify.
  SSL_CTX_set_verify(context, SSL_VERIFY_PEER, nullptr);
  // The pending output grows and moves between attempts; partial writes let a
  // slow peer take it piece by piece.
  SSL_CTX_set_mode(context, SSL_MODE_ENABLE_PARTIAL_WRITE | SSL_MODE_ACCEPT_MOVING_WRITE_BUFFER);
  LoadTrustedRoots(context, extra_ca_file);

  SSL* connection = SSL_new(context);
  if (!connection) {
    LOGE("SSL_new failed: {}", ReasonText(ERR_get_error()));
    SSL_CTX_free(context);
    return nullptr;
  }
  // From here on the client owns both the context and the connection, so each early return frees
  // them.
  std::unique_ptr<TlsClient> client(new TlsClient(context, connection));
  if (SSL_set_fd(connection, socket) != 1 || !ExpectPeerName(connection, host)) {
    LOGE("SSL_connect to {} failed: {}", host, ReasonText(ERR_peek_last_error()));
    return nullptr;
  }
  if (const auto failure = client->Handshake(socket, timeout)) {
    LOGE("SSL_connect to {} failed: {}", host, *failure);
    ERR_clear_error();
    return nullptr;
  }
  return client;
}

std::optional<std::string> TlsClient::Handshake(Platform::SocketHandle socket, std::chrono::milliseconds timeout) {
  using Clock = std::chrono::steady_clock;
  const auto deadline = Clock::now() + timeout;
  for (;;) {
    ERR_clear_error();
    const int result = SSL_connect(connection_);
    if (result == 1) return std::nullopt;
    const int error = SSL_get_error(connection_, result);
    // Only want-read or want-write means the handshake needs the socket again. Any other error
    // ends the loop and is reported with OpenSSL's reason.
    if (error != SSL_ERROR_WANT_READ && error != SSL_ERROR_WANT_WRITE) break;
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
    // A passed deadline becomes a zero wait, so the socket gets one last check instead of a
    // negative timeout.
    const auto waited = Platform::WaitForSocket(socket, error == SSL_ERROR_WANT_WRITE,
                                                std::max(left, std::chrono::milliseconds::zero()));
    // A timeout or socket failure is reported with the platform's socket error text.
    if (waited != Platform::SocketWait::Ready) return Platform::SocketErrorText();
  }
  std::string reason = ReasonText(ERR_peek_last_error());
  const long verify = SSL_get_verify_result(connection_);
  // A failed certificate check adds its verify reason in parentheses.
  if (verify != X509_V_OK) {
    reason += " (";
    reason += X509_verify_cert_error_string(verify);
    reason += ')';
  }
  return reason;
}

TlsClient::TlsClient(SSL_CTX* context, SSL* connection) : context_(context), connection_(connection) {}

TlsClient::~TlsClient() {
  SSL_free(connection_);
  SSL_CTX_free(context_);
}

void TlsClient::Shutdown() {
  ERR_clear_error();
  // Called once, without waiting for the peer's reply; any error it queues is discarded.
  SSL_shutdown(connection_);
  ERR_clear_error();
}

long TlsClient::Write(const void* data, std::size_t size) {
  ERR_clear_error();
  // The size is clamped to INT_MAX because SSL_write takes an int. A caller with more sees a
  // shorter count and writes the rest later.
  const int result = SSL_write(connection_, data, static_cast<int>(size > INT_MAX ? INT_MAX : size));
  NoteResult(result);
  return result;
}

long TlsClient::Read(void* buffer, std::size_t size) {
  ERR_clear_error();
  const int result = SSL_read(connection_, buffer, static_cast<int>(size > INT_MAX ? INT_MAX : size));
  NoteResult(result);
  // A clean TLS close returns 0 as end of stream. Every other failure, including would-block,
  // returns -1, and WouldBlock tells them apart.
  if (result <= 0 && last_error_ == SSL_ERROR_ZERO_RETURN) return 0;
  return result <= 0 ? -1 : result;
}

void TlsClient::NoteResult(int result) {
  // Success clears both the error class and the reason, so WouldBlock and LastErrorText describe
  // only the latest call.
  last_error_ = result > 0 ? SSL_ERROR_NONE : SSL_get_error(connection_, result);
  last_reason_ = result > 0 ? 0 : ERR_peek_last_error();
}

bool TlsClient::WouldBlock() const {
  return last_error_ == SSL_ERROR_WANT_READ || last_error_ == SSL_ERROR_WANT_WRITE;
}

std::string TlsClient::LastErrorText() const {
  // A zero reason falls back to the socket's error text inside ReasonText.
  return ReasonText(last_reason_);
}

}  // namespace Tovrel::Net::Internal
