// The screens' sounds: the menus' value click, the grid's landing and
// clearing, the splash chime and the credits tune. All synthesised.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <numbers>
#include <vector>

#include "Generators.h"
#include "MediaWriters.h"

namespace Zelvane::MediaTool {

namespace {

constexpr int kRate = 22050;
constexpr double kTau = 2 * std::numbers::pi;

template <class Sample>
std::vector<float> Render(double seconds, Sample sample) {
  std::vector<float> samples(static_cast<std::size_t>(seconds * kRate));
  for (std::size_t i = 0; i < samples.size(); ++i)
    samples[i] = static_cast<float>(sample(static_cast<double>(i) / kRate));
  return samples;
}

double Attack(double t) {
  return std::min(1.0, t / 0.003);
}

// A plucked tone: a few harmonics dying away.
double Pluck(double t, double frequency, double decay) {
  if (t < 0) return 0;
  return Attack(t) * std::exp(-decay * t) *
         (std::sin(kTau * frequency * t) + 0.4 * std::sin(kTau * 2 * frequency * t) +
          0.15 * std::sin(kTau * 3 * frequency * t));
}

// Deterministic noise.
double Noise(std::size_t n) {
  std::uint64_t x = n * 0x9E3779B97F4A7C15ULL + 0x12345;
  x ^= x >> 31;
  x *= 0xBF58476D1CE4E5B9ULL;
  x ^= x >> 29;
  return static_cast<double>(x >> 11) / static_cast<double>(1ULL << 53) * 2 - 1;
}

std::vector<float> Pam() {
  return Render(0.15, [](double t) { return 0.5 * Pluck(t, 880, 30); });
}

std::vector<float> Falling() {
  return Render(0.25, [](double t) {
    const double knock = std::exp(-t * 40) * std::sin(kTau * (180 + 200 * std::exp(-t * 50)) * t);
    const double tick = std::exp(-t * 120) * Noise(static_cast<std::size_t>(t * kRate));
    return 0.6 * Attack(t) * (knock + 0.5 * tick);
  });
}

std::vector<float> Clear() {
  double low = 0;
  return Render(0.9, [&](double t) {
    low += 0.05 * (Noise(static_cast<std::size_t>(t * kRate) + 7) - low);
    const double rattle = 0.5 + 0.5 * std::sin(kTau * 18 * t);
    return 1.6 * Attack(t) * std::exp(-t * 3) * low * rattle;
  });
}

std::vector<float> Chime() {
  constexpr double kNotes[4] = {523.25, 659.25, 783.99, 1046.5};
  return Render(4.0, [&](double t) {
    double value = 0;
    for (int i = 0; i < 4; ++i) value += 0.22 * Pluck(t - 0.35 * i, kNotes[i], 1.2);
    return value;
  });
}

std::vector<float> CreditsTune() {
  constexpr double kScale[8] = {261.63, 293.66, 329.63, 392.0, 440.0, 392.0, 329.63, 293.66};
  constexpr double kBeat = 0.4;
  return Render(24.0, [&](double t) {
    const int beat = static_cast<int>(t / kBeat);
    const double since = t - beat * kBeat;
    const double melody = 0.25 * Pluck(since, kScale[beat % 8] * (beat / 8 % 2 ? 1.5 : 1.0), 3);
    const int bar = beat / 4;
    const double bass = 0.2 * Pluck(t - bar * 4 * kBeat, kScale[(bar * 3) % 8] / 2, 0.8);
    return std::clamp(melody + bass, -1.0, 1.0) * std::min(1.0, (24.0 - t) / 2.0);
  });
}

}  // namespace

void MakeScreenSounds(const MediaContext& context) {
  const std::filesystem::path& media = context.media;
  WriteFile(media / "Sounds/GUI/Pam.wav", EncodeWav(Pam(), kRate));
  WriteFile(media / "Sounds/InGame/Grid/Falling.wav", EncodeWav(Falling(), kRate));
  WriteFile(media / "Sounds/InGame/Grid/Clear.wav", EncodeWav(Clear(), kRate));
  // SDL_mixer tells formats by their content, so the splash keeps its name.
  WriteFile(media / "Sounds/SplashScreen/Splash.ogg", EncodeWav(Chime(), kRate));
  WriteFile(media / "Music/Credits/Credits.wav", EncodeWav(CreditsTune(), kRate));
}

}  // namespace Zelvane::MediaTool
