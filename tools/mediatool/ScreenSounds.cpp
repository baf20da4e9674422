// The grid's sounds and the menus' value click: a counter landing, the grid
// emptying, and "Pam".
#include <cmath>

#include "Generators.h"
#include "SoundFiles.h"
#include "Synth.h"

namespace Zelvane::MediaTool {

namespace {

using Synth::Signal;

// A short plucked tone when a menu value changes.
Signal Pam() {
  return Synth::Render(0.15, [](double t) {
    return Synth::Strike(t, 0.003, 30.0) *
           (Synth::Sine(880.0 * t) + 0.4 * Synth::Sine(1760.0 * t) + 0.15 * Synth::Sine(2640.0 * t));
  });
}

// One plastic counter hitting the grid: a knock that drops in pitch and a tick.
Signal Clack(double pitch, std::uint64_t seed) {
  Synth::Noise noise(seed);
  Synth::Phase phase;
  return Synth::Render(0.25, [&](double t) {
    const double knock =
        Synth::Strike(t, 0.002, 40.0) * Synth::Sine(phase.Advance(pitch + 200.0 * std::exp(-t * 50.0)));
    const double tick = Synth::Strike(t, 0.0005, 120.0) * noise.Next();
    return knock + 0.5 * tick;
  });
}

// The grid emptying: counters tumbling out, many clacks thinning out.
Signal Clear() {
  Synth::Noise timing(99);
  Signal tumble(static_cast<std::size_t>(1.0 * Synth::kEffectRate), 0.0f);
  for (int i = 0; i < 26; ++i) {
    const double when = 0.75 * std::pow(timing.Between(0.0, 1.0), 1.6);
    const double pitch = timing.Between(150.0, 320.0);
    Synth::MixInto(tumble, Clack(pitch, 1000 + i), static_cast<std::size_t>(when * Synth::kEffectRate),
                   timing.Between(0.25, 0.6));
  }
  return tumble;
}

}  // namespace

void MakeScreenSounds(const MediaContext& context) {
  const std::filesystem::path& media = context.media;
  WriteEffect(media / "Sounds/GUI/Pam.wav", Pam(), -8);
  WriteEffect(media / "Sounds/InGame/Grid/Falling.wav", Clack(180.0, 7), -5);
  WriteEffect(media / "Sounds/InGame/Grid/Clear.wav", Clear(), -4);
}

}  // namespace Zelvane::MediaTool
