// The in-game chat's emoticon sounds, "Sounds/InGame/EmotiSounds/<name>.wav":
// laughs and words spoken by espeak-ng, and the synthesised effects of
// VocalEffects.h.
#include <algorithm>
#include <atomic>
#include <cmath>
#include <exception>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "Generators.h"
#include "SoundFiles.h"
#include "Speech.h"
#include "Synth.h"
#include "VocalEffects.h"

namespace Zelvane::MediaTool {

namespace {

using Synth::Signal;

// Speech slightly roomy, at a given playback speed (above 1: higher, faster).
Signal Voice(const std::string& text, const SpeechSettings& settings, double speed = 1.0, double room = 0.12) {
  Signal spoken = Speak(text, settings);
  if (speed != 1.0) spoken = Synth::Speed(spoken, speed);
  return Synth::Room(spoken, 0.045, room);
}

// Syllables spoken one by one with falling pitch, as a real laugh runs down.
Signal Laughter(const std::string& syllable, const std::string& voice, int first_pitch, int step, int count,
                double gap) {
  std::vector<Signal> syllables;
  for (int i = 0; i < count; ++i) {
    SpeechSettings settings{voice, std::max(0, first_pitch - step * i), 260, 0};
    syllables.push_back(Speak(syllable, settings));
  }
  return Synth::Room(Synth::Sequence(syllables, gap), 0.05, 0.15);
}

// A falling bomb's whistle, then the battle cry.
Signal Kamikaze() {
  const Signal cry = Voice("Kamikaaazeee!", {"en+m3", 70, 150, 0}, 1.0, 0.2);
  return Synth::Sequence({VocalEffects::BombWhistle(), cry}, 0.05);
}

// Runs the jobs on a few threads: most of the time goes to waiting for
// espeak-ng, so the cores stay busy. Each job makes its own file from its
// own fixed seeds, so the output does not depend on the order. The first
// failure is rethrown once every thread has stopped.
void RunInParallel(const std::vector<std::function<void()>>& jobs) {
  std::atomic<std::size_t> next{0};
  std::exception_ptr failure;
  std::mutex failure_mutex;
  auto work = [&] {
    for (std::size_t i = next++; i < jobs.size(); i = next++) {
      try {
        jobs[i]();
      } catch (...) {
        const std::lock_guard<std::mutex> lock(failure_mutex);
        if (!failure) failure = std::current_exception();
      }
    }
  };
  const unsigned count = std::clamp(std::thread::hardware_concurrency(), 1u, 4u);
  std::vector<std::thread> threads;
  for (unsigned i = 0; i < count; ++i) threads.emplace_back(work);
  for (std::thread& thread : threads) thread.join();
  if (failure) std::rethrow_exception(failure);
}

struct Emoticon {
  const char* name;
  std::function<Signal()> make;
  double peak_db;
};

// Every file the chat loads, with its recipe. Loudness: voices near -3 dBFS,
// the noisier effects a little lower so that none stands out.
const std::vector<Emoticon>& Emoticons() {
  static const std::vector<Emoticon> kEmoticons = {
      {"Giggle1",
       [] {
         return Voice("hee hee hee hee", {"en+f3", 85, 260, 0}, 1.15);
       },
       -3},
      {"Giggle2",
       [] {
         return Voice("hi hi hi hi hi", {"en+f4", 90, 300, 0}, 1.25);
       },
       -3},
      {"Giggle3",
       [] {
         return Voice("tee hee hee", {"en+f2", 80, 230, 0}, 1.1);
       },
       -3},
      {"Giggle4",
       [] {
         return Voice("heh heh heh heh", {"en+m3", 40, 240, 0}, 1.05);
       },
       -3},
      {"Giggle5", [] { return Laughter("hee", "en+m7", 45, 4, 5, 0.03); }, -3},
      {"Giggle6",
       [] {
         return Voice("ha ha hee hee hee", {"en+f5", 75, 260, 0}, 1.15);
       },
       -3},
      {"Giggle7",
       [] {
         return Voice("ke ke ke ke", {"en+f1", 99, 280, 0}, 1.3);
       },
       -3},
      {"Giggle8", [] { return Laughter("hu", "en+m2", 25, 3, 5, 0.04); }, -3},
      {"Bansai",
       [] {
         return Voice("Bun zaaai!", {"en+m3", 60, 130, 0}, 1.0, 0.25);
       },
       -2},
      {"Youpi",
       [] {
         return Voice("Youpi !", {"fr+f2", 85, 160, 0}, 1.05);
       },
       -3},
      {"Alleluia2",
       [] {
         return Voice("Alleluuuia!", {"it+f3", 70, 120, 0}, 1.0, 0.3);
       },
       -3},
      {"Alleluia", VocalEffects::Choir, -3},
      {"Burp2", [] { return VocalEffects::Burp(0.55, 110.0, 3); }, -4},
      {"Burp3", [] { return VocalEffects::Burp(1.2, 78.0, 5); }, -4},
      {"Burp", [] { return VocalEffects::Burp(0.8, 92.0, 9); }, -4},
      {"Chicken1",
       [] {
         return VocalEffects::Clucks({760, 740, 780}, 0.16, false);
       },
       -5},
      {"Chicken2",
       [] {
         return VocalEffects::Clucks({760, 780}, 0.14, true);
       },
       -5},
      {"Chicken3", [] { return VocalEffects::Squawk(880.0, 0.55); }, -5},
      {"Chicken4",
       [] {
         return VocalEffects::Clucks({700, 720, 690, 740, 710, 760}, 0.07, false);
       },
       -5},
      {"Euh",
       [] {
         return Voice("Euh...", {"fr", 40, 90, 0});
       },
       -3},
      {"Grr", VocalEffects::Growl, -3},
      {"Haha",
       [] {
         return Voice("ha ha ha!", {"en+m3", 45, 200, 0});
       },
       -3},
      {"Hihi",
       [] {
         return Voice("hi hi hi!", {"fr+f3", 85, 240, 0}, 1.1);
       },
       -3},
      {"Juhu",
       [] {
         return Voice("Juhu!", {"de+f2", 80, 150, 0}, 1.05);
       },
       -3},
      {"Kamikaze", Kamikaze, -2},
      {"Laugh", [] { return Laughter("ha", "en+m1", 70, 6, 7, 0.05); }, -3},
      {"Lol",
       [] {
         return Voice("L O L", {"en", 55, 170, 0});
       },
       -3},
      {"Meep", VocalEffects::Meep, -4},
      {"Muhaha",
       [] {
         return Voice("Mwa ha ha ha haaa!", {"en+m1", 10, 120, 0}, 0.95, 0.35);
       },
       -2},
      {"Oops",
       [] {
         return Voice("Oops!", {"en+f2", 70, 150, 0});
       },
       -3},
      {"Tarzan", VocalEffects::Tarzan, -2},
      {"Tic-tac", VocalEffects::TicTac, -3},
      {"Uh-oh",
       [] {
         return Voice("uh oh", {"en", 50, 130, 2});
       },
       -3},
      {"Woohoo",
       [] {
         return Voice("Woo hoo!", {"en+m3", 75, 170, 0}, 1.05);
       },
       -3},
      {"Snif", VocalEffects::Snif, -5},
      {"Doh1",
       [] {
         return Voice("D'oh!", {"en+m3", 40, 150, 0});
       },
       -3},
      {"Doh2",
       [] {
         return Voice("Doh!", {"en-us+m1", 30, 140, 0}, 0.95);
       },
       -3},
      {"Doh3",
       [] {
         return Voice("D'ooh!", {"en+m7", 55, 130, 0}, 1.05);
       },
       -3},
  };
  return kEmoticons;
}

// Spoken emoticons in the player's own language, "<name>.<language>.wav":
// the game prefers them to the plain file when that language is chosen.
struct SpokenVariant {
  const char* name;
  const char* language;
  const char* text;
  SpeechSettings settings;
};

const std::vector<SpokenVariant>& SpokenVariants() {
  static const std::vector<SpokenVariant> kVariants = {
      {"Oops", "de", "Hoppla!", {"de+f2", 70, 150, 0}}, {"Oops", "es", "¡Uy!", {"es+f2", 70, 150, 0}},
      {"Oops", "fr", "Oups !", {"fr+f2", 70, 150, 0}},  {"Oops", "it", "Ops!", {"it+f2", 70, 150, 0}},
      {"Oops", "nl", "Oeps!", {"nl+f2", 70, 150, 0}},   {"Euh", "de", "Äh...", {"de", 40, 90, 0}},
      {"Euh", "en", "Erm...", {"en", 40, 90, 0}},       {"Euh", "es", "Eh...", {"es", 40, 90, 0}},
      {"Euh", "it", "Ehm...", {"it", 40, 90, 0}},       {"Euh", "nl", "Eh...", {"nl", 40, 90, 0}},
      {"Lol", "fr", "M D R", {"fr", 55, 170, 0}},
  };
  return kVariants;
}

}  // namespace

void MakeEmoticonSounds(const MediaContext& context) {
  const std::filesystem::path folder = context.media / "Sounds/InGame/EmotiSounds";
  std::vector<std::function<void()>> jobs;
  for (const Emoticon& emoticon : Emoticons())
    jobs.emplace_back([&folder, &emoticon] {
      WriteEffect(folder / (std::string(emoticon.name) + ".wav"), emoticon.make(), emoticon.peak_db);
    });
  for (const SpokenVariant& variant : SpokenVariants())
    jobs.emplace_back([&folder, &variant] {
      WriteEffect(folder / (std::string(variant.name) + "." + variant.language + ".wav"),
                  Voice(variant.text, variant.settings), -3);
    });
  RunInParallel(jobs);
}

}  // namespace Zelvane::MediaTool
