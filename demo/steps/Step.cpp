/*
 * StepOutput gathers one step's files under the game root. Write and WriteVia skip any file whose
 * bytes are unchanged and record each relative name; Fail prints to stderr and marks the run
 * failed. RunStep calls ForgetDropped only after a run with no failure. ForgetDropped deletes what
 * the previous run listed but this one did not write, then saves the new list.
 */
#include "steps/Step.h"

#include <cstdio>

#include "platform/GameFiles.h"

namespace fs = std::filesystem;

namespace demo {

// Splits on '/' and '\' alike and drops empty parts, so "Data\Wave//a.wav" and "Data/Wave/a.wav"
// give the same path under the root.
fs::path StepOutput::Target(const std::string& path) const {
  fs::path out = root_;
  std::string part;
  for (char c : path) {
    if (c == '/' || c == '\\') {
      if (!part.empty()) out /= part;
      part.clear();
    } else {
      part += c;
    }
  }
  return out / part;
}

void StepOutput::Write(const std::string& path, const std::vector<uint8_t>& bytes) {
  const fs::path target = Target(path);
  // The name is recorded before the comparison, so a file left unchanged still counts as written
  // and ForgetDropped keeps it; generic_string gives '/', as the list uses.
  written_.insert(target.lexically_relative(root_).generic_string());
  std::error_code ec;
  fs::create_directories(target.parent_path(), ec);
  if (auto old = platform::ReadFileBytes(target); old && *old == bytes) return;
  std::string error;
  if (!platform::WriteFileAtomic(target, bytes, &error)) Fail(error);
}

void StepOutput::WriteVia(const std::string& path,
                          const std::function<bool(const std::string&, std::string*)>& write) {
  const fs::path target = Target(path);
  const fs::path tmp = target.parent_path() / (target.filename().string() + ".new");
  std::error_code ec;
  fs::create_directories(target.parent_path(), ec);
  std::string why;
  if (!write(tmp.string(), &why)) {
    Fail(target.string() + ": " + why);
    fs::remove(tmp, ec);
    return;
  }
  auto bytes = platform::ReadFileBytes(tmp);
  fs::remove(tmp, ec);
  if (!bytes) {
    Fail(target.string() + ": the written file cannot be read back");
    return;
  }
  // The original path, not tmp, so Write records and compares the target itself.
  Write(path, *bytes);
}

void StepOutput::Fail(const std::string& message) {
  std::fprintf(stderr, "demo-builder %s: %s\n", step_.c_str(), message.c_str());
  ok_ = false;
}

void StepOutput::ForgetDropped() {
  const fs::path list = root_.parent_path() / ("demo-" + step_ + ".files");
  if (auto old = platform::ReadFileBytes(list)) {
    std::string line;
    // Letting i reach size() flushes a last line that has no line feed.
    for (size_t i = 0; i <= old->size(); ++i) {
      if (i < old->size() && (*old)[i] != '\n') {
        line += static_cast<char>((*old)[i]);
        continue;
      }
      // Only plain relative names of the generated folders; never the player's saves.
      if (!line.empty() && line[0] != '/' && !written_.contains(line) &&
          line.find("..") == std::string::npos && line.rfind("Save/", 0) != 0) {
        std::error_code ec;
        fs::remove(root_ / line, ec);
      }
      line.clear();
    }
  }
  std::string text;
  // written_ is a set, so the list comes out sorted with each name once.
  for (const auto& name : written_) text += name + "\n";
  std::string error;
  const std::vector<uint8_t> bytes(text.begin(), text.end());
  if (!platform::WriteFileAtomic(list, bytes, &error)) Fail(error);
}

int RunStep(int argc, char** argv, const char* step, const std::function<void(StepOutput&)>& make) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: meridian-demo-%s SOURCE_DIR OUTPUT_ROOT\n", step);
    return 2;
  }
  StepOutput out(step, argv[1], argv[2]);
  make(out);
  // After a failure the old list stays and nothing is removed.
  if (out.Ok()) out.ForgetDropped();
  return out.Ok() ? 0 : 1;
}

}  // namespace demo
