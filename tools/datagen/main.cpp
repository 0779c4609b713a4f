// datagen: writes the sample data folder.
//   datagen --source <tools/datagen> --data <out> --exe-dir <dir> --font <ttf>
//   datagen --sheet <png> --data <folder>
#include <cstdio>
#include <exception>
#include <string>

#include "world.h"
#include "writers.h"

int main(int argc, char** argv) {
  std::string source, data, exeDir, font, sheet;
  for (int i = 1; i + 1 < argc; i += 2) {
    std::string k = argv[i];
    if (k == "--source") source = argv[i + 1];
    else if (k == "--data") data = argv[i + 1];
    else if (k == "--exe-dir") exeDir = argv[i + 1];
    else if (k == "--font") font = argv[i + 1];
    else if (k == "--sheet") sheet = argv[i + 1];
  }
  try {
    WriteWorld(data);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "datagen: %s\n", e.what());
    return 1;
  }
  return 0;
}
