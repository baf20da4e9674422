// Synthesised voices and noises for the chat's emoticon sounds: a formant
// voice (glottal pulses through vowel resonances) makes the burps, growl,
// hen, yodel, choir and whimper; filtered noise makes the clock and sniffs.
// Mono samples at Synth::kEffectRate, not yet levelled; deterministic.
#pragma once

#include <cstdint>
#include <vector>

#include "Synth.h"

namespace Zelvane::MediaTool::VocalEffects {

// `seconds` long, around `pitch` Hz, its roughness drawn from `seed`.
Synth::Signal Burp(double seconds, double pitch, std::uint64_t seed);
// A low growl with a rolled "r".
Synth::Signal Growl();
// A hen's "bok" calls at the given pitches (Hz), `spacing` seconds apart,
// optionally ending in a long "ba-GAWK".
Synth::Signal Clucks(const std::vector<double>& pitches, double spacing, bool squawk_at_end);
// The long "ba-GAWK" alone.
Synth::Signal Squawk(double pitch, double seconds);
// "Meep meep".
Synth::Signal Meep();
// The jungle yell, breaking between chest and head voice.
Synth::Signal Tarzan();
// A four-part choir singing "Hal-le-lu-jah".
Synth::Signal Choir();
// Two seconds of a ticking clock.
Synth::Signal TicTac();
// Sniffs and a small whimper.
Synth::Signal Snif();
// A falling bomb's whistle.
Synth::Signal BombWhistle();

}  // namespace Zelvane::MediaTool::VocalEffects
