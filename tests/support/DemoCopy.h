#pragma once
// The built demo game as a test plays it: a folder of the test's own (see TempDir) holding
// `root/`, whose Data and Script are the demo's, linked rather than copied, and whose Save folder
// belongs to the test. Removed with everything in it afterwards.
#include <filesystem>
#include <initializer_list>
#include <string>

#include "support/TempDir.h"

namespace test_support {

class DemoCopy {
 public:
  // `kind` names the folder: meridian-<kind>-<test>-<process>.
  DemoCopy(const std::string& kind, const std::filesystem::path& demo_root);
  DemoCopy(const DemoCopy&) = delete;
  DemoCopy& operator=(const DemoCopy&) = delete;

  const std::filesystem::path& Dir() const { return dir_.Path(); }
  std::filesystem::path Root() const { return dir_ / "root"; }

  // Makes the root's Script a folder of its own with a link to each of the demo's scripts but
  // those `left_out`, so that a test can put its own scripts there without touching the demo's.
  // Returns the folder.
  std::filesystem::path OwnScripts(std::initializer_list<std::string> left_out = {});
  // The same for any folder of the root ("Data", then "Data/Map"): a folder of the test's own
  // linking to each of the demo's entries but those `left_out`; its parent must be the test's
  // own already. Returns the folder.
  std::filesystem::path OwnFolder(const std::string& folder,
                                  std::initializer_list<std::string> left_out = {});

 private:
  TempDir dir_;
  std::filesystem::path demo_root_;
};

// A whole file as text ("" when it cannot be read).
std::string ReadText(const std::filesystem::path& path);

}  // namespace test_support
