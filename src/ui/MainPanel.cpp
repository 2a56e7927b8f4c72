/*
 * Hit tests, tooltip rules and drawing for the bottom panel. A point is matched against the
 * rectangles in kZones first and then against the two side-piece polygons. MainPanelTipZone checks
 * its own skill and experience rectangles before that, and turns button zones into the tooltip
 * codes that TooltipAnchor and TooltipMessage read. MainPanel::Draw builds the frame from the
 * sheet in layers, each drawn over the last: the side pieces, the orbs turned by their fill, the
 * frame, the experience fill, the lit buttons, then the quick item. TrackMouse and TooltipDue time
 * how long the mouse has rested; DrawTooltip sizes its box with PlaceTooltip.
 */
#include "ui/MainPanel.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "gfx/Device.h"
#include "gfx/Draw.h"
#include "gfx/Font.h"
#include "platform/GameFiles.h"

using platform::RECT;

namespace {

// Right and bottom are excluded, the same rule In applies.
struct ZoneRect {
  int zone, left, top, right, bottom;  // half-open
};

// The first rectangle that contains the point wins. All of them are tried before the side
// polygons, so a point inside both a rectangle and a side piece reports the rectangle's zone.
constexpr ZoneRect kZones[] = {
    {ZONE_SKILL_BUTTON, 9, 495, 52, 538},   {ZONE_QUEST_BUTTON, 2, 549, 48, 590},
    {ZONE_RUN_BUTTON, 56, 540, 100, 585},   {ZONE_QUICK_ITEM, 698, 545, 742, 585},
    {ZONE_ITEM_BUTTON, 746, 498, 790, 542}, {ZONE_OPTION_BUTTON, 750, 550, 795, 593},
    {ZONE_LEFT_SKILL, 144, 520, 217, 595},  {ZONE_RIGHT_SKILL, 585, 525, 655, 592},
};

// The outlines of the orb side pieces in screen pixels, vertices in order around each shape.
constexpr PanelPoint kLeftPiece[] = {{1, 460},   {70, 474},  {124, 528}, {140, 599},
                                     {116, 599}, {101, 537}, {58, 496},  {1, 482}};
constexpr PanelPoint kRightPiece[] = {{799, 458}, {722, 479}, {677, 525}, {657, 599},
                                      {684, 599}, {700, 532}, {742, 495}, {799, 481}};

bool In(int x, int y, int left, int top, int right, int bottom) {
  return x >= left && x < right && y >= top && y < bottom;
}

constexpr uint32_t kWhite = 0xFFFFFFFFu;
// These backs are black with partial alpha, so the scene behind shows through the tip and count
// tabs.
constexpr uint32_t kTipBack = 0x9F000000u;
constexpr uint32_t kTipText = 0xFFFBEAA4u;
constexpr uint32_t kCountBack = 0xB0000000u;
constexpr uint32_t kCountText = 0xFFFFE080u;
constexpr uint32_t kCountShadow = 0xFF000000u;
constexpr uint32_t kGoldText = 0xFFFFCC00u;
constexpr float kQuarterTurn = std::numbers::pi_v<float> / 2;

// Draws the sheet's source rectangle with its corner at (x, y). A zero width is skipped: an empty
// experience fill gives right == left == 2, so nothing is drawn.
void Piece(const platform::Texture* t, int left, int top, int right, int bottom, int x, int y) {
  if (!t || right <= left) return;
  const RECT r{left, top, right, bottom};
  DrawSprite(static_cast<float>(x), static_cast<float>(y), t, &r, kWhite);
}

// The orb's picture turned by `angle` about its own point (px, py), its corner at (x, y).
void Orb(const platform::Texture* t, float angle, float px, float py, float x, float y) {
  if (!t || !SpritePtr) return;
  const float c = std::cos(angle), s = std::sin(angle);
  platform::D3DMATRIX m = platform::IdentityMatrix();
  m.m[0][0] = c;
  m.m[0][1] = s;
  m.m[1][0] = -s;
  m.m[1][1] = c;
  // The translation makes the pivot land on (x + px, y + py): px*c - py*s + m[3][0] = px + x. So
  // the orb turns about that screen point.
  m.m[3][0] = px - (px * c - py * s) + x;
  m.m[3][1] = py - (px * s + py * c) + y;
  // Each orb picture is a 142 by 142 square.
  const RECT r{0, 0, 142, 142};
  SpritePtr->DrawTransform(t, &r, &m, kWhite);
}

// The share of a value in its maximum, 0-1; no maximum is an empty orb.
float Share(int value, int max) {
  if (max <= 0) return 0.0f;
  return std::clamp(static_cast<float>(value) / static_cast<float>(max), 0.0f, 1.0f);
}

}  // namespace

