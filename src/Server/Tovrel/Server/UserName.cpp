#include "Tovrel/Server/UserName.h"

#include <algorithm>

namespace Tovrel::Server {
namespace {

bool IsNameCharacter(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '.' || c == '-';
}

bool IsContinuationByte(char c) {
  return (static_cast<unsigned char>(c) & 0xC0) == 0x80;
}

}  // namespace

bool IsValidUserName(std::string_view name) {
  return name.size() >= 2 && name.size() <= 12 && std::all_of(name.begin(), name.end(), IsNameCharacter);
}

bool IsReservedName(std::string_view name) {
  const std::string key = NameKey(name);
  return key.starts_with("guest") && key.find_first_not_of("0123456789", 5) == std::string::npos;
}

std::string NameKey(std::string_view name) {
  std::string key(name);
  for (char& c : key) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return key;
}

std::string CleanChatText(std::string_view text, std::size_t max_bytes) {
  std::string clean;
  clean.reserve(std::min(text.size(), max_bytes));
  for (char c : text) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte < 0x20 || byte == 0x7F) continue;
    clean.push_back(c);
  }
  if (clean.size() > max_bytes) {
    std::size_t end = max_bytes;
    while (end > 0 && IsContinuationByte(clean[end])) --end;
    clean.resize(end);
  }
  return clean;
}

}  // namespace Tovrel::Server
