#pragma once
// Where a Linux desktop expects a game to keep its own files: the XDG base folders, the saves of
// a game root that cannot be written (an installed game), the pictures folder for screenshots.
// The rules are functions of the environment they are given, so that tests can state them.
#include <cstdint>
#include <ctime>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace platform {

// An environment variable's value; nullopt when unset.
using EnvLookup = std::function<std::optional<std::string>(const char* name)>;
EnvLookup ProcessEnvironment();

// An XDG base folder: $NAME when it holds an absolute path (relative ones are to be ignored),
// else $HOME/home_relative; empty when neither can be had.
std::filesystem::path XdgDir(const EnvLookup& env, const char* name, const char* home_relative);

// The name a game root's files are kept under in the user's folders: the root's own folder name.
std::string GameName(const std::filesystem::path& root);

struct SavePlaceQuery {
  std::filesystem::path root;
  std::filesystem::path save_dir_option;  // --save-dir, empty when not given
  bool root_save_writable = true;         // the root's Save\ (or the root, to make it) is writable
  // The root was installed with the program (share/meridian/ beside its bin/): every user of the
  // machine shares it, so its Save folder is never used, even where it could be written.
  bool installed = false;
};

// The folder that stands for the root's Save\: empty for the root's own folder, else a folder
// outside the root. nullopt, with a one-line reason, when there is no place at all.
std::optional<std::filesystem::path> ChooseSaveFolder(const SavePlaceQuery& query,
                                                      const EnvLookup& env, std::string* error);

// Whether saves can be written in the root: its existing Save folder (any case) is writable, or
// there is none and the root itself is.
bool RootSaveWritable(const std::filesystem::path& root);

// $XDG_PICTURES_DIR from the environment, else from the user-dirs.dirs text given (the file the
// desktop writes in $XDG_CONFIG_HOME), else empty.
std::filesystem::path PicturesDir(const EnvLookup& env, std::string_view user_dirs_text);

// "Meridian-20261216-153012.png" for the first attempt, "...-2.png" for the second, and so on.
std::string ScreenshotName(const std::tm& when, int attempt);

// Writes the picture as a new PNG in `dir` (made when missing) under the first free
// ScreenshotName; an existing file is never replaced, even by a copy started at the same time.
std::optional<std::filesystem::path> WriteScreenshot(const std::filesystem::path& dir,
                                                     const uint32_t* argb, int width, int height,
                                                     int pitch, const std::tm& when,
                                                     std::string* error);

}  // namespace platform
