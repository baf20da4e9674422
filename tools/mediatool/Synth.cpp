/*
 * These are the synthesiser's building blocks. Per-sample generators (noise, phase, waveforms,
 * filters, envelopes) are called inside Render's sample callback, and whole-signal operations
 * (mixing, sequencing, resampling, room echo, trimming, finishing) work on complete Signal
 * vectors. Noise, Phase, Filter and FormantVoice hold state that each call moves forward, so they
 * must be stepped once per sample, in order, to give the same output on every run. Finish is the
 * last step before encoding: it scales the sound to a peak and fades both ends.
 */
#include "Synth.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

namespace Zelvane::MediaTool::Synth {

double Noise::Next() {
  // A 64-bit linear congruential step, followed by xor-shift and multiply mixing so that the high
  // bits spread into the low ones.
  state_ = state_ * 6364136223846793005ULL + 1442695040888963407ULL;
  std::uint64_t x = state_;
  x ^= x >> 31;
  x *= 0xBF58476D1CE4E5B9ULL;
  x ^= x >> 29;
  // The top 53 bits become a double in [0, 1), which is then mapped to [-1, 1). All-zero bits give
  // -1.
  return static_cast<double>(x >> 11) / static_cast<double>(1ULL << 53) * 2.0 - 1.0;
}

double Phase::Advance(double frequency, int rate) {
  const double current = phase_;
  phase_ += frequency / rate;
  // Wrapping with floor keeps the phase in [0, 1) even for negative frequencies.
  phase_ -= std::floor(phase_);
  return current;
}

double Sine(double phase) {
  return std::sin(kTau * phase);
}

double Saw(double phase, int harmonics) {
  double value = 0.0;
  for (int k = 1; k <= harmonics; ++k) value += std::sin(kTau * k * phase) / k;
  return value * 0.55;
}

double Square(double phase, int harmonics) {
  double value = 0.0;
  // Only odd harmonics are summed, each at 1/k. The saw above uses every k.
  for (int k = 1; k <= harmonics; k += 2) value += std::sin(kTau * k * phase) / k;
  return value * 0.9;
}

double Glottal(double phase) {
  // Opening as a raised cosine over 60% of the period, then closed: the
  // abrupt closure gives the harmonics a voice needs.
  constexpr double kOpen = 0.6;
  if (phase >= kOpen) return -0.35;
  // A raised cosine from -0.35 at phase 0 up to 0.95 at phase 0.3, back down to -0.35 at 0.6,
  // where it joins the closed value without a step.
  return 0.65 - std::cos(kTau * phase / kOpen) * 0.65 - 0.35;
}

Filter::Output Filter::Step(double input, double cutoff, double q, int rate) {
  // Two passes at twice the rate keep the filter stable up to high cutoffs.
  // The coefficient costs a sine; most callers keep the cutoff for many samples.
  if (cutoff != cutoff_ || rate != rate_) {
    cutoff_ = cutoff;
    rate_ = rate;
    // The cutoff is clamped to 0.45 of the rate, and the coefficient is taken at twice the rate
    // for the two passes. For example, 1000 Hz at 22050 gives 2·sin(π·1000/44100) ≈ 0.142.
    coefficient_ = 2.0 * std::sin(kTau / 2.0 * std::min(cutoff, rate * 0.45) / (2.0 * rate));
  }
  const double f = coefficient_;
  // A q below 0.5 is treated as 0.5, so the damping never exceeds 2.
  const double damping = 1.0 / std::max(q, 0.5);
  double high = 0.0;
  for (int pass = 0; pass < 2; ++pass) {
    low_ += f * band_;
    // Both passes feed in the same input sample, which is held across the oversampled steps.
    high = input - low_ - damping * band_;
    band_ += f * high;
  }
  return {low_, band_, high};
}

double FormantVoice::Step(double pitch, const Vowel& vowel) {
  const double source = Glottal(phase_.Advance(pitch));
  const double first = formants_[0].BandPass(source, vowel.f1, 6.0);
  const double second = formants_[1].BandPass(source, vowel.f2, 9.0);
  const double third = formants_[2].BandPass(source, vowel.f3, 12.0);
  // The higher formants are weighted down, at half and a quarter of the first.
  return first + 0.5 * second + 0.25 * third;
}

double Strike(double t, double attack, double decay) {
  if (t < 0.0) return 0.0;
  // With zero attack the envelope starts at full level. The decay starts only after the attack, so
  // t=0.001 with attack 0.002 gives 0.5.
  const double rise = attack > 0.0 ? std::min(1.0, t / attack) : 1.0;
  return rise * std::exp(-decay * std::max(0.0, t - attack));
}

double Trapezoid(double t, double attack, double release, double length) {
  if (t < 0.0 || t > length) return 0.0;
  const double rise = attack > 0.0 ? std::min(1.0, t / attack) : 1.0;
  // For example, with length 1 and release 0.2, t=0.9 gives a fall of 0.5.
  const double fall = release > 0.0 ? std::min(1.0, (length - t) / release) : 1.0;
  return std::min(rise, fall);
}

Signal Bell(const std::vector<Partial>& partials, double seconds, int rate) {
  return Render(
      seconds,
      [&](double t) {
        double value = 0.0;
        for (const Partial& p : partials)
          value += p.amplitude * std::exp(-p.decay * t) * std::sin(kTau * p.frequency * t);
        // A 3 ms linear fade-in on top of the partials' decay.
        return value * std::min(1.0, t / 0.003);
      },
      rate);
}

Signal Chime(double frequency, double seconds, double decay) {
  // Overtones at 2, 2.76 and 5.4 times the fundamental, each quieter and dying faster.
  return Bell({{frequency, 0.6, decay},
               {frequency * 2.0, 0.18, decay * 1.6},
               {frequency * 2.76, 0.1, decay * 2.4},
               {frequency * 5.4, 0.04, decay * 4.0}},
              seconds);
}

void MixInto(Signal& target, const Signal& source, std::size_t offset, double gain) {
  // The target is grown with zeros first, so a source running past its end is added into silence.
  if (target.size() < offset + source.size()) target.resize(offset + source.size(), 0.0f);
  for (std::size_t i = 0; i < source.size(); ++i) target[offset + i] += static_cast<float>(gain * source[i]);
}

Signal Sequence(const std::vector<Signal>& pieces, double gap, int rate) {
  Signal result;
  // A negative gap counts as zero, and the length is truncated: 0.05 s at 22050 gives 1102
  // samples.
  const auto gap_samples = static_cast<std::size_t>(std::max(0.0, gap) * rate);
  for (std::size_t i = 0; i < pieces.size(); ++i) {
    if (i > 0) result.resize(result.size() + gap_samples, 0.0f);
    result.insert(result.end(), pieces[i].begin(), pieces[i].end());
  }
  return result;
}

Signal Speed(const Signal& source, double factor) {
  if (factor <= 0.0) throw std::runtime_error("Speed: the factor must be positive");
  if (source.size() < 2) return source;
  // Using size-1 keeps index+1 in range. For example, 5 samples at factor 2 give 2 outputs, read
  // from positions 0 and 2.
  const auto count = static_cast<std::size_t>(static_cast<double>(source.size() - 1) / factor);
  Signal result(count);
  for (std::size_t i = 0; i < count; ++i) {
    const double position = static_cast<double>(i) * factor;
    const auto index = static_cast<std::size_t>(position);
    const double fraction = position - static_cast<double>(index);
    result[i] = static_cast<float>(source[index] * (1.0 - fraction) + source[index + 1] * fraction);
  }
  return result;
}

Signal Room(const Signal& source, double size_seconds, double mix, int rate) {
  // Four feedback delays of mutually prime lengths, summed: a plain but
  // smooth tail. The result is long enough for the tail to die away.
  constexpr double kRatios[4] = {1.0, 1.31, 1.53, 1.79};
  constexpr double kFeedback = 0.55;
  // The result is extended by six times the room size so the echoes have room to decay.
  const auto tail = static_cast<std::size_t>(size_seconds * 6.0 * rate);
  Signal result(source.size() + tail, 0.0f);
  Signal wet(result.size(), 0.0f);
  for (double ratio : kRatios) {
    // Each delay is at least one sample, so a tiny room still reads only earlier samples.
    const auto delay = std::max<std::size_t>(1, static_cast<std::size_t>(size_seconds * ratio * rate));
    Signal line(result.size(), 0.0f);
    double smoothed = 0.0;
    for (std::size_t i = 0; i < line.size(); ++i) {
      const double input = i < source.size() ? source[i] : 0.0;
      const double echo = i >= delay ? line[i - delay] : 0.0;
      // A one-pole low pass on each echo.
      smoothed += 0.4 * (echo - smoothed);  // high frequencies die first
      line[i] = static_cast<float>(input + kFeedback * smoothed);
      // Each of the four lines adds a quarter of its echo to the wet sum.
      wet[i] += static_cast<float>(0.25 * smoothed);
    }
  }
  for (std::size_t i = 0; i < result.size(); ++i) {
    const double dry = i < source.size() ? source[i] : 0.0;
    result[i] = static_cast<float>((1.0 - mix) * dry + mix * wet[i]);
  }
  return result;
}

Signal Trim(const Signal& source, float threshold) {
  auto loud = [threshold](float v) { return std::fabs(v) > threshold; };
  const auto first = std::find_if(source.begin(), source.end(), loud);
  if (first == source.end()) return {};
  // base() on the reverse iterator points one past the last loud sample, giving a half-open range.
  const auto last = std::find_if(source.rbegin(), source.rend(), loud).base();
  return Signal(first, last);
}

Signal Finish(Signal source, double peak_db, double fade_seconds, int rate) {
  if (source.empty()) throw std::runtime_error("Finish: the sound is empty");
  float peak = 0.0f;
  for (float v : source) peak = std::max(peak, std::fabs(v));
  if (peak <= 0.0f) throw std::runtime_error("Finish: the sound is silent");
  // The target peak is capped at -1 dBFS. For example, a peak of 0.5 with peak_db -6 gives a gain
  // of about 0.501/0.5 ≈ 1.002.
  const double gain = std::pow(10.0, std::min(peak_db, -1.0) / 20.0) / peak;
  // A fade of 0.004 s at 22050 is 88 + 1 = 89 samples. It is capped at half the length, so a
  // 10-sample sound fades over 5.
  const auto fade = std::min(source.size() / 2, static_cast<std::size_t>(fade_seconds * rate) + 1);
  for (std::size_t i = 0; i < source.size(); ++i) {
    double envelope = 1.0;
    if (i < fade) envelope = static_cast<double>(i) / fade;
    const std::size_t from_end = source.size() - 1 - i;
    // Both the first and last samples end up exactly zero, and where the fades overlap the smaller
    // envelope wins.
    if (from_end < fade) envelope = std::min(envelope, static_cast<double>(from_end) / fade);
    source[i] = static_cast<float>(source[i] * gain * envelope);
  }
  return source;
}

}  // namespace Zelvane::MediaTool::Synth
