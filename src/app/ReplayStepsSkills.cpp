// Skills, on the skill panel (R): points spent on a skill, and a skill put on its F-key.
#include "app/ReplaySteps.h"
#include "data/CharPoints.h"
#include "data/GameSession.h"
#include "data/PackBag.h"
#include "map/Map.h"
#include "platform/KeyCodes.h"
#include "platform/Messages.h"
#include "script/Script.h"
#include "ui/Panel.h"

using namespace platform;  // the window messages

namespace replay {
namespace {

// The skill's icon on the skill panel.
Point PanelPoint(const GameSession& game, int record) {
  return {game.Skills[record].PanelX + 30, game.Skills[record].PanelY + 30};
}

}  // namespace

bool Learn(Turn& t) {
  const TMAP& map = *t.map;
  // By id, or by the key it is bound to (F1 holds each hero's basic blow from the start).
  const int key = KeyCode(t.step.args[0]) - DIK_F1;
  const int record =
      key >= 0 && key < 8 ? t.game.Bag.SkillKeys[key].Content : FindSkill(t.game, t.Arg(0));
  const int want = t.step.args.size() > 1 ? t.Arg(1) : 1;
  if (record < 0) return t.Fail("names no skill of the list");
  if (t.spent > 10000) return t.Fail("did not raise the skill (not learned yet?)");
  const Point icon = PanelPoint(t.game, record);
  switch (t.phase) {
    case 0:
      if (map.Script.State != SCRIPT_IDLE || map.SubState != SUB_FREE) return false;
      t.count_before = t.game.Skills[record].SkillLevel;
      if (map.Panels.OpenType() != PANEL_SKILL) KeyDown(t.host, DIK_R);
      return t.To(1);
    case 1:
      KeyUp(t.host, DIK_R);
      return t.To(2);
    case 2:
      if (map.Panels.OpenType() != PANEL_SKILL || t.frames < 2) return false;
      // Points run out (or the skill tops out) before the levels asked for: the rest wait for
      // the next "learn".
      if (t.game.Skills[record].SkillLevel - t.count_before >= want || t.game.Bag.SkillPoints < 1 ||
          t.spent > 3000) {
        // The open panel takes its own key; Escape closes it.
        KeyDown(t.host, DIK_ESCAPE);
        return t.To(4);
      }
      PostMouse(t.host, WM_LBUTTONDOWN, icon);
      return t.To(3);
    case 3:
      PostMouse(t.host, WM_LBUTTONUP, icon);
      return t.To(2);
    case 4:
      KeyUp(t.host, DIK_ESCAPE);
      return t.To(5);
    default:
      return !map.Panels.Open;
  }
}

bool Skill(Turn& t) {
  const TMAP& map = *t.map;
  const auto key = static_cast<uint8_t>(KeyCode(t.step.args[0]));
  const int record = FindSkill(t.game, t.Arg(1));
  if (record < 0) return t.Fail("names no skill of the list");
  const int slot = key - DIK_F1;
  if (t.spent > 10000) return t.Fail("did not bind the skill (not learned yet?)");
  // The key pressed over the skill's icon binds it; closed again, the key chooses it.
  switch (t.phase) {
    case 0:
      if (map.Script.State != SCRIPT_IDLE || map.SubState != SUB_FREE) return false;
      if (map.Panels.OpenType() != PANEL_SKILL) KeyDown(t.host, DIK_R);
      return t.To(1);
    case 1:
      KeyUp(t.host, DIK_R);
      return t.To(2);
    case 2:
      if (map.Panels.OpenType() != PANEL_SKILL || t.frames < 2) return false;
      t.aim = PanelPoint(t.game, record);
      PostMouse(t.host, WM_MOUSEMOVE, t.aim);
      return t.To(3);
    case 3:
      KeyDown(t.host, key);
      return t.To(4);
    case 4:
      KeyUp(t.host, key);
      return t.To(5);
    case 5:
      if (t.game.Bag.SkillKeys[slot].Content != record) return t.frames > 30 ? t.To(2) : false;
      KeyDown(t.host, DIK_ESCAPE);
      return t.To(6);
    case 6:
      KeyUp(t.host, DIK_ESCAPE);
      return t.To(7);
    case 7:
      if (map.Panels.Open || t.frames < 2) return false;
      KeyDown(t.host, key);
      return t.To(8);
    case 8:
      KeyUp(t.host, key);
      return t.To(9);
    default:
      return t.game.Bag.LeftSkillKey == slot || t.game.Bag.RightSkillKey == slot;
  }
}

}  // namespace replay
