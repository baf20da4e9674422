// The languages of the pictures that carry words. The plain file holds
// English; each other language is a variant named "<name>.<code>.<ext>",
// which the game's multilingual file system prefers when that language is set.
#pragma once

#include <array>
#include <filesystem>
#include <string>

namespace Zelvane::MediaTool {

// en, de, es, fr, it, nl, in the order of every Words table.
inline constexpr std::array<const char*, 6> kLanguageCodes = {"en", "de", "es", "fr", "it", "nl"};

// A text in every language, in the order of kLanguageCodes (UTF-8).
using Words = std::array<const char*, 6>;

// The file of language `index` beside `path`: the path itself for English.
inline std::filesystem::path LanguageVariant(const std::filesystem::path& path, std::size_t index) {
  if (index == 0) return path;
  std::filesystem::path variant = path;
  variant.replace_extension(std::string(".") + kLanguageCodes[index] + path.extension().string());
  return variant;
}

}  // namespace Zelvane::MediaTool
