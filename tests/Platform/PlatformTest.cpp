/*
 * Exercises the platform layer against the real process environment: locale-to-language mapping,
 * user folders built from XDG variables and HOME, the data-folder search, the volume serial,
 * socket error texts, URL filtering, the beep and the listing of other windows' titles. ScopedEnv
 * records each variable before changing it and restores all of them on destruction, so a test that
 * edits the environment leaves it as it found it. ConfigFolder gives each folder test a fresh
 * temporary root plus its own ScopedEnv. The window-title test starts a second program through
 * OtherProgram and polls until that program's window shows up.
 */
#include <SDL.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <thread>

#include "Support/TempFolder.h"
#include "Tovrel/Platform/Platform.h"

extern char** environ;

namespace Platform = Tovrel::Platform;
namespace fs = std::filesystem;

namespace {

// Sets environment variables for one test and puts the old values back.
class ScopedEnv {
 public:
  void Set(const char* name, const char* value) {
    // The old value is copied into a std::string at once, because setenv or unsetenv may reuse the
    // storage that getenv's pointer refers to.
    const char* old = std::getenv(name);
    saved_.emplace_back(name, old ? std::optional<std::string>(old) : std::nullopt);
    if (value)
      setenv(name, value, 1);
    else
      unsetenv(name);
  }
  ~ScopedEnv() {
    // Restoring newest first matters when one name is Set twice: its earliest entry holds the true
    // original and so is applied last.
    for (auto it = saved_.rbegin(); it != saved_.rend(); ++it) {
      if (it->second)
        setenv(it->first.c_str(), it->second->c_str(), 1);
      else
        unsetenv(it->first.c_str());
    }
  }

