/*
 * Works out where the game keeps saves and screenshots from options, the game root and environment
 * variables, all read through an EnvLookup so that a caller can supply any environment.
 * ChooseSaveFolder picks an explicit folder, the root's own Save, or a folder for each game under
 * the data home. PicturesDir reads the pictures folder from the environment or from a user-dirs
 * text. WriteScreenshot saves a PNG under a timestamped name without replacing an existing file.
 */
#include "platform/UserPlaces.h"

#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <system_error>

#include "platform/GameFiles.h"
#include "platform/ImageIO.h"

namespace platform {
namespace fs = std::filesystem;

EnvLookup ProcessEnvironment() {
  return [](const char* name) -> std::optional<std::string> {
    if (const char* v = std::getenv(name)) return std::string(v);
    return std::nullopt;
  };
}

// Empty or relative values are ignored. With XDG_DATA_HOME unset and HOME=/home/u, ".local/share"
// gives /home/u/.local/share; with neither variable usable, the result is an empty path.
fs::path XdgDir(const EnvLookup& env, const char* name, const char* home_relative) {
  if (auto v = env(name); v && !v->empty() && fs::path(*v).is_absolute()) return fs::path(*v);
  if (auto home = env("HOME"); home && !home->empty() && fs::path(*home).is_absolute())
    return fs::path(*home) / home_relative;
  return {};
}

std::string GameName(const fs::path& root) {
  std::error_code ec;
  fs::path p = fs::weakly_canonical(root, ec);
  if (ec) p = root.lexically_normal();
  // Strips trailing separators so that a root given as "/games/foo/" still yields "foo"; the root
  // "/" has no name and falls back to "game".
  while (!p.empty() && !p.has_filename() && p.has_parent_path() && p != p.parent_path())
    p = p.parent_path();
  const std::string name = p.filename().string();
  return name.empty() || name == "." || name == ".." ? "game" : name;
}

std::optional<fs::path> ChooseSaveFolder(const SavePlaceQuery& query, const EnvLookup& env,
                                         std::string* error) {
  // An explicit save folder wins, made absolute against the current folder.
  if (!query.save_dir_option.empty()) return fs::absolute(query.save_dir_option);
  // A root that can be written keeps its own Save folder, so existing roots keep working.
  if (query.root_save_writable && !query.installed) return fs::path();
  const fs::path data = XdgDir(env, "XDG_DATA_HOME", ".local/share");
  if (data.empty()) {
    if (error)
      *error = "the game root \"" + query.root.string() + "\" " +
               (query.installed ? "is installed for every user" : "cannot be written") +
               " and neither XDG_DATA_HOME nor HOME names a folder for "
               "saves (use --save-dir DIR)";
    return std::nullopt;
  }
  // With a data folder of /home/u/.local/share and root /opt/foo, this gives
  // /home/u/.local/share/meridian/foo/Save; the empty path returned above means the root's own
  // Save.
  return data / "meridian" / GameName(query.root) / "Save";
}

bool RootSaveWritable(const fs::path& root) {
  GameFiles files(root);
  // Write and search permission on the Save entry, or on the root when GameFiles finds no Save
  // entry, decides whether saves can stay in the root.
  if (auto save = files.Resolve("Save")) return ::access(save->c_str(), W_OK | X_OK) == 0;
  return ::access(root.c_str(), W_OK | X_OK) == 0;
}

fs::path PicturesDir(const EnvLookup& env, std::string_view text) {
  if (auto v = env("XDG_PICTURES_DIR"); v && !v->empty() && fs::path(*v).is_absolute())
    return fs::path(*v);
  // Lines of the form XDG_PICTURES_DIR="$HOME/Pictures" or ="/absolute/path".
  size_t pos = 0;
  while (pos < text.size()) {
    size_t end = text.find('\n', pos);
    if (end == std::string_view::npos) end = text.size();
    std::string_view line = text.substr(pos, end - pos);
    pos = end + 1;
    constexpr std::string_view kKey = "XDG_PICTURES_DIR=";
    if (line.substr(0, kKey.size()) != kKey) continue;
    line.remove_prefix(kKey.size());
    // Only quoted values are read; a line with no opening or closing quote is skipped and the
    // search goes on.
    if (line.size() < 2 || line.front() != '"') continue;
    const size_t close = line.find('"', 1);
    if (close == std::string_view::npos) continue;
    const std::string_view value = line.substr(1, close - 1);
    if (value.substr(0, 5) == "$HOME") {
      auto home = env("HOME");
      if (!home || home->empty() || !fs::path(*home).is_absolute()) continue;
      std::string_view rest = value.substr(5);
      // "$HOME/" alone is the home folder itself, which the desktop means as "no such folder".
      while (!rest.empty() && rest.front() == '/') rest.remove_prefix(1);
      if (rest.empty()) continue;
      // With HOME=/home/u, "$HOME/Pictures" becomes /home/u/Pictures.
      return fs::path(*home) / std::string(rest);
    }
    if (!value.empty() && value.front() == '/') return fs::path(std::string(value));
  }
  return {};
}

std::string ScreenshotName(const std::tm& when, int attempt) {
  char stamp[32];
  std::snprintf(stamp, sizeof stamp, "%04d%02d%02d-%02d%02d%02d", when.tm_year + 1900,
                when.tm_mon + 1, when.tm_mday, when.tm_hour, when.tm_min, when.tm_sec);
  std::string name = std::string("Meridian-") + stamp;
  // The first attempt has no suffix; attempt 3 gives Meridian-<stamp>-3.png.
  if (attempt > 1) name += "-" + std::to_string(attempt);
  return name + ".png";
}

std::optional<fs::path> WriteScreenshot(const fs::path& dir, const uint32_t* argb, int width,
                                        int height, int pitch, const std::tm& when,
                                        std::string* error) {
  std::error_code ec;
  fs::create_directories(dir, ec);
  if (ec) {
    if (error) *error = "\"" + dir.string() + "\": cannot create folder: " + ec.message();
    return std::nullopt;
  }
  // The picture is written whole under a private name, then linked to its final name: link()
  // refuses a name that exists, so no screenshot is ever replaced.
  const fs::path tmp = dir / (".Meridian-" + std::to_string(::getpid()) + ".png~");
  // The temporary name carries the process id, so two running copies never write the same
  // temporary file.
  if (!WritePng(tmp, argb, width, height, pitch, true, error)) {
    fs::remove(tmp, ec);
    return std::nullopt;
  }
  // Up to 1000 names are tried for the same second, and any failure other than an existing name
  // stops the search at once.
  for (int attempt = 1; attempt <= 1000; ++attempt) {
    const fs::path target = dir / ScreenshotName(when, attempt);
    if (::link(tmp.c_str(), target.c_str()) == 0) {
      fs::remove(tmp, ec);
      return target;
    }
    if (errno != EEXIST) {
      if (error) *error = "\"" + target.string() + "\": cannot create: " + std::strerror(errno);
      fs::remove(tmp, ec);
      return std::nullopt;
    }
  }
  fs::remove(tmp, ec);
  if (error) *error = "\"" + dir.string() + "\": a thousand screenshots of this second already";
  return std::nullopt;
}

}  // namespace platform
