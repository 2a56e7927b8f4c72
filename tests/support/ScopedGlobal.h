#pragma once
// A global set for one scope: the old value comes back when the guard goes, even when an
// assertion ends the test early, so one test cannot leave its state to the next.
#include <utility>

namespace test_support {

template <class T>
class ScopedGlobal {
 public:
  ScopedGlobal(T& global, T value)
      : global_(global), old_(std::exchange(global, std::move(value))) {}
  ~ScopedGlobal() { global_ = std::move(old_); }
  ScopedGlobal(const ScopedGlobal&) = delete;
  ScopedGlobal& operator=(const ScopedGlobal&) = delete;

 private:
  T& global_;
  T old_;
};

}  // namespace test_support
