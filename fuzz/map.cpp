// A scenario's map file with its eight object pages and its enemy groups, loaded the way the game
// loads a map. The input is those ten files in that order, joined by fuzz::kCut; missing ones
// are empty.
#include "fuzz_host.h"
#include "game/map_loading.h"
#include "game/state_records.h"
#include "platform/texture_set.h"
#include "support/data_folder.h"
#include "support/recording_textures.h"

namespace {

const std::vector<std::u16string> kFiles = {
    u"map\\map.dat",   u"map\\obj_0.dat", u"map\\obj_1.dat", u"map\\obj_2.dat",
    u"map\\obj_3.dat", u"map\\obj_4.dat", u"map\\obj_5.dat", u"map\\obj_6.dat",
    u"map\\obj_7.dat", u"map\\enm.dat"};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  Game& game = fuzz::TheGame();
  fuzz::FuzzHost& h = fuzz::FreshHost();
  static fake::RecordingTextures textures;  // every picture "loads"
  SetTextureSetBackend(&textures);
  textures.loaded.clear();
  game.system->runtime.dataPath.clear();
  game.mapScene->texturesReloading = 0;

  using fixture::FixedLines, fixture::Utf16;
  h.files.Put(u"scn\\scn001_0.txt", Utf16(FixedLines(kFiles)));
  h.files.Put(u"scn\\scn001_1.txt", Utf16(FixedLines({u"map\\field.png"})));
  h.files.Put(u"scn\\scn000_2.txt", Utf16(FixedLines({u"null0000.png"})));
  const auto parts = fuzz::SplitParts(data, size, kFiles.size());
  for (size_t k = 0; k < kFiles.size(); ++k)
    h.files.Put(kFiles[k], k < parts.size() ? parts[k] : std::span<const uint8_t>());
  LoadScenario(1);
  return 0;
}
