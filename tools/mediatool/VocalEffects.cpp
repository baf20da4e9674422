#include "VocalEffects.h"

#include <cmath>
#include <utility>

namespace Zelvane::MediaTool::VocalEffects {

using Synth::kEffectRate;
using Synth::Signal;

namespace {

// A formant voice following `pitch(t)` and `vowel(t)` with loudness `level(t)`.
template <class Pitch, class Level>
Signal Sing(double seconds, Pitch pitch, const Synth::Vowel& vowel, Level level) {
  Synth::FormantVoice voice;
  return Synth::Render(seconds, [&](double t) { return level(t) * voice.Step(pitch(t), vowel); });
}

}  // namespace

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

namespace {

// One hen's "bok": a short nasal call that drops in pitch.
Signal Cluck(double pitch, double seconds) {
  const Synth::Vowel nasal{900, 1900, 3100};
  return Sing(
      seconds, [&](double t) { return pitch * (1.0 - 0.35 * t / seconds); }, nasal,
      [&](double t) { return Synth::Trapezoid(t, 0.006, seconds * 0.6, seconds); });
}

}  // namespace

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
    const double ring = 0.8 * Synth::Sine(pitch * 0.5 * since) * Synth::Strike(since, 0.0005, 35.0);
    return body.BandPass(click, pitch, 4.0) + ring;
  });
}

namespace {

// A sniff: a short, breathy inhale through the nose.
Signal Sniff(double seconds, std::uint64_t seed) {
  Synth::Noise noise(seed);
  Synth::Filter nose;
  return Synth::Render(seconds, [&](double t) {
    const double level = std::sin(3.14159 * t / seconds) * (0.6 + 0.4 * t / seconds);
    return level * nose.BandPass(noise.Next(), 2600.0 + 1800.0 * t / seconds, 1.2);
  });
}

}  // namespace

// Two sniffs and a small falling whimper.
Signal Snif() {
  const Signal whimper = Sing(
      0.5, [](double t) { return 520.0 - 160.0 * t; }, Synth::kVowelU,
      [](double t) { return 0.5 * Synth::Trapezoid(t, 0.05, 0.2, 0.5); });
  return Synth::Room(Synth::Sequence({Sniff(0.22, 31), Sniff(0.18, 37), Sniff(0.26, 41), whimper}, 0.08), 0.04, 0.1);
}

// A falling bomb's whistle: a pure tone gliding down.
Signal BombWhistle() {
  Synth::Phase phase;
  return Synth::Render(1.0, [&](double t) {
    return 0.12 * Synth::Trapezoid(t, 0.05, 0.1, 1.0) * Synth::Sine(phase.Advance(1900.0 - 1100.0 * t * t));
  });
}

}  // namespace Zelvane::MediaTool::VocalEffects
