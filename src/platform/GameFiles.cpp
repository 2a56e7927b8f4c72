/*
 * Maps the game's file names (split on either slash, blind to case, with Big5 bytes) onto real
 * paths, and reads, writes, renames, removes and lists the files there. SplitGameName checks a
 * name and splits it. Walk then matches each part against a cached listing of its folder, which
 * ListingOf builds and keys by FoldCase, so a name resolves whatever its case on disk. Resolve
 * tries the language pack's folder before the root and sends a first part "save" to the save
 * folder, while ResolveForWrite lets the trailing parts not exist yet. The methods that change the
 * disk pass each folder they changed to Forget.
 */
#include "platform/GameFiles.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <system_error>

#include "platform/Log.h"

platform::GameFiles* GameRoot = nullptr;

namespace platform {
namespace fs = std::filesystem;

namespace {
// Bytes 0x81–0xFE open a two-byte Big5 character whose second byte may fall in the ASCII range,
// even on a backslash or a capital letter, so every scan below copies or skips the pair as one
// unit.
bool IsBig5Lead(unsigned char c) {
  return c >= 0x81 && c <= 0xFE;
}

std::string Quote(std::string_view name) {
  return '"' + PrintableName(name) + '"';
}
}  // namespace

// Each byte outside printable ASCII becomes a \xHH escape, so a Big5 or control byte shows in a
// message as text: byte 0xA4 gives kHex[10] and kHex[4], that is \xA4.
std::string PrintableName(std::string_view name) {
  std::string out;
  out.reserve(name.size());
  for (const char ch : name) {
    const auto c = static_cast<unsigned char>(ch);
    if (c >= 0x20 && c < 0x7F) {
      out += ch;
    } else {
      static const char kHex[] = "0123456789ABCDEF";
      out += "\\x";
      out += kHex[c >> 4];
      out += kHex[c & 15];
    }
  }
  return out;
}

// Both separators split, empty and "." parts are dropped, and ".." is refused wherever it stands:
// DATA\.\map.dat gives {"DATA", "map.dat"}.
std::optional<std::vector<std::string>> SplitGameName(std::string_view name, std::string* why) {
  auto refuse = [&](const char* reason) -> std::optional<std::vector<std::string>> {
    if (why) *why = reason;
    return std::nullopt;
  };
  if (name.empty()) return refuse("empty name");
  if (name.find('\0') != std::string_view::npos) return refuse("name holds a NUL byte");
  if (name[0] == '\\' || name[0] == '/') return refuse("absolute name");
  // A letter and a colon are refused even with no separator after them, as in "c:map.dat".
  if (name.size() >= 2 && name[1] == ':' &&
      ((name[0] >= 'A' && name[0] <= 'Z') || (name[0] >= 'a' && name[0] <= 'z')))
    return refuse("name with a drive letter");

  std::vector<std::string> parts;
  std::string cur;
  auto flush = [&]() -> bool {
    if (cur == "..") return false;
    if (!cur.empty() && cur != ".") parts.push_back(cur);
    cur.clear();
    return true;
  };
  for (size_t i = 0; i < name.size(); ++i) {
    const auto c = static_cast<unsigned char>(name[i]);
    if (IsBig5Lead(c) && i + 1 < name.size()) {
      cur += name[i];
      cur += name[i + 1];
      ++i;
    } else if (c == '\\' || c == '/') {
      if (!flush()) return refuse("name climbs out of the game root with \"..\"");
    } else {
      cur += static_cast<char>(c);
    }
  }
  if (!flush()) return refuse("name climbs out of the game root with \"..\"");
  if (parts.empty()) return refuse("name has no file part");
  return parts;
}

// Lowers ASCII A–Z only and skips the byte after each Big5 lead, so a trail byte in the letter
// range, as in the pair 0xA4 0x41, keeps its case.
std::string FoldCase(std::string_view name) {
  std::string out(name);
  for (size_t i = 0; i < out.size(); ++i) {
    const auto c = static_cast<unsigned char>(out[i]);
    if (IsBig5Lead(c) && i + 1 < out.size()) {
      ++i;
    } else if (c >= 'A' && c <= 'Z') {
      out[i] = static_cast<char>(c - 'A' + 'a');
    }
  }
  return out;
}

namespace {
// Splits into characters (one or two bytes each) so that '?' matches one Big5 character.
std::vector<std::string_view> Chars(std::string_view s) {
  std::vector<std::string_view> out;
  for (size_t i = 0; i < s.size();) {
    const size_t n = (IsBig5Lead(static_cast<unsigned char>(s[i])) && i + 1 < s.size()) ? 2 : 1;
    out.push_back(s.substr(i, n));
    i += n;
  }
  return out;
}
}  // namespace

// '?' takes one character (a Big5 pair counts as one) and '*' takes any run, even an empty one. On
// a mismatch after a star, the star swallows one more name character: "*.sav" against "a.sav"
// tries "." on "a", fails, and then succeeds with the star holding "a".
bool MatchPattern(std::string_view pattern, std::string_view name) {
  const std::string fp = FoldCase(pattern), fn = FoldCase(name);
  const auto p = Chars(fp), n = Chars(fn);
  // Iterative wildcard match with one backtrack point.
  size_t pi = 0, ni = 0, star = std::string::npos, mark = 0;
  while (ni < n.size()) {
    if (pi < p.size() && (p[pi] == "?" || p[pi] == n[ni])) {
      ++pi;
      ++ni;
    } else if (pi < p.size() && p[pi] == "*") {
      star = pi++;
      mark = ni;
    } else if (star != std::string::npos) {
      pi = star + 1;
      ni = ++mark;
    } else {
      return false;
    }
  }
  while (pi < p.size() && p[pi] == "*") ++pi;
  // Stars left over after the name ran out match nothing, so "save*" accepts "save".
  return pi == p.size();
}

GameFiles::GameFiles(fs::path root) : root_(std::move(root)) {}

// True when the name resolves inside the pack folder: taken relative to it, an outside path such
// as /g/x against /p starts with "..".
bool GameFiles::FromPack(std::string_view name) {
  if (pack_.folder.empty()) return false;
  auto path = Resolve(name);
  if (!path) return false;
  const auto rel = path->lexically_relative(pack_.folder);
  return !rel.empty() && *rel.begin() != "..";
}

void GameFiles::SetSaveFolder(fs::path folder) {
  save_ = std::move(folder);
  listings_.clear();
}

// Each folder is read once and kept under its path string; by_folded maps the folded name to the
// real one, and is_dir marks folders by real name. A folder that cannot be read gives an empty
// listing, which is cached like any other.
const GameFiles::Listing& GameFiles::ListingOf(const fs::path& dir) {
  const std::string key = dir.string();
  auto it = listings_.find(key);
  if (it != listings_.end()) return it->second;
  Listing listing;
  std::error_code ec;
  for (fs::directory_iterator d(dir, ec), end; !ec && d != end; d.increment(ec)) {
    const std::string n = d->path().filename().string();
    const std::string folded = FoldCase(n);
    // Two names differing only in case: the first in sorted order wins, so the choice is stable.
    auto found = listing.by_folded.find(folded);
    // For example, README and readme both fold to readme; "README" sorts first bytewise, so it is
    // kept whatever order the folder gives.
    if (found == listing.by_folded.end() || n < found->second) listing.by_folded[folded] = n;
    std::error_code ec2;
    listing.is_dir[n] = d->is_directory(ec2);
  }
  return listings_.emplace(key, std::move(listing)).first->second;
}

// Appends each part as it is found on disk in the listing of the folder reached so far. A read
// fails at the first part with no match, while a write appends that part and the rest as given.
// parts must not be empty, which SplitGameName ensures.
std::optional<fs::path> GameFiles::Walk(const std::vector<std::string>& parts, bool for_write,
                                        std::string_view name, std::string* error,
                                        const fs::path* from) {
  fs::path p = from ? *from : root_;
  size_t first = 0;
  // Only a walk from the root is redirected: a first part "save", in any case, means the save
  // folder, and the walk goes on from the second part.
  if (!from && !save_.empty() && FoldCase(parts[0]) == "save") {
    p = save_;
    first = 1;
    std::error_code ec;
    if (!for_write && !fs::is_directory(p, ec)) {
      if (error) *error = Quote(name) + ": not found: no folder " + save_.string();
      return std::nullopt;
    }
  }
  const fs::path base = p;
  bool missing = false;
  for (size_t i = first; i < parts.size(); ++i) {
    if (!missing) {
      const Listing& l = ListingOf(p);
      auto it = l.by_folded.find(FoldCase(parts[i]));
      if (it != l.by_folded.end()) {
        p /= it->second;
        continue;
      }
      if (!for_write) {
        if (error) *error = Quote(name) + ": not found under " + base.string();
        return std::nullopt;
      }
      missing = true;
    }
    p /= parts[i];
  }
  return p;
}

// The pack walk reports no error, so a name missing from both gets the root walk's message.
std::optional<fs::path> GameFiles::Resolve(std::string_view name, std::string* error) {
  std::string why;
  auto parts = SplitGameName(name, &why);
  if (!parts) {
    if (error) *error = Quote(name) + ": refused: " + why;
    return std::nullopt;
  }
  std::optional<fs::path> found;
  // A language pack's file stands in for the root's file of the same name; saves never come
  // from a pack, and a pack's folders do not hide the root's.
  if (!pack_.folder.empty() && FoldCase(parts->front()) != "save") {
    found = Walk(*parts, false, name, nullptr, &pack_.folder);
    std::error_code ec;
    if (found && !fs::is_regular_file(*found, ec)) found.reset();
  }
  if (!found) found = Walk(*parts, false, name, error);
  // Which file a name became is the first question of a case-mismatch bug report.
  if (VerboseLogging()) {
    const std::string shown(name);
    if (found)
      LogVerbose("files: %s is %s\n", shown.c_str(), found->c_str());
    else
      LogVerbose("files: %s not found\n", shown.c_str());
  }
  return found;
}

// Writes never consult the pack, so they land under the root or in the save folder.
std::optional<fs::path> GameFiles::ResolveForWrite(std::string_view name, std::string* error) {
  std::string why;
  auto parts = SplitGameName(name, &why);
  if (!parts) {
    if (error) *error = Quote(name) + ": refused: " + why;
    return std::nullopt;
  }
  return Walk(*parts, true, name, error);
}

namespace {
// What a path is when it is not a file, for the line that refuses it.
const char* KindOfNonFile(mode_t mode) {
  if (S_ISDIR(mode)) return "a folder";
  if (S_ISFIFO(mode)) return "a named pipe";
  if (S_ISCHR(mode) || S_ISBLK(mode)) return "a device";
  if (S_ISSOCK(mode)) return "a socket";
  return "not a file";
}

// Opened without waiting, so that a named pipe in a file's place cannot block start-up until
// something writes to it; it is refused like any other path that is not a file. -1 with the
// reason otherwise; `st` gets the file's status.
int OpenRegularFile(const fs::path& path, struct stat& st, std::string* why) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) {
    *why = std::string("cannot open: ") + std::strerror(errno);
    return -1;
  }
  // The kind is read from the open descriptor, so it describes the file just opened and not
  // whatever the path names a moment later.
  if (::fstat(fd, &st) != 0)
    *why = std::string("cannot read its kind: ") + std::strerror(errno);
  else if (!S_ISREG(st.st_mode))
    *why = std::string("not a regular file but ") + KindOfNonFile(st.st_mode);
  else
    return fd;
  ::close(fd);
  return -1;
}
}  // namespace

