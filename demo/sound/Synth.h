#pragma once
// A small synthesizer for the demo's sound effects and tunes: oscillators, noise, envelopes
// and a one-pole filter, written to 22050 Hz 16-bit stereo.
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "platform/Mixer.h"

namespace demo {

// The demo's sound effects by file name under Data\Wave\ (step sounds as "Step\001.WAV").
std::vector<std::pair<std::string, platform::Pcm>> MakeSoundEffects();

// A tune: `notes` in a tiny text form, e.g. "C4:1 E4:1 G4:2 R:1", with a tempo in beats a
// minute and an instrument (0 plucked, 1 soft pad, 2 bell), over a bass line; stereo PCM.
platform::Pcm MakeTune(const std::string& melody, const std::string& bass, int bpm, int instrument);

}  // namespace demo
