#include "script/Commands.h"

#include <array>
#include <string>

#include "platform/GameFiles.h"

namespace {

constexpr CommandRow kRows[] = {
#define MERIDIAN_COMMAND_ROW(id, code, name, args) {Cmd::id, name, args},
    MERIDIAN_SCRIPT_COMMANDS(MERIDIAN_COMMAND_ROW)
#undef MERIDIAN_COMMAND_ROW
};

// Rows may be written in any order; by code they must cover 0..count−1 once each.
constexpr std::array<const CommandRow*, kCommandCount> IndexByCode() {
  std::array<const CommandRow*, kCommandCount> by_code{};
  for (const CommandRow& r : kRows) {
    const int c = ToInt(r.Code);
    if (c < 0 || c >= kCommandCount || by_code[static_cast<size_t>(c)])
      throw "command codes must be unique and run from 0 without gaps";
    by_code[static_cast<size_t>(c)] = &r;
  }
  return by_code;
}
constexpr auto kByCode = IndexByCode();

}  // namespace

int FindCommandRow(std::span<const CommandRow> rows, std::string_view name) {
  const std::string folded = platform::FoldCase(name);
  for (const CommandRow& r : rows)
    if (platform::FoldCase(r.Name) == folded) return ToInt(r.Code);
  return -1;
}

int CommandCode(std::string_view name) {
  // Every script line asks, so the names are folded once. Rows are searched in code order: of
  // two rows with one name the lower code answers.
  static const auto folded_names = [] {
    std::array<std::string, kCommandCount> out;
    for (size_t i = 0; i < out.size(); ++i) out[i] = platform::FoldCase(kByCode[i]->Name);
    return out;
  }();
  const std::string folded = platform::FoldCase(name);
  for (size_t i = 0; i < folded_names.size(); ++i)
    if (folded_names[i] == folded) return static_cast<int>(i);
  return -1;
}
const char* CommandName(int code) {
  return code >= 0 && code < kCommandCount ? kByCode[static_cast<size_t>(code)]->Name : "";
}
int CommandCount() {
  return kCommandCount;
}
const char* CommandArgs(int code) {
  return code >= 0 && code < kCommandCount ? kByCode[static_cast<size_t>(code)]->Args : "";
}
