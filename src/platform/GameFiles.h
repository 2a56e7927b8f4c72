#pragma once
// Files of the game root. The data names files the Windows way ("Data\Panel\Cursor.TGA") and
// compares them without regard to letter case; the disk here is case-sensitive. Every name is
// resolved inside the root: a name that would leave it (absolute, a drive letter, "..") is
// refused, whatever data or script it came from.
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <map>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/LanguagePack.h"

namespace platform {

// The components of a Windows-style relative name, split at '\' and '/' on Big5 character
// boundaries (a Big5 trail byte may be 0x5C). Empty and "." components are dropped.
// Returns nullopt, with the reason in `why`, for names that would leave the root.
std::optional<std::vector<std::string>> SplitGameName(std::string_view name, std::string* why);

// ASCII letters folded to lower case; Big5 double-byte characters are left alone, since their
// trail bytes may look like letters.
std::string FoldCase(std::string_view name);

// A name or text from a file as it may appear in a message: bytes outside printable ASCII
// become \xNN, so damaged data can neither hide in nor steer the terminal.
std::string PrintableName(std::string_view name);

// Wildcard match of a file name with '*' and '?', without regard to case, Big5-aware.
bool MatchPattern(std::string_view pattern, std::string_view name);

class GameFiles {
 public:
  explicit GameFiles(std::filesystem::path root);

  const std::filesystem::path& Root() const { return root_; }

  // Names under "Save\" resolve inside `folder` instead of the root's own Save folder (an
  // installed, read-only root keeps its saves in the user's data folder); empty restores the
  // root's own. Every save name goes through here, so the names and bytes stay the same.
  void SetSaveFolder(std::filesystem::path folder);
  const std::filesystem::path& SaveFolder() const { return save_; }

  // A language pack read over the root: its files stand in for the root's files of the same
  // names (saves excepted), and the game's texts are in its encoding for the run. A pack with
  // an empty folder turns it off: the root's own Big5 texts.
  void SetLanguagePack(LanguagePack pack) { pack_ = std::move(pack); }
  const LanguagePack& Pack() const { return pack_; }
  // The encoding of the texts the game holds in this run.
  TextEncoding Encoding() const {
    return pack_.folder.empty() ? TextEncoding::kBig5 : pack_.encoding;
  }
  // Whether the file a name denotes comes from the language pack.
  bool FromPack(std::string_view name);

  // The existing file or folder a name denotes, or nullopt (with a one-line reason in `error`
  // when given: refused name or not found).
  std::optional<std::filesystem::path> Resolve(std::string_view name, std::string* error = nullptr);
  // Where a file of that name is to be written: existing folders and the file are matched
  // without regard to case, missing parts are kept as written.
  std::optional<std::filesystem::path> ResolveForWrite(std::string_view name,
                                                       std::string* error = nullptr);

  bool Exists(std::string_view name) { return Resolve(name).has_value(); }

  // The whole file, or nullopt (with the reason in `error`).
  std::optional<std::vector<uint8_t>> ReadAll(std::string_view name, std::string* error = nullptr);

  // Writes to a temporary file beside the target and renames it over the old one only when the
  // whole content is on disk: a crash or a full disk never leaves a half-written file.
  bool WriteAll(std::string_view name, std::span<const uint8_t> bytes,
                std::string* error = nullptr);

  // Renames a file over another (replacing it) in one step.
  bool Rename(std::string_view from, std::string_view to, std::string* error = nullptr);
  // Flushes a folder's entries (names created, renamed or removed in it) to disk.
  bool SyncFolder(std::string_view name, std::string* error = nullptr);

  // Creates the folder and its parents when missing.
  bool MakeDirs(std::string_view name, std::string* error = nullptr);
  bool Remove(std::string_view name, std::string* error = nullptr);

  // Names of the files (not folders) in the pattern's folder that match its last component,
  // for example "Save\Panda\*.ITM"; sorted without regard to case.
  std::vector<std::string> List(std::string_view pattern);

  // Forget cached folder listings (after files were changed behind our back).
  void Invalidate() { listings_.clear(); }

 private:
  struct Listing {
    std::map<std::string, std::string> by_folded;  // folded name -> name on disk
    std::map<std::string, bool> is_dir;            // name on disk -> folder?
  };
  const Listing& ListingOf(const std::filesystem::path& dir);
  std::optional<std::filesystem::path> Walk(const std::vector<std::string>& parts, bool for_write,
                                            std::string_view name, std::string* error,
                                            const std::filesystem::path* from = nullptr);
  void Forget(const std::filesystem::path& dir) { listings_.erase(dir.string()); }

  std::filesystem::path root_;
  std::filesystem::path save_;  // empty: the root's own Save folder
  LanguagePack pack_;           // folder empty: none
  std::map<std::string, Listing> listings_;
};

// An atomic whole-file write to a plain path, shared by GameFiles and the tools.
bool WriteFileAtomic(const std::filesystem::path& path, std::span<const uint8_t> bytes,
                     std::string* error = nullptr);
std::optional<std::vector<uint8_t>> ReadFileBytes(const std::filesystem::path& path,
                                                  std::string* error = nullptr);
// A regular file opened for reading in pieces (archives, animation banks, floors, message
// texts), or null with the reason: a folder, a named pipe or a device in a file's place is
// refused without waiting on it, as ReadFileBytes refuses it.
std::FILE* OpenFileForReading(const std::filesystem::path& path, std::string* error = nullptr);

}  // namespace platform

// The game root of this run (the folder holding Data\, Script\ and Save\); set by the shell.
extern platform::GameFiles* GameRoot;
