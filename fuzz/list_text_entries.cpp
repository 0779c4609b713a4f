// The lists of six-line entries (item and magic descriptions, talk messages), through every
// loader of that kind.
#include "fuzz_host.h"
#include "platform/load_file.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  Game& game = fuzz::TheGame();
  fuzz::FuzzHost& h = fuzz::FreshHost();
  h.files.Put(u"entries.txt", {data, size});
  CLoadFile loader(game.system, game.mapScene);
  FUZZ_CHECK(loader.LoadItemDescriptions(u"entries.txt"));
  FUZZ_CHECK(loader.LoadMagicDescriptions(u"entries.txt"));
  FUZZ_CHECK(loader.LoadTalkMessages(u"entries.txt"));
  return 0;
}
