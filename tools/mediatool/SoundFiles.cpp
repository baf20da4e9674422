/*
 * Each writer levels and fades the signal with Synth::Finish at the effect rate, then encodes it
 * as WAV or mono Ogg Vorbis and hands the bytes to WriteFile.
 */
#include "SoundFiles.h"

#include "MediaWriters.h"
#include "OggVorbis.h"

namespace Zelvane::MediaTool {

void WriteEffect(const std::filesystem::path& path, const Synth::Signal& sound, double peak_db) {
  WriteFile(path, EncodeWav(Synth::Finish(sound, peak_db), Synth::kEffectRate));
}

void WriteOggEffect(const std::filesystem::path& path, const Synth::Signal& sound, double peak_db) {
  constexpr float kQuality = 0.4f;
  WriteFile(path, EncodeOggVorbis(Synth::Finish(sound, peak_db), 1, Synth::kEffectRate, kQuality));
}

}  // namespace Zelvane::MediaTool