 private:
  std::vector<std::pair<std::string, std::optional<std::string>>> saved_;
};

TEST(Language, LocaleNamesMapToTheSixLanguages) {
  struct Case {
    const char* locale;
    const char* code;
  };
  // The cases show that only a two-letter code counts, matched without regard to case (FR_fr gives
  // fr), and that it must end the name or be followed by '_', '.' or '@'. So "d", "dex" and
  // "fur_IT" fall back to en, as do languages outside the six, such as pt_BR.
  for (Case c :
       {Case{"de_DE.UTF-8", "de"}, Case{"fr_CH", "fr"}, Case{"es", "es"}, Case{"it_IT@euro", "it"},
        Case{"nl_BE.ISO-8859-1", "nl"}, Case{"en_GB.UTF-8", "en"}, Case{"FR_fr", "fr"}, Case{"pt_BR", "en"},
        Case{"C", "en"}, Case{"POSIX", "en"}, Case{"", "en"}, Case{"fur_IT", "en"}, Case{"d", "en"}, Case{"dex", "en"}})
    EXPECT_EQ(Platform::LanguageCodeOfLocale(c.locale), c.code) << c.locale;
}

TEST(Language, FirstNonEmptyOfLcAllLcMessagesLang) {
  ScopedEnv env;
  // An empty LC_ALL is skipped as if it were unset, so LC_MESSAGES decides here even though LANG
  // is also set.
  env.Set("LC_ALL", "");
  env.Set("LC_MESSAGES", "nl_NL.UTF-8");
  env.Set("LANG", "de_DE.UTF-8");
  EXPECT_EQ(Platform::GetUserLanguageCode(), "nl");
  env.Set("LC_ALL", "it_IT");
  EXPECT_EQ(Platform::GetUserLanguageCode(), "it");
  // With LC_ALL and LC_MESSAGES removed LANG decides; once LANG is removed too, the result is en.
  env.Set("LC_ALL", nullptr);
  env.Set("LC_MESSAGES", nullptr);
  EXPECT_EQ(Platform::GetUserLanguageCode(), "de");
  env.Set("LANG", nullptr);
  EXPECT_EQ(Platform::GetUserLanguageCode(), "en");
}

class ConfigFolder : public ::testing::Test {
 protected:
  TestSupport::TempFolder temp_{"zelvane-platform-test"};
  // root_ is initialised from temp_, so temp_ must stay declared above it.
  const fs::path root_ = temp_.Path();
  ScopedEnv env_;
};

TEST_F(ConfigFolder, XdgConfigHomeWinsAndIsCreated) {
  // XDG_CONFIG_HOME beats HOME, and the lookup itself creates the Zelvane subfolder, as checked
  // below.
  env_.Set("XDG_CONFIG_HOME", (root_ / "xdg").c_str());
  env_.Set("HOME", (root_ / "home").c_str());
  auto folder = Platform::GetUserConfigFolder();
  ASSERT_TRUE(folder);
  EXPECT_EQ(*folder, root_ / "xdg" / "Zelvane");
  EXPECT_TRUE(fs::is_directory(*folder));
}

TEST_F(ConfigFolder, FallsBackToDotConfigUnderHome) {
  // The cast gives the initializer list a single element type; a bare nullptr would not deduce to
  // const char*. Unset, empty and relative values are each ignored in favour of HOME/.config.
  for (const char* xdg : {static_cast<const char*>(nullptr), "", "relative/path"}) {
    env_.Set("XDG_CONFIG_HOME", xdg);
    env_.Set("HOME", (root_ / "home").c_str());
    auto folder = Platform::GetUserConfigFolder();
    ASSERT_TRUE(folder);
    EXPECT_EQ(*folder, root_ / "home" / ".config" / "Zelvane");
    EXPECT_TRUE(fs::is_directory(*folder));
  }
}

TEST_F(ConfigFolder, NothingWhenTheFolderCannotBeMade) {
  // A regular file sits where the folder would go, so it cannot be created and no path comes back.
  std::ofstream(root_ / "file") << "x";
  env_.Set("XDG_CONFIG_HOME", (root_ / "file").c_str());
  EXPECT_FALSE(Platform::GetUserConfigFolder());
  // With neither XDG_CONFIG_HOME nor HOME set there is no base to build on.
  env_.Set("XDG_CONFIG_HOME", nullptr);
  env_.Set("HOME", nullptr);
  EXPECT_FALSE(Platform::GetUserConfigFolder());
}

TEST_F(ConfigFolder, StateAndDataFoldersFollowTheirVariables) {
  struct Case {
    const char* variable;
    std::optional<fs::path> (*get)();
    const char* under_home;
  };
  // The games folder uses the same variable and fallback as the data folder.
  for (const Case& c : {Case{"XDG_STATE_HOME", Platform::GetUserStateFolder, ".local/state"},
                        Case{"XDG_DATA_HOME", Platform::GetUserDataFolder, ".local/share"},
                        Case{"XDG_DATA_HOME", Platform::GetUserGamesFolder, ".local/share"}}) {
    env_.Set("HOME", (root_ / "home").c_str());
    env_.Set(c.variable, (root_ / "xdg").c_str());
    EXPECT_EQ(c.get(), root_ / "xdg" / "Zelvane") << c.variable;
    // A relative value is ignored in the same way as for the config folder.
    env_.Set(c.variable, "relative");
    EXPECT_EQ(c.get(), root_ / "home" / c.under_home / "Zelvane") << c.variable;
    EXPECT_TRUE(fs::is_directory(root_ / "home" / c.under_home / "Zelvane"));
    env_.Set(c.variable, nullptr);
    env_.Set("HOME", nullptr);
    EXPECT_FALSE(c.get()) << c.variable;
  }
}

// Where the program's media and books are found, for the layouts a copy can have.
TEST_F(ConfigFolder, DataBesideTheProgramWinsThenTheInstalledFolders) {
  const fs::path prefix = root_ / "prefix", bin = prefix / "bin", shared = prefix / "share" / "zelvane";
  const fs::path system = root_ / "system", system_data = system / "zelvane";
  fs::create_directories(bin);
  const auto with_media = [](const fs::path& folder) { fs::create_directories(folder / "media"); };
  // The relative entry in XDG_DATA_DIRS comes before the absolute one. A candidate folder is found
  // only once it has a media subfolder.
  env_.Set("XDG_DATA_DIRS", ("relative:" + system.string()).c_str());
  // When no candidate has media, the program's own folder comes back.
  EXPECT_EQ(Platform::FindDataFolder(bin), bin);  // nothing anywhere: the caller reports it
  with_media(system_data);
  EXPECT_EQ(Platform::FindDataFolder(bin), system_data);
  with_media(shared);
  // prefix/share/zelvane is found through the program folder's parent, bin/.., before any
  // XDG_DATA_DIRS entry.
  EXPECT_EQ(Platform::FindDataFolder(bin), shared);  // the program's own prefix first
  with_media(bin);
  EXPECT_EQ(Platform::FindDataFolder(bin), bin);  // beside the program always wins
  fs::remove_all(bin / "media");
  fs::remove_all(shared);
  env_.Set("XDG_DATA_DIRS", nullptr);  // the default list has no "relative" entry
  // With media gone from bin and shared removed, system_data still has media, yet it is not
  // returned, because the default list does not name root_/system.
  EXPECT_NE(Platform::FindDataFolder(bin), system_data);
}

TEST(Volume, SerialIsStable) {
  auto first = Platform::GetVolumeSerial();
  ASSERT_TRUE(first);
  EXPECT_EQ(first, Platform::GetVolumeSerial());
}

TEST(SocketErrors, TextsAreReadable) {
  EXPECT_EQ(Platform::GetSocketErrorText(ECONNREFUSED), "Connection refused");
  // An unknown code still yields some text rather than an empty string.
  EXPECT_FALSE(Platform::GetSocketErrorText(123456).empty());
}

TEST(Url, OnlyWebAddressesAreOpened) {
  for (const char* url : {"file:///etc/passwd", "javascript:alert(1)", "", "ftp://example.org", "/bin/sh"})
    EXPECT_FALSE(Platform::OpenUrl(url)) << url;
}

TEST(Beep, DoesNotFail) {
  Platform::Beep();
  Platform::Beep();
}

// Starts a program with its own window and ends it at the end of the test.
class OtherProgram {
 public:
  explicit OtherProgram(std::vector<std::string> args) {
    std::vector<char*> argv;
    for (auto& arg : args) argv.push_back(arg.data());
    argv.push_back(nullptr);
    // posix_spawnp searches PATH for argv[0]. On failure pid_ is reset to 0, so Started reports
    // false and the destructor signals nothing.
    if (posix_spawnp(&pid_, argv[0], nullptr, nullptr, argv.data(), environ) != 0) pid_ = 0;
  }
  ~OtherProgram() {
    if (pid_ > 0) {
      kill(pid_, SIGTERM);
      // Waiting after SIGTERM reaps the child, so no zombie process outlives the test.
      waitpid(pid_, nullptr, 0);
    }
  }
  bool Started() const { return pid_ > 0; }

