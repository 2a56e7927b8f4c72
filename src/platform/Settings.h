#pragma once
// The player's choices that outlast a run: window or full screen, how the picture is scaled,
// the volume levels and the last hero. Kept as a small INI text in
// $XDG_CONFIG_HOME/meridian/settings.ini, replaced whole whenever it is written.
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include <vector>

#include "platform/Controls.h"
#include "platform/Scaling.h"
#include "platform/UserPlaces.h"

namespace platform {

struct Settings {
  bool fullscreen = true;
  ScaleMode scale = ScaleMode::kFit;
  int sound_volume = 0;     // effects, hundredths of a decibel (-10000 to 0)
  int music_volume = -900;  // music and movies, the same unit
  int last_hero = 0;        // 0 or 1
  std::string language;     // the language pack chosen (empty: the root's own language)
  Controls controls;        // the [controls] section: the layout and the player's bindings
  bool operator==(const Settings&) const = default;
};

// Settings from INI text ("key = value" lines; blank lines, '#' and ';' comments and section
// headers allowed; keys of newer versions ignored). nullopt, with "line N: what is wrong", when
// a line cannot be read or a value is out of range. A [controls] line that cannot be used only
// leaves its action at the default, with one line in `notes`.
std::optional<Settings> ParseSettings(std::string_view text, std::string* error,
                                      std::vector<std::string>* notes = nullptr);
std::string FormatSettings(const Settings& settings);

// $XDG_CONFIG_HOME/meridian/settings.ini; empty when there is no config folder.
std::filesystem::path SettingsPath(const EnvLookup& env);

// The settings kept at `path`: defaults when there is no file. A file that cannot be read is
// reported in `problem` (one line naming it) and replaced by the defaults, so that the next run
// starts clean; the defaults are returned. Controls lines that were left at their defaults are
// reported in `problem` too, all in one line, and the rest of the file is kept.
Settings LoadSettings(const std::filesystem::path& path, std::string* problem);
// Written whole to a temporary file that replaces the old one; folders made as needed.
bool SaveSettings(const std::filesystem::path& path, const Settings& settings, std::string* error);

}  // namespace platform
