#include "support/DemoCopy.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <fstream>
#include <sstream>

namespace fs = std::filesystem;

namespace test_support {

DemoCopy::DemoCopy(const std::string& kind, const fs::path& demo_root) {
  dir_ =
      fs::temp_directory_path() /
      ("meridian-" + kind + "-" + ::testing::UnitTest::GetInstance()->current_test_info()->name() +
       "-" + std::to_string(::getpid()));
  fs::remove_all(dir_);
  fs::create_directories(Root());
  fs::create_directory_symlink(demo_root / "Data", Root() / "Data");
  fs::create_directory_symlink(demo_root / "Script", Root() / "Script");
}

DemoCopy::~DemoCopy() {
  std::error_code ignored;
  fs::remove_all(dir_, ignored);
}

std::string ReadText(const fs::path& path) {
  std::stringstream ss;
  ss << std::ifstream(path, std::ios::binary).rdbuf();
  return ss.str();
}

}  // namespace test_support
