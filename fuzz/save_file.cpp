// A save file: read into its slot, applied to the game, written from the game; what the game
// writes then goes through the same three steps and comes out unchanged.
#include "fuzz_host.h"
#include "platform/load_file.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  Game& game = fuzz::TheGame();
  fuzz::FuzzHost& h = fuzz::FreshHost();
  h.files.Put(u"save0001.dat", {data, size});
  CLoadFile loader(game.system, game.mapScene);
  FUZZ_CHECK(loader.ReadSaveFile(u"save0001.dat", 0));
  loader.ApplySaveSlot(0);
  FUZZ_CHECK(loader.WriteSaveFile(u"once.dat", 0));
  FUZZ_CHECK(loader.ReadSaveFile(u"once.dat", 1));
  loader.ApplySaveSlot(1);
  FUZZ_CHECK(loader.WriteSaveFile(u"twice.dat", 1));
  FUZZ_CHECK(fuzz::Written(u"once.dat") == fuzz::Written(u"twice.dat"));
  return 0;
}
