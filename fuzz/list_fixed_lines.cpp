// The lists of 18-unit lines (scenario, texture, graphics and sound lists), through every
// loader of that kind.
#include "fuzz_host.h"
#include "platform/load_file.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  Game& game = fuzz::TheGame();
  fuzz::FuzzHost& h = fuzz::FreshHost();
  h.files.Put(u"list.txt", {data, size});
  CLoadFile loader(game.system, game.mapScene);
  FUZZ_CHECK(loader.LoadScenarioFileList(u"list.txt"));
  FUZZ_CHECK(loader.LoadMapTextureList(u"list.txt"));
  FUZZ_CHECK(loader.LoadCommonTextureList(u"list.txt"));
  FUZZ_CHECK(loader.LoadGraphicsList(u"list.txt"));
  FUZZ_CHECK(loader.LoadSoundList(u"list.txt"));
  return 0;
}