 private:
  pid_t pid_ = 0;
};

TEST(WindowTitles, OtherProgramsAreListedButNotThisOne) {
  if (!std::getenv("DISPLAY")) GTEST_SKIP() << "needs an X display";
  ASSERT_EQ(SDL_Init(SDL_INIT_VIDEO), 0) << SDL_GetError();
  SDL_Window* own = SDL_CreateWindow("Zelvane", 0, 0, 64, 64, SDL_WINDOW_SHOWN);
  ASSERT_NE(own, nullptr);
  OtherProgram other({"xmessage", "-title", "Other Program Title", "hello"});
  ASSERT_TRUE(other.Started());
  std::vector<std::string> titles;
  // The other program's window appears some time after the spawn, so titles are polled for up to
  // 10 s, with SDL events pumped in each pass.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (std::chrono::steady_clock::now() < deadline) {
    SDL_PumpEvents();
    titles = Platform::GetOtherWindowTitles(own);
    if (std::find(titles.begin(), titles.end(), "Other Program Title") != titles.end()) break;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  EXPECT_NE(std::find(titles.begin(), titles.end(), "Other Program Title"), titles.end());
  // The list leaves out the window passed in, so its own title must not appear.
  EXPECT_EQ(std::find(titles.begin(), titles.end(), "Zelvane"), titles.end());
  EXPECT_TRUE(Platform::GetOtherWindowTitles(nullptr).empty());
  SDL_DestroyWindow(own);
  SDL_Quit();
}

}  // namespace
