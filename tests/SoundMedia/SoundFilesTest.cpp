// Every sound and tune the game loads decodes through SDL_mixer (with the
// dummy audio driver), lasts as long as its use needs, stays below -1 dBFS
// and starts and ends without a click; the credits tune joins its end to its
// start without a seam.
#include <SDL.h>
#include <SDL_mixer.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace {

struct Expected {
  const char* path;  // below the media folder
  double min_seconds, max_seconds;
};

const std::vector<Expected> kSounds = {
    {"Sounds/Terminal/Ding.wav", 0.2, 1.5},
    {"Sounds/GUI/Slash.wav", 0.05, 0.5},
    {"Sounds/GUI/Pam.wav", 0.05, 0.5},
    {"Sounds/GUI/Machine.wav", 0.1, 0.8},
    {"Sounds/GUI/Internet Menu/New Message.wav", 0.2, 1.5},
    {"Sounds/GUI/Internet Menu/New Player.wav", 0.2, 1.5},
    {"Sounds/GUI/Internet Menu/Player Exit.wav", 0.2, 1.5},
    {"Sounds/GUI/Internet Menu/Create Room.wav", 0.2, 1.5},
    {"Sounds/InGame/TimeDing.wav", 0.3, 1.5},
    {"Sounds/InGame/Knocker.wav", 0.1, 0.8},
    {"Sounds/InGame/Grid/Falling.wav", 0.1, 0.6},
    {"Sounds/InGame/Grid/Clear.wav", 0.4, 2.0},
    {"Sounds/InGame/Grid/Draw Line.ogg", 0.5, 3.0},
    {"Sounds/SplashScreen/Splash.ogg", 2.0, 7.9},  // the splash screen ends 7.9 s after it starts the sound
};

// The chat's emoticons: short reactions, none longer than a few seconds.
const char* const kEmoticons[] = {
    "Giggle1",   "Giggle2",  "Giggle3", "Giggle4", "Giggle5",  "Giggle6",  "Giggle7",  "Giggle8",  "Bansai",   "Youpi",
    "Alleluia2", "Alleluia", "Burp2",   "Burp3",   "Burp",     "Chicken1", "Chicken2", "Chicken3", "Chicken4", "Euh",
    "Grr",       "Haha",     "Hihi",    "Juhu",    "Kamikaze", "Laugh",    "Lol",      "Meep",     "Muhaha",   "Oops",
    "Tarzan",    "Tic-tac",  "Uh-oh",   "Woohoo",  "Snif",     "Doh1",     "Doh2",     "Doh3"};

constexpr const char* kCreditsTune = "Music/Credits/Credits.ogg";
constexpr double kMinusOneDb = 0.891;  // -1 dBFS
constexpr float kQuietEdge = 0.02f;    // an edge louder than this clicks

std::string MediaPath(const std::string& name) {
  return "media/" + name;
}

// The samples of a file decoded as SDL_mixer decodes sound effects, in the
// opened device format (signed 16-bit, interleaved).
class DecodedSound {
 public:
  explicit DecodedSound(const std::string& name) : chunk_(Mix_LoadWAV(MediaPath(name).c_str())) {}
  ~DecodedSound() {
    if (chunk_ != nullptr) Mix_FreeChunk(chunk_);
  }
  DecodedSound(const DecodedSound&) = delete;
  DecodedSound& operator=(const DecodedSound&) = delete;

  bool Loaded() const { return chunk_ != nullptr; }
  const std::int16_t* Samples() const { return reinterpret_cast<const std::int16_t*>(chunk_->abuf); }
  std::size_t Count() const { return chunk_->alen / sizeof(std::int16_t); }
  float At(std::size_t i) const { return Samples()[i] / 32768.0f; }

 private:
  Mix_Chunk* chunk_;
};

class SoundFilesTest : public testing::Test {
 protected:
  static void SetUpTestSuite() {
    SDL_setenv("SDL_AUDIODRIVER", "dummy", 1);
    ASSERT_EQ(SDL_Init(SDL_INIT_AUDIO), 0) << SDL_GetError();
    ASSERT_EQ(Mix_OpenAudio(44100, AUDIO_S16SYS, 2, 1024), 0) << Mix_GetError();
    Mix_Init(MIX_INIT_OGG);
    int frequency = 0, channels = 0;
    Uint16 format = 0;
    ASSERT_NE(Mix_QuerySpec(&frequency, &format, &channels), 0);
    ASSERT_EQ(format, AUDIO_S16SYS);
    frames_per_second_ = static_cast<double>(frequency);
    channels_ = channels;
  }
  static void TearDownTestSuite() {
    Mix_CloseAudio();
    Mix_Quit();
    SDL_Quit();
  }

