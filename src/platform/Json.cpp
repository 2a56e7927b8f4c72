/*
 * Parses JSON text into a JsonValue tree with a recursive-descent Reader, and looks values up in
 * that tree by path. Value picks Object, Array, String, a word or Number by the first character,
 * the containers calling Value back one level deeper, and every step advances the one offset p_.
 * ParseJson reads one root value and then accepts only whitespace after it.
 */
#include "platform/Json.h"

#include <cstdlib>

namespace platform {
namespace {

class Reader {
 public:
  explicit Reader(std::string_view t) : t_(t) {}

  bool Value(JsonValue& out, int depth) {
    // The state dump nests a few levels; a bound keeps a hostile file from exhausting the stack.
    if (depth > 64) return Fail("nested too deeply");
    Space();
    if (p_ >= t_.size()) return Fail("a value is missing");
    const char c = t_[p_];
    if (c == '{') return Object(out, depth);
    if (c == '[') return Array(out, depth);
    if (c == '"') {
      out.kind = JsonValue::Kind::kString;
      return String(out.text);
    }
    if (Word("true")) return out.kind = JsonValue::Kind::kBool, out.boolean = true, true;
    if (Word("false")) return out.kind = JsonValue::Kind::kBool, out.boolean = false, true;
    if (Word("null")) return out.kind = JsonValue::Kind::kNull, true;
    return Number(out);
  }

  bool End() {
    Space();
    return p_ == t_.size() || Fail("text after the value");
  }

  std::string error;

 private:
  // Only the first failure is kept: the innermost step that failed reports, and the callers
  // unwinding with false do not overwrite its offset or reason.
  bool Fail(const char* why) {
    if (error.empty()) error = "offset " + std::to_string(p_) + ": " + why;
    return false;
  }
  void Space() {
    while (p_ < t_.size() && (t_[p_] == ' ' || t_[p_] == '\n' || t_[p_] == '\r' || t_[p_] == '\t'))
      ++p_;
  }
  bool Word(std::string_view w) {
    if (t_.substr(p_, w.size()) != w) return false;
    p_ += w.size();
    return true;
  }
  // Takes the longest run of number characters and lets strtod judge it: "1.5e3" gives 1500 with
  // text "1.5e3", while "1-2" is taken whole and fails because strtod stops after the 1.
  bool Number(JsonValue& out) {
    const size_t start = p_;
    while (p_ < t_.size() && (std::isdigit(static_cast<unsigned char>(t_[p_])) || t_[p_] == '-' ||
                              t_[p_] == '+' || t_[p_] == '.' || t_[p_] == 'e' || t_[p_] == 'E'))
      ++p_;
    if (p_ == start) return Fail("not a value");
    out.kind = JsonValue::Kind::kNumber;
    out.text = std::string(t_.substr(start, p_ - start));
    char* end = nullptr;
    out.number = std::strtod(out.text.c_str(), &end);
    if (end != out.text.c_str() + out.text.size()) return Fail("a bad number");
    return true;
  }
  bool String(std::string& out) {
    ++p_;
    while (p_ < t_.size() && t_[p_] != '"') {
      char c = t_[p_++];
      // After a backslash only n, t and u are translated; any other character, such as a quote or
      // a backslash, is kept as itself, and a backslash at the very end leaves the string
      // unterminated.
      if (c == '\\') {
        if (p_ >= t_.size()) break;
        c = t_[p_++];
        if (c == 'n')
          c = '\n';
        else if (c == 't')
          c = '\t';
        else if (c == 'u') {
          if (p_ + 4 > t_.size()) return Fail("a short \\u escape");
          const long code = std::strtol(std::string(t_.substr(p_, 4)).c_str(), nullptr, 16);
          p_ += 4;
          // Codes past ASCII stand for one byte each in our own dumps (Big5 map names).
          c = static_cast<char>(code & 0xFF);
        }
      }
      out += c;
    }
    if (p_ >= t_.size()) return Fail("a string has no end");
    ++p_;
    return true;
  }
  bool Array(JsonValue& out, int depth) {
    out.kind = JsonValue::Kind::kArray;
    ++p_;
    Space();
    if (p_ < t_.size() && t_[p_] == ']') return ++p_, true;
    for (;;) {
      out.items.emplace_back();
      if (!Value(out.items.back(), depth + 1)) return false;
      Space();
      if (p_ < t_.size() && t_[p_] == ',') {
        ++p_;
        continue;
      }
      if (p_ < t_.size() && t_[p_] == ']') return ++p_, true;
      return Fail("an array needs ',' or ']'");
    }
  }
  bool Object(JsonValue& out, int depth) {
    out.kind = JsonValue::Kind::kObject;
    ++p_;
    Space();
    if (p_ < t_.size() && t_[p_] == '}') return ++p_, true;
    for (;;) {
      Space();
      if (p_ >= t_.size() || t_[p_] != '"') return Fail("a key is missing");
      std::string key;
      if (!String(key)) return false;
      Space();
      if (p_ >= t_.size() || t_[p_] != ':') return Fail("a ':' is missing");
      ++p_;
      // The value is read before the key is stored, so keys and values grow together and keep the
      // same length; duplicate keys are all kept in their order.
      JsonValue v;
      if (!Value(v, depth + 1)) return false;
      out.keys.push_back(std::move(key));
      out.values.push_back(std::move(v));
      Space();
      if (p_ < t_.size() && t_[p_] == ',') {
        ++p_;
        continue;
      }
      if (p_ < t_.size() && t_[p_] == '}') return ++p_, true;
      return Fail("an object needs ',' or '}'");
    }
  }

