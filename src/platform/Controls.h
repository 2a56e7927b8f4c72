#pragma once
// Every game action the keys, the mouse and a game pad trigger, in one table with its default
// key, mouse button and pad button, and the player's bindings over it. The game asks "which
// action is this key" here and never compares a key code of its own, so that a rebinding
// changes what triggers an action everywhere at once.
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/PadCodes.h"

namespace platform {

enum class MouseButton : uint8_t { kNone, kLeft, kRight, kMiddle };

// ACTION(enumerator, settings name, default key (DIK_ name or NONE), default mouse button,
//        default pad button (PadButton name or NONE))
#define MERIDIAN_ACTIONS(ACTION)                                                 \
  /* The left click: walk, attack, talk, pick up, open; every panel's button. */ \
  ACTION(kInteract, "interact", NONE, kLeft, A)                                  \
  ACTION(kRightSkill, "right_skill", NONE, kRight, X)                            \
  ACTION(kRunToggle, "run_toggle", W, kNone, LEFTSTICK)                          \
  ACTION(kQuick1, "quick_1", 1, kNone, DPUP)                                     \
  ACTION(kQuick2, "quick_2", 2, kNone, DPRIGHT)                                  \
  ACTION(kQuick3, "quick_3", 3, kNone, DPDOWN)                                   \
  ACTION(kQuick4, "quick_4", 4, kNone, DPLEFT)                                   \
  ACTION(kSkill1, "skill_1", F1, kNone, NONE)                                    \
  ACTION(kSkill2, "skill_2", F2, kNone, NONE)                                    \
  ACTION(kSkill3, "skill_3", F3, kNone, NONE)                                    \
  ACTION(kSkill4, "skill_4", F4, kNone, NONE)                                    \
  ACTION(kSkill5, "skill_5", F5, kNone, NONE)                                    \
  ACTION(kSkill6, "skill_6", F6, kNone, NONE)                                    \
  ACTION(kSkill7, "skill_7", F7, kNone, NONE)                                    \
  ACTION(kSkill8, "skill_8", F8, kNone, NONE)                                    \
  /* The shoulders step through the skill keys that hold a skill. */             \
  ACTION(kSkillPrevious, "skill_previous", NONE, kNone, LEFTSHOULDER)            \
  ACTION(kSkillNext, "skill_next", NONE, kNone, RIGHTSHOULDER)                   \
  ACTION(kQuestLog, "quest_log", Q, kNone, BACK)                                 \
  ACTION(kBag, "bag", E, kNone, Y)                                               \
  ACTION(kSkillPanel, "skill_panel", R, kNone, RIGHTSTICK)                       \
  ACTION(kOptions, "options", T, kNone, START)                                   \
  ACTION(kAreaMap, "area_map", TAB, kNone, NONE)                                 \
  ACTION(kClose, "close", ESCAPE, kNone, B)                                      \
  /* A panel's selection (the d-pad moves it too) and its press. */              \
  ACTION(kMenuUp, "menu_up", UP, kNone, NONE)                                    \
  ACTION(kMenuDown, "menu_down", DOWN, kNone, NONE)                              \
  ACTION(kMenuLeft, "menu_left", LEFT, kNone, NONE)                              \
  ACTION(kMenuRight, "menu_right", RIGHT, kNone, NONE)                           \
  ACTION(kConfirm, "confirm", RETURN, kNone, NONE)                               \
  /* Walking in a held direction (the WASD layout binds them). */                \
  ACTION(kWalkUp, "walk_up", NONE, kNone, NONE)                                  \
  ACTION(kWalkLeft, "walk_left", NONE, kNone, NONE)                              \
  ACTION(kWalkDown, "walk_down", NONE, kNone, NONE)                              \
  ACTION(kWalkRight, "walk_right", NONE, kNone, NONE)                            \
  /* The editor's "play this map" ends here. */                                  \
  ACTION(kLeavePlayTest, "leave_play_test", F12, kNone, NONE)                    \
  /* Testers' helpers: with Ctrl (hp, mp) or Shift (gold) held. */               \
  ACTION(kRefillHp, "refill_hp", H, kNone, NONE)                                 \
  ACTION(kRefillMp, "refill_mp", M, kNone, NONE)                                 \
  ACTION(kAddGold, "add_gold", G, kNone, NONE)

#define MERIDIAN_ACTION_ENUM(e, name, key, mouse, pad) e,
enum class Action : uint8_t { MERIDIAN_ACTIONS(MERIDIAN_ACTION_ENUM) kNone };
#undef MERIDIAN_ACTION_ENUM

constexpr size_t kActionCount = static_cast<size_t>(Action::kNone);
// No key (key code 0) and no pad button.
constexpr uint8_t kNoKey = 0;
constexpr int kNoPadButton = -1;

struct ActionRow {
  Action action;
  const char* name;
  uint8_t key;  // DirectInput code, kNoKey for none
  MouseButton mouse;
  int pad;  // PadButton number, kNoPadButton for none
};
// The table, in Action order.
const std::array<ActionRow, kActionCount>& ActionTable();
const ActionRow& ActionInfo(Action a);
std::optional<Action> ActionByName(std::string_view name);

// Key names as DirectInput spells them without DIK_ ("ESCAPE", "1", "W").
std::optional<uint8_t> KeyByName(std::string_view name);
const char* KeyName(uint8_t code);  // null for a code the game has no name for
std::optional<MouseButton> MouseButtonByName(std::string_view name);
const char* MouseButtonName(MouseButton b);

// The keys that stay the keyboard's own (held modifiers and the editor's arrows): never bound.
bool ReservedKey(uint8_t code);

// The offered layouts: the game's own, and walking on W, A, S and D (the run toggle on Z).
enum class Layout : uint8_t { kClassic, kWasd };
std::optional<Layout> LayoutByName(std::string_view name);
const char* LayoutName(Layout l);

enum class Device : uint8_t { kKey, kMouse, kPad };

class Controls {
 public:
  Controls() : Controls(Layout::kClassic) {}
  explicit Controls(Layout layout);

