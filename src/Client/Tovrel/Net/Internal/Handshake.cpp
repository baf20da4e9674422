/*
 * Builds and checks the HTTP messages of the WebSocket opening handshake for both sides. For the
 * client it makes the upgrade request with a random key and tests that an answer is a 101 with the
 * matching accept value. For the server it makes the 101 answer. Header lookup scans the lines
 * after the first, compares names without regard to ASCII case and trims spaces and tabs.
 * HeadLength tells the caller when a whole head is buffered.
 */
#include "Tovrel/Net/Internal/Handshake.h"

#include <openssl/rand.h>

#include <array>
#include <cstdint>
#include <random>

#include "Tovrel/Net/Internal/Base64.h"
#include "Tovrel/Net/Internal/Sha1.h"

namespace Tovrel::Net::Internal {
namespace {

constexpr std::string_view kLineEnd = "\r\n";
constexpr std::string_view kHeadEnd = "\r\n\r\n";
constexpr std::string_view kAcceptSuffix = "258EAFA5-E914-47DA-95CA-C5AB0DC85B11";

char Lower(char c) {
  return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

bool EqualsIgnoringCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (Lower(a[i]) != Lower(b[i])) return false;
  }
  return true;
}

std::string_view Trim(std::string_view text) {
  while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
  while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
  return text;
}

std::string_view FirstLine(std::string_view head) {
  return head.substr(0, head.find(kLineEnd));
}

}  // namespace

std::optional<std::size_t> HeadLength(std::string_view bytes, std::size_t max_length) {
  // The search covers only the first max_length bytes, so the whole blank line must lie within
  // that bound. A head whose terminator straddles the bound still counts as unfinished.
  const std::size_t end = bytes.substr(0, max_length).find(kHeadEnd);
  if (end == std::string_view::npos) return std::nullopt;
  return end + kHeadEnd.size();
}

std::string HeaderValue(std::string_view head, std::string_view name) {
  std::size_t start = head.find(kLineEnd);  // the first line is the request or status line
  while (start != std::string_view::npos) {
    start += kLineEnd.size();
    const std::size_t end = head.find(kLineEnd, start);
    // When no later CRLF exists, end is npos and the line runs to the end of the head.
    const std::string_view line = head.substr(start, end - start);
    const std::size_t colon = line.find(':');
    // The first matching line wins, and a line without a colon is skipped.
    if (colon != std::string_view::npos && EqualsIgnoringCase(Trim(line.substr(0, colon)), name)) {
      return std::string(Trim(line.substr(colon + 1)));
    }
    start = end;
  }
  return {};
}

std::string MakeClientKey() {
  std::array<std::uint8_t, 16> nonce{};
  // RAND_bytes returns 1 on success. Otherwise the nonce comes from a per-thread Mersenne Twister,
  // seeded once from random_device.
  if (RAND_bytes(nonce.data(), static_cast<int>(nonce.size())) != 1) {
    static thread_local std::mt19937 fallback{std::random_device{}()};
    for (auto& byte : nonce) byte = static_cast<std::uint8_t>(fallback());
  }
  return Base64Encode(nonce.data(), nonce.size());
}

std::string AcceptKey(std::string_view client_key) {
  std::string input(client_key);
  input += kAcceptSuffix;
  const Sha1Digest digest = Sha1(input);
  return Base64Encode(digest.data(), digest.size());
}

std::string ClientRequest(std::string_view host, int port, std::string_view key) {
  std::string request = "GET / HTTP/1.1\r\nHost: ";
  request += host;
  request += ':';
  request += std::to_string(port);
  request += "\r\nUpgrade: websocket\r\nConnection: Upgrade\r\nSec-WebSocket-Key: ";
  request += key;
  request += "\r\nSec-WebSocket-Version: 13\r\n\r\n";
  return request;
}

bool IsUpgradeAccepted(std::string_view head, std::string_view key) {
  const std::string_view status = FirstLine(head);
  constexpr std::string_view kSwitching = "HTTP/1.1 101";
  if (status.substr(0, kSwitching.size()) != kSwitching) return false;
  // The status must be exactly "HTTP/1.1 101" or continue with a space, so a code such as "1010"
  // is refused.
  if (status.size() > kSwitching.size() && status[kSwitching.size()] != ' ') return false;
  // An absent header gives an empty string, which never equals the 28-character Base64 of a
  // 20-byte digest.
  return HeaderValue(head, "Sec-WebSocket-Accept") == AcceptKey(key);
}

std::optional<std::string> ServerAnswer(std::string_view request_head) {
  const std::string key = HeaderValue(request_head, "Sec-WebSocket-Key");
  if (key.empty()) return std::nullopt;
  std::string answer =
      "HTTP/1.1 101 Switching Protocols\r\nUpgrade: websocket\r\nConnection: Upgrade\r\n"
      "Sec-WebSocket-Accept: ";
  answer += AcceptKey(key);
  answer += kLineEnd;
  const std::string protocols = HeaderValue(request_head, "Sec-WebSocket-Protocol");
  // Only the text before the first comma is taken, so "chat, superchat" selects "chat". With no
  // header, the empty text adds no line.
  const std::string_view first = Trim(std::string_view(protocols).substr(0, protocols.find(',')));
  if (!first.empty()) {
    answer += "Sec-WebSocket-Protocol: ";
    answer += first;
    answer += kLineEnd;
  }
  // This second CRLF in a row ends the head.
  answer += kLineEnd;
  return answer;
}

}  // namespace Tovrel::Net::Internal
