/*
 * Tests the resource manager over temporary media folders: translations read from locale.json,
 * sound and music loading with audio off and on, the cache of shared resources, the refusal of bad
 * images, and the guard on the legacy singleton. Each test writes only the files it needs into a
 * TempFolder and builds a manager over a DiskFileSystem rooted there, so a missing locale.json is
 * itself one of the failure cases. The sound tests switch the static
 * SoundSample::audio_initialized_ flag; the AudioOn fixture sets it only after the mixer opens and
 * clears it before the mixer closes. Two tests read the shipped "media" folder by a relative path,
 * so they depend on the working directory.
 */
#include <SDL.h>
#include <SDL_mixer.h>
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "TestSupport.h"
#include "Tovrel/Game/Res/DiskFileSystem.h"
#include "Tovrel/Game/Res/LegacyResourceManager.h"
#include "Tovrel/Game/Res/MultilingualFileSystem.h"
#include "Tovrel/Game/Res/ResourceManager.h"

using Tovrel::Game::Res::DiskFileSystem;
using Tovrel::Game::Res::IFileSystem;
using Tovrel::Game::Res::LegacyResourceManager;
using Tovrel::Game::Res::MultilingualFileSystem;
using Tovrel::Game::Res::ResourceManager;
using Tovrel::Game::Res::SoundSample;
using Zelvane::Testing::LogCapture;
using Zelvane::Testing::TempFolder;

namespace {

// fr and de cover different keys, so a language with no entry falls back to the key, and "Not an
// object" shows that a value that is not an object also returns its key.
constexpr const char* kLocale = R"json({
  "Human": {"fr": "Humain", "nl": "Mens"},
  "Computer (easy)": {"fr": "Ordinateur (facile)", "de": "Computer (leicht)"},
  "Not an object": "text",
  "Number": 42
})json";

// Each call makes a new manager, and locale.json is read during construction, so a missing or bad
// file makes this call throw.
std::unique_ptr<ResourceManager> MakeManager(const TempFolder& media, const std::string& language) {
  return std::make_unique<ResourceManager>(std::make_shared<DiskFileSystem>(media.Root()), language);
}

TEST(Translations, FollowTheLanguage) {
  TempFolder media;
  media.Write("locale.json", kLocale);
  auto manager = MakeManager(media, "fr");
  EXPECT_EQ(manager->GetText("Human"), "Humain");
  EXPECT_EQ(manager->GetText("Computer (easy)"), "Ordinateur (facile)");
  // The switch applies to the next lookup: "Human" has no de text, so the key comes back, while
  // "Computer (easy)" has one.
  manager->SetLanguage("de");
  EXPECT_EQ(manager->GetText("Human"), "Human");
  EXPECT_EQ(manager->GetText("Computer (easy)"), "Computer (leicht)");
  // With an empty language, the keys tested here all come back unchanged.
  manager->SetLanguage("");
  EXPECT_EQ(manager->GetText("Human"), "Human");
  EXPECT_EQ(manager->GetText("Unknown key"), "Unknown key");
  EXPECT_EQ(manager->GetText("Not an object"), "Not an object");
}

TEST(Translations, ComeThroughTheLanguageOverlay) {
  TempFolder media;
  media.Write("locale.json", kLocale);
  media.Write("locale.fr.json", R"json({"Human": {"fr": "Humain (surcharge)"}})json");
  // With the overlay set to fr, the result shows that the text in locale.fr.json wins over the one
  // in locale.json.
  auto overlay = std::make_shared<MultilingualFileSystem>(std::make_shared<DiskFileSystem>(media.Root()));
  overlay->SetLanguage("fr");
  ResourceManager manager(overlay, "fr");
  EXPECT_EQ(manager.GetText("Human"), "Humain (surcharge)");
}

TEST(Translations, ValueThatIsNotAStringIsATypeError) {
  TempFolder media;
  // Only the fr value of "Score" is a number, so loading fr throws nlohmann's type_error 302.
  media.Write("locale.json", R"json({"Human": {"fr": "Humain"}, "Score": {"fr": 3}})json");
  try {
    MakeManager(media, "fr");
    FAIL() << "no exception";
  } catch (const nlohmann::json::type_error& error) {
    EXPECT_EQ(error.id, 302);
    EXPECT_NE(std::string(error.what()).find("type must be string, but is number"), std::string::npos);
  }
  // Languages that do not reach the bad value load.
  EXPECT_EQ(MakeManager(media, "de")->GetText("Score"), "Score");
}

