// The typography rule of `scp lint`: Chinese texts cut as their window cuts them.
#include <gtest/gtest.h>

#include <string>

#include "platform/Big5.h"
#include "tools/po/Typography.h"

namespace {

using tools::TextBox;

// One sentence faults in the quest box but not in the talk box, and a long text in the scroll box
// raises no page-break fault.
TEST(Typography, FindsWhatAReaderTripsOver) {
  struct Case {
    const char* what;
    const char* text;  // UTF-8, as written; checked as the game's Big5
    TextBox box;
    const char* fault;  // a piece of the one fault expected, "" for none
  } cases[] = {
      {"clean talk", "陳伯：年輕人，舊礦坑裡的怪物越來越多了。", tools::kTalkBox, ""},
      {"a half-width comma", "老王：好, 俺等你。", tools::kTalkBox, "half-width \",\""},
      {"a half-width colon", "老王:好。", tools::kTalkBox, "half-width \":\""},
      {"Latin punctuation stays", "HP: 60, MP: 20", tools::kTalkBox, ""},
      {"a line starting with a comma", "老王：也罷，礦坑可不是鬧著玩的。哪天改了主意，再來找俺。",
       tools::kTalkBox, "line 3 starts with punctuation: \"，再來找俺。\""},
      {"the quest log cuts at 15", "村長陳伯：礦坑裡的怪物越來越多，請去礦坑深處看看。",
       tools::kQuestBox, "line 2 starts with punctuation"},
      {"the same text in the talk window", "村長陳伯：礦坑裡的怪物越來越多，請去礦坑深處看看。",
       tools::kTalkBox, ""},
      {"a page break inside a phrase",
       "陳伯：年輕人，舊礦坑裡的怪物越來越多了，連東邊草原的牧人都不敢靠近了。你願意替我們村子"
       "去看看嗎？",
       tools::kTalkBox, "a page break inside a phrase: \"了。你願意替我們村子去 / 看看嗎？\""},
      {"a page ending a phrase",
       "陳伯：年輕人，舊礦坑裡的怪物越來越多，東邊草原的牧人都不敢靠近了。你願意替村子去看看嗎？"
       "拜託了。",
       tools::kTalkBox, ""},
      {"a scroll window has no pages",
       "一二三四五六七八九十一二三四五六七八一二三四五六七八九十一二三四五六七八一二三四五六七"
       "八九十一二三四五六七八一二三四五六七八九十一二三四五六七八一二三",
       tools::kScrollBox, ""},
  };
  for (const Case& c : cases) {
    // Each text is converted from UTF-8 to Big5 first, so lines are cut and punctuation judged on
    // the bytes the game shows.
    const auto faults = tools::TypographyFaults(platform::Utf8ToBig5(c.text), c.box);
    // A case with no fault demands an empty list, printing the first fault found if not.
    if (*c.fault == 0) {
      EXPECT_TRUE(faults.empty()) << c.what << ": " << (faults.empty() ? "" : faults[0]);
      continue;
    }
    // Otherwise exactly one fault must come, and it must contain the given piece.
    ASSERT_EQ(faults.size(), 1u) << c.what;
    EXPECT_NE(faults[0].find(c.fault), std::string::npos) << c.what << ": " << faults[0];
  }
}

}  // namespace
