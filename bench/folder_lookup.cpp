// Names looked up in another case in a folder of 20,000 files: the 424 pictures of a texture
// load. A folder that has not changed lately is read once for all of them; one changed a moment
// ago is read for each name, as every folder was before its listing was kept.
#include <benchmark/benchmark.h>

#include <chrono>
#include <filesystem>
#include <fstream>

#include "os/files.h"
#include "os/utf.h"
#include "support/temp_dir.h"

namespace {

namespace fs = std::filesystem;

constexpr int kFiles = 20000;
constexpr int kNames = 424;

void BM_ResolveOtherCase(benchmark::State& state) {
  const bool settled = state.range(0) != 0;
  TempDir folder;
  for (int i = 0; i < kFiles; ++i) std::ofstream(folder.path() / ("PIC" + std::to_string(i) + ".PNG"));
  std::vector<std::u16string> names;
  for (int i = 0; i < kNames; ++i)
    names.push_back(folder.u16() + u"pic" + os::FromUtf8(std::to_string(i * (kFiles / kNames))) + u".png");
  fs::last_write_time(folder.path(), fs::file_time_type::clock::now() - std::chrono::hours(1));
  os::Files files;
  for (auto _ : state) {
    for (const std::u16string& n : names) {
      if (!settled) fs::last_write_time(folder.path(), fs::file_time_type::clock::now());
      if (files.Resolve(n).empty()) state.SkipWithError("a name was not found");
    }
  }
  state.SetItemsProcessed(state.iterations() * kNames);
}
BENCHMARK(BM_ResolveOtherCase)->ArgName("settled")->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
