/*
 * Reads and writes the resource archive's fixed directory and serves files from an open archive.
 * ParsePackDirectory checks each 56-byte entry against the file size, and BuildPack lays out a
 * zeroed directory followed by the files. ResourcePack::Open parses the directory and keeps the
 * FILE open, together with the entries and a parallel list of case-folded names, so Find and Read
 * work until Close. GamePack is the shared instance behind ReadPackedFile and GameFileExists.
 */
#include "gfx/ResourcePack.h"

#include <cstring>

#include "platform/Endian.h"
#include "platform/GameFiles.h"
#include "platform/Log.h"

ResourcePack GamePack;

using platform::LoadU32;
using platform::StoreU32;

std::optional<std::vector<PackEntry>> ParsePackDirectory(std::span<const uint8_t> directory,
                                                         uint64_t file_size,
                                                         std::vector<std::string>* problems) {
  if (directory.size() < kPackDirectorySize || file_size < kPackDirectorySize) {
    if (problems) problems->push_back("shorter than its 89600-byte directory");
    return std::nullopt;
  }
  std::vector<PackEntry> entries;
  for (size_t i = 0; i < kPackEntries; ++i) {
    const uint8_t* e = directory.data() + i * kPackEntrySize;
    if (e[0] == 0) break;  // the directory ends at the first empty name
    // The terminator must fall inside the 48-byte name field, because bytes 48 to 55 hold the size
    // and the offset.
    const void* end = std::memchr(e, 0, kPackNameSize);
    PackEntry entry;
    entry.size = LoadU32(e + 48);
    entry.offset = LoadU32(e + 52);
    if (!end) {
      if (problems) problems->push_back("entry " + std::to_string(i) + ": name not terminated");
      continue;
    }
    entry.name.assign(reinterpret_cast<const char*>(e),
                      static_cast<size_t>(static_cast<const uint8_t*>(end) - e));
    // Summed in 64 bits so a large offset cannot wrap: offset 0xFFFFFFF0 plus size 0x20 is
    // 0x100000010, which is past any file, where 32-bit addition would give 0x10.
    if (static_cast<uint64_t>(entry.offset) + entry.size > file_size) {
      if (problems)
        problems->push_back("entry " + std::to_string(i) + " \"" + entry.name +
                            "\": data past the end of the archive");
      continue;
    }
    entries.push_back(std::move(entry));
  }
  return entries;
}

std::optional<std::vector<uint8_t>> BuildPack(
    const std::vector<std::pair<std::string, std::vector<uint8_t>>>& files, std::string* error) {
  auto fail = [&](const std::string& why) -> std::optional<std::vector<uint8_t>> {
    if (error) *error = why;
    return std::nullopt;
  };
  if (files.size() > kPackEntries) return fail("more than 1600 files");
  uint64_t total = kPackDirectorySize;
  for (const auto& [name, bytes] : files) {
    if (name.empty()) return fail("a file with an empty name");
    // A name of at most 47 bytes leaves at least one zero byte of the zeroed entry as the
    // terminator that ParsePackDirectory requires.
    if (name.size() >= kPackNameSize)
      return fail("\"" + name + "\": names are limited to 47 bytes");
    if (name.find('\0') != std::string::npos) return fail("\"" + name + "\": NUL in the name");
    total += bytes.size();
  }
  // Offsets and sizes are stored in 32 bits, so the whole archive must stay within that range.
  if (total > 0xFFFFFFFFull) return fail("the archive would exceed 4 GiB");
  // The directory starts zeroed, so the entry after the last file begins with a zero byte and ends
  // the directory when parsed. No files gives 89600 zero bytes and an empty directory.
  std::vector<uint8_t> out(kPackDirectorySize, 0);
  out.reserve(static_cast<size_t>(total));
  for (size_t i = 0; i < files.size(); ++i) {
    uint8_t* e = out.data() + i * kPackEntrySize;
    std::memcpy(e, files[i].first.data(), files[i].first.size());
    StoreU32(e + 48, static_cast<uint32_t>(files[i].second.size()));
    // The offset is the archive's length so far: the first file lands at 89600, and the second at
    // 89600 plus the first file's size.
    StoreU32(e + 52, static_cast<uint32_t>(out.size()));
    out.insert(out.end(), files[i].second.begin(), files[i].second.end());
  }
  return out;
}

bool ResourcePack::Open(const std::filesystem::path& path) {
  // Any archive already open is released first, so a failed Open leaves the pack closed.
  Close();
  std::FILE* f = platform::OpenFileForReading(path);
  if (!f) return false;
  std::vector<uint8_t> dir(kPackDirectorySize);
  uint64_t size = 0;
  // If the end cannot be found, the size stays 0, which ParsePackDirectory rejects as too short.
  if (std::fseek(f, 0, SEEK_END) == 0) {
    const long end = std::ftell(f);
    size = end > 0 ? static_cast<uint64_t>(end) : 0;
  }
  std::fseek(f, 0, SEEK_SET);
  const size_t got = std::fread(dir.data(), 1, dir.size(), f);
  // A short read shrinks the buffer, so a file under 89600 bytes fails parsing.
  dir.resize(got);
  std::vector<std::string> problems;
  auto entries = ParsePackDirectory(dir, size, &problems);
  // Only the first problem is printed, with a count of the rest: three bad entries print one line
  // ending "(and 2 more)".
  if (!problems.empty()) {
    std::fprintf(
        stderr, "meridian: \"%s\": damaged archive: %s%s\n", path.c_str(), problems.front().c_str(),
        problems.size() > 1 ? (" (and " + std::to_string(problems.size() - 1) + " more)").c_str()
                            : "");
  }
  if (!entries) {
    std::fclose(f);
    return false;
  }
  file_ = f;
  path_ = path;
  entries_ = std::move(*entries);
  folded_.clear();
  // folded_[i] always belongs to entries_[i], and Find relies on that pairing.
  for (const auto& e : entries_) folded_.push_back(platform::FoldCase(e.name));
  return true;
}

void ResourcePack::Close() {
  if (file_) std::fclose(file_);
  file_ = nullptr;
  entries_.clear();
  folded_.clear();
}

const PackEntry* ResourcePack::Find(std::string_view name) const {
  if (entries_.empty()) return nullptr;
  const std::string key = platform::FoldCase(name);
  for (size_t i = 0; i < entries_.size(); ++i)
    if (folded_[i] == key) return &entries_[i];
  return nullptr;
}

std::optional<std::vector<uint8_t>> ResourcePack::Read(const PackEntry& entry) const {
  if (!file_) return std::nullopt;
  // Each call seeks first because the FILE position is shared. A zero-size entry reads nothing and
  // gives an empty vector.
  std::vector<uint8_t> bytes(entry.size);
  if (std::fseek(file_, static_cast<long>(entry.offset), SEEK_SET) != 0 ||
      std::fread(bytes.data(), 1, bytes.size(), file_) != bytes.size()) {
    platform::LogProblem("meridian: \"%s\": cannot read \"%s\" from the archive\n", path_.c_str(),
                         entry.name.c_str());
    return std::nullopt;
  }
  return bytes;
}

std::optional<std::vector<uint8_t>> ReadPackedFile(const char* path) {
  if (!path) return std::nullopt;
  const PackEntry* e = GamePack.Find(path);
  if (!e) return std::nullopt;
  return GamePack.Read(*e);
}

bool GameFileExists(const std::string& path) {
  // The archive is searched first, and the disk only when a game root exists.
  return GamePack.Find(path) != nullptr || (GameRoot && GameRoot->Exists(path));
}
