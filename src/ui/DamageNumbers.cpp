/*
 * Keeps floating damage numbers. Add records a value, its kind, a world position and the start
 * time. Prune drops any number older than kDamageNumberMs, and Draw turns the rest into screen
 * text that rises and fades with age. The colour and name of each kind come from one table.
 */
#include "ui/DamageNumbers.h"

#include <algorithm>

#include "data/Messages.h"
#include "gfx/Font.h"

namespace {

struct KindRow {
  DamageKind kind;
  const char* name;
  uint32_t colour;  // without its alpha
};
constexpr KindRow kKinds[] = {
    {DamageKind::Dealt, "dealt", 0xFFE060u},
    {DamageKind::Taken, "taken", 0xFF4030u},
    {DamageKind::Blocked, "blocked", 0xC8C8C8u},
};

// A kind missing from the table falls back to its first row, "dealt".
const KindRow& RowOf(DamageKind kind) {
  for (const KindRow& r : kKinds)
    if (r.kind == kind) return r;
  return kKinds[0];
}

}  // namespace

const char* DamageKindName(DamageKind kind) {
  return RowOf(kind).name;
}

void DamageNumbers::Add(int32_t value, DamageKind kind, int x, int y, uint32_t now) {
  Prune(now);
  numbers_.push_back({value, kind, x, y, now});
}

void DamageNumbers::Prune(uint32_t now) {
  // Unsigned subtraction keeps ages right across a tick-count wrap.
  std::erase_if(numbers_, [&](const DamageNumber& n) { return now - n.Start >= kDamageNumberMs; });
}

std::vector<DamageNumber> DamageNumbers::Live(uint32_t now) const {
  std::vector<DamageNumber> live;
  for (const DamageNumber& n : numbers_)
    if (now - n.Start < kDamageNumberMs) live.push_back(n);
  return live;
}

int DamageNumbers::Rise(uint32_t age) {
  // The age is capped at the lifetime, so the rise grows linearly to kDamageRise and stops there.
  return static_cast<int>(std::min(age, kDamageNumberMs) * kDamageRise / kDamageNumberMs);
}

uint32_t DamageNumbers::Alpha(uint32_t age) {
  if (age <= kDamageFadeFromMs) return 255;
  if (age >= kDamageNumberMs) return 0;
  // Fully opaque until kDamageFadeFromMs, then falls linearly to 0 at the end of the lifetime.
  return 255 - (age - kDamageFadeFromMs) * 255 / (kDamageNumberMs - kDamageFadeFromMs);
}

void DamageNumbers::Draw(const MessageFile& messages, platform::Font* font, int camera_x,
                         int camera_y, uint32_t now) {
  Prune(now);
  if (!font) return;
  for (const DamageNumber& n : numbers_) {
    const uint32_t age = now - n.Start;
    // Shifted to screen space and lifted above the head, then centred in a 120 by 24 box.
    const int x = n.X - camera_x, y = n.Y - camera_y - kDamageHeadHeight - Rise(age);
    std::string text = std::to_string(n.Value);
    if (n.Kind == DamageKind::Blocked) text = messages.Get(kDamageBlockedMessage);
    // The alpha goes into the top byte; the shadow gets the same alpha with black as its colour.
    const uint32_t alpha = Alpha(age) << 24;
    DrawShadowText(font, text.c_str(), platform::RECT{x - 60, y - 12, x + 60, y + 12},
                   platform::DT_CENTER | platform::DT_VCENTER | platform::DT_SINGLELINE,
                   alpha | RowOf(n.Kind).colour, alpha);
  }
}
