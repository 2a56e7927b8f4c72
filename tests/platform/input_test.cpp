// Recorded input files for headless runs.
#include <gtest/gtest.h>

#include "platform/InputScript.h"

using namespace platform;

TEST(InputScript, ParsesEveryKindAndOrdersByFrame) {
  const char* text =
      "# comment\n"
      "5 ldown 100 200\n"
      "2 move 10 20\n"
      "\n"
      "5 lup 100 200\r\n"
      "7 key 0x12 down\n"
      "7 key 18 up\n"
      "8 char A\n"
      "8 char 0xA4\n"
      "9 wheel -120\n"
      "3 rdown 1 2\n"
      "3 rup 1 2";
  std::string error;
  auto events = ParseInputScript(text, "in.txt", &error);
  ASSERT_TRUE(events) << error;
  ASSERT_EQ(events->size(), 10u);
  EXPECT_EQ((*events)[0].frame, 2u);
  EXPECT_EQ((*events)[0].kind, InputEvent::Kind::kMove);
  EXPECT_EQ((*events)[1].kind, InputEvent::Kind::kRDown);
  EXPECT_EQ((*events)[3].kind, InputEvent::Kind::kLDown);  // stable within a frame
  EXPECT_EQ((*events)[4].kind, InputEvent::Kind::kLUp);
  EXPECT_EQ((*events)[5].code, 0x12);
  EXPECT_TRUE((*events)[5].down);
  EXPECT_FALSE((*events)[6].down);
  EXPECT_EQ((*events)[7].code, 'A');
  EXPECT_EQ((*events)[8].code, 0xA4);
  EXPECT_EQ((*events)[9].x, -120);
}

TEST(InputScript, BadLinesNameTheFileAndLine) {
  struct Case {
    const char* text;
    const char* message;
  } cases[] = {
      {"x move 1 2", "in.txt:1: bad frame number"},
      {"1 move 1", "in.txt:1: move takes X Y"},
      {"1\n2 jump 1 2", "in.txt:1: missing event kind"},
      {"1 move 1 2\n2 jump 1 2", "in.txt:2: unknown event \"jump\""},
      {"1 key 300 down", "in.txt:1: bad key code"},
      {"1 key 30 pressed", "in.txt:1: key state must be down or up"},
      {"1 char AB", "in.txt:1: bad character"},
      {"-1 move 1 2", "in.txt:1: bad frame number"},
  };
  for (const auto& c : cases) {
    std::string error;
    EXPECT_FALSE(ParseInputScript(c.text, "in.txt", &error)) << c.text;
    EXPECT_EQ(error.rfind(c.message, 0), 0u) << c.text << " -> " << error;
  }
}
