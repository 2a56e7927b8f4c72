// The small JSON reader a replay reads the state dump with, and its paths.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include "platform/Json.h"
#include "platform/JsonWrite.h"

using platform::JsonPath;
using platform::ParseJson;

TEST(Json, PathsFindValuesOrNothing) {
  std::string error;
  const auto doc = ParseJson(
      R"({"map": "T01R01", "hero": {"hp": 120, "dead": false, "pos": [1.5, -2e1]},
          "actors": [{"id": 101, "hp": 1000}, {"id": 102, "hp": 0}], "none": null,
          "text": "a \"b\" \\ \u0041"})",
      &error);
  ASSERT_TRUE(doc) << error;
  struct Case {
    const char* path;
    const char* text;  // null: the path leads nowhere
  } cases[] = {
      {"map", "T01R01"},
      {"hero.hp", "120"},
      {"hero.dead", "false"},
      {"hero.pos[1]", "-2e1"},
      {"hero.pos", "2"},
      {"actors[id=102].hp", "0"},
      {"actors[1].id", "102"},
      {"none", "null"},
      {"text", "a \"b\" \\ A"},
      {"actors[2]", nullptr},
      {"actors[id=7].hp", nullptr},
      {"hero.mp", nullptr},
      {"map.x", nullptr},
      {"hero.pos[-1]", nullptr},
      {"actors[x]", nullptr},
  };
  for (const Case& c : cases) {
    const platform::JsonValue* v = JsonPath(*doc, c.path);
    if (!c.text) {
      EXPECT_EQ(v, nullptr) << c.path;
    } else {
      ASSERT_NE(v, nullptr) << c.path;
      EXPECT_EQ(v->Text(), c.text) << c.path;
    }
  }
}

TEST(Json, BadTextIsRefusedWithItsPlace) {
  const std::string bad[] = {"",       "{",     "[1,]", "{\"a\" 1}",          "{\"a\": 1} x",
                             "\"open", "[1 2]", "nul",  std::string(200, '[')};
  for (const std::string& text : bad) {
    std::string error;
    EXPECT_FALSE(ParseJson(text, &error)) << text;
    EXPECT_NE(error.find("offset "), std::string::npos) << text;
  }
}

// The one writer: whatever bytes a save or a table holds, what it writes reads back as JSON with
// the same text, and a number JSON cannot hold is null.
TEST(JsonWrite, EveryStringAndNumberReadsBack) {
  struct Case {
    std::string in;
    std::string read_back;  // the reader decodes \u only below 0x80, as its header says
  } cases[] = {
      {"T01R01", "T01R01"},
      {"C:\\x\\sv", "C:\\x\\sv"},
      {"say \"hi\"", "say \"hi\""},
      {std::string("a\nb\tc\x01", 6), std::string("a\nb\tc\x01", 6)},
      {"\xe6\x9d\x91", "\xe6\x9d\x91"},  // well-formed UTF-8 stays as it is
  };
  for (const Case& c : cases) {
    const std::string doc = "{\"s\": " + platform::JsonQuote(c.in) + "}";
    std::string error;
    const auto v = ParseJson(doc, &error);
    ASSERT_TRUE(v) << doc << ": " << error;
    EXPECT_EQ(JsonPath(*v, "s")->text, c.read_back) << doc;
  }
  // Bytes that are no UTF-8 (Big5 written raw, a cut sequence) become code points of their own.
  for (const std::string& bad : {std::string("\xa4\x40"), std::string("ok\xe6\x9d"),
                                 std::string("\xc0\xaf"), std::string("\xed\xa0\x80")}) {
    const std::string q = platform::JsonQuote(bad);
    EXPECT_TRUE(ParseJson("[" + q + "]", nullptr)) << q;
    for (const char c : q) EXPECT_LT(static_cast<unsigned char>(c), 0x80) << q;
  }
  EXPECT_EQ(platform::JsonQuoteBig5("\xa7\x41"), "\"\xe4\xbd\xa0\"");
  struct Number {
    double value;
    const char* text;
  } numbers[] = {{12, "12"},
                 {-0.5, "-0.5"},
                 {2400.25, "2400.25"},
                 {std::nan(""), "null"},
                 {std::numeric_limits<double>::infinity(), "null"},
                 {-std::numeric_limits<double>::infinity(), "null"}};
  for (const Number& n : numbers) EXPECT_EQ(platform::JsonNumber(n.value), n.text) << n.text;
}