TEST(Translations, MalformedOrMissingFileFails) {
  TempFolder media;
  // No locale.json exists yet, so the filesystem's IOException leaves the constructor; once a
  // truncated file is written, the same call gives a parse_error.
  EXPECT_THROW(MakeManager(media, "fr"), IFileSystem::IOException);
  media.Write("locale.json", R"json({"Human": )json");
  EXPECT_THROW(MakeManager(media, "fr"), nlohmann::json::parse_error);
}

TEST(Translations, ShippedFileHasEveryLanguageForEveryText) {
  // This path is relative, so the test runs only from a directory that holds the shipped media
  // folder.
  DiskFileSystem media("media");
  const Tovrel::Game::Res::Bytes bytes = media.LoadResource("locale.json");
  const nlohmann::json document = nlohmann::json::parse(bytes.begin(), bytes.end());
  ASSERT_TRUE(document.contains("Human"));
  for (const auto& [key, texts] : document.items()) {
    // Each text needs all six languages as strings, and its en text must equal the key, so the key
    // doubles as the English text.
    for (const char* language : {"de", "en", "es", "fr", "it", "nl"}) {
      ASSERT_TRUE(texts.contains(language)) << key << " " << language;
      EXPECT_TRUE(texts[language].is_string()) << key << " " << language;
    }
    EXPECT_EQ(texts["en"], key);
  }
  ResourceManager manager(std::make_shared<DiskFileSystem>("media"), "fr");
  EXPECT_EQ(manager.GetText("Human"), "Humain");
}

TEST(Sounds, AreCachedAndSilentWhileAudioIsOff) {
  // The flag is static and shared by every sample, so it is reset here to keep the result the same
  // whatever test ran before.
  SoundSample::audio_initialized_ = false;
  TempFolder media;
  media.Write("locale.json", "{}");
  media.Write("Sounds/GUI/Slash.wav", "not decoded while audio is off");
  auto manager = MakeManager(media, "");
  auto first = manager->LoadSound("Sounds/GUI/Slash.wav");
  ASSERT_TRUE(first);
  EXPECT_TRUE(first->IsSilent());
  first->Play();
  // Playing a silent sample still sets channel 0 as its last channel.
  EXPECT_EQ(first->GetLastChannel(), 0);
  EXPECT_TRUE(manager->GetCache().IsCached("Sounds/GUI/Slash.wav"));
  // While the first pointer lives, a second load returns the same object from the cache.
  EXPECT_EQ(manager->LoadSound("Sounds/GUI/Slash.wav"), first);
  first.reset();
  // The cache does not keep a sample alive: when the last outside pointer is released, the entry
  // goes and the count drops to zero.
  EXPECT_FALSE(manager->GetCache().IsCached("Sounds/GUI/Slash.wav"));
  EXPECT_EQ(manager->GetCache().GetCount(), 0u);
}

TEST(Sounds, LoadFailureNamesTheSampleAndTheCause) {
  TempFolder media;
  media.Write("locale.json", "{}");
  auto manager = MakeManager(media, "");
  try {
    manager->LoadSound("Sounds/GUI/Missing.wav");
    FAIL() << "no exception";
  } catch (const ResourceManager::LoadResourceException& error) {
    // The message joins the sample name with the filesystem's own message, which holds the full
    // path under the root.
    EXPECT_EQ(std::string(error.what()),
              "Failed to load the audio sample 'Sounds/GUI/Missing.wav': Can't open resource file: " + media.Root() +
                  "/Sounds/GUI/Missing.wav");
  }
  EXPECT_THROW(manager->LoadMusic("Music/Missing.ogg"), ResourceManager::LoadResourceException);
  // Failed loads, sound or music, leave nothing in the cache.
  EXPECT_EQ(manager->GetCache().GetCount(), 0u);
}