  Layout BaseLayout() const { return layout_; }
  uint8_t Key(Action a) const { return slot(a).key; }
  MouseButton Mouse(Action a) const { return slot(a).mouse; }
  int Pad(Action a) const { return slot(a).pad; }

  // The action a key, mouse button or pad button triggers; Action::kNone when none.
  Action ForKey(uint8_t code) const;
  Action ForMouse(MouseButton b) const;
  Action ForPad(PadButton b) const;

  // A press as the game's rules are written: the default key of the action a key triggers,
  // kNoKey when it triggers none (a key whose action moved elsewhere does nothing); keys no
  // action can take pass as they are.
  uint8_t AsDefaultKey(uint8_t code) const;
  // The same for the mouse: the default button of the action the physical button triggers.
  MouseButton AsDefaultMouse(MouseButton b) const;

  enum class Clash : uint8_t { kRefuse, kSwap };
  struct Outcome {
    bool changed = false;
    Action other = Action::kNone;  // the action that held the code already
    bool swapped = false;
  };
  // Binds `a` on one device to `code` (a key code, a MouseButton or a PadButton number; 0 for
  // keys, kNone for the mouse and kNoPadButton clear it). A code another action holds is refused
  // (nothing changes), or swapped: the other action takes `a`'s old code. Never shared.
  Outcome Bind(Action a, Device device, int code, Clash clash);

  // The [controls] lines of settings.ini: "layout = NAME" and one "ACTION = KEY MOUSE PAD"
  // line for each action that differs from the layout ("-" for none).
  std::string Format() const;
  // Reads those lines ("key = value", already split) over the layout they name. A line that
  // cannot be read, or that would share a code with an action read before it, leaves its
  // action at the layout's default and adds one line to `notes`.
  static Controls Parse(const std::vector<std::pair<std::string, std::string>>& lines,
                        std::vector<std::string>* notes);

  bool operator==(const Controls&) const = default;

 private:
  struct Slot {
    uint8_t key = kNoKey;
    MouseButton mouse = MouseButton::kNone;
    int pad = kNoPadButton;
    bool operator==(const Slot&) const = default;
  };
  const Slot& slot(Action a) const { return slots_[static_cast<size_t>(a)]; }
  Slot& slot(Action a) { return slots_[static_cast<size_t>(a)]; }
  static int Get(const Slot& s, Device d);
  static void Set(Slot& s, Device d, int code);
  Action Holder(Device d, int code) const;

  Layout layout_ = Layout::kClassic;
  std::array<Slot, kActionCount> slots_{};
};

}  // namespace platform
