// Files kept in memory: a path names an entry by its native spelling ('\' as '/'), exactly.
// Reads, FILE* opens (fmemopen over the entry) and atomic writes all stay in memory.
#pragma once
#include <algorithm>
#include <cstdio>
#include <map>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "os/files.h"

namespace fake {

class MemoryFiles final : public os::Files {
 public:
  std::map<std::string, std::vector<uint8_t>> entries;

  void Put(std::u16string_view path, std::span<const uint8_t> bytes) {
    entries[Native(path)].assign(bytes.begin(), bytes.end());
  }
  const std::vector<uint8_t>* Find(std::u16string_view path) const {
    auto it = entries.find(Native(path));
    return it == entries.end() ? nullptr : &it->second;
  }

  std::string Resolve(std::u16string_view path) override {
    return Find(path) ? Native(path) : std::string{};
  }
  std::optional<std::vector<uint8_t>> Read(std::u16string_view path, size_t maxBytes) override {
    const auto* e = Find(path);
    if (!e) return std::nullopt;
    return std::vector<uint8_t>(e->begin(), e->begin() + std::min(maxBytes, e->size()));
  }
  // The stream reads the entry in place: the entry must stay unchanged until it is closed.
  FILE* OpenRead(std::u16string_view path) override {
    auto it = entries.find(Native(path));
    if (it == entries.end()) return nullptr;
    static char empty[1];
    std::vector<uint8_t>& b = it->second;
    return fmemopen(b.empty() ? empty : reinterpret_cast<char*>(b.data()), b.size(), "rb");
  }
  bool WriteAtomic(std::u16string_view path, std::span<const uint8_t> bytes) override {
    Put(path, bytes);
    return true;
  }
};

}  // namespace fake
