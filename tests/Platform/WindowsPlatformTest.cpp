// The Windows side of the platform layer against the real system services
// (under Wine in CI): folders, the "ROOT" store, the Credential Manager and
// the Winsock error texts.
// First, as the other system headers need their types, and OpenSSL's
// headers undo the names wincrypt.h takes from them (X509_NAME).
// clang-format off
#include <winsock2.h>
#include <wincrypt.h>
// clang-format on
#include <gtest/gtest.h>
#include <openssl/bio.h>
#include <openssl/pem.h>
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
  EXPECT_EQ(Platform::GetUserGamesFolder(), folder) << "games are kept beside the configuration";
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

// The first certificate of a PEM file, as DER; empty when there is none.
std::string FirstCertificateOf(const std::string& pem_file) {
  std::unique_ptr<BIO, decltype(&BIO_free)> file(BIO_new_file(pem_file.c_str(), "r"), BIO_free);
  if (!file) return {};
  std::unique_ptr<X509, decltype(&X509_free)> certificate(PEM_read_bio_X509(file.get(), nullptr, nullptr, nullptr),
                                                          X509_free);
  if (!certificate) return {};
  unsigned char* der = nullptr;
  const int size = i2d_X509(certificate.get(), &der);
  std::string bytes(reinterpret_cast<const char*>(der), static_cast<std::size_t>(size));
  OPENSSL_free(der);
  return bytes;
}

// Wine's "ROOT" store is the host's trust store (Debian's bundle, seen on drive
// Z:): a certificate of that bundle must come out of the store, and so into
// the game's TLS trust. On Windows the store has its own certificates.
TEST(WindowsRootStore, TheRootStoreIsRead) {
  const auto roots = Platform::GetSystemRootCertificates();
  EXPECT_GT(roots.size(), 10u);
  const std::string host_bundle = "Z:\\etc\\ssl\\certs\\ca-certificates.crt";
  if (!fs::exists(host_bundle)) GTEST_SKIP() << "not under Wine";
  const std::string first = FirstCertificateOf(host_bundle);
  ASSERT_FALSE(first.empty());
  EXPECT_NE(std::find(roots.begin(), roots.end(), first), roots.end());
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
