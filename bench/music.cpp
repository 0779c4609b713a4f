// The music thread's decode work: looped reads of a real Ogg Vorbis track, and whole passes that
// top the music voice up. `rt_fraction` is the thread's time per second of music (0.01 = 1% of
// real time).
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>

#include "../tests/support/ogg_writer.h"
#include "os/host.h"
#include "platform/load_snd.h"
#include "platform/ogg_stream.h"
#include "platform/sound.h"
#include "platform/system_record.h"

namespace {

// A generated stereo track is encoded once, on first use, and both benchmarks open it in slot 1.
// One asks the decoder directly for a chunk per iteration; the other drives the sound object's
// pass over a device that discards what it is given. Each turns its iteration count into seconds
// of music through this chunk length, 8192 / 44100 or about 0.186 s, and a reporter gathers the
// fractions and prints them after the run.
constexpr double kChunkSeconds = 8192.0 / 44100.0;

// A device that takes every buffer and plays it at once: each pass decodes two chunks.
class DrainingDevice final : public os::AudioDevice {
 public:
  bool CreateEngine() override { return true; }
  void ReleaseEngine() override {}
  bool CreateMasteringVoice() override { return true; }
  void DestroyMasteringVoice() override {}
  os::VoiceId CreateSourceVoice() override { return 1; }
  void DestroyVoice(os::VoiceId) override {}
  bool SubmitBuffer(os::VoiceId, const void* pcm, uint32_t bytes, bool) override {
    // Nothing reads the samples, so these two calls keep the compiler from treating the buffer's
    // address and size as unused.
    benchmark::DoNotOptimize(pcm);
    benchmark::DoNotOptimize(bytes);
    return true;
  }
  void Start(os::VoiceId) override {}
  void Stop(os::VoiceId) override {}
  void Flush(os::VoiceId) override {}
  // An empty queue at every query is what makes each pass find room for new chunks; a count that
  // grew with the submissions would leave later passes with less to decode.
  uint32_t QueuedBuffers(os::VoiceId) override { return 0; }
  void SetVolume(os::VoiceId, float) override {}
};

// A 20-second piece of three voices, looping from 2 s to 18 s.
struct Track {
  os::Files files;
  DrainingDevice device;
  os::Host host;
  System sys;
  std::filesystem::path path;

  Track() {
    host.files = &files;
    host.audio = &device;
    // The global host points into this object, so the Track has to outlive every benchmark that
    // uses it.
    g_host = &host;
    sys.runtime.soundMode = kSoundOgg;
    path = std::filesystem::temp_directory_path() / "lunor_bench_music.ogg";
    const auto ogg = testogg::Encode(2, 44100, 20 * 44100, [](int64_t f, int c) {
      const double t = static_cast<double>(f) / 44100.0;
      const double v = 0.3 * std::sin(6.2831853 * 220.0 * t) +
                       0.2 * std::sin(6.2831853 * (330.0 + 2.0 * c) * t) +
                       0.1 * std::sin(6.2831853 * 440.0 * t * (1.0 + 0.01 * std::sin(t)));
      return static_cast<float>(v);
    }, 0.4f);
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(ogg.data()),
                                               static_cast<std::streamsize>(ogg.size()));
    // The loop is given in sample frames: 88200 / 44100 = 2 s for the start, and 88200 + 705600 =
    // 793800 frames, or 18 s, for the end.
    std::ofstream(path.string() + ".sli") << "LoopStart=88200\nx\nLoopLength=705600\n";
  }
  ~Track() {
    std::filesystem::remove(path);
    std::filesystem::remove(path.string() + ".sli");
  }
  std::u16string Path() const {
    const std::string s = path.string();
    return std::u16string(s.begin(), s.end());
  }
};

Track& TheTrack() {
  // Built at the first call, outside the timed loops, and destroyed at normal program exit, which
  // removes both files.
  static Track t;
  return t;
}

void BM_ReadLooped(benchmark::State& state) {
  Track& t = TheTrack();
  COggVStm ogg(&t.sys);
  if (!ogg.OpenSlot(t.Path(), 1)) {
    state.SkipWithError("the track did not open");
    return;
  }
  std::vector<uint8_t> chunk(CXa2::kBgmChunkBytes);
  for (auto _ : state) {
    ogg.ReadLooped(CXa2::kBgmChunkBytes, 1, chunk.data());
    benchmark::DoNotOptimize(chunk.data());
  }
  ogg.CloseSlot(1);
  state.SetBytesProcessed(state.iterations() * CXa2::kBgmChunkBytes);
  // The rate is seconds of music per second of measured time, and the inversion turns it over:
  // 1000 chunks are about 186 s of music, so 1.86 s of work gives 0.01.
  state.counters["rt_fraction"] = benchmark::Counter(
      static_cast<double>(state.iterations()) * kChunkSeconds,
      benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_ReadLooped)->Unit(benchmark::kMicrosecond);

void BM_BgmPass(benchmark::State& state) {
  Track& t = TheTrack();
  COggVStm ogg(&t.sys);
  if (!ogg.OpenSlot(t.Path(), 1)) {
    state.SkipWithError("the track did not open");
    return;
  }
  CXa2 audio;
  audio.system = &t.sys;
  audio.Init();
  CLoadSnd(&audio, &t.sys).CreateBgmVoice();
  // The same number as the slot opened above.
  t.sys.runtime.bgmTrack = 1;
  for (auto _ : state) audio.BgmPass();  // two chunks a pass
  audio.Shutdown();
  ogg.CloseSlot(1);
  state.counters["rt_fraction"] = benchmark::Counter(
      static_cast<double>(state.iterations()) * 2.0 * kChunkSeconds,
      benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_BgmPass)->Unit(benchmark::kMicrosecond);

}  // namespace

// The usual console table, then each benchmark's share of real time on a line of its own.
class FractionReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    ConsoleReporter::ReportRuns(runs);
    for (const Run& r : runs) {
      auto it = r.counters.find("rt_fraction");
      // Runs without the counter are passed over. The name is stored as a string of its own, since
      // the lines are printed after the runs are gone.
      if (it != r.counters.end()) lines_.push_back({r.benchmark_name(), it->second.value});
    }
  }
  void Print() const {
    for (const auto& [name, f] : lines_)
      std::printf("%s: %.6f of real time (%.4f%%) per second of music\n", name.c_str(), f, f * 100);
  }

 private:
  std::vector<std::pair<std::string, double>> lines_;
};

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  // Initialize has already taken out the flags it knows, so whatever is left stops the program
  // before any benchmark runs.
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  FractionReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  reporter.Print();
  benchmark::Shutdown();
  return 0;
}
