#include <libsecret/secret.h>

#include "Tovrel/Log/Log.h"
#include "Tovrel/Platform/Keyring.h"

namespace Tovrel::Platform {

namespace {

const SecretSchema* LoginSchema() {
  static const SecretSchema schema = {
      "org.zelvane.Login",
      SECRET_SCHEMA_NONE,
      {{"server", SECRET_SCHEMA_ATTRIBUTE_STRING}, {"user", SECRET_SCHEMA_ATTRIBUTE_STRING}, {nullptr, {}}},
      0,
      nullptr,
      nullptr,
      nullptr,
      nullptr,
      nullptr,
      nullptr,
      nullptr};
  return &schema;
}

// Takes the error (if any), logs it at WARN and frees it; true when there was one.
bool Failed(GError* error, const char* what) {
  if (!error) return false;
  LOGW("Keyring: cannot {}: {}", what, error->message);
  g_error_free(error);
  return true;
}

}  // namespace

bool StoreLoginPassword(const std::string& server, const std::string& user, const std::string& password) {
  GError* error = nullptr;
  const std::string label = "Zelvane login " + user + " on " + server;
  const gboolean stored =
      secret_password_store_sync(LoginSchema(), SECRET_COLLECTION_DEFAULT, label.c_str(), password.c_str(), nullptr,
                                 &error, "server", server.c_str(), "user", user.c_str(), nullptr);
  return !Failed(error, "store the password") && stored;
}

std::optional<std::string> LookupLoginPassword(const std::string& server, const std::string& user) {
  GError* error = nullptr;
  gchar* found = secret_password_lookup_sync(LoginSchema(), nullptr, &error, "server", server.c_str(), "user",
                                             user.c_str(), nullptr);
  if (Failed(error, "read the password") || !found) return std::nullopt;
  std::string password(found);
  secret_password_free(found);
  return password;
}

void ClearLoginPassword(const std::string& server, const std::string& user) {
  GError* error = nullptr;
  secret_password_clear_sync(LoginSchema(), nullptr, &error, "server", server.c_str(), "user", user.c_str(), nullptr);
  Failed(error, "forget the password");
}

}  // namespace Tovrel::Platform