// Counts the edges whose two ends both lie at or below the point (screen y grows down) and whose
// x-span holds px. The span's smaller end is excluded, so a vertex shared by two edges counts once
// and vertical edges never count. An odd count means inside. With count 0 the loop never runs and
// the result is false.
bool InsidePanelPolygon(const PanelPoint* points, int count, int px, int py) {
  int crossings = 0;
  for (int i = 0; i < count; ++i) {
    const PanelPoint a = points[i], b = points[(i + 1) % count];
    if (a.y >= py && b.y >= py && ((a.x < px && px <= b.x) || (b.x < px && px <= a.x))) ++crossings;
  }
  return crossings % 2 == 1;
}

int HitMainPanel(int x, int y) {
  for (const ZoneRect& z : kZones)
    if (In(x, y, z.left, z.top, z.right, z.bottom)) return z.zone;
  if (InsidePanelPolygon(kLeftPiece, static_cast<int>(std::size(kLeftPiece)), x, y))
    return ZONE_LEFT_PIECE;
  if (InsidePanelPolygon(kRightPiece, static_cast<int>(std::size(kRightPiece)), x, y))
    return ZONE_RIGHT_PIECE;
  return ZONE_NONE;
}

// These rectangles hold the hit zones of both skill slots, so ZONE_LEFT_SKILL and ZONE_RIGHT_SKILL
// never reach the button mapping below. The experience strip is checked before the panel's own
// zones.
int MainPanelTipZone(int x, int y) {
  if (In(x, y, 142, 520, 219, 595)) return TIP_LEFT_SKILL;
  if (In(x, y, 581, 520, 657, 595)) return TIP_RIGHT_SKILL;
  if (In(x, y, 238, 578, 560, 599)) return TIP_EXPERIENCE;
  const int zone = HitMainPanel(x, y);
  // Button zones 1 to 6 map to TIP_BUTTON_BASE - zone; for example ZONE_QUICK_ITEM (4) gives
  // -2104, which is TIP_QUICK_ITEM.
  if (zone >= ZONE_SKILL_BUTTON && zone <= ZONE_OPTION_BUTTON) return int{TIP_BUTTON_BASE} - zone;
  if (zone == ZONE_LEFT_PIECE) return TIP_LIFE;
  if (zone == ZONE_RIGHT_PIECE) return TIP_MANA;
  return TIP_NONE;
}

float LifeOrbAngle(int life, int max_life) {
  // The life orb turns the opposite way from the mana orb. For example, 50 of 100 life gives -pi/4
  // and 0 life gives -pi/2, while 0 mana gives +pi/2.
  return (Share(life, max_life) - 1.0f) * kQuarterTurn;
}

float ManaOrbAngle(int mana, int max_mana) {
  return (1.0f - Share(mana, max_mana)) * kQuarterTurn;
}

int ExperienceFill(int64_t exp, int64_t next_exp) {
  if (next_exp <= 0) return 322;
  if (exp <= 0) return 0;
  // Experience is capped at next_exp so the fill never passes 322 pixels, and the product is taken
  // in 64 bits before dividing. For example, 500 of 1000 gives 161.
  return static_cast<int>(std::min<int64_t>(exp, next_exp) * 322 / next_exp);
}

