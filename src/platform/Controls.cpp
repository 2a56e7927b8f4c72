/*
 * Builds the action table from the macro list, and a compile-time check makes row i hold action i,
 * so actions index both the table and each Controls object's slots. A Controls object starts every
 * slot at the table's defaults, and the WASD layout overrides five keys. Lookups scan the slots in
 * action order. Bind keeps every key, button and pad code held by at most one action, either by
 * refusing the bind or by swapping the codes. Format writes only the slots that differ from the
 * layout. Parse reads those lines back, clearing every action they name before binding any of
 * them.
 */
#include "platform/Controls.h"

#include <sstream>

#include "platform/KeyCodes.h"

namespace platform {
namespace {

// Lets the key column's NONE expand to DIK_NONE, that is, kNoKey.
constexpr uint8_t DIK_NONE = kNoKey;
// The table's pad column by name (an enumeration, so that buttons no row names are no unused
// constants).
#define MERIDIAN_PAD_NUMBER(name, number, sdl) kPad##name = number,
// Gives the pad column's names, NONE included, values the rows can spell as kPad##pad.
enum PadNumber : int { kPadNONE = kNoPadButton, MERIDIAN_PAD_BUTTONS(MERIDIAN_PAD_NUMBER) };
#undef MERIDIAN_PAD_NUMBER

constexpr std::array<ActionRow, kActionCount> kTable = {{
#define MERIDIAN_ACTION_ROW(e, name, key, mouse, pad) \
  {Action::e, name, DIK_##key, MouseButton::mouse, kPad##pad},
    MERIDIAN_ACTIONS(MERIDIAN_ACTION_ROW)
#undef MERIDIAN_ACTION_ROW
}};

constexpr bool InActionOrder() {
  for (size_t i = 0; i < kTable.size(); ++i)
    if (static_cast<size_t>(kTable[i].action) != i) return false;
  return true;
}
// The check fails the build if the macro list and the Action enum ever disagree in order.
static_assert(InActionOrder());

struct LayoutKey {
  Action action;
  uint8_t key;
};
// What the WASD layout changes over the game's own: W no longer toggles running.
constexpr LayoutKey kWasdKeys[] = {{Action::kWalkUp, DIK_W},
                                   {Action::kWalkLeft, DIK_A},
                                   {Action::kWalkDown, DIK_S},
                                   {Action::kWalkRight, DIK_D},
                                   {Action::kRunToggle, DIK_Z}};

// Splits on spaces and tabs and drops empty pieces. For example, "W  LEFT\t-" gives W, LEFT and -.
std::vector<std::string_view> Words(std::string_view s) {
  std::vector<std::string_view> out;
  size_t i = 0;
  while (i < s.size()) {
    while (i < s.size() && (s[i] == ' ' || s[i] == '\t')) ++i;
    size_t j = i;
    while (j < s.size() && s[j] != ' ' && s[j] != '\t') ++j;
    if (j > i) out.push_back(s.substr(i, j - i));
    i = j;
  }
  return out;
}

}  // namespace

const std::array<ActionRow, kActionCount>& ActionTable() {
  return kTable;
}
const ActionRow& ActionInfo(Action a) {
  return kTable[static_cast<size_t>(a)];
}
std::optional<Action> ActionByName(std::string_view name) {
  for (const ActionRow& r : kTable)
    if (name == r.name) return r.action;
  return std::nullopt;
}

std::optional<uint8_t> KeyByName(std::string_view name) {
#define MERIDIAN_KEY_BY_NAME(n, code, sdl, dom) \
  if (name == #n) return code;
  MERIDIAN_KEY_CODES(MERIDIAN_KEY_BY_NAME)
#undef MERIDIAN_KEY_BY_NAME
  return std::nullopt;
}
const char* KeyName(uint8_t code) {
  switch (code) {
#define MERIDIAN_KEY_NAME(n, c, sdl, dom) \
  case c:                                 \
    return #n;
    MERIDIAN_KEY_CODES(MERIDIAN_KEY_NAME)
#undef MERIDIAN_KEY_NAME
    default:
      return nullptr;
  }
}

std::optional<MouseButton> MouseButtonByName(std::string_view name) {
  if (name == "LEFT") return MouseButton::kLeft;
  if (name == "RIGHT") return MouseButton::kRight;
  if (name == "MIDDLE") return MouseButton::kMiddle;
  return std::nullopt;
}
const char* MouseButtonName(MouseButton b) {
  switch (b) {
    case MouseButton::kLeft:
      return "LEFT";
    case MouseButton::kRight:
      return "RIGHT";
    case MouseButton::kMiddle:
      return "MIDDLE";
    case MouseButton::kNone:
      break;
  }
  return "-";
}

bool ReservedKey(uint8_t code) {
  return code == DIK_LCONTROL || code == DIK_RCONTROL || code == DIK_LSHIFT || code == DIK_RSHIFT ||
         code == DIK_LMENU || code == DIK_RMENU;
}

std::optional<Layout> LayoutByName(std::string_view name) {
  if (name == "classic") return Layout::kClassic;
  if (name == "wasd") return Layout::kWasd;
  return std::nullopt;
}
const char* LayoutName(Layout l) {
  return l == Layout::kWasd ? "wasd" : "classic";
}

Controls::Controls(Layout layout) : layout_(layout) {
  for (const ActionRow& r : kTable) slot(r.action) = {r.key, r.mouse, r.pad};
  if (layout == Layout::kWasd)
    for (const LayoutKey& k : kWasdKeys) slot(k.action).key = k.key;
}

int Controls::Get(const Slot& s, Device d) {
  switch (d) {
    case Device::kKey:
      return s.key;
    case Device::kMouse:
      return static_cast<int>(s.mouse);
    case Device::kPad:
      return s.pad;
  }
  return 0;
}

void Controls::Set(Slot& s, Device d, int code) {
  switch (d) {
    case Device::kKey:
      s.key = static_cast<uint8_t>(code);
      break;
    case Device::kMouse:
      s.mouse = static_cast<MouseButton>(code);
      break;
    case Device::kPad:
      s.pad = code;
      break;
  }
}

// A code meaning "none" (0 for keys and mouse, kNoPadButton for the pad) matches nothing. Without
// that, clearing a binding would seem to clash with every unbound action.
Action Controls::Holder(Device d, int code) const {
  const int none = d == Device::kPad ? kNoPadButton : 0;
  if (code == none) return Action::kNone;
  for (size_t i = 0; i < kActionCount; ++i)
    if (Get(slots_[i], d) == code) return static_cast<Action>(i);
  return Action::kNone;
}

Action Controls::ForKey(uint8_t code) const {
  return Holder(Device::kKey, code);
}
Action Controls::ForMouse(MouseButton b) const {
  return Holder(Device::kMouse, static_cast<int>(b));
}
Action Controls::ForPad(PadButton b) const {
  return Holder(Device::kPad, static_cast<int>(b));
}

// For example, if run_toggle is rebound to X in the classic layout, X returns W, its default,
// while W returns kNoKey because a table row still defaults to it. A key that no row uses passes
// through unchanged.
uint8_t Controls::AsDefaultKey(uint8_t code) const {
  const Action a = ForKey(code);
  if (a != Action::kNone) return ActionInfo(a).key;
  for (const ActionRow& r : kTable)
    if (r.key == code) return kNoKey;
  return code;
}

MouseButton Controls::AsDefaultMouse(MouseButton b) const {
  const Action a = ForMouse(b);
  if (a != Action::kNone) return ActionInfo(a).mouse;
  for (const ActionRow& r : kTable)
    if (r.mouse == b) return MouseButton::kNone;
  return b;
}

// Reserved keys are refused without reporting a clash. For example, in the classic layout
// Bind(kBag, kKey, Q, kSwap) finds quest_log holding Q, so quest_log takes E and bag takes Q. The
// same call with kRefuse leaves both unchanged and reports quest_log.
Controls::Outcome Controls::Bind(Action a, Device device, int code, Clash clash) {
  Outcome out;
  if (a == Action::kNone) return out;
  if (device == Device::kKey && ReservedKey(static_cast<uint8_t>(code))) return out;
  Slot& mine = slot(a);
  const int old = Get(mine, device);
  if (old == code) return out;
  const Action other = Holder(device, code);
  if (other != Action::kNone) {
    out.other = other;
    if (clash == Clash::kRefuse) return out;
    Set(slot(other), device, old);
    out.swapped = true;
  }
  Set(mine, device, code);
  out.changed = true;
  return out;
}

std::string Controls::Format() const {
  // A fresh object of the same layout supplies the defaults to compare against, so unchanged
  // actions write no line.
  const Controls base(layout_);
  std::string out = "layout = " + std::string(LayoutName(layout_)) + "\n";
  for (const ActionRow& r : kTable) {
    const Slot& s = slot(r.action);
    if (s == base.slot(r.action)) continue;
    const char* key = KeyName(s.key);
    out += std::string(r.name) + " = " + (key ? key : "-") + " " + MouseButtonName(s.mouse) + " " +
           (s.pad == kNoPadButton ? "-" : PadButtonName(static_cast<PadButton>(s.pad))) + "\n";
  }
  return out;
}

Controls Controls::Parse(const std::vector<std::pair<std::string, std::string>>& lines,
                         std::vector<std::string>* notes) {
  auto note = [&](const std::string& line) {
    if (notes) notes->push_back(line);
  };
  Layout layout = Layout::kClassic;
  // Layout lines are read first, so bindings apply over the named layout wherever that line sits;
  // the last readable layout line wins.
  for (const auto& [key, value] : lines)
    if (key == "layout") {
      if (auto l = LayoutByName(value))
        layout = *l;
      else
        note("layout \"" + value + "\" is not classic or wasd");
    }
  struct Read {
    Action action;
    Slot codes;
    std::string line;
  };
  std::vector<Read> read;
  for (const auto& [key, value] : lines) {
    if (key == "layout") continue;
    const auto action = ActionByName(key);
    if (!action) continue;  // an action of a newer version of the game
    const auto w = Words(value);
    std::optional<uint8_t> k;
    std::optional<MouseButton> m;
    std::optional<int> p;
    // Any word count other than three leaves the values unset, so the line is noted below.
    if (w.size() == 3) {
      k = w[0] == "-" ? std::optional<uint8_t>(kNoKey) : KeyByName(w[0]);
      m = w[1] == "-" ? std::optional<MouseButton>(MouseButton::kNone) : MouseButtonByName(w[1]);
      if (w[2] == "-") {
        p = kNoPadButton;
      } else if (auto b = PadButtonByName(w[2])) {
        p = static_cast<int>(*b);
      }
    }
    if (!k || !m || !p || ReservedKey(*k)) {
      note(key + " = \"" + value + "\" is not \"KEY MOUSE PAD\"; it keeps its default");
      continue;
    }
    read.push_back({*action, {*k, *m, *p}, key + " = \"" + value + "\""});
  }
  // The actions the file names let go of their defaults first, so that a swap kept in the file
  // (each taking the other's key) reads back whatever the order of its lines.
  Controls c(layout);
  for (const Read& r : read)
    if (static_cast<size_t>(r.action) < kActionCount) c.slot(r.action) = {};
  for (const Read& r : read) {
    if (static_cast<size_t>(r.action) >= kActionCount) continue;
    // All three devices bind on a copy, so a clash on any one of them discards the whole line.
    Controls trial = c;
    Action clash = Action::kNone;
    for (const Device d : {Device::kKey, Device::kMouse, Device::kPad}) {
      const Outcome o = trial.Bind(r.action, d, Get(r.codes, d), Clash::kRefuse);
      if (o.other != Action::kNone) clash = o.other;
    }
    if (clash == Action::kNone) {
      c = trial;
      continue;
    }
    note(r.line + " shares a control with " + ActionInfo(clash).name + "; it keeps its default");
    // Restores the defaults with kRefuse, so a default already taken by an earlier line stays
    // empty on that device. For example, with "bag = Q - Y" read first, "quest_log = Q - BACK"
    // clashes and quest_log keeps no key but gets BACK back.
    const Controls base(layout);
    for (const Device d : {Device::kKey, Device::kMouse, Device::kPad})
      c.Bind(r.action, d, Get(base.slot(r.action), d), Clash::kRefuse);
  }
  return c;
}

}  // namespace platform
