#pragma once
// Damage numbers: each landed hit shows its damage above the struck figure, rising and fading.
// They are only drawn: nothing in a fight reads them, and they end by the clock, whether or not
// a frame was drawn meanwhile.
#include <cstdint>
#include <string>
#include <vector>

#include "data/Messages.h"
#include "platform/Font.h"

enum class DamageKind : int {
  Dealt,    // the hero's blow landed
  Taken,    // the hero was struck
  Blocked,  // the victim blocked: a glancing blow, shown as a miss
};
const char* DamageKindName(DamageKind kind);

struct DamageNumber {
  int32_t Value = 0;
  DamageKind Kind = DamageKind::Dealt;
  int X = 0, Y = 0;  // the struck figure's feet on the map when it was struck
  uint32_t Start = 0;
};

// How long a number shows, how far it rises over its figure's head, and when it starts fading.
constexpr uint32_t kDamageNumberMs = 900;
constexpr int kDamageRise = 36;
constexpr int kDamageHeadHeight = 90;
constexpr uint32_t kDamageFadeFromMs = 450;
// The word a blocked blow shows in place of its damage.
constexpr int kDamageBlockedMessage = 10062;

class DamageNumbers {
 public:
  void Add(int32_t value, DamageKind kind, int x, int y, uint32_t now);
  // The numbers still showing at `now`.
  std::vector<DamageNumber> Live(uint32_t now) const;
  // Each live number at its height and fade, over the map seen from the camera.
  void Draw(const MessageFile& messages, platform::Font* font, int camera_x, int camera_y,
            uint32_t now);
  // How high above its start a number is and its alpha (0-255), `age` ms after it began.
  static int Rise(uint32_t age);
  static uint32_t Alpha(uint32_t age);
  void Clear() { numbers_.clear(); }

 private:
  // Forgets the numbers whose time is up.
  void Prune(uint32_t now);
  std::vector<DamageNumber> numbers_;
};
