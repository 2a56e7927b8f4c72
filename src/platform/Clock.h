#pragma once
// The millisecond tick every game object times itself with. Ticks are unsigned 32-bit and
// wrap after about 49.7 days, so they are only ever compared through their difference.
#include <cstdint>

namespace platform {

class Clock {
 public:
  virtual ~Clock() = default;
  virtual uint32_t Now() const = 0;
};

// Milliseconds of a monotonic clock; `offset` lets tests start it just before the wrap.
class RealClock final : public Clock {
 public:
  explicit RealClock(uint32_t offset = 0);
  uint32_t Now() const override;

 private:
  uint64_t origin_ns_;
  uint32_t offset_;
};

// Advanced by hand: headless runs and tests decide what time it is.
class ManualClock final : public Clock {
 public:
  explicit ManualClock(uint32_t start = 0) : now_(start) {}
  uint32_t Now() const override { return now_; }
  void Advance(uint32_t ms) { now_ += ms; }
  void Set(uint32_t ms) { now_ = ms; }

 private:
  uint32_t now_;
};

// Nanoseconds of the system's calendar clock: only for seeds, never for timing the game.
uint64_t WallClockNs();

// The clock GetTickCount reads. Never null: a RealClock until someone installs another.
void SetClock(Clock* clock);
Clock& CurrentClock();

// Signed distance from `earlier` to `later`, correct across the wrap for spans under 2^31 ms.
inline int32_t TickDiff(uint32_t later, uint32_t earlier) {
  return static_cast<int32_t>(later - earlier);
}
// True once `now` has reached `deadline`, across the wrap.
inline bool TickReached(uint32_t now, uint32_t deadline) {
  return TickDiff(now, deadline) >= 0;
}

}  // namespace platform

// The Win32 name the game code uses.
inline uint32_t GetTickCount() {
  return platform::CurrentClock().Now();
}