std::FILE* OpenFileForReading(const fs::path& path, std::string* error) {
  struct stat st {};
  std::string why;
  const int fd = OpenRegularFile(path, st, &why);
  std::FILE* f = fd < 0 ? nullptr : ::fdopen(fd, "rb");
  if (fd >= 0 && !f) {
    why = std::string("cannot open: ") + std::strerror(errno);
    ::close(fd);
  }
  if (!f && error) *error = Quote(path.string()) + ": " + why;
  return f;
}

std::optional<std::vector<uint8_t>> ReadFileBytes(const fs::path& path, std::string* error) {
  struct stat st {};
  std::string why;
  const int fd = OpenRegularFile(path, st, &why);
  if (fd < 0) {
    if (error) *error = Quote(path.string()) + ": " + why;
    return std::nullopt;
  }
  auto fail = [&](const std::string& reason) -> std::optional<std::vector<uint8_t>> {
    if (error) *error = Quote(path.string()) + ": " + reason;
    return std::nullopt;
  };
  // The size is a hint only: the loop reads to the end, so a file that grows or shrinks meanwhile
  // is read as it is. The first read asks one byte more than the size, so a file that kept its
  // size ends after one read and one empty read, with nothing zeroed that is not read into.
  std::vector<uint8_t> bytes(static_cast<size_t>(st.st_size) + 1);
  size_t have = 0;
  for (;;) {
    // When the buffer is full it doubles: a file that grew from 10 bytes reads into 11 bytes, then
    // 22, then 44.
    if (have == bytes.size()) bytes.resize(bytes.size() * 2);
    const ssize_t n = ::read(fd, bytes.data() + have, bytes.size() - have);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      const int saved = errno;
      ::close(fd);
      return fail(std::string("read failed: ") + std::strerror(saved));
    }
    if (n == 0) break;
    have += static_cast<size_t>(n);
  }
  bytes.resize(have);
  ::close(fd);
  return bytes;
}

