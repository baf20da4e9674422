// The HTTP side of the WebSocket opening handshake (RFC 6455, section 4).
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace Tovrel::Net::Internal {

// The length of the head (through its blank line) at the front of `bytes`,
// or nothing while the blank line has not arrived. With `max_length`, only
// a head of at most that length is found.
std::optional<std::size_t> HeadLength(std::string_view bytes, std::size_t max_length = std::string_view::npos);

// The value of header `name` (compared without regard to case, as HTTP
// wants) in a request or answer head, trimmed; empty when absent.
std::string HeaderValue(std::string_view head, std::string_view name);

// A fresh Sec-WebSocket-Key: 16 random bytes in Base64.
std::string MakeClientKey();

// Base64 of SHA-1 of the key and the protocol's fixed identifier.
std::string AcceptKey(std::string_view client_key);

std::string ClientRequest(std::string_view host, int port, std::string_view key);

// True when `head` is a "101" answer whose Sec-WebSocket-Accept matches `key`.
bool IsUpgradeAccepted(std::string_view head, std::string_view key);

// The answer to a client's upgrade request, or nothing when the request has
// no Sec-WebSocket-Key. The first offered subprotocol, if any, is accepted.
std::optional<std::string> ServerAnswer(std::string_view request_head);

}  // namespace Tovrel::Net::Internal
