// The translators' catalogue format, the places of the game's texts and the line cutter the
// talk window and the checker share.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/TextBreak.h"
#include "tools/po/GameTexts.h"
#include "tools/po/Po.h"

namespace {

// Builds a one-entry catalogue with a UTF-8 Content-Type header, a context only when one is given,
// a two-line note and one reference, so a round trip carries headers, context, notes and
// references along with the texts.
po::Catalogue One(const std::string& context, const std::string& id, const std::string& str) {
  po::Catalogue c;
  c.SetHeader("Content-Type", "text/plain; charset=UTF-8");
  po::Entry e;
  e.has_context = !context.empty();
  e.context = context;
  e.id = id;
  e.str = str;
  // One comment holding a line feed; it must come back as two extracted comments.
  e.extracted_comments = {"said by 陳伯\nsecond line of a note"};
  e.references = {"Script/T01_Talk.SCP:3"};
  c.entries.push_back(e);
  return c;
}

TEST(PoFormat, TrickyTextsComeBackAsTheyWent) {
  const std::vector<std::string> texts = {
      "plain",
      "陳伯：年輕人，舊礦坑裡的怪物越來越多了。",
      "quote \" and backslash \\ and both \\\"",
      "two\nlines",
      "ends in a line feed\n",
      "\nstarts with one",
      "tab\tand carriage\rreturn",
      "a bell \a, an escape \x1B and DEL \x7F",
      "100%% sure, %d coins and %-6d/%6d of %s",
      "trailing space ",
      "\"",
      "a\n\nb\n",
  };
  // Each text goes out as msgid and, with "!" added, as msgstr, so a mix-up of the two would show;
  // a failed read prints the written catalogue.
  for (const std::string& t : texts) {
    const std::string written = po::Write(One("Data/Message.dat:7", t, t + "!"));
    po::Catalogue back;
    std::string error;
    ASSERT_TRUE(po::Read(written, &back, &error)) << error << "\n" << written;
    ASSERT_EQ(back.entries.size(), 1u) << written;
    EXPECT_EQ(back.entries[0].id, t) << written;
    EXPECT_EQ(back.entries[0].str, t + "!") << written;
    EXPECT_EQ(back.entries[0].context, "Data/Message.dat:7");
    EXPECT_EQ(back.entries[0].extracted_comments.size(), 2u) << written;
    EXPECT_EQ(back.HeaderValue("Content-Type"), "text/plain; charset=UTF-8");
  }
}

TEST(PoFormat, ReadsWhatOtherEditorsWrite) {
  // Opens with a UTF-8 byte order mark and CRLF line ends in the header, then LF lines; it holds a
  // fuzzy entry, a msgstr in three quoted pieces, hex and octal escapes that must read back as
  // "ABC", and obsolete #~ lines.
  const char* text =
      "\xEF\xBB\xBF# translator's note\r\n"
      "msgid \"\"\r\n"
      "msgstr \"Language: en\\n\"\r\n"
      "\r\n"
      "#, fuzzy\n"
      "msgctxt \"a:1\"\n"
      "msgid \"\\x41\\102C\"\n"
      "msgstr \"\"\n"
      "\"joined \"\n"
      "\"pieces\"\n"
      "#~ msgid \"gone\"\n"
      "#~ msgstr \"weg\"\n"
      "msgid \"no context\"\n"
      "msgstr \"kein\"\n";
  po::Catalogue c;
  std::string error;
  ASSERT_TRUE(po::Read(text, &c, &error)) << error;
  EXPECT_EQ(c.HeaderValue("Language"), "en");
  // The #~ lines are left out, so two entries remain.
  ASSERT_EQ(c.entries.size(), 2u);
  EXPECT_EQ(c.entries[0].id, "ABC");
  EXPECT_EQ(c.entries[0].str, "joined pieces");
  EXPECT_FALSE(c.entries[0].Translated()) << "a fuzzy entry is not used";
  EXPECT_FALSE(c.entries[1].has_context);
  EXPECT_TRUE(c.entries[1].Translated());
  EXPECT_EQ(c.entries[1].line, 13);
}

TEST(PoFormat, RefusesWhatIsNotPoWithItsLine) {
  struct Case {
    const char* text;
    const char* error;
  };
  const Case cases[] = {
      {"msgid \"a\"\n", "line 1: an entry without msgstr"},
      {"msgstr \"a\"\n", "line 1: msgstr before its msgid"},
      {"msgid \"a\nmsgstr \"b\"\n", "line 1: a quoted string was expected"},
      {"msgid \"a\" \"b\"\nmsgstr \"\"\n", "line 1: an unescaped quote inside a string"},
      {"msgid \"a\\q\"\nmsgstr \"\"\n", "line 1: unknown escape \\q"},
      {"msgid \"a\\\"\nmsgstr \"\"\n", "line 1: a string ends in a lone backslash"},
      {"msgid \"a\"\nmsgid_plural \"as\"\n",
       "line 2: plural forms are not used by the game's texts"},
      {"\"stray\"\n", "line 1: a string continues no keyword"},
      {"msgid \"a\"\nmsgstr \"b\"\nmsgstr \"c\"\n", "line 3: a second msgstr in one entry"},
      {"msgid \"\"\nmsgstr \"\"\n\nmsgid \"\"\nmsgstr \"\"\n",
       "line 5: a second header entry (empty msgid)"},
      {"nonsense\n", "line 1: unknown keyword \"nonsense\""},
  };
  // Read must fail and leave exactly this message in error; what lands in out is not checked.
  for (const Case& c : cases) {
    po::Catalogue out;
    std::string error;
    EXPECT_FALSE(po::Read(c.text, &out, &error)) << c.text;
    EXPECT_EQ(error, c.error) << c.text;
  }
}

// A text at Data\Message.dat key 1; only the box and the source differ between cases.
po::GameText Text(po::Box box, std::string source) {
  po::GameText t;
  t.file = "Data\\Message.dat";
  t.key = "1";
  t.source = std::move(source);
  t.box = box;
  return t;
}

TEST(PoCheck, TranslationsThatWillNotDoAreNamed) {
  // By the verdicts, a Box gives its kind, a width in columns and a line limit (22 columns, 2
  // lines); the talk box, with 0 lines, takes a long text without complaint.
  const po::Box talk{po::Box::kTalk, 22, 0, 0};
  const po::Box scroll{po::Box::kScroll, 36, 2, 0};
  const po::Box line{po::Box::kLine, 22, 1, 256};
  const po::Box name{po::Box::kField, 14, 1, 20};
  const po::Box tip{po::Box::kTooltip, 24, 2, 128};
  struct Case {
    po::Box box;
    const char* source;
    const char* translation;
    const char* problem;  // a piece of the verdict; "" for none
  };
  // Placeholders must match in kind and order: "%s 的 %d" against "%d of %s" fails though both are
  // there, while %% may move.
  const Case cases[] = {
      {talk, "陳伯：很長的一句話", "Chen: a long sentence that goes on and on past the window", ""},
      {talk, "陳伯：好", "Chen:\nwell", "a line break ends a talk entry"},
      {talk, "好", "Incomprehensibilities-everywhere", "a word is longer"},
      {scroll, "信", "A letter that needs more than the two lines this small window has left.",
       "needs 3 lines"},
      {line, "你的錢不夠。", "Not enough money.", ""},
      {line, "你的錢不夠。", "You do not have enough money.", "wider than the 22"},
      {line, "共 %d 兩", "%d coins", ""},
      {line, "共 %d 兩", "coins", "placeholders differ"},
      {line, "%s 的 %d", "%d of %s", "placeholders differ"},
      {line, "100%% %d", "%d, 100%%", ""},
      {name, "雜貨商 阿福", "Fu the Grocer", ""},
      {name, "雜貨商 阿福", "雜貨商人阿福先生", "more than the 19 its field holds"},
      {tip, "錢袋\n身上帶著的錢：", "Purse\nThe money you carry:", ""},
      {tip, "錢袋", "Purse\nThe money that you carry on you", "line 2 is 31 columns"},
      {tip, "錢袋", "a\nb\nc", "3 lines, more than the 2"},
  };
  for (const Case& c : cases) {
    const std::string why = po::FitProblem(Text(c.box, c.source), c.translation);
    // An empty problem demands an empty verdict; otherwise the verdict need only contain the
    // piece.
    if (*c.problem == 0)
      EXPECT_EQ(why, "") << c.translation;
    else
      EXPECT_NE(why.find(c.problem), std::string::npos) << c.translation << " -> " << why;
  }
}

TEST(TextBreak, LinesBreakAsEachLanguageReads) {
  using platform::TextEncoding;
  struct Case {
    TextEncoding enc;
    const char* text;
    int columns;
    const char* first_line;
    const char* rest;
  };
  // BreakLine returns the first line's length in bytes and sets next to where the rest begins; a
  // space dropped at a word break lies between them, so "exactly ten more" at 10 gives 7 and 8,
  // while a line break stays at the start of the rest.
  const Case cases[] = {
      // Big5 lines take whole characters up to the width, as the game always cut them.
      {TextEncoding::kBig5, "\xB3\xAF\xA7\x42\xA1\x47\xA6\x6E", 5, "\xB3\xAF\xA7\x42",
       "\xA1\x47\xA6\x6E"},
      {TextEncoding::kBig5, "ab cd ef", 4, "ab c", "d ef"},
      // English moves a word that does not fit to the next line and drops the space.
      {TextEncoding::kUtf8, "Chen: a long way to go", 10, "Chen: a", "long way to go"},
      {TextEncoding::kUtf8, "exactly ten more", 10, "exactly", "ten more"},
      {TextEncoding::kUtf8, "abcdefghijkl", 10, "abcdefghij", "kl"},
      // Chinese in UTF-8: two columns a character; closing punctuation never starts a line.
      {TextEncoding::kUtf8, "陈伯：年轻人，舊", 12, "陈伯：年轻", "人，舊"},
      {TextEncoding::kUtf8, "陈伯：年轻人，舊", 13, "陈伯：年轻", "人，舊"},
      {TextEncoding::kUtf8, "陈伯：年轻人，舊", 14, "陈伯：年轻人，", "舊"},
      {TextEncoding::kUtf8, "短\r\n下一行", 10, "短", "\r\n下一行"},
      // Closing punctuation after a word takes the whole word down, not its last letter.
      {TextEncoding::kUtf8, "so wait… go", 8, "so", "wait… go"},
      {TextEncoding::kUtf8, "他说：好啊。", 10, "他说：好", "啊。"},
      // A Latin word after a Chinese character moves down whole too.
      {TextEncoding::kUtf8, "去找陈伯Chen", 10, "去找陈伯", "Chen"},
  };
  for (const Case& c : cases) {
    const std::string_view text = c.text;
    size_t next = 0;
    // At 12 columns six two-column characters would fit, but "，" may not start a line, so "人" goes
    // down with it and five stay; 13 changes nothing, and 14 fits seven.
    const size_t n = platform::BreakLine(c.enc, text, c.columns, 37, &next);
    EXPECT_EQ(std::string(text.substr(0, n)), c.first_line) << c.text << " at " << c.columns;
    EXPECT_EQ(std::string(text.substr(next)), c.rest) << c.text << " at " << c.columns;
  }
}

// The engine's own words follow the language read: Big5 over the root, UTF-8 for a pack (drawn
// as Big5 there, they came out as Latin letters and boxes).
TEST(TextBreak, TheEnginesWordsAreWrittenAsTheTextsAreRead) {
  using platform::TextEncoding;
  // Under kBig5 the engine's UTF-8 words become Big5 bytes and convert back without loss; under
  // kUtf8 they pass unchanged.
  EXPECT_EQ(platform::Utf8ToGameText(TextEncoding::kBig5, "選取 ok"), "\xBF\xEF\xA8\xFA ok");
  EXPECT_EQ(platform::Utf8ToGameText(TextEncoding::kUtf8, "選取 ok"), "選取 ok");
  EXPECT_EQ(platform::GameTextToUtf8(TextEncoding::kBig5,
                                     platform::Utf8ToGameText(TextEncoding::kBig5, "陳伯：")),
            "陳伯：");
}

}  // namespace
