#include "os/files.h"

#include <dirent.h>
#include <fcntl.h>
#include <strings.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

#include "os/utf.h"

namespace os {

namespace {

bool IsRegular(const std::string& p) {
  struct stat st{};
  return stat(p.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

bool IsDir(const std::string& p) {
  struct stat st{};
  return stat(p.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

enum class Want { Dir, File };

bool IsKind(const std::string& p, Want want) { return want == Want::Dir ? IsDir(p) : IsRegular(p); }

// Finds an entry of `dir` whose name equals `name` ignoring ASCII case and that is of the wanted
// kind; when several differ only in case, the smallest name wins, so the choice is stable.
std::string FindNoCase(const std::string& dir, const std::string& name, Want want) {
  DIR* d = opendir(dir.empty() ? "." : dir.c_str());
  if (!d) return {};
  std::string found;
  while (dirent* e = readdir(d)) {
    if (strcasecmp(e->d_name, name.c_str()) != 0) continue;
    if (!IsKind(dir + e->d_name, want)) continue;
    if (found.empty() || found > e->d_name) found = e->d_name;
  }
  closedir(d);
  return found;
}

// Walks `native` one component at a time; a component that is missing under its exact name is
// matched without regard to case. The last component must be of the wanted kind.
std::string ResolveNative(const std::string& native, Want want) {
  if (native.empty()) return {};
  if (IsKind(native, want)) return native;
  std::string built;
  size_t pos = 0;
  if (native[0] == '/') {
    built = "/";
    pos = 1;
  }
  for (;;) {
    size_t slash = native.find('/', pos);
    bool last = slash == std::string::npos;
    std::string part = native.substr(pos, last ? std::string::npos : slash - pos);
    // "a//b" and a trailing '/' add nothing.
    if (!part.empty()) {
      bool lastPart = last || native.find_first_not_of('/', slash) == std::string::npos;
      Want kind = lastPart ? want : Want::Dir;
      std::string candidate = built + part;
      if (!IsKind(candidate, kind)) {
        std::string match = FindNoCase(built.empty() ? "./" : built, part, kind);
        if (match.empty()) return {};
        candidate = built + match;
      }
      built = candidate;
      if (!lastPart) built += "/";
    }
    if (last) break;
    pos = slash + 1;
  }
  return IsKind(built, want) ? built : std::string{};
}

}  // namespace

std::string Files::Native(std::u16string_view path) {
  std::string s = ToUtf8(path);
  for (char& c : s)
    if (c == '\\') c = '/';
  return s;
}

bool Files::StaysInside(std::u16string_view name) {
  const std::string native = Native(name);
  if (!native.empty() && native[0] == '/') return false;
  int depth = 0;
  size_t pos = 0;
  while (pos <= native.size()) {
    size_t slash = native.find('/', pos);
    if (slash == std::string::npos) slash = native.size();
    const std::string_view part(native.data() + pos, slash - pos);
    if (part == "..") {
      if (--depth < 0) return false;
    } else if (!part.empty() && part != ".") {
      ++depth;
    }
    pos = slash + 1;
  }
  return true;
}

std::string Files::Resolve(std::u16string_view path) { return ResolveNative(Native(path), Want::File); }

std::optional<FileStamp> Files::Stamp(std::u16string_view path) {
  const std::string native = Resolve(path);
  struct stat st{};
  if (native.empty() || stat(native.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return std::nullopt;
  FileStamp s;
  s.size = static_cast<uint64_t>(st.st_size);
  s.modifiedNs = int64_t{st.st_mtim.tv_sec} * 1000000000 + st.st_mtim.tv_nsec;
  s.changedNs = int64_t{st.st_ctim.tv_sec} * 1000000000 + st.st_ctim.tv_nsec;
  s.device = static_cast<uint64_t>(st.st_dev);
  s.inode = static_cast<uint64_t>(st.st_ino);
  return s;
}

std::optional<std::vector<uint8_t>> Files::Read(std::u16string_view path, size_t maxBytes) {
  FILE* f = OpenRead(path);
  if (!f) return std::nullopt;
  std::vector<uint8_t> out;
  uint8_t buf[65536];
  while (out.size() < maxBytes) {
    size_t want = std::min(sizeof buf, maxBytes - out.size());
    size_t got = fread(buf, 1, want, f);
    out.insert(out.end(), buf, buf + got);
    if (got < want) break;
  }
  bool bad = ferror(f) != 0;
  fclose(f);
  if (bad) return std::nullopt;
  return out;
}

FILE* Files::OpenRead(std::u16string_view path) {
  std::string native = Resolve(path);
  if (native.empty()) return nullptr;
  return fopen(native.c_str(), "rb");
}

bool Files::WriteAtomic(std::u16string_view path, std::span<const uint8_t> bytes) {
  std::string target = Native(path);
  if (target.empty() || target.back() == '/') return false;
  // Keep the existing file's own spelling when only its case differs; a new file goes into the
  // folder that matches without regard to case.
  std::string existing = Resolve(path);
  std::string folder;
  if (!existing.empty()) {
    target = existing;
  } else {
    size_t slash = target.rfind('/');
    if (slash != std::string::npos) {
      std::string name = target.substr(slash + 1);
      folder = slash == 0 ? std::string("/") : ResolveNative(target.substr(0, slash), Want::Dir);
      if (folder.empty()) return false;
      target = (folder == "/" ? folder : folder + "/") + name;
    }
  }
  if (IsDir(target)) return false;
  if (folder.empty()) {
    size_t slash = target.rfind('/');
    folder = slash == std::string::npos ? std::string(".") : target.substr(0, slash == 0 ? 1 : slash);
  }
  // One temporary name per file (the single-instance lock keeps writers apart): what a write cut
  // short leaves behind is taken over by the next one instead of piling up.
  std::string tmp = target + ".tmp";
  unlink(tmp.c_str());
  int fd = open(tmp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0644);
  if (fd < 0) return false;
  size_t done = 0;
  while (done < bytes.size()) {
    ssize_t n = write(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    done += static_cast<size_t>(n);
  }
  bool ok = done == bytes.size() && fsync(fd) == 0;
  ok = (close(fd) == 0) && ok;
  if (ok) ok = rename(tmp.c_str(), target.c_str()) == 0;
  if (!ok) {
    unlink(tmp.c_str());
    return false;
  }
  // Make the rename itself durable.
  int dirFd = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dirFd >= 0) {
    fsync(dirFd);
    close(dirFd);
  }
  return true;
}

std::u16string ExecutableFolder() {
  char buf[4096];
  ssize_t n = readlink("/proc/self/exe", buf, sizeof buf - 1);
  if (n <= 0) return u"./";
  std::string p(buf, static_cast<size_t>(n));
  size_t slash = p.rfind('/');
  p = (slash == std::string::npos) ? std::string("./") : p.substr(0, slash + 1);
  return FromUtf8(p);
}

}  // namespace os