std::optional<std::vector<uint8_t>> GameFiles::ReadAll(std::string_view name, std::string* error) {
  auto path = Resolve(name, error);
  if (!path) return std::nullopt;
  std::string why;
  auto bytes = ReadFileBytes(*path, &why);
  if (bytes) return bytes;
  // A caller that asks no reason treats a missing file as normal; a name that is there but
  // cannot be read (a folder, a pipe) is not simply missing and still gets its line.
  if (error)
    *error = why;
  else
    LogProblem("files: %s; treated as missing\n", why.c_str());
  return std::nullopt;
}

// Writes "<name>.tmp~" in the same folder, flushes and closes it, then renames it over the target,
// so the target holds either the old content or the whole new content. On each failure the
// temporary file is removed.
bool WriteFileAtomic(const fs::path& path, std::span<const uint8_t> bytes, std::string* error) {
  const fs::path tmp = path.parent_path() / (path.filename().string() + ".tmp~");
  auto fail = [&](const char* what) {
    if (error) *error = Quote(path.string()) + ": " + what + ": " + std::strerror(errno);
    return false;
  };
  const int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd < 0) return fail("cannot create temporary file");
  size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0) {
      if (errno == EINTR) continue;
      const int saved = errno;
      ::close(fd);
      ::unlink(tmp.c_str());
      // errno is put back after close and unlink, so the message names the write's own failure.
      errno = saved;
      return fail("write failed");
    }
    done += static_cast<size_t>(n);
  }
  if (::fsync(fd) != 0 || ::close(fd) != 0) {
    const int saved = errno;
    ::unlink(tmp.c_str());
    errno = saved;
    return fail("write failed");
  }
  if (::rename(tmp.c_str(), path.c_str()) != 0) {
    const int saved = errno;
    ::unlink(tmp.c_str());
    errno = saved;
    return fail("cannot replace");
  }
  return true;
}