TipBox PlaceTooltip(const std::string& text, int x, int y, platform::TextEncoding enc) {
  size_t longest = 0, line = 0;
  int returns = 0;
  for (size_t i = 0; i < text.size();) {
    uint32_t cp = 0;
    const size_t n = platform::CharBytes(enc, text, i, &cp);
    // A UTF-8 character counts its columns, as a Big5 one its bytes.
    line += enc == platform::TextEncoding::kBig5
                ? n
                : static_cast<size_t>(platform::CodepointColumns(cp));
    i += n;
    // The '\r' has already been added to the line's count, so it widens that line by one.
    if (cp == '\r') {
      ++returns;
      longest = std::max(longest, line);
      line = 0;
    }
  }
  longest = std::max(longest, line);
  // Eight pixels per unit plus an 8-pixel margin on each side. The height gives one 16-pixel row
  // per line plus one row of margin. For example, Big5 "ab\rcdef" has lines of 3 and 4, so the box
  // is 48 by 48.
  TipBox b{x, y, static_cast<int>(longest) * 8 + 16, (returns + 2) * 16};
  // For example, x = 780 with width 48 reaches 828, past 799, so the box moves to x = 732.
  if (b.x + b.width > 799) b.x -= b.width;
  if (b.y + b.height > 599) b.y -= b.height;
  return b;
}

PanelPoint TooltipAnchor(int zone, int mouse_x, int mouse_y) {
  switch (zone) {
    case TIP_SKILL_BUTTON:
      return {30, 490};
    case TIP_QUEST_BUTTON:
      return {25, 570};
    case TIP_RUN_BUTTON:
      return {78, 570};
    case TIP_QUICK_ITEM:
      return {722, 565};
    case TIP_ITEM_BUTTON:
      return {768, 522};
    case TIP_OPTION_BUTTON:
      return {772, 572};
    // The life and mana tips sit 25 pixels above the mouse. Every other code, including the
    // experience strip and codes from other panels, uses the mouse point itself.
    case TIP_LIFE:
    case TIP_MANA:
      return {mouse_x, mouse_y - 25};
    case TIP_LEFT_SKILL:
      return {178, 558};
    case TIP_RIGHT_SKILL:
      return {618, 558};
    default:
      return {mouse_x, mouse_y};
  }
}

int TooltipMessage(int zone) {
  // Reverses the mapping in MainPanelTipZone. For example, TIP_RUN_BUTTON (-2103) gives button 3
  // and message 9999922. Life, mana and experience continue the run at 9999926 to 9999928.
  const int button = int{TIP_BUTTON_BASE} - zone;
  if (button >= ZONE_SKILL_BUTTON && button <= ZONE_OPTION_BUTTON) return 9999919 + button;
  if (zone == TIP_LIFE) return 9999926;
  if (zone == TIP_MANA) return 9999927;
  if (zone == TIP_EXPERIENCE) return 9999928;
  return 0;
}

