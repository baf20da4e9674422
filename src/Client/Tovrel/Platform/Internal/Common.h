// Helpers that every operating system's side of the platform layer shares.
#pragma once

#include <chrono>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "Tovrel/Platform/Socket.h"

namespace Tovrel::Platform::Internal {

// True when `text` starts with `prefix` (lower case ASCII), ignoring the case of `text`.
bool StartsWithNoCase(std::string_view text, std::string_view prefix);

// True when `folder` holds a "media" folder.
bool HoldsMedia(const std::filesystem::path& folder);

// Calls `look_up(name)` on a thread of its own and waits at most `timeout`
// for its answer. Empty on time-out, on no address, or when no thread can
// start. The system's resolver cannot be interrupted, so a late lookup's
// thread outlives the call; it owns all it touches.
std::optional<Ipv4Address> LookUpWithin(std::optional<Ipv4Address> (*look_up)(const std::string& name),
                                        std::string name, std::chrono::milliseconds timeout);

}  // namespace Tovrel::Platform::Internal
