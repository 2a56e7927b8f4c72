// The action table and the player's bindings over it: lookups, rebinding without a shared
// control, and the [controls] lines of settings.ini.
#include <gtest/gtest.h>

#include <set>

#include "platform/Controls.h"
#include "platform/GameFiles.h"
#include "platform/KeyCodes.h"
#include "platform/Settings.h"
#include "support/TempDir.h"

using namespace platform;

namespace {

// Each layout is checked on its own: a failed insert into keys, mice or pads means two actions
// hold one control. The reverse lookups ForKey and ForPad must lead back to the same action, and
// ActionByName must return each row's action from its name.
TEST(Controls, EveryActionHasItsOwnDefaults) {
  // Each layout gives every key, mouse button and pad button to at most one action.
  for (const Layout layout : {Layout::kClassic, Layout::kWasd}) {
    const Controls c(layout);
    std::set<int> keys, mice, pads;
    for (const ActionRow& r : ActionTable()) {
      const Action a = r.action;
      EXPECT_EQ(ActionByName(r.name), a) << r.name;
      // Actions without a key report kNoKey; they are skipped so that many unbound actions don't
      // count as one shared key.
      if (c.Key(a) != kNoKey) {
        EXPECT_TRUE(keys.insert(c.Key(a)).second) << r.name << " " << LayoutName(layout);
        EXPECT_EQ(c.ForKey(c.Key(a)), a) << r.name;
      }
      if (c.Mouse(a) != MouseButton::kNone) {
        EXPECT_TRUE(mice.insert(static_cast<int>(c.Mouse(a))).second) << r.name;
      }
      if (c.Pad(a) != kNoPadButton) {
        EXPECT_TRUE(pads.insert(c.Pad(a)).second) << r.name;
        // Pad returns an int while ForPad takes a PadButton, hence the cast.
        EXPECT_EQ(c.ForPad(static_cast<PadButton>(c.Pad(a))), a) << r.name;
      }
    }
  }
  const Controls wasd(Layout::kWasd);
  EXPECT_EQ(wasd.ForKey(DIK_W), Action::kWalkUp);
  EXPECT_EQ(wasd.ForKey(DIK_D), Action::kWalkRight);
  EXPECT_EQ(wasd.ForKey(DIK_Z), Action::kRunToggle);
  // A default-constructed Controls puts W on the run toggle, unlike the WASD layout, which gives W
  // to walking and moves the run toggle to Z.
  EXPECT_EQ(Controls().ForKey(DIK_W), Action::kRunToggle);
}

// AsDefaultKey and AsDefaultMouse turn a pressed control into the default control of the action
// now bound to it, so the rules only ever see default codes.
TEST(Controls, PressesReachTheRulesAsTheirActionsDefaultKey) {
  Controls c;
  // Unchanged bindings change nothing, also for keys no action has.
  for (int code = 1; code < 256; ++code)
    EXPECT_EQ(c.AsDefaultKey(static_cast<uint8_t>(code)), code) << code;
  EXPECT_EQ(c.AsDefaultMouse(MouseButton::kLeft), MouseButton::kLeft);
  EXPECT_EQ(c.AsDefaultMouse(MouseButton::kMiddle), MouseButton::kMiddle);

  // Close takes Backspace, which must be free because kRefuse still reports a change. Backspace
  // then reads as Escape, Close's default, and Escape, now held by no action, reads as kNoKey.
  ASSERT_TRUE(c.Bind(Action::kClose, Device::kKey, DIK_BACK, Controls::Clash::kRefuse).changed);
  EXPECT_EQ(c.AsDefaultKey(DIK_BACK), DIK_ESCAPE);
  EXPECT_EQ(c.AsDefaultKey(DIK_ESCAPE), kNoKey);  // its action moved: it does nothing
  // With kSwap, Interact takes the right button and its old holder takes Interact's old one. The
  // two lookups below show that Interact's default is left and the other action's default is
  // right.
  ASSERT_TRUE(c.Bind(Action::kInteract, Device::kMouse, static_cast<int>(MouseButton::kRight),
                     Controls::Clash::kSwap)
                  .swapped);
  EXPECT_EQ(c.AsDefaultMouse(MouseButton::kRight), MouseButton::kLeft);
  EXPECT_EQ(c.AsDefaultMouse(MouseButton::kLeft), MouseButton::kRight);
}

// The Bind outcomes are changed, swapped and other, followed by a lookup of who holds `code`
// afterwards and what `other` now holds on that device. For example, Bag taking Q with kSwap gives
// Quest Log Bag's old E. The modifier case is refused even with kSwap.
TEST(Controls, AClashIsRefusedOrSwappedNeverShared) {
  struct Case {
    const char* what;
    Action action;
    Device device;
    int code;
    Controls::Clash clash;
    bool changed, swapped;
    Action other;
    // afterwards: who holds `code`, and what `other` holds on that device
    Action holder;
    int other_code;
  } cases[] = {
      {"free key", Action::kBag, Device::kKey, DIK_I, Controls::Clash::kRefuse, true, false,
       Action::kNone, Action::kBag, 0},
      {"taken key refused", Action::kBag, Device::kKey, DIK_Q, Controls::Clash::kRefuse, false,
       false, Action::kQuestLog, Action::kQuestLog, DIK_Q},
      {"taken key swapped", Action::kBag, Device::kKey, DIK_Q, Controls::Clash::kSwap, true, true,
       Action::kQuestLog, Action::kBag, DIK_E},
      {"taken pad button swapped", Action::kOptions, Device::kPad, static_cast<int>(PadButton::kB),
       Controls::Clash::kSwap, true, true, Action::kClose, Action::kOptions,
       static_cast<int>(PadButton::kSTART)},
      {"taken mouse button refused", Action::kRightSkill, Device::kMouse,
       static_cast<int>(MouseButton::kLeft), Controls::Clash::kRefuse, false, false,
       Action::kInteract, Action::kInteract, static_cast<int>(MouseButton::kLeft)},
      {"modifier keys stay the keyboard's", Action::kBag, Device::kKey, DIK_LCONTROL,
       Controls::Clash::kSwap, false, false, Action::kNone, Action::kNone, 0},
  };
  // A fresh Controls for each case, so that no case sees another's rebinding.
  for (const Case& c : cases) {
    Controls b;
    const auto out = b.Bind(c.action, c.device, c.code, c.clash);
    EXPECT_EQ(out.changed, c.changed) << c.what;
    EXPECT_EQ(out.swapped, c.swapped) << c.what;
    EXPECT_EQ(out.other, c.other) << c.what;
    // The holder is found through the reverse lookup of the case's own device.
    const Action holder = c.device == Device::kKey   ? b.ForKey(static_cast<uint8_t>(c.code))
                          : c.device == Device::kPad ? b.ForPad(static_cast<PadButton>(c.code))
                                                     : b.ForMouse(static_cast<MouseButton>(c.code));
    EXPECT_EQ(holder, c.holder) << c.what;
    if (c.other != Action::kNone) {
      const int held = c.device == Device::kKey   ? b.Key(c.other)
                       : c.device == Device::kPad ? b.Pad(c.other)
                                                  : static_cast<int>(b.Mouse(c.other));
      EXPECT_EQ(held, c.other_code) << c.what;
    }
    // Never two actions on one control, whatever happened.
    std::set<int> keys;
    // After any outcome, every bound key must still belong to exactly one action.
    for (const ActionRow& r : ActionTable())
      if (b.Key(r.action) != kNoKey) {
        EXPECT_TRUE(keys.insert(b.Key(r.action)).second) << c.what;
      }
  }
}

// The bindings written by FormatSettings must read back equal through ParseSettings, with no
// notes. The bindings include a swap, a pad rebind and an unbound key.
TEST(Controls, KeptLinesReadBackAndDamagedOnesKeepTheirDefaults) {
  Controls chosen(Layout::kWasd);
  chosen.Bind(Action::kBag, Device::kKey, DIK_Q, Controls::Clash::kSwap);  // a swap
  chosen.Bind(Action::kInteract, Device::kPad, static_cast<int>(PadButton::kY),
              Controls::Clash::kSwap);
  // Binding kNoKey clears Skill8's key, so an empty binding also has to survive the round trip.
  chosen.Bind(Action::kSkill8, Device::kKey, kNoKey, Controls::Clash::kRefuse);
  Settings s;
  s.controls = chosen;
  std::vector<std::string> notes;
  const auto read = ParseSettings(FormatSettings(s), nullptr, &notes);
  ASSERT_TRUE(read);
  EXPECT_EQ(read->controls, chosen);
  EXPECT_TRUE(notes.empty());

  // Each case parses a bare [controls] section whose values are a key and a pad button. A damaged
  // or clashing line leaves the action on its default (E for Bag) and gives exactly one note. An
  // unknown action name is passed over silently. The layout line decides which key the run toggle
  // holds: Z for wasd, while an unknown layout keeps W and gives a note.
  struct Case {
    const char* lines;
    const char* note;  // the start of the one note, or nullptr for none
    Action action;
    uint8_t key;  // what `action` holds afterwards
  } cases[] = {
      {"bag = I - Y\n", nullptr, Action::kBag, DIK_I},
      {"bag = I - Y\nquest_log = E - BACK\n", nullptr, Action::kQuestLog, DIK_E},
      {"bag = NOSUCHKEY - Y\n", "bag = \"NOSUCHKEY - Y\" is not", Action::kBag, DIK_E},
      {"bag = I\n", "bag = \"I\" is not", Action::kBag, DIK_E},
      {"bag = LSHIFT - Y\n", "bag = \"LSHIFT - Y\" is not", Action::kBag, DIK_E},
      {"bag = Q - Y\n", "bag = \"Q - Y\" shares a control with quest_log", Action::kBag, DIK_E},
      {"bag = I - START\n", "bag = \"I - START\" shares a control with options", Action::kBag,
       DIK_E},
      {"layout = dvorak\n", "layout \"dvorak\"", Action::kRunToggle, DIK_W},
      {"layout = wasd\n", nullptr, Action::kRunToggle, DIK_Z},
      {"future_action = A B C\n", nullptr, Action::kBag, DIK_E},
  };
  for (const Case& c : cases) {
    notes.clear();
    // The lines are applied in order, so quest_log may take E once bag has already moved to I.
    const auto got = ParseSettings(std::string("[controls]\n") + c.lines, nullptr, &notes);
    ASSERT_TRUE(got) << c.lines;
    EXPECT_EQ(got->controls.Key(c.action), c.key) << c.lines;
    if (c.note) {
      ASSERT_EQ(notes.size(), 1u) << c.lines;
      // rfind with position 0 tests only whether the note begins with the expected text.
      EXPECT_EQ(notes[0].rfind(c.note, 0), 0u) << c.lines << " -> " << notes[0];
    } else {
      EXPECT_TRUE(notes.empty()) << c.lines << " -> " << (notes.empty() ? "" : notes[0]);
    }
  }
}

// A save and load must give back equal settings with an empty problem. Then a hand-written file
// with a bad key name and a clash must keep the good lines, including the one outside [controls].
TEST(Controls, RebindingSurvivesARestartAndADamagedLineIsOneLogLine) {
  test_support::TempDir tmp("controls");
  const auto path = tmp.Path() / "meridian" / "settings.ini";
  Settings s;
  s.controls.Bind(Action::kOptions, Device::kKey, DIK_O, Controls::Clash::kRefuse);
  std::string error, problem;
  ASSERT_TRUE(SaveSettings(path, s, &error)) << error;
  EXPECT_EQ(LoadSettings(path, &problem), s);
  EXPECT_EQ(problem, "");

  // Two damaged lines: the rest of the file is kept, both named in one line.
  const std::string text =
      "fullscreen = false\n[controls]\noptions = O - START\nbag = ?? - Y\n"
      "close = E - B\n";
  // WriteFileAtomic takes raw bytes, so the text is viewed as a span of uint8_t.
  ASSERT_TRUE(WriteFileAtomic(
      path, std::span(reinterpret_cast<const uint8_t*>(text.data()), text.size()), &error));
  const Settings got = LoadSettings(path, &problem);
  EXPECT_FALSE(got.fullscreen);
  EXPECT_EQ(got.controls.Key(Action::kOptions), DIK_O);
  EXPECT_EQ(got.controls.Key(Action::kBag), DIK_E);
  // Close = E clashes with Bag, which kept its default E because its own line was damaged, so
  // Close stays on Escape.
  EXPECT_EQ(got.controls.Key(Action::kClose), DIK_ESCAPE);
  // Both damaged lines are reported in a single line without a newline, so they take one log line.
  EXPECT_EQ(problem.find('\n'), std::string::npos) << problem;
  EXPECT_NE(problem.find("bag = "), std::string::npos) << problem;
  EXPECT_NE(problem.find("close = "), std::string::npos) << problem;
}

}  // namespace
