/*
 * Turns the command-line words into a LaunchOptions value, or returns no value and an error
 * message for the first word it cannot take. Words are read in order, and an option taking a value
 * consumes the next word whatever it holds. A repeated option overwrites the earlier one, except
 * --shot, which adds to a list. --help and --version only set flags, so the rest is still parsed
 * and checked. UsageText and VersionText are fixed strings for the caller to print.
 */
#include "app/Launch.h"

#include "platform/LanguagePack.h"

#include <algorithm>
#include <charconv>

#include "platform/Scaling.h"

#ifndef MERIDIAN_VERSION
// A build that defines no version reports "0".
#define MERIDIAN_VERSION "0"
#endif

namespace {
// The whole string must parse: "12x" fails because parsing stops at 'x'. The empty string, a sign,
// a space or a value past 4294967295 all fail too.
bool ToU32(const std::string& s, uint32_t& out) {
  if (s.empty()) return false;
  auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
  return ec == std::errc() && p == s.data() + s.size();
}
}  // namespace

const char* UsageText() {
  return "usage: meridian [options]\n"
         "  --window              play in a window instead of full screen (Alt+Enter toggles)\n"
         "  --root DIR            the game root holding Data/, Script/ and Save/\n"
         "                        (default: the demo game built with the program)\n"
         "  --lang LANG           the texts in another language: the pack ROOT/Lang/LANG (en,\n"
         "                        zh_CN; zh_TW is the root's own); kept for later runs\n"
         "  --media-root DIR      where movies are read from, inside the root (default Data\\)\n"
         "  --start MODE          skip the opening movies: title, new:H, continue:H, editor, or\n"
         "                        map:NAME:X:Y[:H] (a map with the hero at a point)\n"
         "                        (H is the hero, 0 or 1)\n"
         "  --seed N              seed the random generator with N\n"
         "  --save-dir DIR        keep saves in DIR instead of the root's Save/ (default: Save/\n"
         "                        when writable, else $XDG_DATA_HOME/meridian/GAME/Save)\n"
         "  --scale MODE          fit (aspect kept, the default), integer (sharp pixels) or\n"
         "                        stretch; kept in $XDG_CONFIG_HOME/meridian/settings.ini\n"
         "  --fps N               at most N frames a second (default: the display's rate)\n"
         "  F12 or Print Screen saves a screenshot in $XDG_PICTURES_DIR/Meridian/\n"
         "scripted runs (with a window or headless):\n"
         "  --headless            run without a window or sound, on a clock that advances by\n"
         "                        --tick-ms a frame\n"
         "  --frames N            run N frames, then exit 0\n"
         "  --tick-ms N           headless milliseconds per frame (default 16)\n"
         "  --input FILE          replay input: one 'FRAME event args' a line (move X Y, ldown X "
         "Y,\n"
         "                        lup X Y, rdown X Y, rup X Y, wheel D, key CODE down|up, char C,\n"
         "                        pad BUTTON down|up, axis NAME VALUE with SDL's pad names)\n"
         "  --virtual-pad         with a window: send --input's pad lines through a virtual\n"
         "                        game controller attached to SDL (tests the pad's real path)\n"
         "  --replay FILE         play the steps of a replay file (talk to people, take options,\n"
         "                        walk, wait for states); exits 3 naming the step not met\n"
         "  --shot FRAME:FILE.png save the picture after that frame (repeatable)\n"
         "  --draw-every-frame    headless: compose every picture, not only those a --shot\n"
         "                        saves (slower; the game plays the same)\n"
         "  --state FILE          write the game state as JSON when the run ends\n"
         "  --trace FILE          write every game event as it happens, one JSON object a line\n"
         "  -v, --verbose         also report file lookups, map changes and script sections\n"
         "                        (every line also goes to $XDG_STATE_HOME/meridian/meridian.log)\n"
         "  --help                this text\n"
         "  --version             the program's version\n";
}

const char* VersionText() {
  return "meridian " MERIDIAN_VERSION "\n";
}

