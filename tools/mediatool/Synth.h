// A small synthesiser for the game's sound effects and music: oscillators,
// deterministic noise, envelopes, filters and mixing over mono or stereo
// float samples in [-1, 1]. Everything is deterministic: the same calls give
// the same samples on every run.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace Zelvane::MediaTool::Synth {

// The sample rate of every sound effect (Hz).
constexpr int kEffectRate = 22050;
constexpr double kTau = 6.283185307179586;

using Signal = std::vector<float>;

// `seconds` of samples at `rate`, sample i being `sample(i / rate)`.
template <class Sample>
Signal Render(double seconds, Sample sample, int rate = kEffectRate) {
  Signal samples(static_cast<std::size_t>(seconds * rate));
  for (std::size_t i = 0; i < samples.size(); ++i)
    samples[i] = static_cast<float>(sample(static_cast<double>(i) / rate));
  return samples;
}

// White noise in [-1, 1] from a fixed seed.
class Noise {
 public:
  explicit Noise(std::uint64_t seed = 0x2545F4914F6CDD1DULL) : state_(seed) {}
  double Next();
  // Uniform in [low, high).
  double Between(double low, double high) { return low + (high - low) * (Next() * 0.5 + 0.5); }

 private:
  std::uint64_t state_;
};

// A phase accumulator, so that the frequency may change from sample to
// sample without clicks. `Advance` takes the frequency in Hz and the rate.
class Phase {
 public:
  // The phase in cycles [0, 1) before advancing.
  double Advance(double frequency, int rate = kEffectRate);

 private:
  double phase_ = 0.0;
};

// Waveforms of a phase in cycles.
double Sine(double phase);
// Band-limited enough for effects: a sum of the first `harmonics` partials.
double Saw(double phase, int harmonics);
double Square(double phase, int harmonics);
// A glottal pulse of a voice: a soft, buzzy wave rich in harmonics.
double Glottal(double phase);

// A resonant state-variable filter (Chamberlin); cutoff in Hz, q >= 0.5.
class Filter {
 public:
  struct Output {
    double low, band, high;
  };
  Output Step(double input, double cutoff, double q, int rate = kEffectRate);
  double LowPass(double input, double cutoff, double q = 0.707, int rate = kEffectRate) {
    return Step(input, cutoff, q, rate).low;
  }
  double BandPass(double input, double cutoff, double q, int rate = kEffectRate) {
    return Step(input, cutoff, q, rate).band;
  }
  double HighPass(double input, double cutoff, double q = 0.707, int rate = kEffectRate) {
    return Step(input, cutoff, q, rate).high;
  }

 private:
  double low_ = 0.0, band_ = 0.0;
  double cutoff_ = -1.0, coefficient_ = 0.0;
  int rate_ = 0;
};

// Vowel formants (Hz) and their bandwidth scale, for the formant voice.
struct Vowel {
  double f1, f2, f3;
};
constexpr Vowel kVowelA{750, 1200, 2600};
constexpr Vowel kVowelO{500, 850, 2500};
constexpr Vowel kVowelU{350, 700, 2400};
constexpr Vowel kVowelE{480, 1800, 2600};
constexpr Vowel kVowelI{300, 2300, 3000};
constexpr Vowel kVowelUh{600, 1150, 2500};

// A voice made of glottal pulses through three formant filters: the
// instrument behind burps, growls, yodels and squawks.
class FormantVoice {
 public:
  // One sample for the pitch (Hz) and the vowel at this instant.
  double Step(double pitch, const Vowel& vowel);

 private:
  Phase phase_;
  Filter formants_[3];
};

// Linear attack then exponential decay (1/s); 0 before t = 0.
double Strike(double t, double attack, double decay);
// Rises over `attack`, holds, and falls over `release` before `length` (s).
double Trapezoid(double t, double attack, double release, double length);

// One partial of a struck sound: frequency (Hz), amplitude, decay (1/s).
struct Partial {
  double frequency, amplitude, decay;
};
// A struck bell or bar: the partials dying away, with a 3 ms attack.
Signal Bell(const std::vector<Partial>& partials, double seconds, int rate = kEffectRate);
// A small tuned bell at `frequency` (Hz): a clear fundamental and a few
// inharmonic overtones, `decay` per second.
Signal Chime(double frequency, double seconds, double decay);

// `source` added into `target` from sample `offset`, times `gain`; the
// target grows when the source runs past its end.
void MixInto(Signal& target, const Signal& source, std::size_t offset, double gain = 1.0);
// Pieces one after another with `gap` seconds of silence between them.
Signal Sequence(const std::vector<Signal>& pieces, double gap, int rate = kEffectRate);
// Resampled by `factor` (2 plays an octave higher and twice as fast).
Signal Speed(const Signal& source, double factor);
// A small room: a few feedback echoes, `mix` being the wet share.
Signal Room(const Signal& source, double size_seconds, double mix, int rate = kEffectRate);
// Leading and trailing near-silence removed.
Signal Trim(const Signal& source, float threshold = 0.003f);
// Scaled so that the highest peak is `peak_db` dBFS (below 0), with short
// fades at both ends so that playback starts and stops without a click.
Signal Finish(Signal source, double peak_db, double fade_seconds = 0.004, int rate = kEffectRate);

}  // namespace Zelvane::MediaTool::Synth
