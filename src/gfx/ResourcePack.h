#pragma once
// The resource archive "Data\GameData.Dat": a directory of 1600 entries of 56 bytes (a name of up
// to 47 bytes with its terminating zero, the file's size and its offset from the archive's
// start, little-endian), then the archived files. Names are the paths exactly as the engine asks
// for them ("Data\Panel\Cursor.TGA") and are looked up without regard to case, first match wins.
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

constexpr size_t kPackEntries = 1600;
constexpr size_t kPackEntrySize = 56;
constexpr size_t kPackNameSize = 48;
constexpr size_t kPackDirectorySize = kPackEntries * kPackEntrySize;  // 89600

struct PackEntry {
  std::string name;
  uint32_t size = 0;
  uint32_t offset = 0;
};

// The directory of an archive of `file_size` bytes whose first bytes are `directory`. Entries
// whose name is unterminated or whose data lies outside the file are left out and described in
// `problems` (one line each); a directory shorter than 89600 bytes gives nullopt.
std::optional<std::vector<PackEntry>> ParsePackDirectory(std::span<const uint8_t> directory,
                                                         uint64_t file_size,
                                                         std::vector<std::string>* problems);

// A whole archive holding the given files, in order. Fails (with the reason) for more than 1600
// files, names of 48 bytes or more, empty names, or an archive over 4 GiB.
std::optional<std::vector<uint8_t>> BuildPack(
    const std::vector<std::pair<std::string, std::vector<uint8_t>>>& files, std::string* error);

class ResourcePack {
 public:
  ResourcePack() = default;
  ~ResourcePack() { Close(); }
  ResourcePack(const ResourcePack&) = delete;
  ResourcePack& operator=(const ResourcePack&) = delete;

  // Opens the archive and reads its directory; it stays open until Close. A missing file is no
  // error (everything then comes from disk); a damaged directory is reported on stderr once.
  bool Open(const std::filesystem::path& path);
  void Close();
  bool IsOpen() const { return file_ != nullptr; }

  const PackEntry* Find(std::string_view name) const;
  // The entry's bytes: one seek and one read.
  std::optional<std::vector<uint8_t>> Read(const PackEntry& entry) const;
  const std::vector<PackEntry>& Entries() const { return entries_; }

 private:
  std::FILE* file_ = nullptr;
  std::filesystem::path path_;
  std::vector<PackEntry> entries_;
  std::vector<std::string> folded_;  // entry names folded for lookup
};

// The archive of the running game, opened at start-up and closed at the end.
extern ResourcePack GamePack;

// The archived file of that name, or nullopt when the archive has no such entry.
std::optional<std::vector<uint8_t>> ReadPackedFile(const char* path);

// Whether a picture or other game file can be read: in the archive first, then on disk, as every
// loader looks.
bool GameFileExists(const std::string& path);
