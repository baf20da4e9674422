// The in-game chat's emoticon sounds, "Sounds/InGame/EmotiSounds/<name>.wav":
// laughs and words spoken by espeak-ng, and burps, growls, clucks, yodels,
// clocks and sniffs from the synthesiser.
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

namespace Zelvane::MediaTool {

namespace {

using Synth::kEffectRate;
using Synth::kTau;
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

// A formant voice following `pitch(t)` and `vowel(t)` with loudness `level(t)`.
template <class Pitch, class Level>
Signal Sing(double seconds, Pitch pitch, const Synth::Vowel& vowel, Level level) {
  Synth::FormantVoice voice;
  return Synth::Render(seconds, [&](double t) { return level(t) * voice.Step(pitch(t), vowel); });
}

// A burp: a low, rough, jittery voice on "uh"/"o", swelling then dying.
Signal Burp(double seconds, double pitch, std::uint64_t seed) {
  Synth::Noise noise(seed);
  Synth::FormantVoice voice;
  Synth::Filter rough;
  const Synth::Vowel vowel{420, 900, 2300};
  return Synth::Render(seconds, [&](double t) {
    const double flutter = rough.LowPass(noise.Next(), 40.0);
    const double f0 = pitch * (1.0 - 0.25 * t / seconds) * (1.0 + 3.0 * flutter);
    const double level = Synth::Trapezoid(t, 0.04, seconds * 0.5, seconds) * (0.7 + 6.0 * std::fabs(flutter));
    return level * voice.Step(f0, vowel);
  });
}

// A growl: a low voice with a rolled "r" (amplitude trill near 28 Hz).
Signal Growl() {
  Synth::Noise noise(7);
  Synth::Filter hiss;
  Synth::FormantVoice voice;
  return Synth::Render(1.1, [&](double t) {
    const double trill = 0.55 + 0.45 * Synth::Sine(28.0 * t);
    const double breath = 0.3 * hiss.BandPass(noise.Next(), 1200.0, 2.0);
    const double level = Synth::Trapezoid(t, 0.05, 0.35, 1.1);
    return level * trill * (voice.Step(95.0 + 10.0 * Synth::Sine(3.0 * t), Synth::kVowelUh) + breath);
  });
}

// One hen's "bok": a short nasal call that drops in pitch.
Signal Cluck(double pitch, double seconds) {
  const Synth::Vowel nasal{900, 1900, 3100};
  return Sing(
      seconds, [&](double t) { return pitch * (1.0 - 0.35 * t / seconds); }, nasal,
      [&](double t) { return Synth::Trapezoid(t, 0.006, seconds * 0.6, seconds); });
}

// The long "ba-GAWK": the call rises steeply, holds and falls off.
Signal Squawk(double pitch, double seconds) {
  Synth::Noise noise(11);
  Synth::Filter rasp;
  Synth::FormantVoice voice;
  const Synth::Vowel open{1100, 1700, 3200};
  return Synth::Render(seconds, [&](double t) {
    const double x = t / seconds;
    const double f0 = pitch * (0.8 + 0.9 * std::sin(3.14159 * std::min(1.0, x * 1.3)));
    const double grit = rasp.BandPass(noise.Next(), 2500.0, 1.5);
    return Synth::Trapezoid(t, 0.02, seconds * 0.4, seconds) * (voice.Step(f0, open) + 0.06 * grit);
  });
}

Signal Clucks(const std::vector<double>& pitches, double spacing, bool squawk_at_end) {
  std::vector<Signal> calls;
  for (double pitch : pitches) calls.push_back(Cluck(pitch, 0.09));
  if (squawk_at_end) calls.push_back(Squawk(820.0, 0.42));
  return Synth::Sequence(calls, spacing);
}

// "Meep meep": two bright nasal beeps that slide up.
Signal Meep() {
  auto meep = [] {
    return Sing(
        0.16, [](double t) { return 1250.0 + 500.0 * std::min(1.0, t / 0.05); }, Synth::kVowelI,
        [](double t) { return Synth::Trapezoid(t, 0.01, 0.04, 0.16); });
  };
  return Synth::Room(Synth::Sequence({meep(), meep()}, 0.09), 0.03, 0.1);
}

// The jungle yell: a sustained "a" that breaks between chest and head voice.
Signal Tarzan() {
  constexpr double kLow = 290.0, kHigh = 470.0;
  // (start time, pitch) of each held note; the voice slides between them.
  const std::vector<std::pair<double, double>> notes = {{0.0, kLow}, {0.45, kHigh}, {0.6, kLow}, {0.75, kHigh},
                                                        {1.2, kLow}, {1.35, kHigh}, {1.5, kLow}, {1.65, kHigh}};
  auto target = [&](double t) {
    double pitch = notes.front().second;
    for (const auto& [start, note] : notes)
      if (t >= start) pitch = note;
    return pitch;
  };
  double glide = kLow;
  Signal yell = Sing(
      2.3,
      [&](double t) {
        glide += (target(t) - glide) * 0.004;
        return glide * (1.0 + 0.012 * Synth::Sine(6.0 * t));
      },
      Synth::kVowelA, [](double t) { return Synth::Trapezoid(t, 0.06, 0.4, 2.3); });
  return Synth::Room(yell, 0.09, 0.3);
}

// A four-part choir singing the familiar "Hal-le-lu-jah" rhythm on one chord
// change (I - I - IV - I): long, short, long, long.
Signal Choir() {
  struct Syllable {
    double start, length;
    Synth::Vowel vowel;
    double chord[4];  // soprano, alto, tenor, bass (Hz)
  };
  const double kTonic[4] = {587.33, 440.0, 369.99, 146.83};       // D major
  const double kSubdominant[4] = {587.33, 493.88, 392.0, 196.0};  // G major
  const std::vector<Syllable> syllables = {
      {0.0, 0.42, Synth::kVowelA, {kTonic[0], kTonic[1], kTonic[2], kTonic[3]}},
      {0.45, 0.2, Synth::kVowelE, {kTonic[0], kTonic[1], kTonic[2], kTonic[3]}},
      {0.68, 0.42, Synth::kVowelU, {kSubdominant[0], kSubdominant[1], kSubdominant[2], kSubdominant[3]}},
      {1.13, 0.9, Synth::kVowelA, {kTonic[0], kTonic[1], kTonic[2], kTonic[3]}}};
  Signal choir;
  for (int part = 0; part < 4; ++part) {
    for (const Syllable& syllable : syllables) {
      const double pitch = syllable.chord[part] * (1.0 + 0.003 * (part - 1.5));
      const Signal note = Sing(
          syllable.length, [&](double t) { return pitch * (1.0 + 0.01 * Synth::Sine((5.0 + part * 0.3) * t)); },
          syllable.vowel, [&](double t) { return Synth::Trapezoid(t, 0.04, 0.08, syllable.length); });
      Synth::MixInto(choir, note, static_cast<std::size_t>(syllable.start * kEffectRate), part == 3 ? 1.2 : 0.8);
    }
  }
  return Synth::Room(choir, 0.11, 0.35);
}

// A clock: tick and tock alternate every half second, tock a little lower.
Signal TicTac() {
  Synth::Noise noise(23);
  Synth::Filter body;
  return Synth::Render(2.05, [&](double t) {
    const int beat = static_cast<int>(t / 0.5);
    const double since = t - beat * 0.5;
    const double pitch = beat % 2 == 0 ? 3200.0 : 2300.0;
    const double click = noise.Next() * Synth::Strike(since, 0.0005, 220.0);
    const double ring = 0.8 * Synth::Sine(pitch * 0.5 * since) * Synth::Strike(since, 0.0005, 60.0);
    return body.BandPass(click, pitch, 4.0) + ring;
  });
}

// A sniff: a short, breathy inhale through the nose.
Signal Sniff(double seconds, std::uint64_t seed) {
  Synth::Noise noise(seed);
  Synth::Filter nose;
  return Synth::Render(seconds, [&](double t) {
    const double level = std::sin(3.14159 * t / seconds) * (0.6 + 0.4 * t / seconds);
    return level * nose.BandPass(noise.Next(), 2600.0 + 1800.0 * t / seconds, 1.2);
  });
}

// Two sniffs and a small falling whimper.
Signal Snif() {
  const Signal whimper = Sing(
      0.5, [](double t) { return 520.0 - 160.0 * t; }, Synth::kVowelU,
      [](double t) { return 0.5 * Synth::Trapezoid(t, 0.05, 0.2, 0.5); });
  return Synth::Room(Synth::Sequence({Sniff(0.22, 31), Sniff(0.18, 37), Sniff(0.26, 41), whimper}, 0.08), 0.04, 0.1);
}

// A falling bomb's whistle, then the battle cry.
Signal Kamikaze() {
  Synth::Phase phase;
  const Signal whistle = Synth::Render(1.0, [&](double t) {
    return 0.12 * Synth::Trapezoid(t, 0.05, 0.1, 1.0) * Synth::Sine(phase.Advance(1900.0 - 1100.0 * t * t));
  });
  const Signal cry = Voice("Kamikaaazeee!", {"en+m3", 70, 150, 0}, 1.0, 0.2);
  return Synth::Sequence({whistle, cry}, 0.05);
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
      {"Alleluia", Choir, -3},
      {"Burp2", [] { return Burp(0.55, 110.0, 3); }, -4},
      {"Burp3", [] { return Burp(1.2, 78.0, 5); }, -4},
      {"Burp", [] { return Burp(0.8, 92.0, 9); }, -4},
      {"Chicken1",
       [] {
         return Clucks({760, 740, 780}, 0.16, false);
       },
       -5},
      {"Chicken2",
       [] {
         return Clucks({760, 780}, 0.14, true);
       },
       -5},
      {"Chicken3", [] { return Squawk(880.0, 0.55); }, -5},
      {"Chicken4",
       [] {
         return Clucks({700, 720, 690, 740, 710, 760}, 0.07, false);
       },
       -5},
      {"Euh",
       [] {
         return Voice("Euh...", {"fr", 40, 90, 0});
       },
       -3},
      {"Grr", Growl, -3},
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
      {"Meep", Meep, -4},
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
      {"Tarzan", Tarzan, -2},
      {"Tic-tac", TicTac, -3},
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
      {"Snif", Snif, -5},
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
