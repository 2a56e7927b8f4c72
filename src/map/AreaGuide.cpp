/*
 * Guides the player on a map: it shows the area's name as a fading banner, puts signs over people
 * whose _MAN script talk could give or close a quest, and draws an area map with fog. Frame
 * notices a new map by its name and calls EnterMap, which reads the quest sections and resets the
 * banner and the picture caches. Frame then marks the cells on screen in the session's SeenCells
 * for this map. Markers, KnownExits, the draw calls and StateJson all read that state; Markers
 * gives nothing until Frame has seen the current map.
 */
#include "map/AreaGuide.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <sstream>

#include "anim/HumanAnm.h"
#include "data/GameSession.h"
#include "data/Messages.h"
#include "data/Tables.h"
#include "gfx/Device.h"
#include "gfx/Draw.h"
#include "gfx/TObj.h"
#include "map/Map.h"
#include "platform/GameFiles.h"
#include "platform/JsonWrite.h"
#include "platform/Trace.h"
#include "script/Script.h"

namespace {

// Where the banner's bar (the notice bar's piece of the cursor sheet) stands.
constexpr float kBannerX = 232, kBannerY = 56;
constexpr platform::RECT kBannerBar{1, 277, 336, 333};
// Drawn through WithAlpha for the fading banner and with a full alpha byte for the area map's
// title.
constexpr uint32_t kGold = 0xFFCC00u;

// Any missing root, file or read gives an empty string, which ReadQuestSections turns into an
// empty map, so no person is marked. The bytes go through Scramble before use, as
// ReadQuestSections takes unscrambled text.
std::string ManScriptText(const std::string& map_name) {
  if (!GameRoot) return {};
  const std::string path = "Script\\" + MapPrefix(map_name) + "_MAN.SCP";
  if (!GameRoot->Exists(path)) return {};
  auto bytes = GameRoot->ReadAll(path);
  if (!bytes) return {};
  Scramble(*bytes);
  return std::string(bytes->begin(), bytes->end());
}

// Only a is lowered, so b must be written in lower case: "EndIf" matches "endif", and "ENDIF"
// never matches "EndIf".
bool SameWord(const std::string& a, const char* b) {
  if (a.size() != std::strlen(b)) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (std::tolower(static_cast<unsigned char>(a[i])) != b[i]) return false;
  return true;
}

uint32_t WithAlpha(uint32_t rgb, float a) {
  // The clamped alpha is truncated into the top byte: 0.5 gives 127, which is 0x7F.
  return static_cast<uint32_t>(std::clamp(a, 0.f, 1.f) * 255.f) << 24 | (rgb & 0xFFFFFFu);
}

// The sign over a marked person: a gold board with a dark stroke and dot, on a small point;
// `k` scales it (the area map draws it smaller).
void DrawSign(float cx, float bottom, float k = 1.4f) {
  // The dark box is drawn before the gold one, which is k smaller on each side, leaving a dark rim
  // one k wide.
  DrawColourTriangle(cx - 5 * k, bottom - 6 * k, cx + 5 * k, bottom - 6 * k, cx, bottom, 0,
                     0xFF5A3A08u);
  DrawColourBox(cx - 8 * k, bottom - 28 * k, 16 * k, 22 * k, 0xFF5A3A08u);
  DrawColourBox(cx - 7 * k, bottom - 27 * k, 14 * k, 20 * k, 0xFFFFC830u);
  DrawColourBox(cx - 2 * k, bottom - 24 * k, 4 * k, 9 * k, 0xFF402800u);
  DrawColourBox(cx - 2 * k, bottom - 13 * k, 4 * k, 4 * k, 0xFF402800u);
}

}  // namespace

