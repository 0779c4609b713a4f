// A temporary folder for one test, removed with everything in it.
#pragma once
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

class TempDir {
 public:
  TempDir();
  ~TempDir();
  const std::filesystem::path& path() const { return path_; }
  std::u16string u16() const;  // with a trailing '/'
  void Write(const std::string& relative, const std::vector<uint8_t>& bytes) const;
  std::vector<uint8_t> Read(const std::string& relative) const;

 private:
  std::filesystem::path path_;
};

// UTF-16LE bytes with a byte-order mark.
std::vector<uint8_t> Utf16File(std::u16string_view text, bool bom = true);
