/*
 * Implements the game's millisecond clock. RealClock counts steady-clock milliseconds since its
 * own construction, plus an offset. A global pointer selects the installed clock, and a RealClock
 * created on first use serves when none is installed.
 */
#include "platform/Clock.h"

#include <chrono>

namespace platform {
namespace {
uint64_t MonotonicNs() {
  return static_cast<uint64_t>(std::chrono::duration_cast<std::chrono::nanoseconds>(
                                   std::chrono::steady_clock::now().time_since_epoch())
                                   .count());
}
RealClock& DefaultClock() {
  static RealClock clock;
  return clock;
}
Clock* g_clock = nullptr;
}  // namespace

RealClock::RealClock(uint32_t offset) : origin_ns_(MonotonicNs()), offset_(offset) {}

uint32_t RealClock::Now() const {
  // The span is divided in 64 bits and then truncated, so Now wraps modulo 2^32 from the offset.
  return offset_ + static_cast<uint32_t>((MonotonicNs() - origin_ns_) / 1000000u);
}

uint64_t WallClockNs() {
  return static_cast<uint64_t>(std::chrono::duration_cast<std::chrono::nanoseconds>(
                                   std::chrono::system_clock::now().time_since_epoch())
                                   .count());
}

void SetClock(Clock* clock) {
  g_clock = clock;
}
Clock& CurrentClock() {
  // With nothing installed, or after SetClock(nullptr), this returns the default clock.
  return g_clock ? *g_clock : DefaultClock();
}

}  // namespace platform
