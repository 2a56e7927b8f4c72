/*
 * Parses an input script of one event per line, "FRAME KIND ARGS...". Blank lines and lines whose
 * first word starts with '#' are skipped. The first bad line stops the parse and returns nullopt,
 * with "source:line: reason" in `error`. Events are stable-sorted by frame, so events of one frame
 * keep the order the file gives them.
 */
#include "platform/InputScript.h"

#include "platform/PadCodes.h"

#include <algorithm>
#include <charconv>
#include <sstream>

namespace platform {
namespace {

// Splits on spaces, tabs and carriage returns, so CRLF files parse; there is no quoting.
std::vector<std::string_view> Words(std::string_view line) {
  std::vector<std::string_view> out;
  size_t i = 0;
  while (i < line.size()) {
    while (i < line.size() && (line[i] == ' ' || line[i] == '\t' || line[i] == '\r')) ++i;
    size_t j = i;
    while (j < line.size() && line[j] != ' ' && line[j] != '\t' && line[j] != '\r') ++j;
    if (j > i) out.push_back(line.substr(i, j - i));
    i = j;
  }
  return out;
}

// Accepts an optional '-' and an optional "0x" prefix; "-0x10" gives -16. from_chars takes no '+',
// and the whole word must be digits. The range check is inclusive.
bool ToInt(std::string_view s, long long lo, long long hi, int& out) {
  long long v = 0;
  int base = 10;
  std::string_view digits = s;
  bool negative = false;
  if (!digits.empty() && digits[0] == '-') {
    negative = true;
    digits.remove_prefix(1);
  }
  if (digits.size() > 2 && digits[0] == '0' && (digits[1] == 'x' || digits[1] == 'X')) {
    base = 16;
    digits.remove_prefix(2);
  }
  if (digits.empty()) return false;
  // A value too large for long long makes from_chars report an error, so it is refused.
  auto [p, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), v, base);
  if (ec != std::errc() || p != digits.data() + digits.size()) return false;
  if (negative) v = -v;
  if (v < lo || v > hi) return false;
  out = static_cast<int>(v);
  return true;
}

}  // namespace

std::optional<std::vector<InputEvent>> ParseInputScript(std::string_view text,
                                                        std::string_view source_name,
                                                        std::string* error) {
  std::vector<InputEvent> events;
  size_t line_no = 0;
  size_t pos = 0;
  // Using <= reads a last line that has no newline. Empty text yields one empty line and an empty
  // result.
  while (pos <= text.size()) {
    size_t end = text.find('\n', pos);
    if (end == std::string_view::npos) end = text.size();
    const std::string_view line = text.substr(pos, end - pos);
    pos = end + 1;
    ++line_no;
    const auto w = Words(line);
    // Words never yields an empty word, so w[0][0] exists. A '#' after the arguments is not a
    // comment: "10 move 1 2 # x" fails its argument count.
    if (w.empty() || w[0][0] == '#') {
      if (end == text.size()) break;
      continue;
    }
    auto fail = [&](const std::string& why) -> std::optional<std::vector<InputEvent>> {
      if (error) {
        std::ostringstream m;
        m << source_name << ":" << line_no << ": " << why;
        *error = m.str();
      }
      return std::nullopt;
    };
    InputEvent e;
    int frame = 0;
    if (!ToInt(w[0], 0, 0x7FFFFFFF, frame))
      return fail("bad frame number \"" + std::string(w[0]) + "\"");
    e.frame = static_cast<uint32_t>(frame);
    if (w.size() < 2) return fail("missing event kind");
    const std::string_view kind = w[1];
    const size_t args = w.size() - 2;
    if (kind == "move" || kind == "ldown" || kind == "lup" || kind == "rdown" || kind == "rup") {
      if (args != 2) return fail(std::string(kind) + " takes X Y");
      if (!ToInt(w[2], -32768, 32767, e.x) || !ToInt(w[3], -32768, 32767, e.y))
        return fail("bad coordinates");
      e.kind = kind == "move"    ? InputEvent::Kind::kMove
               : kind == "ldown" ? InputEvent::Kind::kLDown
               : kind == "lup"   ? InputEvent::Kind::kLUp
               : kind == "rdown" ? InputEvent::Kind::kRDown
                                 : InputEvent::Kind::kRUp;
    } else if (kind == "wheel") {
      if (args != 1 || !ToInt(w[2], -32768, 32767, e.x)) return fail("wheel takes DELTA");
      e.kind = InputEvent::Kind::kWheel;
    } else if (kind == "key") {
      if (args != 2) return fail("key takes CODE down|up");
      if (!ToInt(w[2], 1, 255, e.code)) return fail("bad key code \"" + std::string(w[2]) + "\"");
      if (w[3] == "down") {
        e.down = true;
      } else if (w[3] != "up") {
        return fail("key state must be down or up");
      }
      e.kind = InputEvent::Kind::kKey;
    } else if (kind == "pad") {
      if (args != 2) return fail("pad takes BUTTON down|up");
      const auto button = PadButtonByName(w[2]);
      if (!button) return fail("unknown pad button \"" + std::string(w[2]) + "\"");
      e.code = static_cast<int>(*button);
      if (w[3] == "down") {
        e.down = true;
      } else if (w[3] != "up") {
        return fail("pad button state must be down or up");
      }
      e.kind = InputEvent::Kind::kPad;
    } else if (kind == "axis") {
      if (args != 2) return fail("axis takes NAME VALUE");
      const auto axis = PadAxisByName(w[2]);
      if (!axis) return fail("unknown pad axis \"" + std::string(w[2]) + "\"");
      e.code = static_cast<int>(*axis);
      if (!ToInt(w[3], kPadAxisMin, kPadAxisMax, e.x))
        return fail("bad axis value \"" + std::string(w[3]) + "\" (-32768 to 32767)");
      e.kind = InputEvent::Kind::kAxis;
    } else if (kind == "char") {
      if (args != 1) return fail("char takes one character");
      // A one-character word is taken as that byte; a longer word must be a number from 0 to 255.
      // So "char 6" gives '6', while "char 65" gives 65.
      if (w[2].size() == 1) {
        e.code = static_cast<unsigned char>(w[2][0]);
      } else if (!ToInt(w[2], 0, 255, e.code)) {
        return fail("bad character \"" + std::string(w[2]) + "\"");
      }
      e.kind = InputEvent::Kind::kChar;
    } else {
      return fail("unknown event \"" + std::string(kind) + "\"");
    }
    events.push_back(e);
    if (end == text.size()) break;
  }
  // With a stable sort, "5 ldown" keeps coming before a later "5 lup", even when lines of earlier
  // frames follow them.
  std::stable_sort(events.begin(), events.end(),
                   [](const InputEvent& a, const InputEvent& b) { return a.frame < b.frame; });
  return events;
}

}  // namespace platform
