#pragma once
// A small JSON reader for the engine's own documents (the state dump a replay waits on): numbers,
// strings, true/false/null, arrays and objects, and a path lookup over them. Not a general
// library: strings keep their escapes decoded only for \" \\ \/ and \uXXXX below 0x80.
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

struct JsonValue {
  enum class Kind { kNull, kBool, kNumber, kString, kArray, kObject };
  Kind kind = Kind::kNull;
  bool boolean = false;
  double number = 0;
  std::string text;  // strings; numbers keep their written form here too
  std::vector<JsonValue> items;
  // An object's members in their order, the keys beside the values (a pair would need the
  // value's type complete here).
  std::vector<std::string> keys;
  std::vector<JsonValue> values;

  const JsonValue* Member(std::string_view key) const;
  // The value's text as a replay compares it: numbers as written, strings bare, true/false,
  // null; arrays and objects as their size.
  std::string Text() const;
};

// nullopt with "offset N: reason" when the text is not one JSON value.
std::optional<JsonValue> ParseJson(std::string_view text, std::string* error);

// A path of dotted keys and indexes: "hero.hp", "actors[2].x", and "actors[id=102].hp" picks the
// first array item whose member equals the value. Null when the path leads nowhere.
const JsonValue* JsonPath(const JsonValue& root, std::string_view path);

}  // namespace platform
