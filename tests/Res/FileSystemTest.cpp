/*
 * Tests DiskFileSystem, which reads files under a root folder as raw bytes, and
 * MultilingualFileSystem, which wraps it and looks for a language-suffixed variant before the
 * plain file. A missing file or a folder raises IFileSystem::IOException; for the disk reader a
 * warning with the same text is logged too. The overlay's language starts from LC_ALL, LC_MESSAGES
 * and LANG, and LocaleEnvironment clears and then restores those variables around each case.
 */
#include <gtest/gtest.h>

#include <cstdlib>

#include "TestSupport.h"
#include "Tovrel/Game/Res/DiskFileSystem.h"
#include "Tovrel/Game/Res/MultilingualFileSystem.h"

using Tovrel::Game::Res::Bytes;
using Tovrel::Game::Res::DiskFileSystem;
using Tovrel::Game::Res::IFileSystem;
using Tovrel::Game::Res::MultilingualFileSystem;
using Zelvane::Testing::LogCapture;
using Zelvane::Testing::TempFolder;

namespace {

std::string Text(const Bytes& bytes) {
  // Building from the iterator range keeps embedded NUL bytes, which a C-string conversion would
  // cut off.
  return std::string(bytes.begin(), bytes.end());
}

TEST(DiskFileSystem, ReadsBytesAsStored) {
  TempFolder media;
  // The explicit length 7 keeps the NUL inside the content. The CR LF pair and the NUL must come
  // back unchanged, so no text-mode translation takes place.
  media.Write("Sounds/GUI/Slash.wav", std::string("a\r\nb\0c\n", 7));
  media.Write("empty.txt", "");
  DiskFileSystem disk(media.Root());
  EXPECT_EQ(Text(disk.LoadResource("Sounds/GUI/Slash.wav")), std::string("a\r\nb\0c\n", 7));
  EXPECT_TRUE(disk.LoadResource("empty.txt").empty());
}

TEST(DiskFileSystem, FoldersAndFilesExist) {
  TempFolder media;
  media.Write("Textures/GUI/Font.png", "x");
  DiskFileSystem disk(media.Root());
  EXPECT_TRUE(disk.IsFileExists("Textures/GUI/Font.png"));
  // A folder counts as existing, not only a regular file.
  EXPECT_TRUE(disk.IsFileExists("Textures/GUI"));
  EXPECT_FALSE(disk.IsFileExists("Textures/GUI/Missing.png"));
}

TEST(DiskFileSystem, MissingFileIsReportedWithItsFullPath) {
  TempFolder media;
  DiskFileSystem disk(media.Root());
  LogCapture log;
  // The message joins the root and the relative name with '/'.
  const std::string expected = "Can't open resource file: " + media.Root() + "/Missing.png";
  try {
    disk.LoadResource("Missing.png");
    FAIL() << "no exception";
  } catch (const IFileSystem::IOException& error) {
    EXPECT_EQ(error.what(), expected);
  }
  EXPECT_TRUE(log.Contains("WARN"));
  EXPECT_TRUE(log.Contains(expected));
}

TEST(DiskFileSystem, FolderCannotBeLoaded) {
  TempFolder media;
  media.Write("Textures/a.png", "x");
  DiskFileSystem disk(media.Root());
  EXPECT_THROW(disk.LoadResource("Textures"), IFileSystem::IOException);
}

TEST(MultilingualFileSystem, InsertsTheSuffixBeforeTheLastExtension) {
  const struct {
    const char* name;
    const char* expected;
  } cases[] = {
      {"Textures/GUI/Small Light.png", "Textures/GUI/Small Light.fr.png"},
      {"locale.json", "locale.fr.json"},
      {"a.b/c", "a.b/c.fr"},
      {"Models/Grid.v2/Grid.3ds", "Models/Grid.v2/Grid.fr.3ds"},
      {"archive.tar.gz", "archive.tar.fr.gz"},
      {"dir/.hidden", "dir/.hidden.fr"},
      {"dir/..", "dir/...fr"},
      {"dir/.", "dir/..fr"},
      {"noext", "noext.fr"},
      {"trailing.", "trailing.fr."},
  };
  // Only a dot in the last path component counts, and the suffix goes before the final one:
  // "archive.tar.gz" becomes "archive.tar.fr.gz". A name with no dot in its last component, such
  // as "a.b/c", gets the suffix appended. A leading dot is not an extension ("dir/.hidden"), while
  // "trailing." treats the empty text after the final dot as the extension.
  for (const auto& c : cases) EXPECT_EQ(MultilingualFileSystem::InsertSuffix(c.name, ".fr"), c.expected) << c.name;
}

class OverlayTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Slash has both a plain and a French file, and Pam has only the plain one, so each fallback
    // path is covered.
    media_.Write("Sounds/GUI/Slash.wav", "plain slash");
    media_.Write("Sounds/GUI/Slash.fr.wav", "french slash");
    media_.Write("Sounds/GUI/Pam.wav", "plain pam");
    overlay_ = std::make_shared<MultilingualFileSystem>(std::make_shared<DiskFileSystem>(media_.Root()));
  }
  TempFolder media_;
  std::shared_ptr<MultilingualFileSystem> overlay_;
};

