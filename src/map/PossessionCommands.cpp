// The commands that change what the hero has and is (add, sub, refill), that place and take
// boxes and items (loadbox, openbox, pickitem), and the shop.
#include <algorithm>
#include <cctype>
#include <string>

#include "data/CharPoints.h"
#include "data/PackBag.h"
#include "data/Tables.h"
#include "map/CommandHandlers.h"
#include "map/GroundItems.h"
#include "map/Map.h"
#include "map/ScriptDriver.h"
#include "platform/Trace.h"
#include "ui/NoticeBar.h"

namespace {

// Used with kLevelUpMs when an exp gain passes a level: the notice stays for three seconds.
constexpr int kLevelUpMessage = 10050;
constexpr uint32_t kLevelUpMs = 3000;

// Script words are matched without regard to case; the cast through unsigned char keeps bytes
// above 127 from reaching std::tolower as negative values.
std::string Lower(std::string s) {
  for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

// A missing token reads as an empty string, which matches no command word, so the command then
// does nothing.
std::string Token(const TScript& s, size_t i) {
  return i < s.Tokens.size() ? s.Tokens[i] : std::string();
}

// The point group a word gives (5 life, 6 mana, 7 attack, 8 defence, 9 hit), 0 for none.
int PointGroupOf(const std::string& word) {
  // The word's index plus 5 is its group: "def" sits at index 3 and gives group 8.
  static const char* const kWords[] = {"hpmax", "mpmax", "str", "def", "dex"};
  for (int i = 0; i < 5; ++i)
    if (word == kWords[i]) return 5 + i;
  return 0;
}

// Callers form their sums in 64 bits, so adding two 32-bit values cannot overflow before the clamp
// narrows the result.
int32_t Within(int64_t v, int64_t lo, int64_t hi) {
  return static_cast<int32_t>(std::clamp(v, lo, hi));
}

// AddGold may change less than asked or nothing, so the real change is measured from the gold
// before and after. Only a real change is traced, and only a gain is told.
void ChangeGold(TMAP& map, int64_t delta) {
  GameSession& game = map.Session;
  const int32_t before = game.Bag.Gold;
  AddGold(game, delta);
  if (game.Bag.Gold == before) return;
  TraceGold(game, game.Bag.Gold - before);
  if (game.Bag.Gold > before)
    map.Panels.Notices.PushGain(map.Session.Texts.Message, kGainGoldMessage,
                                game.Bag.Gold - before);
}

// A skill the hero lacks is left alone. The level stays between 1 and kValueLimit: level 3 moved
// by -5 ends at 1.
void SetSkillLevelBy(GameSession& game, int skill_id, int64_t delta) {
  const int i = FindSkill(game, skill_id);
  if (i < 0) return;
  SetSkillValue(game, skill_id, Within(int64_t{game.Skills[i].SkillValue} + delta, 1, kValueLimit));
}

void TraceSkill(GameSession& game, int skill_id) {
  TraceEvent("skill", ", \"id\": " + std::to_string(skill_id) +
                          ", \"level\": " + std::to_string(GetSkillLevel(game, skill_id)));
}

// Token 1 names what changes; Args[0] is the amount or id, Args[1] a second amount. sign is +1 for
// add and -1 for sub.
void AddOrSub(TMAP& map, TScript& s, int sign) {
  const std::string word = Lower(Token(s, 1));
  const int32_t n = s.Args[0], m = s.Args[1];
  if (word == "gold") {
    ChangeGold(map, int64_t{sign} * n);
  } else if (word == "item") {
    const int item = FindItemIndex(n);
    if (item < 0) return;
    if (sign > 0) {
      const int32_t gold = map.Session.Bag.Gold;
      // Anything but 1 taken counts as a failure.
      if (AddItem(map.Session, item, 1, 0, 0) != 1) {
        // A reward the bag cannot take is told, not lost in silence.
        BagFullNotice(map);
        return;
      }
      // When adding the item changed the gold instead, the gain is traced and told as gold, not as
      // an item.
      if (map.Session.Bag.Gold != gold) {
        TraceGold(map.Session, map.Session.Bag.Gold - gold);
        map.Panels.Notices.PushGain(map.Session.Texts.Message, kGainGoldMessage,
                                    map.Session.Bag.Gold - gold);
      } else {
        TraceItem(map.Session, item, 1, "script");
        if (const ItemRec* rec = ItemAt(item)) TellItemGain(map, *rec);
      }
    } else if (RemoveItem(map.Session, item) == 1) {
      TraceItem(map.Session, item, -1, "script");
    }
  } else if (word == "quest") {
    // Compared by count, so adding a quest already held or removing one not held traces nothing.
    const int before = map.Session.Bag.QuestCount;
    if (sign > 0)
      AddQuest(map.Session, n);
    else
      RemoveQuest(map.Session, n);
    if (map.Session.Bag.QuestCount != before)
      TraceQuest(map.Session, n, map.Session.Bag.QuestCount - before);
  } else if (word == "skill") {
    // Sub is ignored here, and a skill the hero lacks gets no level.
    if (sign < 0 || FindSkill(map.Session, n) < 0) return;
    AddSkillLevel(map.Session, n, m);
    TraceSkill(map.Session, n);
  } else if (word == "skillci") {
    // Counts one use of skill n; m is not read.
    if (sign < 0) return;
    const int i = FindSkill(map.Session, n);
    if (i >= 0)
      map.Session.Skills[i].UseCount =
          Within(int64_t{map.Session.Skills[i].UseCount} + 1, 0, kValueLimit);
  } else if (word == "skillpoint") {
    // Like gold, points may go below 0: the points gained next pay the debt before any can
    // be spent.
    const int32_t before = map.Session.Bag.SkillPoints;
    map.Session.Bag.SkillPoints =
        Within(int64_t{map.Session.Bag.SkillPoints} + int64_t{sign} * n, -kPointLimit, kPointLimit);
    if (map.Session.Bag.SkillPoints > before)
      map.Panels.Notices.PushGain(map.Session.Texts.Message, kGainSkillPointsMessage,
                                  map.Session.Bag.SkillPoints - before);
  } else if (const int group = PointGroupOf(word)) {
    // The notice follows the group: "str" is group 7 and shows kGainLifeMessage + 2.
    const int32_t before = GroupAttribute(map.Session, group);
    GivePoints(map.Session, group, sign * n);
    const int32_t after = GroupAttribute(map.Session, group);
    if (after > before)
      map.Panels.Notices.PushGain(map.Session.Texts.Message, kGainLifeMessage + group - 5,
                                  after - before);
  } else if (word == "exp") {
    // Experience only grows; the level check runs after each gain.
    if (sign < 0) return;
    map.Session.Hero.Exp = Within(int64_t{map.Session.Hero.Exp} + n, 0, kValueLimit);
    if (LevelUpCheck(map.Session)) {
      map.Panels.Notices.Push(kLevelUpMessage, kLevelUpMs);
      TraceEvent("level", ", \"level\": " + std::to_string(map.Session.Hero.Level));
    }
  } else if (word == "skilllv") {
    // Unlike "skill", this also lowers a level, moving it by m in the sign's direction.
    SetSkillLevelBy(map.Session, n, int64_t{sign} * m);
    TraceSkill(map.Session, n);
  }
}

}  // namespace

namespace commands {

void Add(TMAP& map, TScript& s) {
  AddOrSub(map, s, 1);
}
void Sub(TMAP& map, TScript& s) {
  AddOrSub(map, s, -1);
}

// Any other word does nothing.
void Refill(TMAP& map, TScript& s) {
  const std::string word = Lower(Token(s, 1));
  if (word != "hp" && word != "mp") return;
  RefillHero(map.Session, word == "hp", word == "mp");
  // A blessing refills both, one command each: one notice tells them together.
  if (map.Panels.Notices.Queue.empty() ||
      map.Panels.Notices.Queue.back().Message != kGainRefillMessage)
    map.Panels.Notices.PushGain(map.Session.Texts.Message, kGainRefillMessage, 0);
}

void LoadBoxCommand(TMAP& map, TScript& s) {
  const std::string anm = Token(s, 1);
  // An empty name, or one SafeScriptName rejects, loads nothing. a[4] is an item id, turned into a
  // table index before the call.
  if (anm.empty() || !SafeScriptName(anm, "loadbox")) return;
  const int32_t* a = s.Args;
  LoadBox(map, anm, a[0], a[1], a[2], a[3], FindItemIndex(a[4]), a[5], a[6]);
}

void OpenBoxCommand(TMAP& map, TScript& s) {
  OpenBoxById(map, s.Args[0]);
}

void PickItemCommand(TMAP& map, TScript& s) {
  PickItemBySlot(map, s.Args[0]);
}

void ShopCommand(TMAP& map, TScript& s) {
  map.Panels.OpenShop(map, s.Args[0], s.Args[1]);
}

}  // namespace commands
