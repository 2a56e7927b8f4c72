// The command line's options for players: where saves go, scaling, the frame cap.
#include <gtest/gtest.h>

#include "app/Launch.h"

namespace {

// Each option that takes a value rejects a missing value. --scale also echoes the word it got when
// that word is wrong. --fps accepts only whole numbers from 1 to 1000, and non-numbers get the
// same message as out-of-range values.
TEST(LaunchOptionsTest, PlayerOptionsParsedAndBadValuesNamed) {
  struct Case {
    std::vector<std::string> args;
    const char* error;  // nullptr: accepted
  };
  const Case cases[] = {
      {{"--save-dir", "/tmp/s", "--scale", "integer", "--fps", "30"}, nullptr},
      {{"--scale", "stretch"}, nullptr},
      {{"--version"}, nullptr},
      {{"--save-dir"}, "--save-dir needs a folder"},
      {{"--save-dir", ""}, "--save-dir needs a folder"},
      {{"--scale"}, "--scale takes fit, integer or stretch"},
      {{"--scale", "zoom"}, "--scale takes fit, integer or stretch, got \"zoom\""},
      {{"--fps", "0"}, "--fps needs a number of frames a second (1 to 1000)"},
      {{"--fps", "1001"}, "--fps needs a number of frames a second (1 to 1000)"},
      {{"--fps", "sixty"}, "--fps needs a number of frames a second (1 to 1000)"},
  };
  for (const Case& c : cases) {
    std::string error;
    const auto o = ParseCommandLine(c.args, &error);
    if (c.error) {
      EXPECT_FALSE(o) << c.args[0];
      EXPECT_EQ(error, c.error);
    } else {
      EXPECT_TRUE(o) << c.args[0] << ": " << error;
    }
  }
  const auto o =
      ParseCommandLine({"--save-dir", "/tmp/s", "--scale", "integer", "--fps", "30"}, nullptr);
  ASSERT_TRUE(o);
  EXPECT_EQ(o->save_dir, "/tmp/s");
  EXPECT_EQ(o->scale, "integer");
  EXPECT_EQ(o->fps, 30u);
  // With no arguments, the save folder is empty, scale is unset and fps is 0.
  const auto plain = ParseCommandLine({}, nullptr);
  ASSERT_TRUE(plain);
  EXPECT_TRUE(plain->save_dir.empty());
  EXPECT_FALSE(plain->scale);
  EXPECT_EQ(plain->fps, 0u);
}

}  // namespace