// Audio through SDL's dummy driver: the mixer decodes real WAV files.
class AudioOn : public ::testing::Test {
 protected:
  void SetUp() override {
    // The dummy driver lets the mixer open without an audio device, and the variable must be set
    // before the audio subsystem starts.
    SDL_setenv("SDL_AUDIODRIVER", "dummy", 1);
    ASSERT_EQ(SDL_Init(SDL_INIT_AUDIO), 0) << SDL_GetError();
    // Opens the mixer at 22050 Hz, mono, with 1024-sample chunks.
    ASSERT_EQ(Mix_OpenAudio(22050, MIX_DEFAULT_FORMAT, 1, 1024), 0) << Mix_GetError();
    // The flag is set only after the mixer is open, so samples are decoded only when they can be
    // played.
    SoundSample::audio_initialized_ = true;
  }
  void TearDown() override {
    // The flag is cleared before the mixer closes, so samples loaded by later tests stay silent.
    SoundSample::audio_initialized_ = false;
    Mix_CloseAudio();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
  }
};

TEST_F(AudioOn, GeneratedDingIsDecodedAndPlays) {
  ResourceManager manager(std::make_shared<DiskFileSystem>("media"), "");
  auto ding = manager.LoadSound("Sounds/Terminal/Ding.wav");
  EXPECT_FALSE(ding->IsSilent());
  ding->Play();
  // A channel of zero or more shows that the mixer took the decoded chunk.
  EXPECT_GE(ding->GetLastChannel(), 0);
}

TEST_F(AudioOn, UndecodableFileGivesASilentSample) {
  TempFolder media;
  media.Write("locale.json", "{}");
  media.Write("Sounds/Broken.wav", "RIFF but not really");
  auto manager = MakeManager(media, "");
  // The file cannot be decoded, and with audio on, loading it gives a silent sample instead of
  // throwing.
  EXPECT_TRUE(manager->LoadSound("Sounds/Broken.wav")->IsSilent());
}

TEST(ResourceManager, ReportsResourcesStillHeldWhenDestroyed) {
  TempFolder media;
  media.Write("locale.json", "{}");
  media.Write("Sounds/GUI/Slash.wav", "x");
  auto manager = MakeManager(media, "");
  auto held = manager->LoadSound("Sounds/GUI/Slash.wav");
  // The capture starts only now, so only the lines logged while the manager is destroyed are
  // counted.
  LogCapture log;
  manager.reset();
  const auto lines = log.Lines();
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_NE(lines[0].find("ERROR"), std::string::npos);
  // The first line is an error with the number of live resources, and then one indented line
  // follows for each name still held.
  EXPECT_NE(lines[0].find("Resource manager still got 1 resources allocated in the cache:"), std::string::npos);
  EXPECT_NE(lines[1].find("]   Sounds/GUI/Slash.wav\n"), std::string::npos) << lines[1];
  held.reset();  // a resource outliving its manager dies quietly
}

TEST(ResourceManager, ImageLoadFailuresCarryTheDecodersReason) {
  TempFolder media;
  media.Write("locale.json", "{}");
  media.Write("Textures/Bad.png", "this is not a picture");
  auto manager = MakeManager(media, "");
  try {
    manager->LoadImage("Textures/Bad.png");
    FAIL() << "no exception";
  } catch (const ResourceManager::LoadResourceException& error) {
    // rfind(prefix, 0) == 0 checks that the message begins with the prefix, and the next check
    // makes sure a decoder reason follows it.
    EXPECT_EQ(std::string(error.what()).rfind("Failed to load image 'Textures/Bad.png': ", 0), 0u) << error.what();
    EXPECT_GT(std::string(error.what()).size(), std::string("Failed to load image 'Textures/Bad.png': ").size());
  }
}

