/*
 * Writes formatted log lines to stderr and, once OpenLogFile has succeeded, to a log file as well,
 * with one mutex guarding the file handle and each write. LogVerbose writes only while
 * SetVerboseLogging is on.
 */
#include "platform/Log.h"

#include <atomic>
#include <cerrno>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <system_error>
#include <vector>

namespace platform {
namespace fs = std::filesystem;

namespace {
std::mutex log_mutex;
std::FILE* log_file = nullptr;
std::atomic<bool> verbose = false;

void Write(const char* format, va_list args) {
  va_list copy;
  va_copy(copy, args);
  // The first pass with a null buffer only measures the length; it uses a copy because a va_list
  // is consumed once read, and args is still needed for the second pass.
  const int n = std::vsnprintf(nullptr, 0, format, copy);
  va_end(copy);
  if (n < 0) return;
  std::vector<char> text(static_cast<size_t>(n) + 1);
  std::vsnprintf(text.data(), text.size(), format, args);
  // Sound and movie threads report too; a line is never cut into another.
  std::lock_guard lock(log_mutex);
  std::fputs(text.data(), stderr);
  if (log_file) {
    std::fputs(text.data(), log_file);
    // Flushed line by line: the log is read after a crash.
    std::fflush(log_file);
  }
}
}  // namespace

void LogProblem(const char* format, ...) {
  va_list args;
  va_start(args, format);
  Write(format, args);
  va_end(args);
}

void LogVerbose(const char* format, ...) {
  if (!VerboseLogging()) return;
  va_list args;
  va_start(args, format);
  Write(format, args);
  va_end(args);
}

void SetVerboseLogging(bool on) {
  verbose = on;
}

// Asked on every file lookup, so no lock.
bool VerboseLogging() {
  return verbose;
}

fs::path LogFilePath(const EnvLookup& env) {
  const fs::path state = XdgDir(env, "XDG_STATE_HOME", ".local/state");
  return state.empty() ? fs::path() : state / "meridian" / "meridian.log";
}

bool OpenLogFile(const fs::path& path, std::string* error, std::uintmax_t max_bytes) {
  auto fail = [&](const std::string& why) {
    if (error) *error = "\"" + path.string() + "\": " + why;
    return false;
  };
  std::error_code ec;
  if (path.has_parent_path()) {
    fs::create_directories(path.parent_path(), ec);
    if (ec) return fail("cannot create its folder: " + ec.message());
  }
  // A missing file gives an error code and is opened for appending; a file larger than max_bytes
  // is reopened empty.
  const std::uintmax_t size = fs::file_size(path, ec);
  std::FILE* f = std::fopen(path.c_str(), !ec && size > max_bytes ? "w" : "a");
  if (!f) return fail(std::string("cannot open: ") + std::strerror(errno));
  // The file is opened before the lock is taken, and the lock covers only the swap, so a write
  // goes to either the old file or the new one.
  std::lock_guard lock(log_mutex);
  if (log_file) std::fclose(log_file);
  log_file = f;
  return true;
}

void CloseLogFile() {
  std::lock_guard lock(log_mutex);
  if (log_file) std::fclose(log_file);
  log_file = nullptr;
}

}  // namespace platform
