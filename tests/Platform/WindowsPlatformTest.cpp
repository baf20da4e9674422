// The Windows side of the platform layer against the real system services
// (under Wine in CI): folders, the "ROOT" store, the Credential Manager and
// the Winsock error texts.
// clang-format off: first, as the other system headers need their types, and
// OpenSSL's headers undo the names wincrypt.h takes from them (X509_NAME).
#include <winsock2.h>
#include <wincrypt.h>
// clang-format on
#include <gtest/gtest.h>
#include <openssl/evp.h>
#include <openssl/x509.h>
#include <shlobj.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <memory>

#include "Tovrel/Platform/Keyring.h"
#include "Tovrel/Platform/Platform.h"
#include "Tovrel/Platform/Socket.h"
#include "Tovrel/Platform/Speech.h"

namespace Platform = Tovrel::Platform;
namespace fs = std::filesystem;
using namespace std::chrono_literals;

namespace {

TEST(WindowsFolders, ConfigFolderIsZelvaneInTheRoamingAppDataFolder) {
  wchar_t app_data[MAX_PATH] = {};
  ASSERT_TRUE(SUCCEEDED(SHGetFolderPathW(nullptr, CSIDL_APPDATA, nullptr, SHGFP_TYPE_CURRENT, app_data)));
  const auto folder = Platform::GetUserConfigFolder();
  ASSERT_TRUE(folder.has_value());
  EXPECT_EQ(*folder, fs::path(app_data) / "Zelvane");
  EXPECT_TRUE(fs::is_directory(*folder));
}

TEST(WindowsFolders, StateAndDataFoldersExistAndDiffer) {
  const auto state = Platform::GetUserStateFolder();
  const auto data = Platform::GetUserDataFolder();
  ASSERT_TRUE(state && data);
  EXPECT_TRUE(fs::is_directory(*state));
  EXPECT_TRUE(fs::is_directory(*data));
  EXPECT_NE(*state, *Platform::GetUserConfigFolder());
  EXPECT_EQ(Platform::FindDataFolder("C:\\Games\\Zelvane"), fs::path("C:\\Games\\Zelvane"));
}

TEST(WindowsIdentity, VolumeSerialAndMachineIdAreStable) {
  const auto serial = Platform::GetVolumeSerial();
  ASSERT_TRUE(serial.has_value());
  EXPECT_EQ(serial, Platform::GetVolumeSerial());
  const auto id = Platform::GetMachineId();
  ASSERT_TRUE(id.has_value());
  EXPECT_FALSE(id->empty());
  EXPECT_EQ(id, Platform::GetMachineId());
}

// A fresh self-signed certificate (DER) made with OpenSSL.
std::string MakeCertificate() {
  std::unique_ptr<EVP_PKEY, decltype(&EVP_PKEY_free)> key(EVP_EC_gen("P-256"), EVP_PKEY_free);
  std::unique_ptr<X509, decltype(&X509_free)> certificate(X509_new(), X509_free);
  X509_set_version(certificate.get(), 2);
  ASN1_INTEGER_set(X509_get_serialNumber(certificate.get()), static_cast<long>(GetTickCount()));
  X509_gmtime_adj(X509_getm_notBefore(certificate.get()), 0);
  X509_gmtime_adj(X509_getm_notAfter(certificate.get()), 3600);
  X509_NAME* name = X509_get_subject_name(certificate.get());
  X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC, reinterpret_cast<const unsigned char*>("Zelvane test root"), -1,
                             -1, 0);
  X509_set_issuer_name(certificate.get(), name);
  X509_set_pubkey(certificate.get(), key.get());
  X509_sign(certificate.get(), key.get(), EVP_sha256());
  unsigned char* der = nullptr;
  const int size = i2d_X509(certificate.get(), &der);
  std::string bytes(reinterpret_cast<const char*>(der), static_cast<std::size_t>(size));
  OPENSSL_free(der);
  return bytes;
}