std::optional<LaunchOptions> ParseCommandLine(const std::vector<std::string>& args,
                                              std::string* error) {
  LaunchOptions o;
  // The message is stored only when the caller passes a place for it.
  auto fail = [&](const std::string& why) -> std::optional<LaunchOptions> {
    if (error) *error = why;
    return std::nullopt;
  };
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    // Advancing i here means the value is never read as an option. "--root --window" sets the root
    // to "--window".
    auto value = [&](std::string& out) -> bool {
      if (i + 1 >= args.size()) return false;
      out = args[++i];
      return true;
    };
    // v is fresh for each word, so a missing value leaves it empty. That is what keeps the "got"
    // part out of the --scale message.
    std::string v;
    if (a == "--help" || a == "-h") {
      o.help = true;
    } else if (a == "--verbose" || a == "-v") {
      o.verbose = true;
    } else if (a == "--version") {
      o.version = true;
    } else if (a == "--save-dir") {
      if (!value(v) || v.empty()) return fail("--save-dir needs a folder");
      o.save_dir = v;
    } else if (a == "--scale") {
      if (!value(v) || !platform::ParseScaleMode(v))
        return fail("--scale takes fit, integer or stretch" +
                    (v.empty() ? std::string() : ", got \"" + v + "\""));
      o.scale = v;
    } else if (a == "--fps") {
      // ToU32 writes straight into o.fps; a failed parse returns with no options at all, so the
      // partial value never escapes.
      if (!value(v) || !ToU32(v, o.fps) || o.fps == 0 || o.fps > 1000)
        return fail("--fps needs a number of frames a second (1 to 1000)");
    } else if (a == "--headless") {
      o.headless = true;
    } else if (a == "--window") {
      o.windowed = true;
    } else if (a == "--root") {
      if (!value(v) || v.empty()) return fail("--root needs a folder");
      o.root = v;
    } else if (a == "--lang") {
      if (!value(v) || !platform::ValidLanguageName(v))
        return fail("--lang needs a language name such as en or zh_CN");
      o.lang = v;
    } else if (a == "--media-root") {
      if (!value(v) || v.empty()) return fail("--media-root needs a folder");
      // A folder without a trailing separator gets a backslash: "Movies" becomes "Movies\".
      if (v.back() != '\\' && v.back() != '/') v += '\\';
      o.media_root = v;
    } else if (a == "--frames") {
      if (!value(v) || !ToU32(v, o.frames) || o.frames == 0)
        return fail("--frames needs a positive number");
    } else if (a == "--tick-ms") {
      // Unlike --frames, a tick of 0 is accepted.
      if (!value(v) || !ToU32(v, o.tick_ms) || o.tick_ms > 60000)
        return fail("--tick-ms needs a number of milliseconds (0 to 60000)");
    } else if (a == "--seed") {
      uint32_t seed = 0;
      if (!value(v) || !ToU32(v, seed)) return fail("--seed needs a number");
      o.seed = seed;
    } else if (a == "--input") {
      if (!value(v) || v.empty()) return fail("--input needs a file");
      o.input = v;
    } else if (a == "--replay") {
      if (!value(v) || v.empty()) return fail("--replay needs a file");
      o.replay = v;
    } else if (a == "--shot") {
      if (!value(v)) return fail("--shot needs FRAME:FILE.png");
      // Only the first colon splits, so "120:C:/shots/a.png" is frame 120 with file
      // "C:/shots/a.png". An empty file name after the colon is rejected.
      const auto colon = v.find(':');
      uint32_t frame = 0;
      if (colon == std::string::npos || !ToU32(v.substr(0, colon), frame) || colon + 1 >= v.size())
        return fail("--shot needs FRAME:FILE.png, got \"" + v + "\"");
      o.shots.emplace_back(frame, v.substr(colon + 1));
    } else if (a == "--draw-every-frame") {
      o.draw_every_frame = true;
    } else if (a == "--virtual-pad") {
      o.virtual_pad = true;
    } else if (a == "--state") {
      if (!value(v) || v.empty()) return fail("--state needs a file");
      o.state_file = v;
    } else if (a == "--trace") {
      if (!value(v) || v.empty()) return fail("--trace needs a file");
      o.trace_file = v;
    } else if (a == "--start") {
      if (!value(v)) return fail("--start needs title, new:H, continue:H or editor");
      if (v == "title") {
        o.start = LaunchOptions::Start::kTitle;
      } else if (v == "editor") {
        o.start = LaunchOptions::Start::kEditor;
      } else if (v == "new:0" || v == "new:1") {
        o.start = LaunchOptions::Start::kNew;
        // Only "new:0" and "new:1" reach here, so the last character gives 0 or 1.
        o.start_hero = v.back() - '0';
      } else if (v == "continue:0" || v == "continue:1") {
        o.start = LaunchOptions::Start::kContinue;
        o.start_hero = v.back() - '0';
      } else if (v.rfind("map:", 0) == 0) {
        // map:NAME:X:Y[:H], the name without its extension; H picks the hero (0 by default).
        std::string rest = v;
        int hero = 0;
        // With four colons the last field is the hero: "map:town:100:200:1" gives hero 1 and
        // leaves "map:town:100:200".
        if (std::count(v.begin(), v.end(), ':') == 4) {
          const std::string h = v.substr(v.rfind(':') + 1);
          if (h != "0" && h != "1")
            return fail("--start map:NAME:X:Y:H needs H 0 or 1, got \"" + v + "\"");
          hero = h[0] - '0';
          rest = v.substr(0, v.rfind(':'));
        }
        // c2 is the last colon and c1 the one before it. When only one colon remains, c1 lands on
        // the one after "map" at index 3.
        const size_t c2 = rest.rfind(':'),
                     c1 = c2 == std::string::npos ? c2 : rest.rfind(':', c2 - 1);
        uint32_t x = 0, y = 0;
        // c1 must lie past index 4, so an empty name fails. "map::1:2" puts c1 at 4, and "map:1:2"
        // puts it at 3.
        if (c1 == std::string::npos || c1 <= 4 || !ToU32(rest.substr(c1 + 1, c2 - c1 - 1), x) ||
            !ToU32(rest.substr(c2 + 1), y))
          return fail("--start map needs map:NAME:X:Y, got \"" + v + "\"");
        o.start = LaunchOptions::Start::kMap;
        // The name runs from after "map:" to c1: "map:town:100:200" gives "town", X 100 and Y 200.
        o.start_map = rest.substr(4, c1 - 4);
        o.start_x = static_cast<int>(x);
        o.start_y = static_cast<int>(y);
        o.start_hero = hero;
      } else {
        return fail(
            "--start takes title, new:H, continue:H, editor or map:NAME:X:Y (H is 0 or 1), got \"" +
            v + "\"");
      }
    } else {
      // Any other word fails, including a value given without its option.
      return fail("unknown option \"" + a + "\"");
    }
  }
  return o;
}
