/*
 * Keeps one running copy per user through a Unix stream socket at a per-user path. Claim first
 * tries to connect to that path; if something is listening there, another copy is running, so
 * Claim sends it the request and returns null. Otherwise Claim removes a stale socket file the
 * user owns, then binds and listens, and the returned object owns the descriptor and the path. The
 * owner must call PollActivate repeatedly to drain pending connections, and the destructor closes
 * the socket and removes its file.
 */
#include "platform/SingleInstance.h"

#include <fcntl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

namespace platform {
namespace {
constexpr char kRequest[] = "activate\n";

// Fails when the path plus its terminating NUL does not fit in sun_path; the copy includes that
// NUL, and the zeroed struct pads the rest.
bool FillAddress(const std::string& path, sockaddr_un& addr) {
  std::memset(&addr, 0, sizeof addr);
  addr.sun_family = AF_UNIX;
  if (path.size() >= sizeof addr.sun_path) return false;
  std::memcpy(addr.sun_path, path.c_str(), path.size() + 1);
  return true;
}
}  // namespace

// With XDG_RUNTIME_DIR=/run/user/1000 and name "g" this gives /run/user/1000/g.sock; when the
// variable is unset or empty and the uid is 1000, it gives /tmp/g-1000.sock, and the uid keeps
// users apart.
std::string SingleInstancePath(const std::string& name) {
  const char* runtime = std::getenv("XDG_RUNTIME_DIR");
  if (runtime && *runtime) return std::string(runtime) + "/" + name + ".sock";
  return "/tmp/" + name + "-" + std::to_string(getuid()) + ".sock";
}

std::unique_ptr<SingleInstance> SingleInstance::Claim(const std::string& name,
                                                      bool* other_running) {
  *other_running = false;
  const std::string path = SingleInstancePath(name);
  sockaddr_un addr;
  if (!FillAddress(path, addr)) return std::unique_ptr<SingleInstance>(new SingleInstance(-1, ""));

  // Someone listening already? Then it is the running game: ask it to show itself.
  const int probe = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (probe >= 0) {
    if (::connect(probe, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0) {
      ssize_t ignored = ::write(probe, kRequest, sizeof kRequest - 1);
      (void)ignored;
      ::close(probe);
      *other_running = true;
      return nullptr;
    }
    ::close(probe);
  }

  // Nobody answers: a file left by a crashed run is stale. Only a socket of ours is removed.
  struct stat st;
  if (::lstat(path.c_str(), &st) == 0 && S_ISSOCK(st.st_mode) && st.st_uid == getuid())
    ::unlink(path.c_str());

  // The socket is non-blocking, so accept4 in PollActivate returns at once when no connection is
  // pending, which ends its loop.
  const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
  if (fd < 0) return std::unique_ptr<SingleInstance>(new SingleInstance(-1, ""));
  // A umask of 0077 during bind gives the socket file no group or other permissions.
  const mode_t old = ::umask(0077);
  const int bound = ::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
  ::umask(old);
  if (bound != 0 || ::listen(fd, 4) != 0) {
    ::close(fd);
    return std::unique_ptr<SingleInstance>(new SingleInstance(-1, ""));
  }
  return std::unique_ptr<SingleInstance>(new SingleInstance(fd, path));
}

SingleInstance::~SingleInstance() {
  if (fd_ >= 0) {
    ::close(fd_);
    ::unlink(path_.c_str());
  }
}

bool SingleInstance::PollActivate() {
  if (fd_ < 0) return false;
  bool asked = false;
  for (;;) {
    const int c = ::accept4(fd_, nullptr, nullptr, SOCK_CLOEXEC);
    if (c < 0) break;
    // Only the same user may bring the game to the front.
    ucred cred{};
    socklen_t len = sizeof cred;
    if (::getsockopt(c, SOL_SOCKET, SO_PEERCRED, &cred, &len) == 0 && cred.uid == getuid()) {
      char buf[16] = {};
      // The request is tiny; give the peer a moment to write it.
      for (int tries = 0; tries < 50; ++tries) {
        const ssize_t n = ::recv(c, buf, sizeof buf - 1, MSG_DONTWAIT);
        if (n > 0) {
          asked = asked || std::strncmp(buf, kRequest, sizeof kRequest - 1) == 0;
          break;
        }
        if (n == 0 || (errno != EAGAIN && errno != EWOULDBLOCK)) break;
        ::usleep(1000);
      }
    }
    ::close(c);
  }
  return asked;
}

}  // namespace platform