TEST(WindowsRootStore, ACertificateAddedToTheRootStoreIsRead) {
  const std::string der = MakeCertificate();
  ASSERT_FALSE(der.empty());
  HCERTSTORE store = CertOpenSystemStoreW(0, L"ROOT");
  ASSERT_NE(store, nullptr);
  PCCERT_CONTEXT added = nullptr;
  ASSERT_TRUE(CertAddEncodedCertificateToStore(store, X509_ASN_ENCODING, reinterpret_cast<const BYTE*>(der.data()),
                                               static_cast<DWORD>(der.size()), CERT_STORE_ADD_REPLACE_EXISTING,
                                               &added));
  const auto roots = Platform::GetSystemRootCertificates();
  EXPECT_NE(std::find(roots.begin(), roots.end(), der), roots.end());
  CertDeleteCertificateFromStore(added);  // frees `added`
  CertCloseStore(store, 0);
  const auto after = Platform::GetSystemRootCertificates();
  EXPECT_EQ(std::find(after.begin(), after.end(), der), after.end());
}

TEST(WindowsKeyring, PasswordRoundTripsThroughTheCredentialManager) {
  const std::string server = "zelvane-test.invalid";
  const std::string user = "Ana \xC3\xA9";
  Platform::ClearLoginPassword(server, user);
  EXPECT_FALSE(Platform::LookupLoginPassword(server, user));
  for (const std::string& password : {std::string("first secret"), std::string("s\0x\xC3\xA9", 5)}) {
    ASSERT_TRUE(Platform::StoreLoginPassword(server, user, password));
    EXPECT_EQ(Platform::LookupLoginPassword(server, user), password);
  }
  EXPECT_FALSE(Platform::LookupLoginPassword(server, "someone else"));
  Platform::ClearLoginPassword(server, user);
  EXPECT_FALSE(Platform::LookupLoginPassword(server, user));
  Platform::ClearLoginPassword(server, user);  // nothing left to forget: harmless
}

TEST(WindowsSockets, ErrorTextsAreTheSystemsOwn) {
  struct Case {
    int code;
  };
  for (int code : {WSAECONNREFUSED, WSAETIMEDOUT, WSAECONNRESET, WSAEWOULDBLOCK, WSAEHOSTUNREACH}) {
    const std::string text = Platform::GetSocketErrorText(code);
    EXPECT_FALSE(text.empty()) << code;
    EXPECT_EQ(text.find("Socket error"), std::string::npos) << code << ": " << text;
    EXPECT_NE(text.back(), '\n') << code;
  }
  EXPECT_EQ(Platform::GetSocketErrorText(987654), "Socket error 987654");
}

TEST(WindowsSockets, RefusedConnectionLeavesTheRefusedText) {
  Platform::InitSockets();
  // A port that was just free: bound, then closed without listening.
  SOCKET probe = socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  ASSERT_EQ(bind(probe, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
  int size = sizeof address;
  getsockname(probe, reinterpret_cast<sockaddr*>(&address), &size);
  closesocket(probe);

  const Platform::SocketHandle socket = Platform::CreateTcpSocket();
  ASSERT_NE(socket, Platform::kInvalidSocket);
  EXPECT_FALSE(Platform::ConnectSocket(socket, 0x7F000001, ntohs(address.sin_port), 5s));
  EXPECT_EQ(std::string(Platform::SocketErrorText()), Platform::GetSocketErrorText(WSAECONNREFUSED));
  Platform::CloseSocket(socket);
}

TEST(WindowsSockets, Ipv4TextRoundTrips) {
  EXPECT_EQ(Platform::ParseIpv4("127.0.0.1"), 0x7F000001u);
  EXPECT_EQ(Platform::FormatIpv4(0xC0A80102), "192.168.1.2");
  EXPECT_FALSE(Platform::ParseIpv4("zelvane.org"));
  EXPECT_EQ(Platform::ResolveIpv4("127.0.0.1", 5s), 0x7F000001u);
}

TEST(WindowsSpeech, SpeechIsReportedUnavailable) {
  std::string error;
  EXPECT_EQ(Platform::SpeechService::Connect(error), nullptr);
  EXPECT_FALSE(error.empty());
}

TEST(WindowsLanguage, LocaleNamesWithADashMapLikeLinuxOnes) {
  EXPECT_EQ(Platform::LanguageCodeOfLocale("fr_CH"), "fr");
  _putenv_s("LANG", "de_DE.UTF-8");
  EXPECT_EQ(Platform::GetUserLanguageCode(), "de");
  _putenv_s("LANG", "");
}

}  // namespace
