// File access for the game. Paths are UTF-16 with '\' or '/' separators; they reach the file
// system as UTF-8 with '/'. When the exact name is missing, a case-insensitive match in the same
// folder is used (each folder of the path is matched the same way). Directories are not files.
// One Files is used by one thread at a time: it keeps the folder listings of its matches.
#pragma once
#include <cstdint>
#include <cstdio>
#include <map>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace os {

// What tells one version of a file from another without reading it.
struct FileStamp {
  uint64_t size = 0;
  int64_t modifiedNs = 0;
  int64_t changedNs = 0;
  uint64_t device = 0;
  uint64_t inode = 0;
  bool operator==(const FileStamp&) const = default;
};

class Files {
 public:
  virtual ~Files() = default;

  // The native path of an existing regular file (after the case-insensitive fallback), or empty.
  virtual std::string Resolve(std::u16string_view path);
  bool Exists(std::u16string_view path) { return !Resolve(path).empty(); }
  // Size, change times and identity of an existing regular file; nullopt when there is none.
  virtual std::optional<FileStamp> Stamp(std::u16string_view path);
  // The same for the path as spelled, without the case-insensitive match: a check that runs
  // every frame costs one stat and never reads a folder.
  virtual std::optional<FileStamp> StampExact(std::u16string_view path);

  // The whole file, or at most maxBytes of it; nullopt when it cannot be read.
  virtual std::optional<std::vector<uint8_t>> Read(std::u16string_view path,
                                                    size_t maxBytes = SIZE_MAX);
  // Opens an existing file for binary reading (nullptr when missing).
  virtual FILE* OpenRead(std::u16string_view path);

  // Writes the whole file through a temporary file (the name followed by ".tmp"), flush and
  // rename: a failure leaves the old file as it was. An existing file keeps its spelling; a new
  // one goes into the folder that matches without regard to case (folders are not created).
  virtual bool WriteAtomic(std::u16string_view path, std::span<const uint8_t> bytes);

  // '\' -> '/', UTF-16 -> UTF-8, no lookup.
  static std::string Native(std::u16string_view path);
  // True when `name`, put after a folder, names something inside that folder: it is not
  // absolute and no ".." takes it above the folder (with either separator, as Native reads it).
  static bool StaysInside(std::u16string_view name);

 protected:
  // The entry names of a folder ("." and ".." too); empty when it cannot be read.
  virtual std::vector<std::string> ReadFolder(const std::string& dir);

 private:
  // A folder's names sorted without regard to case (then by their bytes), kept while the folder's
  // identity and modification time stay as they were when it was read.
  struct Listing {
    uint64_t device = 0, inode = 0;
    int64_t modifiedNs = 0;
    std::vector<std::string> names;
  };
  std::string FindNoCase(const std::string& dir, const std::string& name, bool wantDir);
  std::string ResolveNative(const std::string& native, bool wantDir);
  std::map<std::string, Listing> listings_;
};

// The folder of the running executable, with a trailing '/'.
std::u16string ExecutableFolder();

}  // namespace os