QuestSections ReadQuestSections(const std::string& text) {
  QuestSections out;
  std::vector<QuestStep>* section = nullptr;
  // The item each open "if" asks for (0: another condition, or an else).
  std::vector<int32_t> ifs;
  std::istringstream lines(text);
  std::string line;
  while (std::getline(lines, line)) {
    const size_t start = line.find_first_not_of(" \t");
    if (start == std::string::npos) continue;
    if (line[start] == '[') {
      int id = 0, counter = 0;
      // %7s stops at whitespace and fits the buffer, so "[MAN 12 0]" reads kind "MAN", id 12,
      // counter 0. Any other kind or a malformed header sets section to null, and the lines up to
      // the next header are skipped.
      char kind[8] = {};
      section = std::sscanf(line.c_str() + start, "[%7s %d %d]", kind, &id, &counter) == 3 &&
                        std::strcmp(kind, "MAN") == 0
                    ? &out[{id, counter}]
                    : nullptr;
      // Open conditions never carry from one section into the next, even when an endif is missing.
      ifs.clear();
      continue;
    }
    if (!section) continue;
    std::istringstream words(line.substr(start));
    std::string verb, what;
    words >> verb;
    if (SameWord(verb, "if")) {
      int32_t item = 0;
      // "if hasitem 305" pushes 305; every other condition pushes 0, so a step under it counts as
      // if it would run.
      ifs.push_back(words >> what >> item && SameWord(what, "hasitem") ? item : 0);
    } else if ((SameWord(verb, "else") || SameWord(verb, "elseif")) && !ifs.empty()) {
      // In an else branch the item is no longer required, so the top entry stops asking for it.
      ifs.back() = 0;
    } else if (SameWord(verb, "endif") && !ifs.empty()) {
      ifs.pop_back();
    } else if (int32_t quest = 0; (SameWord(verb, "add") || SameWord(verb, "sub")) &&
                                  words >> what >> quest && SameWord(what, "quest")) {
      int32_t needs = 0;
      // The innermost item condition wins: under "if hasitem 5" and then "if hasitem 7", a step
      // needs 7.
      for (const int32_t item : ifs)
        if (item) needs = item;
      // The same (id, counter) seen twice appends to one list, because out[...] returns the
      // existing entry.
      section->push_back({SameWord(verb, "add"), quest, needs});
    }
  }
  return out;
}

bool HasQuestWord(const std::vector<QuestStep>& steps, const GameSession& game) {
  // The count is clamped to the log's size, so a bad count can never read past the array.
  const int count =
      std::clamp(game.Bag.QuestCount, 0, static_cast<int>(std::size(game.Bag.QuestLog)));
  auto logged = [&](int32_t quest) {
    return std::find(game.Bag.QuestLog, game.Bag.QuestLog + count, quest) !=
           game.Bag.QuestLog + count;
  };
  auto carried = [&](int32_t type) {
    // Cells hold item indices, not type codes, so the type is mapped through FindItemIndex first;
    // a type with no index counts as not carried.
    const int index = FindItemIndex(type);
    return index >= 0 && std::find(std::begin(game.Bag.Cells), std::end(game.Bag.Cells), index) !=
                             std::end(game.Bag.Cells);
  };
  return std::any_of(steps.begin(), steps.end(), [&](const QuestStep& s) {
    // An add is worth saying when the quest is not logged, a sub when it is. For example, "sub
    // quest 9" under "if hasitem 305" marks the person only while quest 9 is logged and item 305
    // is in the bag.
    return s.Adds != logged(s.Quest) && (!s.NeedsItem || carried(s.NeedsItem));
  });
}

AreaGuide::AreaGuide() = default;
AreaGuide::~AreaGuide() = default;

void AreaGuide::EnterMap(TMAP& map) {
  map_name_ = map.MapName();
  const int32_t message = AreaNameMessage(map_name_);
  banner_text_ = message > 0 ? map.Session.Texts.Message.Get(message) : "";
  // A map whose name gives no message, or an empty one, shows no banner.
  banner_due_ = !banner_text_.empty();
  // Zero means the banner's clock starts at its first draw, not at entry.
  banner_start_ = 0;
  quests_ = ReadQuestSections(ManScriptText(map_name_));
  floor_.clear();
  floor_cols_ = floor_rows_ = 0;
  picture_.reset();
  // The largest size_t never equals a real count, so the next DrawAreaMap rebuilds the picture.
  picture_seen_ = static_cast<size_t>(-1);
}

