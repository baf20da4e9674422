// The instruments of the game's music, each rendering one note as mono
// samples at kMusicRate, and the stereo mix they are placed in.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "Synth.h"

namespace Zelvane::MediaTool::Music {

constexpr int kMusicRate = 44100;

// The frequency (Hz) of a MIDI note number (69 = A4 = 440 Hz).
double NoteFrequency(int midi_note);

// A soft electric piano (two-operator FM) for melodies; `seconds` held.
Synth::Signal Keys(double frequency, double seconds);
// A warm pad: three detuned saws through a low-pass filter, slow to swell.
Synth::Signal Pad(double frequency, double seconds);
// A round plucked bass.
Synth::Signal Bass(double frequency, double seconds);
// A bright, short pluck for arpeggios.
Synth::Signal Pluck(double frequency);
// A small bell with a long ring.
Synth::Signal Glocken(double frequency);
Synth::Signal Kick();
Synth::Signal Snare(std::uint64_t seed);
Synth::Signal HiHat(std::uint64_t seed);

// A stereo mix of a fixed length. With `wrap`, what runs past the end comes
// back in at the start, so that the piece loops without a seam; otherwise
// the mix grows to hold the last tail.
class StereoMix {
 public:
  StereoMix(double seconds, bool wrap);
  // `note` placed at `start` seconds, `pan` from -1 (left) to 1 (right).
  void Add(const Synth::Signal& note, double start, double gain, double pan);
  // Interleaved left/right samples, peak at `peak_db` dBFS.
  std::vector<float> Finish(double peak_db) const;

 private:
  std::vector<float> left_, right_;
  bool wrap_;
};

}  // namespace Zelvane::MediaTool::Music
