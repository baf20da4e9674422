// Helpers that every operating system's side of the platform layer shares.
#pragma once

#include <filesystem>
#include <string_view>

namespace Tovrel::Platform::Internal {

// True when `text` starts with `prefix` (lower case ASCII), ignoring the case of `text`.
bool StartsWithNoCase(std::string_view text, std::string_view prefix);

// True when `folder` holds a "media" folder.
bool HoldsMedia(const std::filesystem::path& folder);

}  // namespace Tovrel::Platform::Internal
