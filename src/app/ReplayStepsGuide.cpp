// A new player's way about: the person with a quest sign, and the exits found on the area map,
// with nothing known beforehand but what the screen shows.
#include <algorithm>
#include <cmath>
#include <deque>
#include <limits>
#include <string>
#include <vector>

#include "anim/HumanAnm.h"
#include "app/ReplaySteps.h"
#include "map/Map.h"
#include "platform/KeyCodes.h"
#include "platform/Messages.h"
#include "script/Script.h"
#include "ui/TalkWindow.h"

using namespace platform;  // the window messages

namespace replay {
namespace {

// An exit this close to where the step began is the one the hero came in by.
constexpr int kArrivalCells = 10;
// A fog edge nearer than this is no leg worth walking.
constexpr int kShortestLeg = 4;
// While exploring, the player looks at the area map again this often.
constexpr uint32_t kLookEveryMs = 2500;
// How much a cell's progress in the wanted direction counts against its distance.
constexpr float kDirectionPull = 1.5f;

struct Heading {
  float x = 0, y = 0;
};

// "east", "north-east", "northeast", ...: a unit heading; none for any other word.
bool ParseHeading(const std::string& word, Heading* h) {
  float x = 0, y = 0;
  std::string w;
  for (char c : word)
    if (c != '-') w += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  auto take = [&](const char* part, float dx, float dy) {
    const std::string p = part;
    if (w.compare(0, p.size(), p) == 0) {
      x += dx, y += dy;
      w.erase(0, p.size());
    }
  };
  take("north", 0, -1);
  take("south", 0, 1);
  take("east", 1, 0);
  take("west", -1, 0);
  if (!w.empty() || (x == 0 && y == 0)) return false;
  const float len = std::hypot(x, y);
  *h = {x / len, y / len};
  return true;
}

Point CellMiddle(int cx, int cy) {
  return {cx * kCellSize + kCellSize / 2, cy * kCellSize + kCellSize / 2};
}

// The nearest exit the area map shows that is not the way in.
bool ExitGoal(const TMAP& map, Point origin, Point* goal) {
  const HumanAnm& hero = *map.Hero();
  float best = std::numeric_limits<float>::max();
  for (const ExitCell& e : map.Guide.KnownExits(map)) {
    const Point at = CellMiddle(e.CellX, e.CellY);
    if (std::hypot(static_cast<float>(at.x - origin.x), static_cast<float>(at.y - origin.y)) <
        kArrivalCells * kCellSize)
      continue;
    const float d = std::hypot(at.x - hero.PosX, at.y - hero.PosY);
    if (d < best) best = d, *goal = at;
  }
  return best < std::numeric_limits<float>::max();
}

// The edge of the fog to walk to: a seen open cell beside an unseen one, reached over seen open
// cells, the nearest counted against how far it lies in the wanted heading.
bool FogGoal(const TMAP& map, const Heading* heading, Point* goal) {
  const auto it = map.Session.Seen.find(SeenKey(map.MapName()));
  if (it == map.Session.Seen.end()) return false;
  const SeenCells& seen = it->second;
  const int cols = map.GridWidth, rows = map.GridHeight;
  const int hx = static_cast<int>(map.Hero()->PosX) / kCellSize;
  const int hy = static_cast<int>(map.Hero()->PosY) / kCellSize;
  auto open = [&](int x, int y) {
    return x >= 0 && y >= 0 && x < cols && y < rows && seen.Seen(x, y) &&
           map.PathFinder.Walkable(x, y);
  };
  std::vector<int> dist(static_cast<size_t>(cols) * rows, -1);
  std::deque<std::pair<int, int>> queue;
  if (hx < 0 || hy < 0 || hx >= cols || hy >= rows) return false;
  dist[static_cast<size_t>(hy) * cols + hx] = 0;
  queue.push_back({hx, hy});
  float best = std::numeric_limits<float>::max();
  const int steps[4][2] = {{1, 0}, {-1, 0}, {0, 1}, {0, -1}};
  while (!queue.empty()) {
    const auto [x, y] = queue.front();
    queue.pop_front();
    const int d = dist[static_cast<size_t>(y) * cols + x];
    bool edge = false;
    for (const auto& s : steps) {
      const int nx = x + s[0], ny = y + s[1];
      if (nx < 0 || ny < 0 || nx >= cols || ny >= rows) continue;
      if (!seen.Seen(nx, ny)) edge = true;
      if (open(nx, ny) && dist[static_cast<size_t>(ny) * cols + nx] < 0) {
        dist[static_cast<size_t>(ny) * cols + nx] = d + 1;
        queue.push_back({nx, ny});
      }
    }
    if (!edge || d < kShortestLeg) continue;
    float score = static_cast<float>(d);
    if (heading)
      score -= kDirectionPull *
               (heading->x * static_cast<float>(x - hx) + heading->y * static_cast<float>(y - hy));
    if (score < best) best = score, *goal = CellMiddle(x, y);
  }
  return best < std::numeric_limits<float>::max();
}

}  // namespace

bool TalkMarked(Turn& t) {
  TMAP& map = *t.map;
  const bool talking = map.Script.State != SCRIPT_IDLE || map.Talk.Mode != TALK_CLOSED;
  if (t.spent > t.Within(0, 120))
    return t.Fail("did not finish a talk with a marked person in time");
  // A press always gets its release, even when the press itself did the job.
  if (t.phase == 2) {
    t.Release();
    return false;
  }
  if (t.stage == 0) {
    if (map.Script.State == SCRIPT_TALK && map.Talk.Mode != TALK_CLOSED) {
      t.stage = 1;
      t.count_before = 0;
      return false;
    }
    if (talking || !map.Hero()) return false;
    const HumanAnm* person = nullptr;
    float best = std::numeric_limits<float>::max();
    for (const QuestMarker& m : map.Guide.Markers(map)) {
      const float d = std::hypot(m.X - map.Hero()->PosX, m.Y - map.Hero()->PosY);
      if (d < best) best = d, person = map.FindActor(m.Id);
    }
    if (person) {
      t.target_serial = static_cast<uint32_t>(person->ID);
      Strike(t, *person, 1000u, 0);
    }
    return false;
  }
  // In the talk: read on, and say yes to what is asked (the first option), as one does to an
  // errand; done once no script has run for a few frames. A person who wandered in front of the
  // one sought took the click: the sign still shows, so the sought one is tried again.
  if (!talking) {
    if (++t.count_before < 10) return false;
    const std::vector<QuestMarker> marks = map.Guide.Markers(map);
    const bool still_marked = std::any_of(marks.begin(), marks.end(), [&](const QuestMarker& m) {
      return t.target_serial != 0 && static_cast<uint32_t>(m.Id) == t.target_serial;
    });
    if (!still_marked) return true;
    t.stage = 0;
    t.count_before = 0;
    return false;
  }
  t.count_before = 0;
  Point at;
  if (map.Script.State == SCRIPT_TALK && map.Talk.TextMode == TEXT_CHOICE && !map.Talk.Opening &&
      map.Talk.OptionPoint(1, &at.x, &at.y))
    return PressOption(t, at);
  t.ReadOn();
  return false;
}

bool FindExit(Turn& t) {
  TMAP& map = *t.map;
  if (t.step_map != map.MapName()) return true;
  if (!map.Hero()) return false;
  Heading heading;
  bool has_heading = false;
  uint32_t within = 300000;
  for (const std::string& a : t.step.args) {
    int seconds = 0;
    if (ParseInt(a, &seconds) && seconds > 0)
      within = static_cast<uint32_t>(seconds) * 1000u;
    else if (!ParseHeading(a, &heading))
      return t.Fail("\"" + a + "\" is no heading (east, north-east, ...) nor seconds");
    else
      has_heading = true;
  }
  if (t.spent > within) return t.Fail("found no way out in time");
  switch (t.stage) {
    case 0:
      // A talk that a click on the way started is read through before looking.
      if (t.ReadOn() || map.Script.State != SCRIPT_IDLE) return false;
      if (!t.has_goal)
        t.origin = {static_cast<int>(map.Hero()->PosX), static_cast<int>(map.Hero()->PosY)};
      if (!map.Guide.MapOpen) KeyDown(t.host, DIK_TAB);
      t.stage = 1;
      return false;
    case 1:
      KeyUp(t.host, DIK_TAB);
      t.stage = 2;
      return false;
    case 2: {
      // The map has been drawn open: what it shows decides the way.
      Point goal;
      const bool exit = ExitGoal(map, t.origin, &goal);
      if (!exit && !FogGoal(map, has_heading ? &heading : nullptr, &goal))
        return t.Fail("the area map shows no exit and no fog left to explore");
      t.goal = goal;
      t.has_goal = true;
      // An exit's way needs no second look; a fog edge is looked at again on the way.
      t.count_before = exit ? 1 : 0;
      KeyDown(t.host, DIK_TAB);
      t.stage = 3;
      return false;
    }
    case 3:
      KeyUp(t.host, DIK_TAB);
      t.stage = 4;
      t.phase = 0;
      t.last_click_ms = 0;
      t.still_since_ms = t.now;
      t.target_serial = t.now;
      return false;
    default:
      break;
  }
  const bool exit_goal = t.count_before == 1;
  // An exit is only reached by stepping onto its very cell.
  if (WalkToward(t, t.goal, within, exit_goal ? 4.f : kNearEnough)) {
    if (t.step_map != map.MapName()) return true;
    t.stage = 0;  // reached the fog's edge (or a closed exit): look again
    return false;
  }
  if (!exit_goal && t.phase == 0 && t.now - t.target_serial > kLookEveryMs &&
      map.SubState == SUB_FREE)
    t.stage = 0;
  return false;
}

}  // namespace replay
