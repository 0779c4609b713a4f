// Writes the save file of a game just begun, over the given data folder: a seed for the save
// file target. Usage: new_game_save DATA_FOLDER/ OUT_FILE
#include <cstdio>
#include <string>

#include "fuzz_host.h"
#include "game/characters.h"
#include "game/data_loading.h"
#include "game/state_records.h"
#include "menu/title.h"
#include "os/utf.h"
#include "platform/load_file.h"

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: %s DATA_FOLDER/ OUT_FILE\n", argv[0]);
    return 2;
  }
  fake::Host host;  // the real file system
  Game* game = g_game = new Game();
  MapSceneEntity& m = *game->mapScene;
  System& s = *game->system;
  s.runtime.dataPath = os::FromUtf8(argv[1]);
  for (auto [name, unpack] : {std::pair{u"sys\\item0003.dat", &UnpackItemTable},
                              std::pair{u"sys\\magi0001.dat", &UnpackMagicTable}}) {
    auto bytes = host.files.Read(s.runtime.dataPath + name);
    if (!bytes) return 1;
    unpack(*bytes, m);
  }
  BuildExpCurve(m);
  m.ResetForNewGame();
  m.currentMap = kNewGameMap;
  m.mapObjects[0].mapX = kNewGameX;
  m.mapObjects[0].mapY = kNewGameY;
  if (!LoadStartingCharacters(m, s)) return 1;
  return CLoadFile(&s, &m).WriteSaveFile(os::FromUtf8(argv[2]), 0) ? 0 : 1;
}