  static double Seconds(const DecodedSound& sound) { return sound.Count() / channels_ / frames_per_second_; }

  // Decodes `name` and checks its length, level and edges.
  static void ExpectGoodSound(const std::string& name, double min_seconds, double max_seconds) {
    SCOPED_TRACE(name);
    const DecodedSound sound(name);
    ASSERT_TRUE(sound.Loaded()) << Mix_GetError();
    EXPECT_GE(Seconds(sound), min_seconds);
    EXPECT_LE(Seconds(sound), max_seconds);
    float peak = 0.0f;
    for (std::size_t i = 0; i < sound.Count(); ++i) peak = std::max(peak, std::fabs(sound.At(i)));
    EXPECT_LT(peak, kMinusOneDb) << "clipped or too loud";
    EXPECT_GT(peak, 0.1f) << "too quiet to hear";
    for (int c = 0; c < channels_; ++c) {
      EXPECT_LT(std::fabs(sound.At(c)), kQuietEdge) << "clicks when it starts";
      EXPECT_LT(std::fabs(sound.At(sound.Count() - channels_ + c)), kQuietEdge) << "clicks when it stops";
    }
  }

  static inline double frames_per_second_ = 0.0;
  static inline int channels_ = 0;
};

TEST_F(SoundFilesTest, EffectsDecodeWithTheirLengthLevelAndQuietEdges) {
  for (const Expected& expected : kSounds) ExpectGoodSound(expected.path, expected.min_seconds, expected.max_seconds);
}

// Every emoticon, and every language variant of one ("Oops.fr.wav").
TEST_F(SoundFilesTest, EveryEmoticonDecodesAsAShortClip) {
  const std::string folder = "Sounds/InGame/EmotiSounds/";
  for (const char* name : kEmoticons) ExpectGoodSound(folder + name + ".wav", 0.3, 3.5);
  int variants = 0;
  for (const auto& entry : std::filesystem::directory_iterator(MediaPath(folder))) {
    const std::filesystem::path stem = entry.path().stem();
    if (stem.extension().empty()) continue;
    EXPECT_TRUE(std::filesystem::exists(MediaPath(folder) + stem.stem().string() + ".wav"))
        << entry.path() << " has no plain file to fall back on";
    ExpectGoodSound(folder + entry.path().filename().string(), 0.3, 3.5);
    ++variants;
  }
  EXPECT_GT(variants, 0);
}

TEST_F(SoundFilesTest, CreditsTuneLoadsAsMusicAndDecodesToItsEnd) {
  Mix_Music* music = Mix_LoadMUS(MediaPath(kCreditsTune).c_str());
  ASSERT_NE(music, nullptr) << Mix_GetError();
  EXPECT_EQ(Mix_GetMusicType(music), MUS_OGG);
  const double duration = Mix_MusicDuration(music);
  Mix_FreeMusic(music);
  EXPECT_GE(duration, 40.0);
  EXPECT_LE(duration, 120.0);

  const DecodedSound whole(kCreditsTune);
  ASSERT_TRUE(whole.Loaded()) << Mix_GetError();
  EXPECT_NEAR(Seconds(whole), duration, 0.05);
}

// Played again from the start, the tune goes on as if it had not stopped:
// the step across the seam is no bigger than the steps inside the music,
// and its last moments are as full as the rest (no fade-out).
TEST_F(SoundFilesTest, CreditsTuneLoopsWithoutASeam) {
  const DecodedSound tune(kCreditsTune);
  ASSERT_TRUE(tune.Loaded()) << Mix_GetError();
  const std::size_t window = static_cast<std::size_t>(0.2 * frames_per_second_) * channels_;
  ASSERT_GT(tune.Count(), 4 * window);
  auto rms = [&](std::size_t from, std::size_t count) {
    double sum = 0.0;
    for (std::size_t i = from; i < from + count; ++i) sum += tune.At(i) * tune.At(i);
    return std::sqrt(sum / count);
  };
  const double tail = rms(tune.Count() - window, window), whole = rms(0, tune.Count());
  EXPECT_GT(20.0 * std::log10(tail / whole), -12.0) << "the tune fades out instead of running on";

  float largest_step = 0.0f;
  for (std::size_t i = channels_; i < tune.Count(); ++i)
    largest_step = std::max(largest_step, std::fabs(tune.At(i) - tune.At(i - channels_)));
  for (int c = 0; c < channels_; ++c) {
    const float seam = std::fabs(tune.At(c) - tune.At(tune.Count() - channels_ + c));
    EXPECT_LT(seam, 0.5f * largest_step) << "channel " << c;
  }
}

}  // namespace
