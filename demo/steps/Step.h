#pragma once
// One step of the demo builder: a program that makes one kind of content (art, figures, maps,
// sound, media, data, scripts) from its sources and writes it into the game root. The build
// runs each step only when its own sources or its own program changed, so editing a script
// does not repaint the maps or re-encode the movies.
//
// A step remembers what it wrote (beside the root, in demo-NAME.files) and, after a run that
// succeeded, removes what it wrote last time and no longer makes, so a file dropped from the
// demo does not linger in a build tree and hide a missing name.
//
// Every step is called as `meridian-demo-NAME SOURCE_DIR OUTPUT_ROOT`, where SOURCE_DIR is the
// demo/ folder. A step writes only files whose content changed, so a rebuild touches nothing
// when nothing changed.
#include <cstdint>
#include <filesystem>
#include <functional>
#include <set>
#include <string>
#include <vector>

namespace demo {

struct BuiltFile {
  std::string path;  // relative to the game root, with '/'
  std::vector<uint8_t> bytes;
};

class StepOutput {
 public:
  StepOutput(std::string step, std::filesystem::path source, std::filesystem::path root)
      : step_(std::move(step)), source_(std::move(source)), root_(std::move(root)) {}

  const std::filesystem::path& Source() const { return source_; }
  const std::filesystem::path& Root() const { return root_; }

  // Writes `bytes` to `path` (relative to the game root, '/' or '\' between folders) unless
  // the file already holds exactly them.
  void Write(const std::string& path, const std::vector<uint8_t>& bytes);
  void Write(const BuiltFile& f) { Write(f.path, f.bytes); }
  // Writes what a writer that can only write to a file name makes: it writes to a temporary
  // name beside the target, and the result replaces the target only when it differs.
  void WriteVia(const std::string& path,
                const std::function<bool(const std::string& file, std::string* error)>& write);
  // Reports one problem; the step then ends with a failure, after doing all it can.
  void Fail(const std::string& message);
  // Reports each of `messages` (as "file:line: reason" lines from a reader).
  void Fail(const std::vector<std::string>& messages) {
    for (const auto& m : messages) Fail(m);
  }
  bool Ok() const { return ok_; }

 private:
  std::filesystem::path Target(const std::string& path) const;

  friend int RunStep(int, char**, const char*, const std::function<void(StepOutput&)>&);
  // Removes the files the previous run listed and this one did not write; lists this run's.
  void ForgetDropped();

  std::string step_;
  std::filesystem::path source_, root_;
  bool ok_ = true;
  std::set<std::string> written_;
};

// The body of a step's main(): checks the arguments, runs `make` and gives the exit code.
int RunStep(int argc, char** argv, const char* step, const std::function<void(StepOutput&)>& make);

}  // namespace demo
