// Windows implementation of the remembered password: the Credential Manager
// (generic credentials of the current user, kept on this machine).
// First, as the other system headers need its types.
// clang-format off
#include <windows.h>
// clang-format on
#include <wincred.h>

#include "Tovrel/Log/Log.h"
#include "Tovrel/Platform/Keyring.h"

namespace Tovrel::Platform {
namespace {

// Two passes: the first, with no buffer, returns the length in UTF-16 units; the second fills a
// string of exactly that length, with no terminator because the input length is explicit.
std::wstring Widen(const std::string& text) {
  const int size = MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr, 0);
  std::wstring result(static_cast<std::size_t>(size), L'\0');
  MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), result.data(), size);
  return result;
}

// One credential per server and user.
std::wstring TargetName(const std::string& server, const std::string& user) {
  // Store, lookup and clear find the same entry only when server and user match exactly.
  return Widen("Zelvane login " + user + " on " + server);
}

}  // namespace

bool StoreLoginPassword(const std::string& server, const std::string& user, const std::string& password) {
  std::wstring target = TargetName(server, user);
  std::wstring user_name = Widen(user);
  CREDENTIALW credential{};
  // A write with an existing target replaces it, so storing again updates the password.
  credential.Type = CRED_TYPE_GENERIC;
  credential.TargetName = target.data();
  credential.UserName = user_name.data();
  credential.CredentialBlobSize = static_cast<DWORD>(password.size());
  // The UTF-8 bytes are stored as they are, without a terminator.
  credential.CredentialBlob = reinterpret_cast<LPBYTE>(const_cast<char*>(password.data()));
  credential.Persist = CRED_PERSIST_LOCAL_MACHINE;
  if (!CredWriteW(&credential, 0)) {
    LOGW("Keyring: cannot store the password: error {}", GetLastError());
    return false;
  }
  return true;
}

std::optional<std::string> LookupLoginPassword(const std::string& server, const std::string& user) {
  PCREDENTIALW credential = nullptr;
  if (!CredReadW(TargetName(server, user).c_str(), CRED_TYPE_GENERIC, 0, &credential)) {
    // A missing credential just means no remembered password, so only other failures are logged.
    if (GetLastError() != ERROR_NOT_FOUND) LOGW("Keyring: cannot read the password: error {}", GetLastError());
    return std::nullopt;
  }
  // The size comes from the blob length; the system's copy is wiped before it is freed.
  std::string password(reinterpret_cast<const char*>(credential->CredentialBlob), credential->CredentialBlobSize);
  SecureZeroMemory(credential->CredentialBlob, credential->CredentialBlobSize);
  CredFree(credential);
  return password;
}

void ClearLoginPassword(const std::string& server, const std::string& user) {
  // Forgetting a password that was never stored is not logged.
  if (!CredDeleteW(TargetName(server, user).c_str(), CRED_TYPE_GENERIC, 0) && GetLastError() != ERROR_NOT_FOUND)
    LOGW("Keyring: cannot forget the password: error {}", GetLastError());
}

}  // namespace Tovrel::Platform
