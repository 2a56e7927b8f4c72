#pragma once
// The program's problem lines: each goes to stderr, as it always has, and to the log file a bug
// report can carry. Verbose lines (file lookups, map changes, script sections) only with -v.
#include <cstdint>
#include <filesystem>
#include <string>

#include "platform/UserPlaces.h"

namespace platform {

// One problem, printf-style; the text ends with its own newline, as stderr lines did.
[[gnu::format(printf, 1, 2)]] void LogProblem(const char* format, ...);
// Written only when verbose logging is on.
[[gnu::format(printf, 1, 2)]] void LogVerbose(const char* format, ...);

void SetVerboseLogging(bool on);
bool VerboseLogging();

// $XDG_STATE_HOME/meridian/meridian.log (else ~/.local/state/...); empty when neither is known.
std::filesystem::path LogFilePath(const EnvLookup& env);

// Appends to `path` from now on, making its folder when missing; a file already past `max_bytes`
// is emptied first so that the log stays small. False with a one-line reason when it cannot be.
bool OpenLogFile(const std::filesystem::path& path, std::string* error,
                 std::uintmax_t max_bytes = std::uintmax_t{1} << 20);
void CloseLogFile();

}  // namespace platform