void AreaGuide::Frame(TMAP& map) {
  if (map.Mode != MAPMODE_GAME || !map.Hero() || map.GridWidth <= 0 || map.GridHeight <= 0) return;
  // A change of map name is how a new map is noticed here; EnterMap is not called elsewhere in
  // this code.
  if (map.MapName() != map_name_) EnterMap(map);
  SeenCells& seen = map.Session.Seen[SeenKey(map_name_)];
  seen.Fit(map.GridWidth, map.GridHeight);
  // What the screen shows is seen: the camera's view, the panel's strip included.
  seen.Mark(map.CameraX / kCellSize, map.CameraY / kCellSize, (map.CameraX + 799) / kCellSize,
            (map.CameraY + 599) / kCellSize);
}

uint32_t AreaGuide::BannerLeft(uint32_t now) const {
  if (!banner_due_) return 0;
  // Before the first draw, the banner reports its whole length as left.
  if (banner_start_ == 0) return kBannerMs;
  const uint32_t spent = now - banner_start_;
  return spent < kBannerMs ? kBannerMs - spent : 0;
}

void AreaGuide::DrawBanner(TMAP& map) {
  if (!banner_due_) return;
  // max with 1 keeps 0 free to mean "not started" when the clock reads 0.
  if (banner_start_ == 0) banner_start_ = std::max<uint32_t>(map.Now, 1);
  const uint32_t spent = map.Now - banner_start_;
  if (spent >= kBannerMs) {
    banner_due_ = false;
    return;
  }
  const float in = static_cast<float>(spent) / kBannerFadeMs;
  const float out = static_cast<float>(kBannerMs - spent) / kBannerFadeMs;
  // The alpha ramps up over the first kBannerFadeMs and down over the last: at 250 ms in is 0.5;
  // at 3250 ms out is 250 / 500 = 0.5; in the middle it is 1.
  const float a = std::min({1.f, in, out});
  if (CursorTexture)
    DrawSprite(kBannerX, kBannerY, CursorTexture, &kBannerBar, WithAlpha(0xFFFFFF, a));
  if (map.FontA) {
    platform::RECT r{253, static_cast<int>(kBannerY) + 14, 548, static_cast<int>(kBannerY) + 46};
    map.FontA->DrawTextA(banner_text_.c_str(), -1, &r,
                         platform::DT_CENTER | platform::DT_VCENTER | platform::DT_SINGLELINE,
                         WithAlpha(kGold, a));
  }
}

std::vector<QuestMarker> AreaGuide::Markers(const TMAP& map) const {
  std::vector<QuestMarker> out;
  // Until Frame has read this map's sections, quests_ belongs to another map, so nothing is
  // marked.
  if (map.MapName() != map_name_) return out;
  for (const auto& a : map.Content.Actors) {
    if (a.get() == map.Hero() || !a->DataPtr || a->DataPtr->IsMonster) continue;
    const int id = a->ID;
    // A person's current talk section is chosen by their counter in Session.Manci; an id outside
    // the array uses counter 0.
    const int counter = id >= 0 && id < kManciCount ? map.Session.Manci[id] : 0;
    const auto it = quests_.find({id, counter});
    if (it != quests_.end() && HasQuestWord(it->second, map.Session))
      out.push_back({id, a->PosX, a->PosY});
  }
  return out;
}

void AreaGuide::DrawMarkers(TMAP& map) {
  // The sign bobs 3 pixels up and down, once every 1200 ms.
  const float bob = std::sin(static_cast<float>(map.Now % 1200) / 1200.f * 6.2832f) * 3.f;
  for (const QuestMarker& m : Markers(map)) {
    const HumanAnm* a = map.FindActor(m.Id);
    if (!a || !OnScreen(a->Body)) continue;
    // Over the head: the top of the figure's frame is well above it, the name box higher still.
    const float x = m.X - static_cast<float>(map.CameraX);
    // The floor of 30 keeps the sign on screen when a figure stands at the top edge.
    const float top = std::max(a->Body.ScreenY + a->Body.High * 0.2f, 30.f);
    DrawSign(x, top - 4 + bob);
  }
}

