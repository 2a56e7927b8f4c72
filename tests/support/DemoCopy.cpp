/*
 * Sets up the test's demo folder and reads files back. The constructor makes the root and links
 * the demo's Data and Script into it. OwnFolder later swaps one such link for a real folder
 * holding a link per demo entry, so that only that folder can take the test's own files.
 */
#include "support/DemoCopy.h"

#include <algorithm>
#include <fstream>
#include <sstream>

namespace fs = std::filesystem;

namespace test_support {

DemoCopy::DemoCopy(const std::string& kind, const fs::path& demo_root)
    : dir_(kind), demo_root_(demo_root) {
  fs::create_directories(Root());
  fs::create_directory_symlink(demo_root / "Data", Root() / "Data");
  fs::create_directory_symlink(demo_root / "Script", Root() / "Script");
}

fs::path DemoCopy::OwnScripts(std::initializer_list<std::string> left_out) {
  return OwnFolder("Script", left_out);
}

fs::path DemoCopy::OwnFolder(const std::string& folder,
                             std::initializer_list<std::string> left_out) {
  const fs::path own = Root() / folder;
  // Only the link goes, never the demo's folder it points to.
  if (fs::is_symlink(own)) fs::remove(own);
  fs::create_directories(own);
  for (const auto& e : fs::directory_iterator(demo_root_ / folder)) {
    const std::string name = e.path().filename().string();
    // An entry already in place, whether a link or a file the test put there, is kept. A name in
    // left_out gets no link, which hides the demo's version from the game.
    if (std::find(left_out.begin(), left_out.end(), name) == left_out.end() &&
        !fs::exists(fs::symlink_status(own / name)))
      fs::create_symlink(e.path(), own / name);
  }
  return own;
}

std::string ReadText(const fs::path& path) {
  std::stringstream ss;
  ss << std::ifstream(path, std::ios::binary).rdbuf();
  return ss.str();
}

}  // namespace test_support
