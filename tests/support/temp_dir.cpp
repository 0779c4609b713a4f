/*
 * Creates a randomly named folder under the system's temp path, moves whole binary files in and
 * out of it, and removes it on destruction; a separate helper turns text into UTF-16 file bytes.
 */
#include "support/temp_dir.h"

#include <fstream>
#include <iterator>
#include <random>

#include "os/utf.h"

TempDir::TempDir() {
  std::random_device rd;
  path_ = std::filesystem::temp_directory_path() / ("lunor-test-" + std::to_string(rd()) + std::to_string(rd()));
  std::filesystem::create_directories(path_);
}

TempDir::~TempDir() {
  std::error_code ec;
  // Owner rights come back first, since a folder without them could not be emptied; the error_code
  // overloads keep the destructor from throwing.
  std::filesystem::permissions(path_, std::filesystem::perms::owner_all, ec);
  std::filesystem::remove_all(path_, ec);
}

std::u16string TempDir::u16() const { return os::FromUtf8(path_.string() + "/"); }

void TempDir::Write(const std::string& relative, const std::vector<uint8_t>& bytes) const {
  auto p = path_ / relative;
  std::filesystem::create_directories(p.parent_path());
  std::ofstream f(p, std::ios::binary);
  f.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

std::vector<uint8_t> TempDir::Read(const std::string& relative) const {
  std::ifstream f(path_ / relative, std::ios::binary);
  return std::vector<uint8_t>(std::istreambuf_iterator<char>(f), {});
}

std::vector<uint8_t> Utf16File(std::u16string_view text, bool bom) {
  std::vector<uint8_t> out;
  if (bom) {
    out.push_back(0xFF);
    out.push_back(0xFE);
  }
  for (char16_t c : text) {
    // Low byte first: u'A' (0x0041) becomes 41 00.
    out.push_back(static_cast<uint8_t>(c));
    out.push_back(static_cast<uint8_t>(c >> 8));
  }
  return out;
}
