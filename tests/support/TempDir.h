#pragma once
// A folder of the test's own under the system's temporary folder, named after the running test
// and the process (so that two build trees, or two tests of one suite run side by side, never
// share one), made empty at the start and removed with everything in it afterwards.
#include <filesystem>
#include <string>

namespace test_support {

class TempDir {
 public:
  // `kind` names the folder: meridian-<kind>-<test>-<process>.
  explicit TempDir(const std::string& kind);
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;

  const std::filesystem::path& Path() const { return path_; }
  std::filesystem::path operator/(const std::filesystem::path& rel) const { return path_ / rel; }

 private:
  std::filesystem::path path_;
};

}  // namespace test_support
