// Music files of many chained streams: what opening a track and its loop jump cost as the number
// of links grows. `held_bytes` is the heap the open decoder holds. The *_Seekable benchmarks are
// the earlier open with a seek callback, which scans every link, run here for comparison.
#define OV_EXCLUDE_STATIC_CALLBACKS
#include <benchmark/benchmark.h>
#include <malloc.h>
#include <vorbis/vorbisfile.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>

#include "support/ogg_writer.h"
#include "support/temp_dir.h"
#include "platform/ogg_stream.h"

namespace {

constexpr int64_t kLoopStart = 600;  // a frame inside the first link

TempDir g_files;  // the chained files, removed at the end

// The file of `links` chained copies of one short stream, written once.
const std::filesystem::path& ChainedFile(int links) {
  static std::map<int, std::filesystem::path> files;
  auto it = files.find(links);
  if (it != files.end()) return it->second;
  static const std::vector<uint8_t> link = testogg::Tone(2, 44100, 1024);
  const std::string name = "links" + std::to_string(links) + ".ogg";
  g_files.Write(name, testogg::Chain(link, links));
  return files.emplace(links, g_files.path() / name).first->second;
}

size_t HeapInUse() {
  const struct mallinfo2 m = mallinfo2();
  return m.uordblks + m.hblkhd;
}

std::unique_ptr<PcmDecoder> OpenGame(int links) {
  VorbisOpenError error;
  return OpenVorbis(std::fopen(ChainedFile(links).c_str(), "rb"), &error);
}

// The earlier open: a seekable stream, its information, its first bytes.
size_t ReadCb(void* p, size_t s, size_t n, void* f) { return std::fread(p, s, n, static_cast<FILE*>(f)); }
int SeekCb(void* f, ogg_int64_t o, int w) { return fseeko(static_cast<FILE*>(f), static_cast<off_t>(o), w); }
int CloseCb(void* f) { return std::fclose(static_cast<FILE*>(f)); }
long TellCb(void* f) { return static_cast<long>(ftello(static_cast<FILE*>(f))); }

struct SeekableTrack {
  OggVorbis_File vf{};
  bool open = false;
  explicit SeekableTrack(int links) {
    FILE* f = std::fopen(ChainedFile(links).c_str(), "rb");
    if (!f || ov_open_callbacks(f, &vf, nullptr, 0, {ReadCb, SeekCb, CloseCb, TellCb}) < 0) return;
    open = ov_info(&vf, -1) != nullptr;
    char buf[4096];
    int section = 0;
    open = open && ov_read(&vf, buf, sizeof buf, 0, 2, 1, &section) > 0;
  }
  ~SeekableTrack() { ov_clear(&vf); }
};

void BM_OpenTrack(benchmark::State& state) {
  const int links = static_cast<int>(state.range(0));
  ChainedFile(links);
  const size_t before = HeapInUse();
  auto held = OpenGame(links);
  if (!held) {
    state.SkipWithError("the track did not open");
    return;
  }
  state.counters["held_bytes"] = static_cast<double>(HeapInUse() - before);
  held.reset();
  for (auto _ : state) benchmark::DoNotOptimize(OpenGame(links));
}
BENCHMARK(BM_OpenTrack)->Arg(1)->Arg(1000)->Arg(5000)->Unit(benchmark::kMillisecond);

void BM_OpenTrack_Seekable(benchmark::State& state) {
  const int links = static_cast<int>(state.range(0));
  ChainedFile(links);
  const size_t before = HeapInUse();
  {
    SeekableTrack held(links);
    if (!held.open) {
      state.SkipWithError("the track did not open");
      return;
    }
    state.counters["held_bytes"] = static_cast<double>(HeapInUse() - before);
  }
  for (auto _ : state) {
    SeekableTrack t(links);
    benchmark::DoNotOptimize(t.open);
  }
}
BENCHMARK(BM_OpenTrack_Seekable)->Arg(1)->Arg(1000)->Arg(5000)->Unit(benchmark::kMillisecond);

// The loop jump: the stream opened afresh and decoded forward to the loop start.
void BM_LoopJump(benchmark::State& state) {
  auto d = OpenGame(static_cast<int>(state.range(0)));
  if (!d) {
    state.SkipWithError("the track did not open");
    return;
  }
  for (auto _ : state)
    if (!d->SeekFrame(kLoopStart)) state.SkipWithError("the jump failed");
}
BENCHMARK(BM_LoopJump)->Arg(1)->Arg(1000)->Arg(5000)->Unit(benchmark::kMillisecond);

void BM_LoopJump_Seekable(benchmark::State& state) {
  const int links = static_cast<int>(state.range(0));
  for (auto _ : state) {
    SeekableTrack t(links);  // the earlier jump opened the file again the same way
    char buf[4096];
    int section = 0;
    for (int64_t left = kLoopStart * 4; left > 0;) {
      const long r = ov_read(&t.vf, buf, static_cast<int>(std::min<int64_t>(left, sizeof buf)), 0, 2, 1, &section);
      if (r <= 0) break;
      left -= r;
    }
  }
}
BENCHMARK(BM_LoopJump_Seekable)->Arg(1)->Arg(1000)->Arg(5000)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
