// Speech for the voiced sound effects, made by the espeak-ng program (Debian
// package espeak-ng) at build time. Its output is deterministic for the same
// text and settings.
#pragma once

#include <string>

#include "Synth.h"

namespace Zelvane::MediaTool {

struct SpeechSettings {
  std::string voice = "en";  // espeak-ng voice, e.g. "en+f3", "fr", "de+m3"
  int pitch = 50;            // 0 to 99
  int words_per_minute = 175;
  int word_gap = 0;  // extra pause between words, in units of 10 ms
};

// `text` spoken, as mono samples at Synth::kEffectRate (espeak-ng's own
// rate). Throws std::runtime_error when espeak-ng cannot be run or gives no
// sound.
Synth::Signal Speak(const std::string& text, const SpeechSettings& settings);

}  // namespace Zelvane::MediaTool