void MainPanel::Draw(const MainPanelArt& art, const MainPanelView& v) const {
  const platform::Texture* sheet = art.sheet;
  Piece(sheet, 232, 5, 371, 143, 0, 462);
  Piece(sheet, 372, 5, 511, 143, 661, 462);
  // The poisoned picture is used only when it exists. The life pivot (0, 142) lands on the screen
  // corner (0, 600) and the mana pivot on (800, 600); the frame pieces drawn next lie over both
  // orbs.
  Orb(v.poisoned && art.life_poisoned ? art.life_poisoned : art.life,
      LifeOrbAngle(v.life, v.max_life), 0, 142, 0, 458);
  Orb(art.mana, ManaOrbAngle(v.mana, v.max_mana), 142, 142, 658, 458);
  Piece(sheet, 0, 149, 244, 309, 0, 440);
  Piece(sheet, 254, 149, 497, 309, 557, 440);
  Piece(sheet, 0, 321, 313, 344, 244, 577);
  Piece(sheet, 2, 480, 2 + ExperienceFill(v.exp, v.next_exp), 490, 239, 587);
  // A button is lit by its attention flag or while PressedButton holds it.
  auto lit = [&](int button) { return v.attention[button] || PressedButton == button; };
  // For the first 251 ms of every 500 ms, the skill and quest buttons use their second sheet cell;
  // the item and option buttons do not blink.
  const bool blink = v.now % 500 <= 250;
  if (lit(ZONE_SKILL_BUTTON)) Piece(sheet, 2, blink ? 47 : 2, 46, blink ? 90 : 45, 8, 496);
  if (lit(ZONE_QUEST_BUTTON)) Piece(sheet, 94, blink ? 47 : 2, 138, blink ? 90 : 45, 4, 549);
  if (v.run_mode) Piece(sheet, 48, 47, 92, 90, 55, 540);
  if (lit(ZONE_ITEM_BUTTON)) Piece(sheet, 186, 2, 230, 45, 744, 497);
  if (lit(ZONE_OPTION_BUTTON)) Piece(sheet, 140, 2, 184, 45, 751, 549);
  if (v.quick_icon >= 0 && v.quick_count > 0) {
    // The icon sheet has 13 cells of 38 pixels per row. For example, icon 27 reads the source (38,
    // 76)-(76, 114).
    const int col = v.quick_icon % 13, row = v.quick_icon / 13;
    Piece(art.icons, col * 38, row * 38, col * 38 + 38, row * 38 + 38, 701, 545);
    // The count and the key sit on dark tabs at the icon's corners: over the mana orb's blue
    // a bare white number could not be read.
    if (art.count_font) {
      const std::string count = std::to_string(v.quick_count);
      // Eight pixels per digit plus 6. For example, a count of 12 gives a 22-pixel tab from x =
      // 717 to 739.
      const float width = 8.0f * static_cast<float>(count.size()) + 6.0f;
      DrawColourBox(739.0f - width, 567.0f, width, 16.0f, kCountBack);
      DrawShadowText(art.count_font, count.c_str(), RECT{701, 567, 737, 583},
                     platform::DT_RIGHT | platform::DT_SINGLELINE, kCountText, kCountShadow);
      if (v.quick_key > 0) {
        DrawColourBox(701.0f, 545.0f, 12.0f, 16.0f, kCountBack);
        DrawShadowText(art.count_font, std::to_string(v.quick_key).c_str(),
                       RECT{703, 545, 713, 561}, platform::DT_LEFT | platform::DT_SINGLELINE,
                       kWhite, kCountShadow);
      }
    }
  }
  // The skill slots' icons come with the skill panel (DrawSkillIcon).
}

void DrawGoldLine(platform::Font* font, const char* label, int32_t gold) {
  if (!font) return;
  // A null label still leaves the space before the number.
  const std::string line = std::string(label ? label : "") + " " + std::to_string(gold);
  DrawShadowText(font, line.c_str(), RECT{244, 558, 557, 576},
                 platform::DT_CENTER | platform::DT_VCENTER | platform::DT_SINGLELINE, kGoldText,
                 kCountShadow);
}

void MainPanel::TrackMouse(uint32_t now, int x, int y) {
  // Only a move restarts the rest timer; repeated calls at the same pixel keep the old tick.
  if (x == rest_x_ && y == rest_y_) return;
  rest_x_ = x;
  rest_y_ = y;
  rest_tick_ = now;
}

bool MainPanel::TooltipDue(uint32_t now) const {
  // Unsigned subtraction keeps the wait correct across tick wraparound: from 0xFFFFFF00 to 0x2C is
  // 300.
  return now - rest_tick_ >= 300;
}

void MainPanel::DrawTooltip(platform::Font* font, const std::string& text, int x, int y) {
  if (text.empty()) return;
  // Without a GameRoot the text is measured as Big5. The box is drawn even when there is no font.
  const TipBox b =
      PlaceTooltip(text, x, y, GameRoot ? GameRoot->Encoding() : platform::TextEncoding::kBig5);
  DrawColourBox(static_cast<float>(b.x), static_cast<float>(b.y), static_cast<float>(b.width),
                static_cast<float>(b.height), kTipBack);
  if (!font) return;
  // Carriage returns (with or without a line feed) break the lines; the font breaks on feeds.
  std::string lines;
  for (size_t i = 0; i < text.size(); ++i) {
    // In "\r\n" the '\r' is dropped and the '\n' kept, so the pair breaks once; a lone '\r'
    // becomes '\n'.
    if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') continue;
    lines += text[i] == '\r' ? '\n' : text[i];
  }
  // The 8-pixel inset matches the margin PlaceTooltip added to the width and height.
  RECT r{b.x + 8, b.y + 8, b.x + b.width - 8, b.y + b.height - 8};
  font->DrawTextA(lines.c_str(), -1, &r, platform::DT_CENTER | platform::DT_WORDBREAK, kTipText);
}
