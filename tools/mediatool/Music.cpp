// The game's music: the splash screen's jingle and the credits' tune, both
// written out as OGG Vorbis. The credits tune is a 24-bar piece in C major
// (electric piano melody over pad chords, bass, arpeggios and light drums)
// whose last bar leads back into its first, so it loops without a seam.
#include <string>
#include <vector>

#include "Generators.h"
#include "Instruments.h"
#include "MediaWriters.h"
#include "OggVorbis.h"

namespace Zelvane::MediaTool {

namespace {

using Music::NoteFrequency;

constexpr float kQuality = 0.3f;

// A note of the score: start and length in beats from the start of its bar,
// MIDI note number.
struct Note {
  double beat, length;
  int pitch;
};

struct Bar {
  std::vector<int> chord;  // MIDI notes of the pad, lowest first
  std::vector<Note> melody;
};

// Chords, voiced around middle C; the bass plays the first note two octaves down.
const std::vector<int> kC = {48, 55, 64, 67}, kAm = {45, 57, 60, 64}, kF = {41, 57, 60, 65}, kG = {43, 55, 59, 62},
                       kDm = {38, 57, 62, 65}, kEm = {40, 55, 59, 64};

// The credits tune: A (bars 1-8), B (9-16), A' (17-24).
const std::vector<Bar>& CreditsScore() {
  static const std::vector<Bar> kScore = {
      {kC, {{0, 1.5, 76}, {1.5, 0.5, 74}, {2, 1, 72}, {3, 1, 67}}},
      {kAm, {{0, 1, 69}, {1, 1, 72}, {2, 1.5, 76}, {3.5, 0.5, 74}}},
      {kF, {{0, 1, 72}, {1, 1, 69}, {2, 1.5, 77}, {3.5, 0.5, 76}}},
      {kG, {{0, 2, 74}, {2, 1, 71}, {3, 1, 67}}},
      {kC, {{0, 1, 76}, {1, 1, 79}, {2, 1.5, 84}, {3.5, 0.5, 83}}},
      {kAm, {{0, 1.5, 81}, {1.5, 0.5, 79}, {2, 2, 76}}},
      {kDm, {{0, 1, 77}, {1, 1, 76}, {2, 1, 74}, {3, 1, 69}}},
      {kG, {{0, 1, 71}, {1, 1, 74}, {2, 2, 79}}},
      {kF, {{0, 1.5, 81}, {1.5, 0.5, 79}, {2, 1, 77}, {3, 1, 72}}},
      {kG, {{0, 1, 71}, {1, 1, 74}, {2, 1.5, 79}, {3.5, 0.5, 77}}},
      {kEm, {{0, 1.5, 76}, {1.5, 0.5, 79}, {2, 1, 83}, {3, 1, 79}}},
      {kAm, {{0, 3, 81}, {3, 1, 76}}},
      {kF, {{0, 1, 77}, {1, 1, 81}, {2, 1, 84}, {3, 1, 81}}},
      {kG, {{0, 1, 79}, {1, 1, 83}, {2, 1, 86}, {3, 1, 83}}},
      {kC, {{0, 2, 84}, {2, 1, 79}, {3, 1, 76}}},
      {kG, {{0, 2, 79}, {2, 1, 77}, {3, 1, 74}}},
      {kC, {{0, 1.5, 76}, {1.5, 0.5, 74}, {2, 1, 72}, {3, 1, 67}}},
      {kAm, {{0, 1, 69}, {1, 1, 72}, {2, 1.5, 76}, {3.5, 0.5, 74}}},
      {kF, {{0, 1, 72}, {1, 1, 69}, {2, 1.5, 77}, {3.5, 0.5, 76}}},
      {kG, {{0, 2, 74}, {2, 1, 71}, {3, 1, 67}}},
      {kDm, {{0, 1.5, 77}, {1.5, 0.5, 76}, {2, 1, 74}, {3, 1, 77}}},
      {kG, {{0, 1, 76}, {1, 1, 74}, {2, 1, 71}, {3, 1, 74}}},
      {kC, {{0, 2, 72}, {2, 1, 76}, {3, 1, 79}}},
      {kG, {{0, 2, 74}, {2, 1, 71}, {3, 1, 67}}},
  };
  return kScore;
}

constexpr double kBeat = 0.6;  // 100 beats per minute
constexpr double kBar = 4 * kBeat;

void AddHarmony(Music::StereoMix& mix, const Bar& bar, double start) {
  for (std::size_t i = 1; i < bar.chord.size(); ++i)
    mix.Add(Music::Pad(NoteFrequency(bar.chord[i]), kBar), start, 0.11, -0.5 + 0.33 * static_cast<double>(i - 1));
  // Bass: root, root, fifth, octave.
  const int root = bar.chord[0] - 12;
  const Note bass[4] = {{0, 1.4, root}, {1.5, 0.45, root}, {2, 0.9, root + 7}, {3, 0.9, root + 12}};
  for (const Note& note : bass)
    mix.Add(Music::Bass(NoteFrequency(note.pitch), note.length * kBeat), start + note.beat * kBeat, 0.32, 0.0);
  // Arpeggio: the chord's upper notes an octave up, in eighths.
  for (int step = 0; step < 8; ++step) {
    const int pitch = bar.chord[1 + static_cast<std::size_t>(step) % 3] + 12;
    mix.Add(Music::Pluck(NoteFrequency(pitch)), start + step * kBeat / 2, step % 2 == 0 ? 0.07 : 0.05, 0.55);
  }
}

void AddDrums(Music::StereoMix& mix, double start, std::uint64_t seed) {
  mix.Add(Music::Kick(), start, 0.45, 0.0);
  mix.Add(Music::Kick(), start + 2 * kBeat, 0.4, 0.0);
  mix.Add(Music::Kick(), start + 2.5 * kBeat, 0.25, 0.0);
  mix.Add(Music::Snare(seed), start + kBeat, 0.18, 0.1);
  mix.Add(Music::Snare(seed + 1), start + 3 * kBeat, 0.18, 0.1);
  for (int eighth = 0; eighth < 8; ++eighth)
    mix.Add(Music::HiHat(seed + 2 + eighth), start + eighth * kBeat / 2, eighth % 2 == 0 ? 0.07 : 0.045, -0.35);
}

std::vector<float> CreditsTune() {
  const std::vector<Bar>& score = CreditsScore();
  Music::StereoMix mix(static_cast<double>(score.size()) * kBar, true);
  for (std::size_t b = 0; b < score.size(); ++b) {
    const double start = static_cast<double>(b) * kBar;
    AddHarmony(mix, score[b], start);
    AddDrums(mix, start, 100 + 16 * b);
    for (const Note& note : score[b].melody)
      mix.Add(Music::Keys(NoteFrequency(note.pitch), note.length * kBeat * 0.95), start + note.beat * kBeat, 0.3, -0.1);
  }
  return mix.Finish(-1.5);
}

// The splash jingle: a rising C major arpeggio of bells over a swelling
// IV - V - I cadence, ending on a held chord with a high bell.
std::vector<float> SplashJingle() {
  constexpr double kStep = 0.16;
  Music::StereoMix mix(0.0, false);
  const int arpeggio[6] = {60, 64, 67, 72, 76, 79};
  for (int i = 0; i < 6; ++i) mix.Add(Music::Glocken(NoteFrequency(arpeggio[i])), i * kStep, 0.22, -0.6 + 0.24 * i);
  const std::vector<int>* cadence[3] = {&kF, &kG, &kC};
  const double lengths[3] = {0.5, 0.5, 2.4};
  double start = 0.0;
  for (int c = 0; c < 3; ++c) {
    for (std::size_t i = 1; i < cadence[c]->size(); ++i)
      mix.Add(Music::Pad(NoteFrequency((*cadence[c])[i]), lengths[c]), start, 0.12, -0.4 + 0.4 * (i - 1.0));
    mix.Add(Music::Bass(NoteFrequency((*cadence[c])[0] - 12), lengths[c]), start, 0.3, 0.0);
    start += lengths[c];
  }
  mix.Add(Music::Keys(NoteFrequency(84), 1.6), 1.0, 0.3, 0.1);
  mix.Add(Music::Glocken(NoteFrequency(88)), 1.0, 0.2, 0.4);
  return mix.Finish(-2.0);
}

void WriteMusic(const std::filesystem::path& path, const std::vector<float>& interleaved) {
  WriteFile(path, EncodeOggVorbis(interleaved, 2, Music::kMusicRate, kQuality));
}

}  // namespace

void MakeMusic(const MediaContext& context) {
  WriteMusic(context.media / "Sounds/SplashScreen/Splash.ogg", SplashJingle());
  WriteMusic(context.media / "Music/Credits/Credits.ogg", CreditsTune());
}

}  // namespace Zelvane::MediaTool
