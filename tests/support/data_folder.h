// A data folder for start-up loading, in the formats the game reads: either the least that
// loads (every file present, each list empty) or one of the sample data's size (every record,
// line and entry filled). Header-only, so that benchmarks can use it too.
#pragma once
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace fixture {

// Every file start-up loading opens, relative to the data folder, '/'-separated.
inline const std::vector<std::string>& StartupDataFiles() {
  static const std::vector<std::string> files = {
      "sys/item0003.dat", "sys/magi0001.dat", "sys/item0001.txt", "sys/magi0001.txt",
      "ogg/ogg_0000.txt", "scn/talk0000.txt", "grp/grp_0003.txt", "scn/scn000_1.txt",
      "scn/scn000_2.txt", "sys/item0000.txt", "sys/magi0000.txt", "sys/mons0000.txt",
      "sys/sys_0000.txt", "sys/name0003.txt"};
  return files;
}

inline void WriteBytes(const std::filesystem::path& p, const std::vector<uint8_t>& bytes) {
  std::filesystem::create_directories(p.parent_path());
  std::ofstream f(p, std::ios::binary | std::ios::trunc);
  f.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

// UTF-16LE with a byte-order mark.
inline std::vector<uint8_t> Utf16(const std::u16string& text) {
  std::vector<uint8_t> b = {0xFF, 0xFE};
  for (char16_t c : text) {
    b.push_back(static_cast<uint8_t>(c));
    b.push_back(static_cast<uint8_t>(c >> 8));
  }
  return b;
}

inline std::u16string Ascii(const std::string& s) { return std::u16string(s.begin(), s.end()); }

// Lines of exactly 18 units: the name, zeros, CR LF.
inline std::u16string FixedLines(const std::vector<std::u16string>& names) {
  std::u16string t;
  for (const std::u16string& n : names) {
    std::u16string line = n.substr(0, 16);
    line.resize(16, u'\0');
    t += line + u"\r\n";
  }
  return t;
}

// The sound list line of music track n (0..63) and of sound effect n (64 + n).
inline std::u16string MusicLine(int n) { return Ascii("ogg\\bgm_" + std::to_string(100 + n).substr(1) + ".ogg"); }
inline std::u16string EffectLine(int n) { return Ascii("ogg\\se_" + std::to_string(100 + n).substr(1) + ".ogg"); }

// `full`: records, lines and entries of the sample data's size.
inline void WriteStartupData(const std::filesystem::path& data, bool full = false) {
  auto text = [&](const std::string& rel, const std::u16string& body) { WriteBytes(data / rel, Utf16(body)); };
  if (!full) {
    WriteBytes(data / "sys/item0003.dat", {});
    WriteBytes(data / "sys/magi0001.dat", {});
    for (const std::string& rel : StartupDataFiles())
      if (rel.ends_with(".txt")) text(rel, u"");
    std::vector<std::u16string> sounds(96);
    for (int n = 0; n < 64; ++n) sounds[n] = MusicLine(n);
    for (int n = 0; n < 32; ++n) sounds[64 + n] = EffectLine(n);
    text("ogg/ogg_0000.txt", FixedLines(sounds));
    return;
  }
  auto records = [&](const std::string& rel, int count) {
    std::vector<uint8_t> b(64 + 256 * static_cast<size_t>(count));
    for (size_t i = 64; i < b.size(); ++i) b[i] = static_cast<uint8_t>(i * 31 + 7);
    WriteBytes(data / rel, b);
  };
  records("sys/item0003.dat", 304);
  records("sys/magi0001.dat", 121);
  auto entries = [&](const std::string& rel, int count) {
    std::u16string t(2, u'\0');  // two units skipped after the mark
    for (int e = 0; e < count; ++e)
      for (int l = 0; l < 6; ++l) t += u"これは説明文の一行です。" + Ascii(std::to_string(e)) + u"\r\n";
    text(rel, t);
  };
  entries("sys/item0001.txt", 305);
  entries("sys/magi0001.txt", 122);
  entries("scn/talk0000.txt", 2048);
  std::vector<std::u16string> sounds(960);
  for (int n = 0; n < 64; ++n) sounds[n] = MusicLine(n);
  for (int n = 0; n < 32; ++n) sounds[64 + n] = EffectLine(n);
  text("ogg/ogg_0000.txt", FixedLines(sounds));
  auto pictures = [&](const std::string& rel, int count) {
    std::vector<std::u16string> lines(count);
    for (int n = 0; n < count; ++n) lines[n] = Ascii("grp\\p" + std::to_string(n) + ".png");
    text(rel, FixedLines(lines));
  };
  pictures("grp/grp_0003.txt", 160);
  pictures("scn/scn000_1.txt", 24);
  pictures("scn/scn000_2.txt", 360);
  auto names = [&](const std::string& rel, int count, size_t width) {
    std::u16string t;
    for (int n = 0; n < count; ++n) t += (u"名前" + Ascii(std::to_string(n))).substr(0, width - 2) + u"\r\n";
    text(rel, t);
  };
  names("sys/item0000.txt", 303, 12);
  names("sys/magi0000.txt", 120, 12);
  names("sys/mons0000.txt", 351, 12);
  names("sys/sys_0000.txt", 119, 18);
  names("sys/name0003.txt", 48, 10);
}

}  // namespace fixture
