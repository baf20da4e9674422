/*
 * Each instrument builds its note by handing a per-sample function of time to Synth::Render
 * through RenderNote, which also fades the note's last 5 ms. Stateful parts (the saws' phases,
 * filters, noise sources, the kick's phase) are locals that the lambdas capture by reference, so
 * every sample of a note is computed in order within one call. StereoMix::Add sums finished notes
 * into two channels at sample offsets with equal-power pan gains. Finish scales the whole mix once
 * to a peak level and interleaves it.
 */
#include "Instruments.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

namespace Zelvane::MediaTool::Music {

namespace {

using Synth::Signal;

// A saw with its discontinuity smoothed (PolyBLEP), cheap and without the
// harsh aliasing of a plain ramp.
class SmoothSaw {
 public:
  // PolyBLEP: within one sample step on either side of the wrap, a polynomial residual is
  // subtracted to round off the ramp's jump from +1 to -1. For example, at 441 Hz the step is 0.01
  // of a cycle.
  double Next(double frequency) {
    const double step = frequency / kMusicRate;
    const double phase = phase_.Advance(frequency, kMusicRate);
    double value = 2.0 * phase - 1.0;
    if (phase < step) {
      const double x = phase / step;
      // Just after the wrap, x runs from 0 to 1 and 2x - x² - 1 goes from -1 to 0, so the first
      // sample is lifted by up to 1 towards the middle of the jump.
      value -= x + x - x * x - 1.0;
    } else if (phase > 1.0 - step) {
      const double x = (phase - 1.0) / step;
      // Just before the wrap, x runs from -1 to 0 and (x + 1)² grows to 1, so the top of the ramp
      // is pulled down by up to 1.
      value -= x * x + x + x + 1.0;
    }
    return value;
  }

