#pragma once
// One running game per user: the first start listens on a socket in the user's runtime folder;
// a second start connects, asks the first to come to the front, and ends.
#include <memory>
#include <string>

namespace platform {

class SingleInstance {
 public:
  // Returns the claim, or null when another instance answered (it has been asked to show
  // itself). When the socket cannot be made at all, returns a claim that never reports.
  static std::unique_ptr<SingleInstance> Claim(const std::string& name, bool* other_running);
  ~SingleInstance();
  SingleInstance(const SingleInstance&) = delete;
  SingleInstance& operator=(const SingleInstance&) = delete;

  // True when another start asked this one to come to the front since the last call.
  bool PollActivate();
  const std::string& Path() const { return path_; }

 private:
  SingleInstance(int fd, std::string path) : fd_(fd), path_(std::move(path)) {}
  int fd_;
  std::string path_;
};

std::string SingleInstancePath(const std::string& name);

}  // namespace platform
