/*
 * Keeps two maps in step, token to owner and expiry and key to token, so that each key has at most
 * one live token and Revoke and Expire can find it by key.
 */
#include "Tovrel/Server/ResumeTokens.h"

#include <sodium.h>

#include <array>
#include <stdexcept>

namespace Tovrel::Server {

ResumeTokens::ResumeTokens() {
  if (sodium_init() < 0) throw std::runtime_error("ResumeTokens: libsodium cannot start");
}

std::string ResumeTokens::Issue(const std::string& key) {
  Revoke(key);
  std::array<unsigned char, 16> bits{};
  randombytes_buf(bits.data(), bits.size());
  // sodium_bin2hex writes 32 digits and a NUL, so the buffer has 33 places and the string keeps
  // 32.
  std::array<char, 2 * 16 + 1> hex{};
  sodium_bin2hex(hex.data(), hex.size(), bits.data(), bits.size());
  std::string token(hex.data(), 2 * 16);
  by_token_[token] = Entry{key, std::nullopt};
  by_key_[key] = token;
  return token;
}

void ResumeTokens::Expire(const std::string& key, Clock::time_point when) {
  const auto found = by_key_.find(key);
  if (found != by_key_.end()) by_token_.at(found->second).expires = when;
}

ResumeTokens::Use ResumeTokens::Spend(std::string_view token, const std::string& key, Clock::time_point now) {
  const auto found = by_token_.find(std::string(token));
  if (found == by_token_.end()) return Use::Unknown;
  if (found->second.key != key) return Use::OtherPlayer;
  // A token with no expiry set never expires. An expired token is erased all the same; only a
  // token of another player is kept.
  const bool expired = found->second.expires && now >= *found->second.expires;
  by_key_.erase(found->second.key);
  by_token_.erase(found);
  return expired ? Use::Expired : Use::Accepted;
}

void ResumeTokens::Revoke(const std::string& key) {
  const auto found = by_key_.find(key);
  if (found == by_key_.end()) return;
  by_token_.erase(found->second);
  by_key_.erase(found);
}

}  // namespace Tovrel::Server
