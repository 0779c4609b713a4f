// Files that note every folder they read whole (the case-insensitive search's listing).
#pragma once
#include <string>
#include <vector>

#include "os/files.h"

struct FolderCountingFiles final : os::Files {
  std::vector<std::string> folders;
  std::vector<std::string> ReadFolder(const std::string& dir) override {
    folders.push_back(dir);
    return os::Files::ReadFolder(dir);
  }
};