bool GameFiles::WriteAll(std::string_view name, std::span<const uint8_t> bytes,
                         std::string* error) {
  auto path = ResolveForWrite(name, error);
  if (!path) return false;
  const bool ok = WriteFileAtomic(*path, bytes, error);
  Forget(path->parent_path());
  return ok;
}

bool GameFiles::Rename(std::string_view from, std::string_view to, std::string* error) {
  auto source = Resolve(from, error);
  if (!source) return false;
  auto target = ResolveForWrite(to, error);
  if (!target) return false;
  const int failed = ::rename(source->c_str(), target->c_str());
  const int saved = errno;
  Forget(source->parent_path());
  Forget(target->parent_path());
  if (failed != 0) {
    if (error)
      *error = Quote(from) + ": cannot rename to " + Quote(to) + ": " + std::strerror(saved);
    return false;
  }
  return true;
}

// Runs fsync on a directory descriptor, which flushes the folder's entries, such as those changed
// by the rename in WriteFileAtomic.
bool GameFiles::SyncFolder(std::string_view name, std::string* error) {
  auto path = Resolve(name, error);
  if (!path) return false;
  const int fd = ::open(path->c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0 || ::fsync(fd) != 0) {
    const int saved = errno;
    if (fd >= 0) ::close(fd);
    if (error) *error = Quote(name) + ": cannot flush folder: " + std::strerror(saved);
    return false;
  }
  ::close(fd);
  return true;
}

bool GameFiles::MakeDirs(std::string_view name, std::string* error) {
  auto path = ResolveForWrite(name, error);
  if (!path) return false;
  std::error_code ec;
  fs::create_directories(*path, ec);
  // Every folder on the way may have changed.
  for (fs::path p = *path; p != root_ && p.has_parent_path() && p != p.parent_path();
       p = p.parent_path())
    Forget(p);
  // The loop stops short of the root, so it is forgotten here: for root /g and path /g/a/b, the
  // loop forgets /g/a/b and /g/a.
  Forget(root_);
  if (ec) {
    if (error) *error = Quote(name) + ": cannot create folder: " + ec.message();
    return false;
  }
  return true;
}

// std::filesystem::remove deletes a file or an empty folder; a folder with entries fails with the
// reason in error.
bool GameFiles::Remove(std::string_view name, std::string* error) {
  auto path = Resolve(name, error);
  if (!path) return false;
  std::error_code ec;
  fs::remove(*path, ec);
  Forget(path->parent_path());
  if (ec) {
    if (error) *error = Quote(name) + ": cannot delete: " + ec.message();
    return false;
  }
  return true;
}

// Lists the files, never folders, in one folder whose real names match the last part as a mask:
// SAVE\*.sav walks to the save folder and applies "*.sav". A bare mask lists the root. A refused
// name or a missing folder gives an empty list.
std::vector<std::string> GameFiles::List(std::string_view pattern) {
  std::string why;
  auto parts = SplitGameName(pattern, &why);
  if (!parts) return {};
  const std::string mask = parts->back();
  parts->pop_back();
  fs::path dir = root_;
  if (!parts->empty()) {
    auto found = Walk(*parts, false, pattern, nullptr);
    if (!found) return {};
    dir = *found;
  }
  const Listing& l = ListingOf(dir);
  std::vector<std::string> out;
  for (const auto& [folded, real] : l.by_folded) {
    auto d = l.is_dir.find(real);
    if (d != l.is_dir.end() && d->second) continue;
    if (MatchPattern(mask, real)) out.push_back(real);
  }
  return out;  // by_folded is ordered by the folded name
}

}  // namespace platform
