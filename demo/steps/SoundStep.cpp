// Sound effects, synthesized.
#include "audio/Wave.h"
#include "sound/Synth.h"
#include "steps/Step.h"

int main(int argc, char** argv) {
  return demo::RunStep(argc, argv, "sound", [](demo::StepOutput& out) {
    // Target splits backslashes like slashes, so each effect lands in Data/Wave under the root.
    for (const auto& [name, pcm] : demo::MakeSoundEffects())
      out.Write("Data\\Wave\\" + name, EncodeWave(pcm));
  });
}
