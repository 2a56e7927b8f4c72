// The small JSON reader a replay reads the state dump with, and its paths.
#include <gtest/gtest.h>

#include "platform/Json.h"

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
