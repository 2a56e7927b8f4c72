#pragma once
// The built demo game as a test plays it: a folder of the test's own (named after the test and
// the process) holding `root/`, whose Data and Script are the demo's, linked rather than copied,
// and whose Save folder belongs to the test. Removed with everything in it afterwards.
#include <filesystem>
#include <string>

namespace test_support {

class DemoCopy {
 public:
  // `kind` names the folder: meridian-<kind>-<test>-<process>.
  DemoCopy(const std::string& kind, const std::filesystem::path& demo_root);
  ~DemoCopy();
  DemoCopy(const DemoCopy&) = delete;
  DemoCopy& operator=(const DemoCopy&) = delete;

  const std::filesystem::path& Dir() const { return dir_; }
  std::filesystem::path Root() const { return dir_ / "root"; }

 private:
  std::filesystem::path dir_;
};

// A whole file as text ("" when it cannot be read).
std::string ReadText(const std::filesystem::path& path);

}  // namespace test_support
