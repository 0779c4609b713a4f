// datagen: writes the sample data folder.
//   datagen --source <tools/datagen> --data <out> --exe-dir <dir> --font <ttf>
//   datagen --sheet <png> --data <folder>     (the contact sheet of every texture)
#include <bit>
#include <cstdio>
#include <exception>
#include <filesystem>
#include <fstream>
#include <string>

#include "art.h"
#include "sound.h"
#include "tables.h"
#include "world.h"
#include "writers.h"

namespace fs = std::filesystem;

namespace {

datagen::Bytes ReadAll(const fs::path& p) {
  std::ifstream f(p, std::ios::binary);
  if (!f) throw std::runtime_error("cannot read " + p.string());
  return datagen::Bytes((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
}

// "Game.ini": the settings defaults with sound on and both volume levels at 14, and a data
// folder relative to the executable.
datagen::Bytes DefaultGameIni() {
  datagen::Bytes b(40, 0);
  b[1] = 1;
  b[3] = 1;  // vsync
  b[4] = 1;
  datagen::PutI32(b, 5, std::bit_cast<int32_t>(1e-6f));  // uv bias
  b[13] = 1;
  b[16] = 1;  // data folder relative to the executable
  b[17] = 1;  // keyboard and pad
  b[19] = 1;
  b[21] = 1;  // Ogg Vorbis sound
  b[22] = 1;
  b[23] = 1;  // antialiased text
  for (int i = 0; i < 4; ++i) b[24 + i] = uint8_t(i);  // pad buttons A, B, X, Y
  b[34] = 14;  // music level
  b[35] = 14;  // effect level
  return b;
}

void WriteBesideExecutable(const fs::path& exeDir) {
  datagen::WriteFile(exeDir / "dir.txt", datagen::Utf16Text(u"data\\"));
  if (!fs::exists(exeDir / "Game.ini")) datagen::WriteFile(exeDir / "Game.ini", DefaultGameIni());
}

}  // namespace

int main(int argc, char** argv) {
  std::string source, data, exeDir, font, sheet;
  for (int i = 1; i + 1 < argc; i += 2) {
    std::string k = argv[i];
    if (k == "--source") source = argv[i + 1];
    else if (k == "--data") data = argv[i + 1];
    else if (k == "--exe-dir") exeDir = argv[i + 1];
    else if (k == "--font") font = argv[i + 1];
    else if (k == "--sheet") sheet = argv[i + 1];
    else {
      std::fprintf(stderr, "datagen: unknown option %s\n", k.c_str());
      return 2;
    }
  }
  try {
    if (!sheet.empty()) {
      datagen::WriteContactSheet(data, sheet);
      return 0;
    }
    if (source.empty() || data.empty()) {
      std::fprintf(stderr, "usage: datagen --source DIR --data DIR [--exe-dir DIR] [--font TTF]\n");
      return 2;
    }
    // A folder made by an earlier run (it holds the build's stamp) is emptied first, so that
    // no file of an older generator stays behind.
    if (fs::exists(fs::path(data) / ".datagen.stamp"))
      for (const auto& e : fs::directory_iterator(data)) fs::remove_all(e.path());
    fs::create_directories(data);
    datagen::WriteTables(source, data);
    datagen::WriteSound(source, data);
    datagen::WriteArt(source, data);
    if (!font.empty()) datagen::WriteDataFile(data, "VLGothic\\VL-Gothic-Regular.ttf", ReadAll(font));
    // Start-up files of the world, until the world's own writer replaces them.
    datagen::WriteDataFile(data, "scn\\talk0000.txt", datagen::TextEntryList({}, 2048));
    WriteWorld(data);
    if (!exeDir.empty()) WriteBesideExecutable(exeDir);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "datagen: %s\n", e.what());
    return 1;
  }
  return 0;
}