TEST(ResourceManager, ImageWithoutRowsIsRefused) {
  // A bitmap header that declares 258 columns and no rows; the decoder accepts it.
  std::string bmp(54, '\0');
  bmp[0] = 'B', bmp[1] = 'M', bmp[2] = 54, bmp[10] = 54, bmp[14] = 40, bmp[18] = 2, bmp[19] = 1, bmp[26] = 1,
  bmp[28] = 24;
  TempFolder media;
  media.Write("locale.json", "{}");
  media.Write("Textures/NoRows.bmp", bmp);
  auto manager = MakeManager(media, "");
  try {
    manager->LoadImage("Textures/NoRows.bmp");
    FAIL() << "no exception";
  } catch (const ResourceManager::LoadResourceException& error) {
    EXPECT_STREQ(error.what(), "Failed to load image 'Textures/NoRows.bmp': Image has no pixels (258 by 0)");
  }
}

TEST(ResourceManager, PngWhoseChunksOverrunTheFileIsRefusedBeforeDecoding) {
  // Signature and a 3 by 2 grey header, then the chunk under test.
  const std::string head = std::string("\x89PNG\r\n\x1a\n\0\0\0\x0dIHDR\0\0\0\x03\0\0\0\x02\x08\0\0\0\0\xb8\x1f\x38\xc6", 33);
  const struct {
    const char* name;
    std::string tail;
    const char* reason;
  } cases[] = {
      // Found by fuzzing: the decoder reserved the declared 1.9 GB for this chunk.
      {"HugeData", std::string("\x70\x9b\x00\x10IDATx\xda" "c\x10P5`p\x00IEND\xae\x42\x60\x82", 24),
       "PNG chunk runs past the end of the file"},
      {"TopBitLength", std::string("\x80\0\0\0IDAT\0\0\0\0", 12), "PNG chunk declares an impossible length"},
      {"CutInsideFrame", std::string("\0\0\0\0IE", 6), "PNG file ends inside a chunk"},
      {"NoEndChunk", "", "PNG file ends inside a chunk"},
  };
  TempFolder media;
  media.Write("locale.json", "{}");
  // Every case file is written first, and then the same manager loads each one.
  for (const auto& c : cases) media.Write(std::string("Textures/") + c.name + ".png", head + c.tail);
  auto manager = MakeManager(media, "");
  for (const auto& c : cases) {
    const std::string name = std::string("Textures/") + c.name + ".png";
    try {
      manager->LoadImage(name);
      // ADD_FAILURE does not return, so the other cases still run when one of them fails.
      ADD_FAILURE() << c.name << ": no exception";
    } catch (const ResourceManager::LoadResourceException& error) {
      // The expected message is the fixed prefix with the file name, followed by the case's
      // reason.
      EXPECT_EQ(std::string(error.what()), "Failed to load image '" + name + "': " + c.reason) << c.name;
    }
  }
}

TEST(ResourceManager, ImagesKeepTheirChannelCount) {
  TempFolder media;
  media.Write("locale.json", "{}");
  for (int channels = 1; channels <= 4; ++channels) {
    const std::string name = "Textures/" + std::to_string(channels) + ".png";
    // One 5 by 3 PNG is written for each channel count from 1 to 4.
    media.WritePng(name, Zelvane::Testing::Pattern(5, 3, channels));
  }
  auto manager = MakeManager(media, "");
  for (int channels = 1; channels <= 4; ++channels) {
    auto image = manager->LoadImage("Textures/" + std::to_string(channels) + ".png");
    EXPECT_EQ(image->GetWidth(), 5);
    EXPECT_EQ(image->GetHeight(), 3);
    EXPECT_EQ(image->GetChannels(), channels);
    const auto expected = Zelvane::Testing::Pattern(5, 3, channels);
    // The bytes are compared one by one with the same pattern, which shows that no image is
    // widened to another channel count.
    EXPECT_TRUE(std::equal(expected.pixels.begin(), expected.pixels.end(), image->GetPixels()));
  }
  EXPECT_EQ(manager->GetCache().GetCount(), 0u);  // images are not cached
}

TEST(LegacyResourceManager, RefusesUseBeforeStartUp) {
  // Clears any instance left by an earlier test, so the error cannot be hidden.
  LegacyResourceManager::singleton_.reset();
  try {
    LegacyResourceManager::GetInstance();
    FAIL() << "no exception";
  } catch (const std::runtime_error& error) {
    EXPECT_STREQ(error.what(), "ResourceManager has not yet been initialized.");
  }
}

}  // namespace
