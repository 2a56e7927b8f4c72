#pragma once
#include <filesystem>
#include <optional>
#include <span>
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
int MapCommand(const std::vector<std::string>& args);
int PathCommand(const std::vector<std::string>& args);
// floor make | tiles: a map floor from a grid of ground tile names or from a picture.
int FloorCommand(const std::vector<std::string>& args);
// save, msg and table.
int DataCommand(const std::string& cmd, const std::vector<std::string>& args);
// scp and eval.
int ScpCommand(const std::string& cmd, const std::vector<std::string>& args);

// po export, import and check: the game's texts for translators.
int PoCommand(const std::vector<std::string>& args);

// check: every file by the reader of its kind.
int CheckCommand(const std::vector<std::string>& args);

// What a table file of Data\ or Save\ holds ("table, 12 rows of 164 bytes"), by its file name;
// nullopt with the reason when its size does not fit or the name is no table the game reads.
std::optional<std::string> DescribeTable(const std::string& file_name,
                                         std::span<const uint8_t> bytes, std::string* error);

// Lints stored scripts, a line on stdout for each problem; kDone when there is none.
int LintScripts(const std::vector<std::string>& files, const std::filesystem::path& root);

// Takes "--root DIR" out of a command's arguments: the rest go to `args`, the folder to
// `root`. False, after a message, when --root has no folder after it.
bool TakeRootOption(const std::vector<std::string>& all, std::vector<std::string>& args,
                    std::optional<std::filesystem::path>& root);

// The game root a command works in: --root when given, else the current folder when it holds
// Data/, else the demo game the build made.
std::filesystem::path GameRootFolder(const std::optional<std::filesystem::path>& given);

// One line on stderr, prefixed with the tool's name; returns `code`.
int Fail(int code, const std::string& message);

}  // namespace tools