TEST_F(OverlayTest, PrefersTheLanguageVariantAndFallsBackToThePlainFile) {
  overlay_->SetLanguage("fr");
  EXPECT_EQ(Text(overlay_->LoadResource("Sounds/GUI/Slash.wav")), "french slash");
  EXPECT_EQ(Text(overlay_->LoadResource("Sounds/GUI/Pam.wav")), "plain pam");
  // No .de file exists, so the plain file is read. An empty language adds no suffix at all.
  overlay_->SetLanguage("de");
  EXPECT_EQ(Text(overlay_->LoadResource("Sounds/GUI/Slash.wav")), "plain slash");
  overlay_->SetLanguage("");
  EXPECT_EQ(Text(overlay_->LoadResource("Sounds/GUI/Slash.wav")), "plain slash");
}

TEST_F(OverlayTest, LanguageCodesAreLowerCased) {
  // The code is only lower-cased and not mapped to a known language, so "pt-BR" keeps its dash.
  overlay_->SetLanguage("FR");
  EXPECT_EQ(overlay_->GetLanguageSuffix(), ".fr");
  EXPECT_EQ(Text(overlay_->LoadResource("Sounds/GUI/Slash.wav")), "french slash");
  overlay_->SetLanguage("pt-BR");
  EXPECT_EQ(overlay_->GetLanguageSuffix(), ".pt-br");
  overlay_->SetLanguage("");
  EXPECT_EQ(overlay_->GetLanguageSuffix(), "");
}

TEST_F(OverlayTest, FileMissingInBothFormsNamesThePlainPath) {
  overlay_->SetLanguage("fr");
  try {
    // The error names the plain path, not the .fr variant that was also missing.
    overlay_->LoadResource("Sounds/GUI/Missing.wav");
    FAIL() << "no exception";
  } catch (const IFileSystem::IOException& error) {
    EXPECT_EQ(error.what(), "Can't open resource file: " + media_.Root() + "/Sounds/GUI/Missing.wav");
  }
}

TEST_F(OverlayTest, ExistenceIgnoresTheLanguage) {
  overlay_->SetLanguage("fr");
  EXPECT_TRUE(overlay_->IsFileExists("Sounds/GUI/Pam.wav"));
  // Existence is checked on the name as given, with no suffix inserted; Pam has no French file, so
  // that name is false.
  EXPECT_FALSE(overlay_->IsFileExists("Sounds/GUI/Pam.fr.wav"));
  EXPECT_TRUE(overlay_->IsFileExists("Sounds/GUI"));
}

// Restores the locale variables after a test changes them.
class LocaleEnvironment {
 public:
  // Each name is unset after being saved, so a case sees only the variables it sets itself.
  LocaleEnvironment() {
    for (const char* name : kNames) {
      const char* value = std::getenv(name);
      saved_.emplace_back(name, value ? std::optional<std::string>(value) : std::nullopt);
      unsetenv(name);
    }
  }
  ~LocaleEnvironment() {
    for (const auto& [name, value] : saved_) {
      if (value)
        setenv(name, value->c_str(), 1);
      else
        unsetenv(name);
    }
  }

 private:
  // These are pointers to string literals, so saved_ can keep them as const char* for the object's
  // whole life.
  static constexpr const char* kNames[] = {"LC_ALL", "LC_MESSAGES", "LANG"};
  std::vector<std::pair<const char*, std::optional<std::string>>> saved_;
};

TEST(MultilingualFileSystem, StartsWithTheUsersLanguage) {
  const struct {
    const char* lc_all;
    const char* lc_messages;
    const char* lang;
    const char* suffix;
  } cases[] = {
      {nullptr, nullptr, "de_DE.UTF-8", ".de"},
      {nullptr, nullptr, "fr_BE", ".fr"},
      {nullptr, nullptr, "nl", ".nl"},
      {nullptr, nullptr, "ja_JP.UTF-8", ".en"},
      {nullptr, nullptr, "C", ".en"},
      {nullptr, nullptr, nullptr, ".en"},
      {"it_IT", nullptr, "de_DE", ".it"},
      {nullptr, "es_ES.UTF-8", "de_DE", ".es"},
      {"", "", "es_MX", ".es"},
      {nullptr, nullptr, "english", ".en"},
  };
  TempFolder media;
  // ja_JP and "english" fall back to .en, as C does. Empty LC_ALL and LC_MESSAGES are skipped, so
  // es_MX decides.
  for (const auto& c : cases) {
    // Declared inside the loop, so the variables are restored after each case and not carried into
    // the next one.
    LocaleEnvironment environment;
    if (c.lc_all) setenv("LC_ALL", c.lc_all, 1);
    if (c.lc_messages) setenv("LC_MESSAGES", c.lc_messages, 1);
    if (c.lang) setenv("LANG", c.lang, 1);
    MultilingualFileSystem overlay(std::make_shared<DiskFileSystem>(media.Root()));
    EXPECT_EQ(overlay.GetLanguageSuffix(), c.suffix) << (c.lang ? c.lang : "(no LANG)");
  }
}

}  // namespace