std::vector<ExitCell> AreaGuide::KnownExits(const TMAP& map) const {
  std::vector<ExitCell> out;
  const auto it = map.Session.Seen.find(SeenKey(map.MapName()));
  if (it == map.Session.Seen.end()) return out;
  const SeenCells& seen = it->second;
  // The seen cells of each door, summed, then the one nearest their middle.
  std::map<int, std::vector<std::pair<int, int>>> doors;
  for (int y = 0; y < map.GridHeight; ++y)
    for (int x = 0; x < map.GridWidth; ++x)
      if (const int door = CellDoor(map.CellAt(x, y)); door > 0 && seen.Seen(x, y))
        doors[door].push_back({x, y});
  for (const auto& [door, cells] : doors) {
    double mx = 0, my = 0;
    for (auto [x, y] : cells) mx += x, my += y;
    mx /= static_cast<double>(cells.size()), my /= static_cast<double>(cells.size());
    // The nearest real cell is picked because the mean can fall off the door: for cells (2,5),
    // (3,5) and (4,5) the mean is (3,5) and that cell is chosen. A tie keeps the earlier cell.
    const auto best = std::min_element(cells.begin(), cells.end(), [&](auto a, auto b) {
      return std::hypot(a.first - mx, a.second - my) < std::hypot(b.first - mx, b.second - my);
    });
    out.push_back({best->first, best->second, door});
  }
  return out;
}

void AreaGuide::DrawAreaMap(TMAP& map) {
  if (!MapOpen || map.GridWidth <= 0 || map.GridHeight <= 0) return;
  const int cols = map.GridWidth, rows = map.GridHeight;
  // The miniature is built once per map, since EnterMap clears floor_, and only after the floor
  // has loaded.
  if (floor_.empty() && map.Floor.Loaded())
    floor_ = map.Floor.Miniature(kCellSize, &floor_cols_, &floor_rows_);
  SeenCells& seen = map.Session.Seen[SeenKey(map.MapName())];
  seen.Fit(cols, rows);
  const size_t seen_count =
      static_cast<size_t>(std::count(seen.Cells.begin(), seen.Cells.end(), 1));
  // The texture is rebuilt only when the number of seen cells changes, so a frame that reveals
  // nothing reuses it; each cell is one texel.
  if (!picture_ || seen_count != picture_seen_) {
    picture_.reset(platform::Texture::Create(static_cast<uint32_t>(cols),
                                             static_cast<uint32_t>(rows), platform::D3DFMT_A8R8G8B8,
                                             nullptr));
    platform::D3DLOCKED_RECT lr;
    if (picture_ && !platform::FAILED(picture_->LockRect(0, &lr, nullptr, 0))) {
      for (int y = 0; y < rows; ++y) {
        auto* row = reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(lr.pBits) + y * lr.Pitch);
        for (int x = 0; x < cols; ++x) {
          uint32_t c = x < floor_cols_ && y < floor_rows_
                           ? floor_[static_cast<size_t>(y) * floor_cols_ + x]
                           : 0xFF606050u;
          // Walls and props darker, so that the ways through stand out.
          if (CellBlocked(map.CellAt(x, y))) c = (c >> 1) & 0x7F7F7F;
          // Unseen cells get one fixed dark colour whatever the floor holds, which is the fog.
          row[x] = seen.Seen(x, y) ? 0xFF000000u | c : 0xFF141820u;
        }
      }
      picture_->UnlockRect(0);
    }
    picture_seen_ = seen_count;
  }
  // Each cell takes a whole number of pixels, fitted into 560 by 380 and at least 2: a 100 by 50
  // grid gives min(5, 7) = 5, so 500 by 250.
  const int scale = std::max(2, std::min(560 / cols, 380 / rows));
  const float w = static_cast<float>(cols * scale), h = static_cast<float>(rows * scale);
  // The picture is centred on (400, 246) and floored to whole pixels.
  const float x0 = std::floor(400 - w / 2), y0 = std::floor(246 - h / 2);
  DrawColourBox(x0 - 10, y0 - 34, w + 20, h + 62, 0xE0100C08u);
  DrawColourBox(x0 - 2, y0 - 2, w + 4, h + 4, 0xFF8A6A30u);
  if (picture_) DrawSpriteScaled(x0, y0, w, h, picture_.get(), nullptr, 0xFFFFFFFFu);
  const float s = static_cast<float>(scale);
  auto at = [&](float mx, float my) {
    // Map pixels become screen pixels through cells: divide by kCellSize, then multiply by the
    // scale.
    return std::pair<float, float>{x0 + mx / kCellSize * s, y0 + my / kCellSize * s};
  };
  // Exits: a gold gate mark on each door the hero has seen.
  const float pulse =
      0.75f + 0.25f * std::sin(static_cast<float>(map.Now % 1000) / 1000.f * 6.2832f);
  for (const ExitCell& e : KnownExits(map)) {
    // A gate mark sits at the centre of its cell, not at the cell's corner.
    const float ex = x0 + (static_cast<float>(e.CellX) + 0.5f) * s,
                ey = y0 + (static_cast<float>(e.CellY) + 0.5f) * s;
    DrawColourBox(ex - 7, ey - 7, 14, 14, 0xFF402800u);
    DrawColourBox(ex - 5, ey - 5, 10, 10, WithAlpha(0xFFD040, pulse));
  }
  for (const QuestMarker& m : Markers(map)) {
    auto [px, py] = at(m.X, m.Y);
    DrawSign(px, py, 1.0f);
  }
  if (const HumanAnm* hero = map.Hero()) {
    auto [hx, hy] = at(hero->PosX, hero->PosY);
    DrawColourBox(hx - 5, hy - 5, 10, 10, 0xFFFFFFFFu);
    DrawColourBox(hx - 3, hy - 3, 6, 6, 0xFFD02020u);
  }
  // The title sits in the 24 pixels above the picture and the hint line just below it.
  platform::RECT title{static_cast<int>(x0), static_cast<int>(y0) - 30, static_cast<int>(x0 + w),
                       static_cast<int>(y0) - 6};
  if (map.FontB && !banner_text_.empty())
    map.FontB->DrawTextA(banner_text_.c_str(), -1, &title,
                         platform::DT_CENTER | platform::DT_VCENTER | platform::DT_SINGLELINE,
                         0xFF000000u | kGold);
  platform::RECT hint{static_cast<int>(x0), static_cast<int>(y0 + h) + 4, static_cast<int>(x0 + w),
                      static_cast<int>(y0 + h) + 26};
  if (map.FontD)
    map.FontD->DrawTextA(map.Session.Texts.Message.Get(kAreaMapHintMessage), -1, &hint,
                         platform::DT_CENTER | platform::DT_VCENTER | platform::DT_SINGLELINE,
                         0xFFE0D8C0u);
}

