/*
 * Reads and writes the player's settings as INI text. ParseSettings walks the text line by line
 * and tracks whether it is inside [controls]. It hands that section's key/value pairs to
 * Controls::Parse and checks the known keys of every other section itself. FormatSettings writes
 * the same keys back in a fixed order. When a file cannot be read or parsed, LoadSettings
 * overwrites it with the defaults through SaveSettings.
 */
#include "platform/Settings.h"

#include "platform/LanguagePack.h"

#include <charconv>
#include <system_error>

#include "platform/GameFiles.h"

namespace platform {
namespace fs = std::filesystem;

namespace {

// A trailing '\r' is dropped, so files with CRLF line ends read like LF ones.
std::string_view Trim(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r'))
    s.remove_suffix(1);
  return s;
}

// The whole string must be one integer within lo to hi. For example, "-9000" passes for a volume,
// while "-10001" or "5x" fails. out is left unchanged on failure.
bool ToInt(std::string_view s, int lo, int hi, int& out) {
  int v = 0;
  auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
  if (s.empty() || ec != std::errc() || p != s.data() + s.size() || v < lo || v > hi) return false;
  out = v;
  return true;
}

}  // namespace

std::optional<Settings> ParseSettings(std::string_view text, std::string* error,
                                      std::vector<std::string>* notes) {
  Settings s;
  bool in_controls = false;
  std::vector<std::pair<std::string, std::string>> controls;
  int line_no = 0;
  auto fail = [&](const std::string& why) -> std::optional<Settings> {
    if (error) *error = "line " + std::to_string(line_no) + ": " + why;
    return std::nullopt;
  };
  size_t pos = 0;
  while (pos < text.size()) {
    // A last line without a newline is still read, and a final newline adds no empty line.
    size_t end = text.find('\n', pos);
    if (end == std::string_view::npos) end = text.size();
    const std::string_view raw = text.substr(pos, end - pos);
    pos = end + 1;
    ++line_no;
    // Any byte below 0x20 other than tab and CR, or DEL, fails the whole file.
    for (const char c : raw)
      if ((static_cast<unsigned char>(c) < 0x20 && c != '\t' && c != '\r') || c == 0x7F)
        return fail("holds control bytes");
    const std::string_view line = Trim(raw);
    // Comments are recognised only at the start of a line, so "a = b # c" has the value "b # c".
    if (line.empty() || line.front() == '#' || line.front() == ';') continue;
    if (line.front() == '[') {
      if (line.back() != ']') return fail("section header without ']'");
      // Header names match exactly, so [Controls] is not the controls section. Any other header
      // returns to the ordinary keys.
      in_controls = line == "[controls]";
      continue;
    }
    // Only the first '=' splits the line, so a value may contain '='.
    const size_t eq = line.find('=');
    if (eq == std::string_view::npos) return fail("not a \"key = value\" line");
    const std::string_view key = Trim(line.substr(0, eq)), value = Trim(line.substr(eq + 1));
    if (key.empty()) return fail("no key before '='");
    const std::string shown = PrintableName(value);
    if (in_controls) {
      // Controls lines are kept raw and in order, duplicates included, for Controls::Parse to
      // judge.
      controls.emplace_back(std::string(key), std::string(value));
    } else if (key == "fullscreen") {
      if (value == "true") {
        s.fullscreen = true;
      } else if (value == "false") {
        s.fullscreen = false;
      } else {
        return fail("fullscreen must be true or false, not \"" + shown + "\"");
      }
    } else if (key == "scale") {
      auto mode = ParseScaleMode(value);
      if (!mode) return fail("scale must be fit, integer or stretch, not \"" + shown + "\"");
      s.scale = *mode;
    } else if (key == "sound_volume" || key == "music_volume") {
      int& target = key == "sound_volume" ? s.sound_volume : s.music_volume;
      if (!ToInt(value, -10000, 0, target))
        return fail(std::string(key) + " must be -10000 to 0, not \"" + shown + "\"");
    } else if (key == "last_hero") {
      if (!ToInt(value, 0, 1, s.last_hero))
        return fail("last_hero must be 0 or 1, not \"" + shown + "\"");
    } else if (key == "language" || key == "Language") {
      // An empty language is allowed and means the root's own language.
      if (!value.empty() && !ValidLanguageName(value))
        return fail("language must be a name such as en or zh_CN, not \"" + shown + "\"");
      // A later line with the same key overwrites an earlier one, for this key and every key
      // above.
      s.language = value;
    }
    // Other keys belong to newer versions of the game; they are left alone.
  }
  // Controls are parsed only after every line has passed, so the section may sit anywhere in the
  // file.
  s.controls = Controls::Parse(controls, notes);
  return s;
}

std::string FormatSettings(const Settings& s) {
  std::string out = "# Meridian's settings, written by the game when they change.\n[meridian]\n";
  out += std::string("fullscreen = ") + (s.fullscreen ? "true" : "false") + "\n";
  out += std::string("scale = ") + ScaleModeName(s.scale) + "\n";
  out += "sound_volume = " + std::to_string(s.sound_volume) + "\n";
  out += "music_volume = " + std::to_string(s.music_volume) + "\n";
  out += "last_hero = " + std::to_string(s.last_hero) + "\n";
  // An empty language is left out, and it parses back as empty.
  if (!s.language.empty()) out += "language = " + s.language + "\n";
  out +=
      "\n[controls]\n# action = KEY MOUSE PAD (\"-\" for none); actions not listed keep the "
      "layout's\n";
  out += s.controls.Format();
  return out;
}

fs::path SettingsPath(const EnvLookup& env) {
  const fs::path config = XdgDir(env, "XDG_CONFIG_HOME", ".config");
  return config.empty() ? fs::path() : config / "meridian" / "settings.ini";
}

Settings LoadSettings(const fs::path& path, std::string* problem) {
  std::error_code ec;
  // A missing file, or one whose existence cannot be checked, gives the defaults without a problem
  // being reported.
  if (path.empty() || !fs::exists(path, ec)) return {};
  std::string why;
  // A folder or a pipe in the file's place is treated as no file: reported, and left alone
  // rather than replaced by the defaults, since the player put it there.
  if (!fs::is_regular_file(path, ec)) {
    if (problem) *problem = "\"" + path.string() + "\": not a regular file; using the defaults";
    return {};
  }
  std::optional<Settings> parsed;
  std::vector<std::string> notes;
  // A failed read leaves why set and parsed empty, which leads to the rewrite below.
  if (auto bytes = ReadFileBytes(path, &why))
    parsed =
        ParseSettings(std::string_view(reinterpret_cast<const char*>(bytes->data()), bytes->size()),
                      &why, &notes);
  if (parsed) {
    if (problem && !notes.empty()) {
      *problem = "\"" + path.string() + "\": [controls]: ";
      for (size_t i = 0; i < notes.size(); ++i)
        *problem += (i ? "; " : "") + PrintableName(notes[i]);
    }
    return *parsed;
  }
  std::string rewrite_error;
  // Defaults replace the unreadable file so the next run starts clean. If that write fails, its
  // error is added to the problem.
  const bool rewritten = SaveSettings(path, Settings{}, &rewrite_error);
  if (problem)
    *problem = "\"" + path.string() + "\": " + why + "; using the defaults" +
               (rewritten ? " and writing them in its place" : " (" + rewrite_error + ")");
  return {};
}

bool SaveSettings(const fs::path& path, const Settings& settings, std::string* error) {
  std::error_code ec;
  // Folders that already exist are not an error.
  fs::create_directories(path.parent_path(), ec);
  if (ec) {
    if (error)
      *error = "\"" + path.parent_path().string() + "\": cannot create folder: " + ec.message();
    return false;
  }
  const std::string text = FormatSettings(settings);
  return WriteFileAtomic(
      path, std::span(reinterpret_cast<const uint8_t*>(text.data()), text.size()), error);
}

}  // namespace platform
