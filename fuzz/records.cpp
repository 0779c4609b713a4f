// The record files: the item and magic tables and the starting characters (whose derived values
// come from the item table just read).
#include "fuzz_host.h"
#include "game/characters.h"
#include "game/data_loading.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  Game& game = fuzz::TheGame();
  fuzz::FuzzHost& h = fuzz::FreshHost();
  const std::span<const uint8_t> file(data, size);
  MapSceneEntity& scene = *game.mapScene;
  UnpackItemTable(file, scene);
  UnpackMagicTable(file, scene);
  BuildExpCurve(scene);
  DeriveMonsterRecords(scene);
  h.files.Put(u"sys\\stat0002.dat", file);
  game.system->runtime.dataPath.clear();
  FUZZ_CHECK(LoadStartingCharacters(scene, *game.system));
  return 0;
}
