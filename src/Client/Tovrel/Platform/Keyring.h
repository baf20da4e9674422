// The desktop keyring (the Secret Service over D-Bus), where the game keeps
// the password of the last login. Nothing here writes a password anywhere
// else, and nothing logs one.
//
// Every call talks to the keyring daemon and blocks until it answers (it may
// ask the user to unlock the keyring). Main thread only.
#pragma once

#include <optional>
#include <string>

namespace Tovrel::Platform {

// Stores `password` as the one remembered for `user` on the game server
// `server`, replacing an older one. False (logged at WARN, without the
// password) when no keyring answers or it refuses.
bool StoreLoginPassword(const std::string& server, const std::string& user, const std::string& password);

// The password remembered for `user` on `server`; nothing when there is none
// or no keyring answers.
std::optional<std::string> LookupLoginPassword(const std::string& server, const std::string& user);

// Forgets the password of `user` on `server`; harmless when there is none.
void ClearLoginPassword(const std::string& server, const std::string& user);

}  // namespace Tovrel::Platform
