// pack list | extract | create: the resource archive "Data\GameData.Dat".
#include <cstdio>
#include <filesystem>

#include "gfx/ResourcePack.h"
#include "platform/GameFiles.h"
#include "tools/Commands.h"

namespace fs = std::filesystem;

namespace tools {

// Prints the message with the tool's prefix on stderr and hands back code, so callers can write
// return Fail(...).
int Fail(int code, const std::string& message) {
  std::fprintf(stderr, "meridian-tool: %s\n", message.c_str());
  return code;
}

namespace {

const char kHelp[] =
    "usage: meridian-tool pack list ARCHIVE\n"
    "       meridian-tool pack extract ARCHIVE DIR\n"
    "       meridian-tool pack create ARCHIVE ROOT NAME...\n"
    "An archive is a directory of up to 1600 names (47 bytes at most) with sizes and offsets,\n"
    "then the files. The engine looks names up without regard to case, first match winning,\n"
    "and reads a file from the archive before looking on disk.\n";

// The archive's directory, with one line on stderr for each damaged entry.
std::optional<std::vector<PackEntry>> Directory(const fs::path& archive,
                                                std::vector<uint8_t>* bytes) {
  std::string error;
  auto data = platform::ReadFileBytes(archive, &error);
  if (!data) {
    Fail(kBadInput, error);
    return std::nullopt;
  }
  std::vector<std::string> problems;
  // Damaged entries are listed even when the whole directory is rejected. The file bytes are moved
  // out to the caller only when the directory parses; list passes nullptr because it needs names
  // alone.
  auto entries = ParsePackDirectory(*data, data->size(), &problems);
  for (const auto& p : problems)
    std::fprintf(stderr, "meridian-tool: %s: %s\n", archive.c_str(),
                 platform::PrintableName(p).c_str());
  if (!entries) return std::nullopt;
  if (bytes) *bytes = std::move(*data);
  return entries;
}

}  // namespace

// Each verb needs an exact argument count; create takes one or more NAMEs. A mismatch prints the
// help on stderr and returns kBadUsage.
int PackCommand(const std::vector<std::string>& args) {
  if (args.empty() || args[0] == "--help") {
    std::fputs(kHelp, args.empty() ? stderr : stdout);
    return args.empty() ? kBadUsage : kDone;
  }
  const std::string& verb = args[0];
  if (verb == "list" && args.size() == 2) {
    auto entries = Directory(args[1], nullptr);
    if (!entries) return kBadInput;
    // One line per entry: name, size and offset, separated by tabs.
    for (const auto& e : *entries) std::printf("%s\t%u\t%u\n", e.name.c_str(), e.size, e.offset);
    return kDone;
  }
  if (verb == "extract" && args.size() == 3) {
    std::vector<uint8_t> bytes;
    auto entries = Directory(args[1], &bytes);
    if (!entries) return kBadInput;
    const fs::path out = args[2];
    platform::GameFiles dest(out);
    std::error_code ec;
    fs::create_directories(out, ec);
    int failures = 0;
    // A bad name or a failed write is counted and the loop goes on, so every other entry is still
    // extracted. Any failure makes the exit code kBadInput.
    for (const auto& e : *entries) {
      // Names come from the archive: each must stay inside the output folder.
      std::string error;
      auto parts = platform::SplitGameName(e.name, &error);
      if (!parts) {
        ++failures;
        Fail(kBadInput,
             "\"" + platform::PrintableName(e.name) + "\": " + error + ", not extracted");
        continue;
      }
      fs::path path = out;
      for (const auto& p : *parts) path /= p;
      fs::create_directories(path.parent_path(), ec);
      // The entry's bytes are viewed in place in the archive buffer, at its offset and size.
      const std::span<const uint8_t> data(bytes.data() + e.offset, e.size);
      if (!platform::WriteFileAtomic(path, data, &error)) {
        ++failures;
        Fail(kBadInput, error);
      }
    }
    return failures ? kBadInput : kDone;
  }
  // Each NAME is read from ROOT and stored under the name exactly as typed. The first unreadable
  // name stops the command before the archive is built or written.
  if (verb == "create" && args.size() >= 4) {
    const fs::path root = args[2];
    platform::GameFiles files(root);
    std::vector<std::pair<std::string, std::vector<uint8_t>>> contents;
    for (size_t i = 3; i < args.size(); ++i) {
      std::string error;
      auto data = files.ReadAll(args[i], &error);
      if (!data) return Fail(kBadInput, error);
      contents.emplace_back(args[i], std::move(*data));
    }
    std::string error;
    auto pack = BuildPack(contents, &error);
    if (!pack) return Fail(kBadInput, error);
    if (!platform::WriteFileAtomic(args[1], *pack, &error)) return Fail(kBadInput, error);
    return kDone;
  }
  std::fputs(kHelp, stderr);
  return kBadUsage;
}

}  // namespace tools
