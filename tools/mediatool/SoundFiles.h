// Writing finished sounds: levelled to a peak, faded at both ends, then
// stored as WAV (short effects) or OGG Vorbis (longer sounds and music).
#pragma once

#include <filesystem>

#include "Synth.h"

namespace Zelvane::MediaTool {

// `sound` at Synth::kEffectRate, peak at `peak_db` dBFS, as a 16-bit WAV file.
void WriteEffect(const std::filesystem::path& path, const Synth::Signal& sound, double peak_db);
// The same as a mono OGG Vorbis file.
void WriteOggEffect(const std::filesystem::path& path, const Synth::Signal& sound, double peak_db);

}  // namespace Zelvane::MediaTool
