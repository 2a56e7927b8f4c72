#pragma once
// The hero's footsteps: eight loaded step sounds (two a ground kind), played at an interval that
// follows the hero's pace with a little chance in it.
#include <array>
#include <cstdint>

// The sound numbers of the eight footstep slots (two a ground kind).
using StepSounds = std::array<int, 8>;
// The slots a map starts with; scripts may change them.
constexpr StepSounds kDefaultStepSounds = {1, 2, 3, 4, 5, 6, 7, 8};

class Footsteps {
 public:
  Footsteps() = default;
  ~Footsteps() { Release(); }
  Footsteps(const Footsteps&) = delete;
  Footsteps& operator=(const Footsteps&) = delete;

  // Loads "Data\Wave\Step\%03d.WAV" for each of the eight numbers, releasing what was loaded.
  void Load(const StepSounds& table);
  void Release();
  // One frame: while the hero moves and the interval has passed, the sound of the ground kind
  // under it; the next interval is six of the hero's frames and up to 49 ms more.
  void Step(uint32_t now, bool moving, int ground_kind, uint32_t frame_interval);

  int Sounds[8] = {-1, -1, -1, -1, -1, -1, -1, -1};
  uint32_t Tick = 0, Interval = 150;
  int Variant = 0;
};
