// The interface's sound effects: the console's ding, the menus' moves and
// choices, and the in-game clock's ding and knock.
#include <cmath>
#include <vector>

#include "Generators.h"
#include "SoundFiles.h"
#include "Synth.h"

namespace Zelvane::MediaTool {

namespace {

using Synth::Signal;

// A heavy mechanical clunk: a low thump, a metallic ring and a noise burst.
Signal Machine() {
  Synth::Noise noise;
  Synth::Filter dull;
  Synth::Phase thump_phase;
  return Synth::Render(0.45, [&](double t) {
    const double thump =
        0.7 * Synth::Strike(t, 0.002, 18.0) * Synth::Sine(thump_phase.Advance(70.0 + 40.0 * std::exp(-t * 30.0)));
    const double ring = 0.15 * Synth::Strike(t, 0.002, 9.0) * Synth::Sine(1180.0 * t);
    const double burst = 0.5 * Synth::Strike(t, 0.002, 45.0) * dull.LowPass(noise.Next(), 900.0);
    return thump + ring + burst;
  });
}

// A quick swish: noise whose brightness sweeps up and fades.
Signal Slash() {
  Synth::Noise noise;
  Synth::Filter sweep;
  return Synth::Render(0.18, [&](double t) {
    const double envelope = std::sin(3.14159265 * t / 0.18);
    return envelope * envelope * sweep.BandPass(noise.Next(), 600.0 + 5000.0 * t / 0.18, 1.2);
  });
}

// A wooden knock: a short low tone with a click.
Signal Knocker() {
  Synth::Noise noise;
  return Synth::Render(0.25, [&](double t) {
    const double body = 0.8 * Synth::Strike(t, 0.001, 35.0) * Synth::Sine(190.0 * t);
    const double click = 0.4 * Synth::Strike(t, 0.0005, 400.0) * noise.Next();
    return body + click;
  });
}

}  // namespace

void MakeSounds(const MediaContext& context) {
  const std::filesystem::path& media = context.media;
  // The console's "ding": a short, bright bell around E6.
  WriteEffect(media / "Sounds/Terminal/Ding.wav",
              Synth::Bell({{1318.5, 0.45, 6.0}, {2637.0, 0.18, 9.0}, {3580.0, 0.10, 14.0}, {5274.0, 0.05, 20.0}}, 0.6),
              -6);
  WriteEffect(media / "Sounds/GUI/Machine.wav", Machine(), -4);
  WriteEffect(media / "Sounds/GUI/Slash.wav", Slash(), -8);
  // The time warning: a clear two-tone bell around A5.
  WriteEffect(media / "Sounds/InGame/TimeDing.wav",
              Synth::Bell({{880.0, 0.4, 4.0}, {1760.0, 0.15, 6.0}, {2640.0, 0.08, 10.0}}, 0.9), -4);
  WriteEffect(media / "Sounds/InGame/Knocker.wav", Knocker(), -4);
}

}  // namespace Zelvane::MediaTool
