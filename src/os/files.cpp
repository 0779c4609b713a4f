#include "os/files.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <time.h>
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

bool IsKind(const std::string& p, bool wantDir) { return wantDir ? IsDir(p) : IsRegular(p); }

char Lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

// Orders names without regard to ASCII case.
bool LessNoCase(std::string_view a, std::string_view b) {
  return std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(),
                                      [](char x, char y) { return Lower(x) < Lower(y); });
}

bool EqualNoCase(std::string_view a, std::string_view b) {
  return a.size() == b.size() &&
         std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) { return Lower(x) == Lower(y); });
}

int64_t Nanoseconds(const timespec& t) { return int64_t{t.tv_sec} * 1000000000 + t.tv_nsec; }

// A folder changed this recently may change again within the same tick of its file system's
// clock, which its modification time would not show: its listing is not kept.
constexpr int64_t kSettledNs = int64_t{3} * 1000000000;

FileStamp StampOf(const struct stat& st) {
  FileStamp s;
  s.size = static_cast<uint64_t>(st.st_size);
  s.modifiedNs = Nanoseconds(st.st_mtim);
  s.changedNs = Nanoseconds(st.st_ctim);
  s.device = static_cast<uint64_t>(st.st_dev);
  s.inode = static_cast<uint64_t>(st.st_ino);
  return s;
}

}  // namespace

std::vector<std::string> Files::ReadFolder(const std::string& dir) {
  std::vector<std::string> names;
  if (DIR* d = opendir(dir.c_str())) {
    while (dirent* e = readdir(d)) names.emplace_back(e->d_name);
    closedir(d);
  }
  return names;
}

// Finds an entry of `dir` whose name equals `name` ignoring ASCII case and that is of the wanted
// kind; when several differ only in case, the smallest name wins, so the choice is stable. A
// folder is read again only when it has changed since its listing was kept.
std::string Files::FindNoCase(const std::string& dir, const std::string& name, bool wantDir) {
  const std::string folder = dir.empty() ? "./" : dir;
  struct stat st{};
  if (stat(folder.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) return {};
  const int64_t modified = Nanoseconds(st.st_mtim);
  auto kept = listings_.find(folder);
  if (kept == listings_.end() || kept->second.device != st.st_dev || kept->second.inode != st.st_ino ||
      kept->second.modifiedNs != modified) {
    if (kept != listings_.end()) listings_.erase(kept);
    std::vector<std::string> names = ReadFolder(folder);
    timespec now{};
    clock_gettime(CLOCK_REALTIME, &now);
    if (Nanoseconds(now) - modified < kSettledNs) {  // searched once, not kept
      std::string found;
      for (const std::string& n : names)
        if (EqualNoCase(n, name) && (found.empty() || n < found) && IsKind(folder + n, wantDir)) found = n;
      return found;
    }
    std::sort(names.begin(), names.end(), [](const std::string& a, const std::string& b) {
      return LessNoCase(a, b) || (!LessNoCase(b, a) && a < b);
    });
    const Listing listing{static_cast<uint64_t>(st.st_dev), static_cast<uint64_t>(st.st_ino), modified, {}};
    kept = listings_.emplace(folder, listing).first;
    kept->second.names = std::move(names);
  }
  const std::vector<std::string>& names = kept->second.names;
  const auto [first, last] = std::equal_range(names.begin(), names.end(), name, LessNoCase);
  for (auto n = first; n != last; ++n)
    if (IsKind(folder + *n, wantDir)) return *n;
  return {};
}

// Walks `native` one component at a time; a component that is missing under its exact name is
// matched without regard to case. The last component must be of the wanted kind.
std::string Files::ResolveNative(const std::string& native, bool wantDir) {
  if (native.empty()) return {};
  if (IsKind(native, wantDir)) return native;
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
      const bool kindDir = lastPart ? wantDir : true;
      std::string candidate = built + part;
      if (!IsKind(candidate, kindDir)) {
        std::string match = FindNoCase(built, part, kindDir);
        if (match.empty()) return {};
        candidate = built + match;
      }
      built = candidate;
      if (!lastPart) built += "/";
    }
    if (last) break;
    pos = slash + 1;
  }
  return IsKind(built, wantDir) ? built : std::string{};
}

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

std::string Files::Resolve(std::u16string_view path) { return ResolveNative(Native(path), false); }

std::optional<FileStamp> Files::Stamp(std::u16string_view path) {
  const std::string native = Resolve(path);
  struct stat st{};
  if (native.empty() || stat(native.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return std::nullopt;
  return StampOf(st);
}

std::optional<FileStamp> Files::StampExact(std::u16string_view path) {
  struct stat st{};
  if (stat(Native(path).c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return std::nullopt;
  return StampOf(st);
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
      folder = slash == 0 ? std::string("/") : ResolveNative(target.substr(0, slash), true);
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
