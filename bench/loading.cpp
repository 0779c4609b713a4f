// Start-up loading (everything before the first frame) and one save slot written and read back.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>

#include "support/data_folder.h"
#include "support/fake_host.h"
#include "support/temp_dir.h"
#include "game/data_loading.h"
#include "game/game.h"
#include "game/save_files.h"
#include "game/state_records.h"
#include "os/ft_font.h"
#include "os/utf.h"
#include "platform/load_file.h"
#include "platform/renderer.h"
#include "platform/shell.h"
#include "platform/system_record.h"
#include "platform/texture_set.h"

namespace {

namespace fs = std::filesystem;

// Sound is left out (the game's sound steps are not measured here); textures as the data
// allows: the real first step over the sample data, none over the fixture (it has no pictures).
struct BenchLoaders final : StartupLoaders {
  bool realTextures = false;
  bool LoadSeOgg(std::u16string_view, int) override { return true; }
  bool OpenBgmSlot(std::u16string_view, int) override { return true; }
  bool CreateBgmVoice() override { return true; }
  bool StartBgmThread() override { return true; }
  bool LoadTextures(int32_t mode) override {
    if (!realTextures) return true;
    CReSur textures;
    return textures.LoadTextures(mode);
  }
};

void BM_LoadGameDataToFirstFrame(benchmark::State& state) {
  fake::Host host;
  TempDir scratch;
  BenchLoaders loaders;
  os::FtFontRasterizer fonts{host.files};  // the first step also draws the text sheets
  host.host.font = &fonts;
  const fs::path sample = fs::path(LUNOR_BUILD_DIR) / "data";
  std::u16string dataPath;
  if (fs::exists(sample / "sys" / "item0003.dat")) {
    dataPath = os::FromUtf8(sample.string() + "/");
    loaders.realTextures = true;
    state.SetLabel("sample data");
    fonts.AddFontFile(dataPath + u"VLGothic\\VL-Gothic-Regular.ttf");
  } else {
    fixture::WriteStartupData(scratch.path() / "data", /*full=*/true);
    dataPath = scratch.u16() + u"data/";
    state.SetLabel("no build/data: a fixture of the same size, textures not loaded");
  }
  for (auto _ : state) {
    state.PauseTiming();
    g_game = new Game();
    g_game->system->runtime.dataPath = dataPath;
    g_game->system->runtime.soundMode = kSoundNone;
    g_game->graphics->system = g_game->system;
    g_game->graphics->mapScene = g_game->mapScene;
    g_game->graphics->InitDevice();  // on the recording GPU: uploads are kept, nothing drawn
    CReSur(g_game->system, g_game->mapScene).RestartLoad();  // every run does the first step
    state.ResumeTiming();
    const bool ok = LoadGameData(*g_game->system, *g_game->mapScene, loaders);
    state.PauseTiming();
    ShutdownGame();
    if (!ok) {
      state.SkipWithError("start-up loading failed");
      break;
    }
    state.ResumeTiming();
  }
}
BENCHMARK(BM_LoadGameDataToFirstFrame)->Unit(benchmark::kMillisecond);

void BM_SaveSlotWriteAndRead(benchmark::State& state) {
  fake::Host host;
  TempDir scratch;
  System system;
  auto scene = std::make_unique<MapSceneEntity>();
  for (int k = 0; k < 2048; ++k) scene->storyFlags[k] = k;
  scene->gold = 123456;
  CLoadFile files(&system, scene.get());
  const std::u16string path = scratch.u16() + u"save0001.dat";
  for (auto _ : state) {
    if (!files.WriteSaveFile(path, 0) || !files.ReadSaveFile(path, 0)) {
      state.SkipWithError("save round trip failed");
      break;
    }
  }
}
BENCHMARK(BM_SaveSlotWriteAndRead)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