 private:
  Synth::Phase phase_;
};

// A note whose last 5 ms fade out, so that a tail cut before it has quite
// died away does not click.
template <class Sample>
Signal RenderNote(double seconds, Sample sample) {
  Signal note = Synth::Render(seconds, sample, kMusicRate);
  // This is 220 samples at 44100 Hz (0.005 × 44100 = 220.5, truncated). It is capped by the note's
  // length, so a shorter note fades over its whole length.
  const std::size_t fade = std::min(note.size(), static_cast<std::size_t>(0.005 * kMusicRate));
  // Sample i from the end is scaled by i / fade, so the very last sample becomes 0. An empty note
  // makes fade 0 and skips the loop.
  for (std::size_t i = 0; i < fade; ++i) note[note.size() - 1 - i] *= static_cast<float>(i) / fade;
  return note;
}

}  // namespace

double NoteFrequency(int midi_note) {
  // Equal temperament gives a factor of 2^(1/12) per semitone. For example, note 60 gives 440 ×
  // 2^(-9/12) ≈ 261.63 Hz.
  return 440.0 * std::pow(2.0, (midi_note - 69) / 12.0);
}

Signal Keys(double frequency, double seconds) {
  const double release = 0.35;
  return RenderNote(seconds + release, [&](double t) {
    // The FM index falls from 1.4 at the strike towards 0.2, so the tone starts bright and
    // mellows.
    const double index = 1.2 * std::exp(-t * 5.0) + 0.2;
    const double modulator = std::sin(Synth::kTau * frequency * t);
    const double carrier = std::sin(Synth::kTau * frequency * t + index * modulator);
    const double body = Synth::Strike(t, 0.004, 1.6);
    // The gate is at full level while the note is held, then ramps linearly to 0 over the 0.35 s
    // release that the longer render leaves room for.
    const double gate = t < seconds ? 1.0 : std::max(0.0, 1.0 - (t - seconds) / release);
    return carrier * body * gate;
  });
}

Signal Pad(double frequency, double seconds) {
  // Each saw keeps its own phase, so the three copies, detuned by ±0.4 %, drift against each other
  // and beat.
  SmoothSaw saws[3];
  Synth::Filter warmth;
  const double release = 0.8;
  return RenderNote(seconds + release, [&](double t) {
    const double value = saws[0].Next(frequency * 0.996) + saws[1].Next(frequency) + saws[2].Next(frequency * 1.004);
    const double level = Synth::Trapezoid(t, 0.35, release, seconds + release);
    // The cutoff opens from 900 Hz to 1400 Hz as the level rises. Dividing by 3 keeps the sum of
    // three saws near the range of one.
    return level * warmth.LowPass(value / 3.0, 900.0 + 500.0 * level, 0.8, kMusicRate);
  });
}

Signal Bass(double frequency, double seconds) {
  const double release = 0.08;
  return RenderNote(seconds + release, [&](double t) {
    const double tone = std::sin(Synth::kTau * frequency * t) + 0.35 * std::sin(Synth::kTau * 2.0 * frequency * t) +
                        0.1 * std::sin(Synth::kTau * 3.0 * frequency * t);
    return tone * Synth::Strike(t, 0.006, 2.5) * Synth::Trapezoid(t, 0.0, release, seconds + release);
  });
}

Signal Pluck(double frequency) {
  return RenderNote(0.5, [&](double t) {
    return Synth::Strike(t, 0.002, 9.0) * (std::sin(Synth::kTau * frequency * t) +
                                           0.3 * std::sin(Synth::kTau * 3.0 * frequency * t) * std::exp(-t * 20.0));
  });
}

Signal Glocken(double frequency) {
  return Synth::Bell({{frequency, 0.6, 2.0}, {frequency * 2.76, 0.2, 5.0}, {frequency * 5.4, 0.08, 9.0}}, 2.0,
                     kMusicRate);
}

Signal Kick() {
  Synth::Phase phase;
  return RenderNote(0.35, [&](double t) {
    // The pitch falls from 135 Hz towards 45 Hz. Because the frequency changes, the phase is
    // accumulated sample by sample rather than computed as frequency × t.
    return Synth::Strike(t, 0.002, 9.0) *
           std::sin(Synth::kTau * phase.Advance(45.0 + 90.0 * std::exp(-t * 35.0), kMusicRate));
  });
}

Signal Snare(std::uint64_t seed) {
  Synth::Noise noise(seed);
  Synth::Filter colour;
  return RenderNote(0.25, [&](double t) {
    const double rattle = colour.BandPass(noise.Next(), 3500.0, 0.8, kMusicRate) * Synth::Strike(t, 0.001, 22.0);
    const double tone = 0.5 * std::sin(Synth::kTau * 190.0 * t) * Synth::Strike(t, 0.001, 30.0);
    return rattle + tone;
  });
}

Signal HiHat(std::uint64_t seed) {
  Synth::Noise noise(seed);
  Synth::Filter air;
  return RenderNote(0.08, [&](double t) {
    return air.HighPass(noise.Next(), 7000.0, 0.7, kMusicRate) * Synth::Strike(t, 0.0005, 60.0);
  });
}

StereoMix::StereoMix(double seconds, bool wrap)
    : left_(static_cast<std::size_t>(seconds * kMusicRate), 0.0f), right_(left_.size(), 0.0f), wrap_(wrap) {}

void StereoMix::Add(const Signal& note, double start, double gain, double pan) {
  const auto offset = static_cast<std::size_t>(start * kMusicRate);
  // Equal-power panning.
  const double angle = (std::clamp(pan, -1.0, 1.0) + 1.0) * Synth::kTau / 8.0;
  const double left_gain = gain * std::cos(angle), right_gain = gain * std::sin(angle);
  // Without wrap, the buffers grow to hold the note's tail. With wrap, they keep their length and
  // the modulo below folds any overflow back to the start.
  if (!wrap_ && offset + note.size() > left_.size()) {
    left_.resize(offset + note.size(), 0.0f);
    right_.resize(left_.size(), 0.0f);
  }
  for (std::size_t i = 0; i < note.size(); ++i) {
    const std::size_t at = (offset + i) % left_.size();
    left_[at] += static_cast<float>(left_gain * note[i]);
    right_[at] += static_cast<float>(right_gain * note[i]);
  }
}

std::vector<float> StereoMix::Finish(double peak_db) const {
  float peak = 0.0f;
  for (std::size_t i = 0; i < left_.size(); ++i) peak = std::max({peak, std::fabs(left_[i]), std::fabs(right_[i])});
  if (peak <= 0.0f) throw std::runtime_error("the music is silent");
  // peak_db is capped at -1 dBFS. For example, -3 gives 10^(-3/20) ≈ 0.708 divided by the raw
  // peak, so the loudest sample lands at 0.708.
  const double gain = std::pow(10.0, std::min(peak_db, -1.0) / 20.0) / peak;
  // A looping piece runs on through its seam; a piece that ends fades for
  // 20 ms so that its last tail stops without a click.
  const std::size_t fade = wrap_ ? 0 : std::min(left_.size(), static_cast<std::size_t>(0.02 * kMusicRate));
  std::vector<float> interleaved(left_.size() * 2);
  for (std::size_t i = 0; i < left_.size(); ++i) {
    const std::size_t from_end = left_.size() - 1 - i;
    // The fade is linear: the last sample gets 0, and the one 441 samples from the end gets 0.5.
    const double envelope = from_end < fade ? static_cast<double>(from_end) / fade : 1.0;
    interleaved[2 * i] = static_cast<float>(left_[i] * gain * envelope);
    interleaved[2 * i + 1] = static_cast<float>(right_[i] * gain * envelope);
  }
  return interleaved;
}

}  // namespace Zelvane::MediaTool::Music
