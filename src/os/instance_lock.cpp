#include "os/instance_lock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cstdlib>

namespace os {

FileInstanceLock::FileInstanceLock(std::string folder) : folder_(std::move(folder)) {
  if (folder_.empty()) {
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    folder_ = (runtime && *runtime) ? runtime : "/tmp";
  }
}

FileInstanceLock::~FileInstanceLock() {
  if (fd_ >= 0) close(fd_);  // closing releases the lock
}

bool FileInstanceLock::Acquire(const std::string& name) {
  if (fd_ >= 0) return true;
  std::string path = folder_ + "/" + name + "-" + std::to_string(getuid()) + ".lock";
  int fd = open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
  if (fd < 0) return true;  // no lock file possible: do not keep the game from starting
  if (flock(fd, LOCK_EX | LOCK_NB) != 0) {
    close(fd);
    return false;
  }
  fd_ = fd;
  return true;
}

}  // namespace os