std::string AreaGuide::StateJson(const TMAP& map) const {
  std::ostringstream j;
  // The text is empty once the banner has run out, so a stale name is not reported.
  j << "  \"banner\": {\"text\": " << JsonString(BannerLeft(map.Now) ? banner_text_ : std::string())
    << ", \"left_ms\": " << BannerLeft(map.Now) << "},\n";
  j << "  \"markers\": [";
  bool first = true;
  for (const QuestMarker& m : Markers(map)) {
    j << (first ? "" : ", ") << "{\"id\": " << m.Id << ", \"x\": " << platform::JsonNumber(m.X)
      << ", \"y\": " << platform::JsonNumber(m.Y) << "}";
    first = false;
  }
  j << "],\n";
  const auto it = map.Session.Seen.find(SeenKey(map.MapName()));
  // seen is the fraction Fraction gives, or 0 when the hero has no seen cells on this map.
  j << "  \"area_map\": {\"open\": " << (MapOpen ? "true" : "false") << ", \"seen\": "
    << platform::JsonNumber(it == map.Session.Seen.end() ? 0.0 : it->second.Fraction())
    << ", \"exits\": [";
  first = true;
  for (const ExitCell& e : KnownExits(map)) {
    // Exit positions are given in map pixels at the centre of the cell, matching the marker
    // coordinates.
    j << (first ? "" : ", ") << "{\"door\": " << e.Door
      << ", \"x\": " << e.CellX * kCellSize + kCellSize / 2
      << ", \"y\": " << e.CellY * kCellSize + kCellSize / 2 << "}";
    first = false;
  }
  j << "]},\n";
  return j.str();
}
