// The save slot list's part of a frame (the play times and the summaries of all sixteen slots),
// with 2,000 other files in the folder beside the game. BM_SlotListFrame_Earlier runs the earlier
// per-frame check, which searched the whole folder for every missing slot, for comparison.
#include <benchmark/benchmark.h>
#include <dirent.h>
#include <strings.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <optional>

#include "game/save_files.h"
#include "menu/menu_vodx.h"
#include "os/utf.h"
#include "platform/load_file.h"
#include "support/game_fixture.h"
#include "support/temp_dir.h"

namespace {

namespace fs = std::filesystem;

// The earlier check: the exact name, then every folder of the path and a search of the last one
// for a name that differs only in case.
class EarlierFiles final : public os::Files {
 public:
  std::optional<os::FileStamp> StampExact(std::u16string_view path) override {
    const std::string native = Native(path);
    struct stat st{};
    if (stat(native.c_str(), &st) == 0 && S_ISREG(st.st_mode)) return os::Files::StampExact(path);
    const size_t slash = native.rfind('/');
    for (size_t p = native.find('/', 1); p != std::string::npos && p <= slash; p = native.find('/', p + 1))
      stat(native.substr(0, p).c_str(), &st);
    const std::string folder = native.substr(0, slash + 1), name = native.substr(slash + 1);
    std::string found;
    if (DIR* d = opendir(folder.c_str())) {
      while (dirent* e = readdir(d))
        if (strcasecmp(e->d_name, name.c_str()) == 0 && stat((folder + e->d_name).c_str(), &st) == 0 &&
            S_ISREG(st.st_mode))
          found = e->d_name;
      closedir(d);
    }
    if (found.empty()) return std::nullopt;
    return os::Files::StampExact(os::FromUtf8(folder + found));
  }
};

// range(0): the number of slots with a save (the first ones).
void SlotListFrame(benchmark::State& state, bool earlierCheck) {
  fake::GameFixture fx;
  TempDir folder;
  for (int i = 0; i < 2000; ++i) std::ofstream(folder.path() / ("file" + std::to_string(i) + ".dat"));
  EarlierFiles earlier;
  if (earlierCheck) fx.host.host.files = &earlier;
  fx.runtime().exeFolder = folder.u16();
  fx.runtime().soundMode = kSoundNone;
  fx.game->graphics->system = fx.game->system;
  fx.game->graphics->mapScene = fx.game->mapScene;
  fx.game->graphics->InitDevice();
  fx.scene().ResetForNewGame();
  CLoadFile loader(fx.game->system, fx.game->mapScene);
  for (int k = 0; k < state.range(0); ++k) loader.WriteSaveFile(fx.runtime().exeFolder + SaveFileName(k), k);
  CMenuVoDX view;
  view.RefreshSaveSlots();  // the list opens
  for (auto _ : state) {
    fx.game->graphics->ClearSpriteQueue();
    view.DrawSaveSlotTimes();
    view.DrawSaveSlotSummaries();
  }
  fx.host.host.files = &fx.host.files;
}

void BM_SlotListFrame(benchmark::State& state) { SlotListFrame(state, false); }
void BM_SlotListFrame_Earlier(benchmark::State& state) { SlotListFrame(state, true); }
BENCHMARK(BM_SlotListFrame)->ArgName("saves")->Arg(0)->Arg(3)->Arg(16)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SlotListFrame_Earlier)->ArgName("saves")->Arg(0)->Arg(3)->Arg(16)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
