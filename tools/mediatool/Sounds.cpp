// Synthesised sound effects.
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

}  // namespace

void MakeSounds(const std::filesystem::path& media) {
  // The console's "ding": a short, bright bell around E6.
  const std::vector<Partial> ding = {
      {1318.5, 0.45, 6.0}, {2637.0, 0.18, 9.0}, {3580.0, 0.10, 14.0}, {5274.0, 0.05, 20.0}};
  WriteFile(media / "Sounds/Terminal/Ding.wav", EncodeWav(Bell(ding, 0.6), kSampleRate));
}

}  // namespace Zelvane::MediaTool
