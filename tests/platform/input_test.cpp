// Recorded input files for headless runs.
#include <gtest/gtest.h>

#include "platform/InputScript.h"
#include "platform/PadCodes.h"

using namespace platform;

// Frames are out of order, and the text mixes a comment line, a blank line, a CRLF ending and a
// last line with no newline, all of which the parser must accept.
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
  // Twelve lines, less the comment and the blank line, leave ten events.
  ASSERT_EQ(events->size(), 10u);
  EXPECT_EQ((*events)[0].frame, 2u);
  EXPECT_EQ((*events)[0].kind, InputEvent::Kind::kMove);
  EXPECT_EQ((*events)[1].kind, InputEvent::Kind::kRDown);
  // Sorted by frame: the move at 2 comes first, rdown and rup at 3 take indexes 1 and 2, then
  // ldown comes before lup at 5, in the order the text gives them.
  EXPECT_EQ((*events)[3].kind, InputEvent::Kind::kLDown);  // stable within a frame
  EXPECT_EQ((*events)[4].kind, InputEvent::Kind::kLUp);
  EXPECT_EQ((*events)[5].code, 0x12);
  EXPECT_TRUE((*events)[5].down);
  // Index 6 is "key 18 up": decimal 18 is the same code as 0x12, so the key code is read in either
  // base.
  EXPECT_FALSE((*events)[6].down);
  EXPECT_EQ((*events)[7].code, 'A');
  EXPECT_EQ((*events)[8].code, 0xA4);
  // The wheel's signed amount travels in x.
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
      {"1 pad A\n", "in.txt:1: pad takes BUTTON down|up"},
      {"1 move 1 2\n1 pad a down", "in.txt:2: unknown pad button \"a\""},
      {"1 pad START held", "in.txt:1: pad button state must be down or up"},
      {"1 axis LEFTZ 5", "in.txt:1: unknown pad axis"},
      {"1 axis LEFTX 32768", "in.txt:1: bad axis value"},
      {"1 axis LEFTX -32769", "in.txt:1: bad axis value"},
      {"1 axis LEFTX", "in.txt:1: axis takes NAME VALUE"},
  };
  // rfind at position 0 checks that the error begins with the message, which gives the file name
  // and the 1-based line number; any text after it is not checked.
  for (const auto& c : cases) {
    std::string error;
    EXPECT_FALSE(ParseInputScript(c.text, "in.txt", &error)) << c.text;
    EXPECT_EQ(error.rfind(c.message, 0), 0u) << c.text << " -> " << error;
  }
}

TEST(InputScript, PadLinesUseTheControllerNames) {
  const char* text =
      "4 axis LEFTX -32768\n"
      "4 axis TRIGGERRIGHT 32767\n"
      "3 pad START down\n"
      "5 pad DPRIGHT up\n";
  std::string error;
  auto events = ParseInputScript(text, "in.txt", &error);
  ASSERT_TRUE(events) << error;
  // Axis lines put the axis in code and its value in x, and pad lines put the button in code and
  // its state in down; frames 3, 4, 4 and 5 set the order.
  ASSERT_EQ(events->size(), 4u);
  EXPECT_EQ((*events)[0].kind, InputEvent::Kind::kPad);
  EXPECT_EQ((*events)[0].code, static_cast<int>(PadButton::kSTART));
  EXPECT_TRUE((*events)[0].down);
  EXPECT_EQ((*events)[1].kind, InputEvent::Kind::kAxis);
  EXPECT_EQ((*events)[1].code, static_cast<int>(PadAxis::kLEFTX));
  EXPECT_EQ((*events)[1].x, -32768);
  EXPECT_EQ((*events)[2].code, static_cast<int>(PadAxis::kTRIGGERRIGHT));
  EXPECT_EQ((*events)[3].code, static_cast<int>(PadButton::kDPRIGHT));
  EXPECT_FALSE((*events)[3].down);
}
