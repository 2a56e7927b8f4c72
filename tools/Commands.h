#pragma once
#include <string>
#include <vector>

namespace tools {

constexpr int kDone = 0;
constexpr int kBadInput = 1;
constexpr int kBadUsage = 2;

int PackCommand(const std::vector<std::string>& args);
int T16Command(const std::vector<std::string>& args);
int WavCommand(const std::vector<std::string>& args);
int AnmCommand(const std::vector<std::string>& args);

// One line on stderr, prefixed with the tool's name; returns `code`.
int Fail(int code, const std::string& message);

}  // namespace tools
