// The login password in a real Secret Service keyring. These run only under
// keyring_session.sh, which starts a private D-Bus session with an unlocked
// gnome-keyring; elsewhere they are skipped, so they never touch the user's
// own keyring.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "Support/LogCapture.h"
#include "Tovrel/Platform/Keyring.h"

namespace Platform = Tovrel::Platform;

namespace {

class KeyringTest : public testing::Test {
 protected:
  void SetUp() override {
    if (std::getenv("ZELVANE_TEST_KEYRING") == nullptr) GTEST_SKIP() << "needs a private keyring session";
  }
};

TEST_F(KeyringTest, StoresReplacesAndForgetsAPasswordPerServerAndUser) {
  const std::string secret = "s3cret-\xC3\xA9-p\"w";
  TestSupport::LogCapture log(true);
  ASSERT_TRUE(Platform::StoreLoginPassword("games.example", "alice", secret));
  ASSERT_TRUE(Platform::StoreLoginPassword("games.example", "bob", "bobs-word"));
  EXPECT_EQ(Platform::LookupLoginPassword("games.example", "alice"), secret);
  EXPECT_EQ(Platform::LookupLoginPassword("other.example", "alice"), std::nullopt) << "another server's account";

  ASSERT_TRUE(Platform::StoreLoginPassword("games.example", "alice", "newer"));
  EXPECT_EQ(Platform::LookupLoginPassword("games.example", "alice"), "newer");

  Platform::ClearLoginPassword("games.example", "alice");
  EXPECT_EQ(Platform::LookupLoginPassword("games.example", "alice"), std::nullopt);
  EXPECT_EQ(Platform::LookupLoginPassword("games.example", "bob"), "bobs-word") << "only alice was forgotten";
  Platform::ClearLoginPassword("games.example", "nobody");

  for (const std::string& line : log.Lines()) {
    EXPECT_EQ(line.find(secret), std::string::npos) << line;
    EXPECT_EQ(line.find("bobs-word"), std::string::npos) << line;
  }
}

}  // namespace
