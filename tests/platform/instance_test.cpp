// One running game per user: a second start finds the first and asks it to come forward.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>

#include "platform/SingleInstance.h"

using namespace platform;

TEST(SingleInstance, SecondClaimActivatesTheFirst) {
  const auto dir =
      std::filesystem::temp_directory_path() / ("meridian-run-" + std::to_string(getpid()));
  std::filesystem::create_directories(dir);
  setenv("XDG_RUNTIME_DIR", dir.c_str(), 1);
  bool other = true;
  auto first = SingleInstance::Claim("test-game", &other);
  ASSERT_TRUE(first);
  EXPECT_FALSE(other);
  EXPECT_FALSE(first->PollActivate());

  auto second = SingleInstance::Claim("test-game", &other);
  EXPECT_FALSE(second);
  EXPECT_TRUE(other);
  EXPECT_TRUE(first->PollActivate());
  EXPECT_FALSE(first->PollActivate());

  // A socket left behind by a crashed run does not block the next start.
  first.reset();
  auto stale = SingleInstance::Claim("test-game", &other);
  ASSERT_TRUE(stale);
  EXPECT_FALSE(other);
  stale.reset();
  std::filesystem::remove_all(dir);
}
