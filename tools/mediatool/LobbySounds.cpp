// The Internet lobby's event sounds and the 3D grid's line-made sound: soft
// bells for people and messages, a bubbly pop for a new room, and a rising
// sparkle when a line of four is made.
#include <cmath>

#include "Generators.h"
#include "SoundFiles.h"
#include "Synth.h"

namespace Zelvane::MediaTool {

namespace {

using Synth::kEffectRate;
using Synth::Signal;

constexpr double kC5 = 523.25, kE5 = 659.26, kG5 = 783.99, kC6 = 1046.5, kE6 = 1318.5, kG6 = 1567.98;

// Chimes struck one after another, `spacing` seconds apart.
Signal Arpeggio(const std::vector<double>& notes, double spacing, double decay) {
  Signal result;
  for (std::size_t i = 0; i < notes.size(); ++i)
    Synth::MixInto(result, Synth::Chime(notes[i], 0.9, decay), static_cast<std::size_t>(i * spacing * kEffectRate),
                   1.0 - 0.1 * static_cast<double>(i));
  return result;
}

// A new room: a bubble that swells upwards, then a bright chime.
Signal CreateRoom() {
  Synth::Phase phase;
  Signal pop = Synth::Render(0.16, [&](double t) {
    return Synth::Trapezoid(t, 0.01, 0.06, 0.16) * Synth::Sine(phase.Advance(260.0 + 900.0 * t / 0.16));
  });
  Synth::MixInto(pop, Synth::Chime(kG6, 0.6, 7.0), static_cast<std::size_t>(0.12 * kEffectRate), 0.5);
  return pop;
}

// A line of four: a glassy chord sweeping upwards and twinkles around it.
Signal DrawLine() {
  constexpr double kSeconds = 1.4;
  Synth::Phase phases[3];
  const double ratios[3] = {1.0, 1.25, 1.5};
  Signal sweep = Synth::Render(kSeconds, [&](double t) {
    const double base = 330.0 * std::pow(2.0, 1.5 * std::min(1.0, t / 0.5));
    double value = 0.0;
    for (int i = 0; i < 3; ++i) value += Synth::Sine(phases[i].Advance(base * ratios[i])) / 3.0;
    return value * Synth::Strike(t, 0.03, 2.6) * Synth::Trapezoid(t, 0.0, 0.3, kSeconds);
  });
  Synth::Noise timing(5);
  const double kTwinkles[5] = {kC6, kE6, kG6, kC6 * 2, kE6 * 2};
  for (int i = 0; i < 14; ++i) {
    const double when = 0.1 + 0.9 * static_cast<double>(i) / 14.0 + 0.03 * timing.Next();
    Synth::MixInto(sweep, Synth::Chime(kTwinkles[i % 5], 0.35, 14.0), static_cast<std::size_t>(when * kEffectRate),
                   0.35 * (1.0 - when / kSeconds));
  }
  return Synth::Room(sweep, 0.06, 0.25);
}

}  // namespace

void MakeLobbySounds(const MediaContext& context) {
  const std::filesystem::path folder = context.media / "Sounds/GUI/Internet Menu";
  WriteEffect(folder / "New Message.wav", Arpeggio({kE6, kC6}, 0.09, 9.0), -9);
  WriteEffect(folder / "New Player.wav", Arpeggio({kC5, kE5, kG5}, 0.1, 5.0), -8);
  WriteEffect(folder / "Player Exit.wav", Arpeggio({kG5, kE5, kC5}, 0.12, 6.0), -10);
  WriteEffect(folder / "Create Room.wav", CreateRoom(), -8);
  // SDL_mixer reads OGG Vorbis sound samples as well as WAV.
  WriteOggEffect(context.media / "Sounds/InGame/Grid/Draw Line.ogg", DrawLine(), -4);
}

}  // namespace Zelvane::MediaTool