  std::string_view t_;
  size_t p_ = 0;
};

}  // namespace

// A linear scan that returns the first member with the key, so with duplicate keys the earliest
// wins; a value that is not an object has no keys and gives null.
const JsonValue* JsonValue::Member(std::string_view key) const {
  for (size_t i = 0; i < keys.size(); ++i)
    if (keys[i] == key) return &values[i];
  return nullptr;
}

// Numbers come back as written, so 1.50 in the file compares as "1.50", not "1.5".
std::string JsonValue::Text() const {
  switch (kind) {
    case Kind::kNull:
      return "null";
    case Kind::kBool:
      return boolean ? "true" : "false";
    case Kind::kNumber:
    case Kind::kString:
      return text;
    case Kind::kArray:
      return std::to_string(items.size());
    case Kind::kObject:
      return std::to_string(values.size());
  }
  return {};
}

std::optional<JsonValue> ParseJson(std::string_view text, std::string* error) {
  Reader r(text);
  JsonValue v;
  if (!r.Value(v, 0) || !r.End()) {
    if (error) *error = r.error;
    return std::nullopt;
  }
  return v;
}

// Walks segment by segment from the root: dots are skipped, so "a..b" and ".a" act like "a.b" and
// "a", and an empty path gives the root itself.
const JsonValue* JsonPath(const JsonValue& root, std::string_view path) {
  const JsonValue* v = &root;
  size_t p = 0;
  while (v && p < path.size()) {
    if (path[p] == '.') {
      ++p;
      continue;
    }
    if (path[p] == '[') {
      const size_t close = path.find(']', p);
      if (close == std::string_view::npos || v->kind != JsonValue::Kind::kArray) return nullptr;
      const std::string_view inside = path.substr(p + 1, close - p - 1);
      p = close + 1;
      const size_t eq = inside.find('=');
      if (eq == std::string_view::npos) {
        char* end = nullptr;
        const std::string index(inside);
        const long i = std::strtol(index.c_str(), &end, 10);
        // The whole bracket text must read as a number inside the array: "[]", "[1x]", "[-1]" and
        // "[3]" on three items all give null.
        if (index.empty() || *end != 0 || i < 0 || static_cast<size_t>(i) >= v->items.size())
          return nullptr;
        v = &v->items[static_cast<size_t>(i)];
      } else {
        // For "actors[id=102]" the key is "id" and the wanted text "102", compared through Text,
        // so a member written 102.0 does not match; no match ends the walk with null.
        const std::string_view key = inside.substr(0, eq), want = inside.substr(eq + 1);
        const JsonValue* found = nullptr;
        for (const JsonValue& item : v->items)
          if (const JsonValue* m = item.Member(key); m && m->Text() == want) {
            found = &item;
            break;
          }
        v = found;
      }
      continue;
    }
    const size_t end = path.find_first_of(".[", p);
    const std::string_view key =
        path.substr(p, end == std::string_view::npos ? path.size() - p : end - p);
    v = v->Member(key);
    p = end == std::string_view::npos ? path.size() : end;
  }
  return v;
}

}  // namespace platform
