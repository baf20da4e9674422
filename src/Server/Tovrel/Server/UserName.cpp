#include "Tovrel/Server/UserName.h"

#include <algorithm>

namespace Tovrel::Server {
namespace {

bool IsNameCharacter(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '.' || c == '-';
}

bool IsLetterOrDigit(char c) {
  return IsNameCharacter(c) && c != '_' && c != '.' && c != '-';
}

// The letter a digit passes for in a name ("Gue5t").
char LetterLookingLike(char c) {
  switch (c) {
    case '3':
      return 'e';
    case '5':
      return 's';
    case '7':
      return 't';
    case '6':
    case '9':
      return 'g';
    default:
      return c;
  }
}

bool IsContinuationByte(char c) {
  return (static_cast<unsigned char>(c) & 0xC0) == 0x80;
}

}  // namespace

bool IsValidUserName(std::string_view name) {
  // A name of dots and dashes alone reads as nobody in the user list.
  return name.size() >= 2 && name.size() <= 12 && std::all_of(name.begin(), name.end(), IsNameCharacter) &&
         std::any_of(name.begin(), name.end(), IsLetterOrDigit);
}

bool IsReservedName(std::string_view name) {
  // Separators and digits that pass for letters make "Guest_1234" and
  // "Gue5t1234" look like the server's own guests.
  std::string skeleton;
  for (char c : NameKey(name)) {
    if (IsLetterOrDigit(c)) skeleton.push_back(c);
  }
  constexpr std::string_view kGuest = "guest";
  if (skeleton.size() < kGuest.size()) return false;
  for (std::size_t i = 0; i < kGuest.size(); ++i) {
    if (LetterLookingLike(skeleton[i]) != kGuest[i]) return false;
  }
  return skeleton.find_first_not_of("0123456789", kGuest.size()) == std::string::npos;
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
