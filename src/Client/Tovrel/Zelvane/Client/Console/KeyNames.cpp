/*
 * Resolves console names of keys and mouse buttons to SDL codes. Each lookup builds its table
 * once, on its first call, and answers by exact, case-sensitive match of the whole name, giving
 * nullopt for an unknown name. The key table joins a fixed list of named keys with generated runs
 * for digits, letters, keypad digits and function keys.
 */
#include "Tovrel/Zelvane/Client/Console/KeyNames.h"

#include <absl/container/flat_hash_map.h>

#include <string>
#include <utility>

namespace Tovrel::Zelvane::Client::Console {

namespace {

using KeyTable = absl::flat_hash_map<std::string, SDL_Keycode>;

// Adds the prefix followed by each number from first to last, with codes counting up from
// first_code; prefix "f", 13 to 15 from SDLK_F13 gives f13, f14 and f15.
void AddRange(KeyTable& table, const char* prefix, int first, int last, SDL_Keycode first_code) {
  for (int i = first; i <= last; ++i) table.emplace(prefix + std::to_string(i), first_code + (i - first));
}

KeyTable MakeKeyTable() {
  // Keys are named by lower-case words rather than their characters; "break" and "pause" share one
  // code, so a key can have two names.
  KeyTable table = {
      {"backspace", SDLK_BACKSPACE},
      {"tab", SDLK_TAB},
      {"clear", SDLK_CLEAR},
      {"return", SDLK_RETURN},
      {"pause", SDLK_PAUSE},
      {"escape", SDLK_ESCAPE},
      {"space", SDLK_SPACE},
      {"exclaim", SDLK_EXCLAIM},
      {"quotedbl", SDLK_QUOTEDBL},
      {"hash", SDLK_HASH},
      {"dollar", SDLK_DOLLAR},
      {"ampersand", SDLK_AMPERSAND},
      {"quote", SDLK_QUOTE},
      {"lparenthesis", SDLK_LEFTPAREN},
      {"rparenthesis", SDLK_RIGHTPAREN},
      {"asterisk", SDLK_ASTERISK},
      {"plus", SDLK_PLUS},
      {"comma", SDLK_COMMA},
      {"minus", SDLK_MINUS},
      {"period", SDLK_PERIOD},
      {"slash", SDLK_SLASH},
      {"colon", SDLK_COLON},
      {"semicolon", SDLK_SEMICOLON},
      {"lt", SDLK_LESS},
      {"equals", SDLK_EQUALS},
      {"gt", SDLK_GREATER},
      {"question", SDLK_QUESTION},
      {"at", SDLK_AT},
      {"lbracket", SDLK_LEFTBRACKET},
      {"backslash", SDLK_BACKSLASH},
      {"rbracket", SDLK_RIGHTBRACKET},
      {"caret", SDLK_CARET},
      {"underscore", SDLK_UNDERSCORE},
      {"grave", SDLK_BACKQUOTE},
      {"delete", SDLK_DELETE},
      {"kp_period", SDLK_KP_PERIOD},
      {"kp_divide", SDLK_KP_DIVIDE},
      {"kp_multiply", SDLK_KP_MULTIPLY},
      {"kp_minus", SDLK_KP_MINUS},
      {"kp_plus", SDLK_KP_PLUS},
      {"kp_enter", SDLK_KP_ENTER},
      {"kp_equals", SDLK_KP_EQUALS},
      {"up", SDLK_UP},
      {"down", SDLK_DOWN},
      {"right", SDLK_RIGHT},
      {"left", SDLK_LEFT},
      {"insert", SDLK_INSERT},
      {"home", SDLK_HOME},
      {"end", SDLK_END},
      {"pgup", SDLK_PAGEUP},
      {"pgdn", SDLK_PAGEDOWN},
      {"numlock", SDLK_NUMLOCKCLEAR},
      {"capslock", SDLK_CAPSLOCK},
      {"scrollock", SDLK_SCROLLLOCK},
      {"rshift", SDLK_RSHIFT},
      {"lshift", SDLK_LSHIFT},
      {"rctrl", SDLK_RCTRL},
      {"lctrl", SDLK_LCTRL},
      {"ralt", SDLK_RALT},
      {"lalt", SDLK_LALT},
      {"lwindows", SDLK_LGUI},
      {"rwindows", SDLK_RGUI},
      {"shift", SDLK_MODE},
      {"help", SDLK_HELP},
      {"printscreen", SDLK_PRINTSCREEN},
      {"sysrq", SDLK_SYSREQ},
      {"break", SDLK_PAUSE},
      {"menu", SDLK_MENU},
      {"power", SDLK_POWER},
  };
  // Digits are named by themselves, with codes counting up from SDLK_0.
  AddRange(table, "", 0, 9, SDLK_0);
  // Letter keys use their lower-case character as the code; emplace keeps an existing entry, so a
  // generated name never replaces one from the list above.
  for (char c = 'a'; c <= 'z'; ++c) table.emplace(std::string(1, c), static_cast<SDL_Keycode>(c));
  // The keypad digits are not contiguous in SDL: 1 to 9, then 0.
  table.emplace("kp_0", SDLK_KP_0);
  AddRange(table, "kp_", 1, 9, SDLK_KP_1);
  // F1 to F12 are contiguous, F13 to F15 form a second run.
  AddRange(table, "f", 1, 12, SDLK_F1);
  AddRange(table, "f", 13, 15, SDLK_F13);
  return table;
}

// Copies the key into a std::string for the lookup and returns a copy of the mapped value, or
// nullopt when absent.
template <class Table, class Key>
auto Find(const Table& table, Key key) -> std::optional<typename Table::mapped_type> {
  auto found = table.find(std::string(key));
  if (found == table.end()) return std::nullopt;
  return found->second;
}

}  // namespace

std::optional<SDL_Keycode> FindKeyCode(std::string_view name) {
  // Built once, on the first call; later calls reuse the same table.
  static const KeyTable table = MakeKeyTable();
  return Find(table, name);
}

std::optional<Uint8> FindMouseButton(std::string_view name) {
  // Only these three names are known: mouse1 is left, mouse2 right, mouse3 middle.
  static const absl::flat_hash_map<std::string, Uint8> table = {
      {"mouse1", SDL_BUTTON_LEFT}, {"mouse2", SDL_BUTTON_RIGHT}, {"mouse3", SDL_BUTTON_MIDDLE}};
  return Find(table, name);
}

}  // namespace Tovrel::Zelvane::Client::Console
