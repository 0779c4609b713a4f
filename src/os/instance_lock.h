// The single-instance guard: a lock file in the user's runtime folder, held with flock.
#pragma once
#include <string>

namespace os {

class InstanceLock {
 public:
  virtual ~InstanceLock() = default;
  // True when this process now holds the named lock; false when another process holds it.
  virtual bool Acquire(const std::string& name) = 0;
};

class FileInstanceLock final : public InstanceLock {
 public:
  explicit FileInstanceLock(std::string folder = {});  // empty: $XDG_RUNTIME_DIR or /tmp
  ~FileInstanceLock() override;
  bool Acquire(const std::string& name) override;

 private:
  std::string folder_;
  int fd_ = -1;
};

}  // namespace os
