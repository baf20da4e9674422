// Synthesised sound effects.
#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

#include "Generators.h"
#include "MediaWriters.h"

namespace Zelvane::MediaTool {

namespace {

constexpr int kSampleRate = 22050;

struct Partial {
  double frequency;  // Hz
  double amplitude;
  double decay;  // 1/s
};

// A struck bell: a few inharmonic partials, each dying away exponentially,
// with a 3 ms attack to avoid a click.
std::vector<float> Bell(const std::vector<Partial>& partials, double seconds) {
  const auto count = static_cast<std::size_t>(seconds * kSampleRate);
  std::vector<float> samples(count);
  for (std::size_t i = 0; i < count; ++i) {
    const double t = static_cast<double>(i) / kSampleRate;
    double value = 0.0;
    for (const Partial& p : partials)
      value += p.amplitude * std::exp(-p.decay * t) * std::sin(2.0 * std::numbers::pi * p.frequency * t);
    const double attack = std::min(1.0, t / 0.003);
    samples[i] = static_cast<float>(value * attack);
  }
  return samples;
}

// White noise from a fixed linear congruential sequence, so the files never change.
class Noise {
 public:
  double Next() {
    state_ = state_ * 6364136223846793005ULL + 1442695040888963407ULL;
    return static_cast<double>(state_ >> 11) / static_cast<double>(1ULL << 53) * 2.0 - 1.0;
  }

 private:
  unsigned long long state_ = 0x2545F4914F6CDD1DULL;
};

// `seconds` of samples, each `sample(t)` for t in seconds.
template <class Sample>
std::vector<float> Synthesise(double seconds, Sample sample) {
  const auto count = static_cast<std::size_t>(seconds * kSampleRate);
  std::vector<float> samples(count);
  for (std::size_t i = 0; i < count; ++i) samples[i] = static_cast<float>(sample(static_cast<double>(i) / kSampleRate));
  return samples;
}

// A heavy mechanical clunk: a low thump, a metallic ring and a noise burst.
std::vector<float> Machine() {
  Noise noise;
  double low_passed = 0.0;
  return Synthesise(0.45, [&](double t) {
    low_passed += 0.25 * (noise.Next() - low_passed);
    const double thump =
        0.7 * std::exp(-t * 18.0) * std::sin(2.0 * std::numbers::pi * (70.0 + 40.0 * std::exp(-t * 30.0)) * t);
    const double ring = 0.15 * std::exp(-t * 9.0) * std::sin(2.0 * std::numbers::pi * 1180.0 * t);
    const double burst = 0.5 * std::exp(-t * 45.0) * low_passed;
    return (thump + ring + burst) * std::min(1.0, t / 0.002);
  });
}

// A quick swish: noise whose brightness sweeps up and fades.
std::vector<float> Slash() {
  Noise noise;
  double state = 0.0;
  return Synthesise(0.18, [&](double t) {
    const double brightness = 0.05 + 0.6 * (t / 0.18);
    state += brightness * (noise.Next() - state);
    const double envelope = std::sin(std::numbers::pi * t / 0.18);
    return 0.6 * envelope * envelope * state;
  });
}

// A wooden knock: a short low tone with a click.
std::vector<float> Knocker() {
  Noise noise;
  return Synthesise(0.25, [&](double t) {
    const double body = 0.8 * std::exp(-t * 35.0) * std::sin(2.0 * std::numbers::pi * 190.0 * t);
    const double click = 0.4 * std::exp(-t * 400.0) * noise.Next();
    return (body + click) * std::min(1.0, t / 0.001);
  });
}

}  // namespace

void MakeSounds(const MediaContext& context) {
  const std::filesystem::path& media = context.media;
  // The console's "ding": a short, bright bell around E6.
  const std::vector<Partial> ding = {
      {1318.5, 0.45, 6.0}, {2637.0, 0.18, 9.0}, {3580.0, 0.10, 14.0}, {5274.0, 0.05, 20.0}};
  WriteFile(media / "Sounds/Terminal/Ding.wav", EncodeWav(Bell(ding, 0.6), kSampleRate));
  WriteFile(media / "Sounds/GUI/Machine.wav", EncodeWav(Machine(), kSampleRate));
  WriteFile(media / "Sounds/GUI/Slash.wav", EncodeWav(Slash(), kSampleRate));
  // The time warning: a clear two-tone bell around A5.
  const std::vector<Partial> time_ding = {{880.0, 0.4, 4.0}, {1760.0, 0.15, 6.0}, {2640.0, 0.08, 10.0}};
  WriteFile(media / "Sounds/InGame/TimeDing.wav", EncodeWav(Bell(time_ding, 0.9), kSampleRate));
  WriteFile(media / "Sounds/InGame/Knocker.wav", EncodeWav(Knocker(), kSampleRate));
}

}  // namespace Zelvane::MediaTool
