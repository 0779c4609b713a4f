// The name lists (items, magic, monsters, system strings, characters), through every loader of
// that kind.
#include "fuzz_host.h"
#include "platform/load_file.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  Game& game = fuzz::TheGame();
  fuzz::FuzzHost& h = fuzz::FreshHost();
  h.files.Put(u"names.txt", {data, size});
  CLoadFile loader(game.system, game.mapScene);
  FUZZ_CHECK(loader.LoadItemNames(u"names.txt"));
  FUZZ_CHECK(loader.LoadMagicNames(u"names.txt"));
  FUZZ_CHECK(loader.LoadMonsterNames(u"names.txt"));
  FUZZ_CHECK(loader.LoadSystemStringTable(u"names.txt"));
  FUZZ_CHECK(loader.LoadCharacterNames(u"names.txt"));
  return 0;
}
