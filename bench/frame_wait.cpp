// The main loop's wait for the end of a frame, on the real clock: per timer mode, the processor
// time the loop spends in one frame beside the scene's own work, against the frame's wall time,
// and how far the frames keep to their pace. The scene is a busy loop of a fixed length (0 or
// 5 ms) and nothing is drawn. Timer mode 0 runs the 27-frame pattern (16 or 17 ms a frame),
// mode 1 one sixtieth of a second, mode 2 its 1 ms sleeps up to 16 ms.
//
// Counters: wait_cpu_pct (processor time outside the scene / wall time of the frame, in %),
// frame_ms (mean frame length), pace_err_ms (mean distance of a frame's length from its due
// length), drift_ms (mean frame length minus its due length).
#include <benchmark/benchmark.h>
#include <time.h>

#include <chrono>
#include <cmath>

#include "../tests/support/fake_host.h"
#include "game/game.h"
#include "game/state_records.h"
#include "os/clock.h"
#include "platform/shell.h"
#include "platform/system_record.h"

namespace {

double ThreadCpuMs() {
  timespec ts{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
  return ts.tv_sec * 1e3 + ts.tv_nsec / 1e6;
}

double WallMs() {
  using namespace std::chrono;
  return duration<double, std::milli>(steady_clock::now().time_since_epoch()).count();
}

void BM_FrameWait(benchmark::State& state) {
  const auto mode = static_cast<int32_t>(state.range(0));
  const double workMs = static_cast<double>(state.range(1));
  fake::Host host;
  os::SystemClock clock;
  host.host.clock = &clock;
  g_game = new Game();
  System& sys = *g_game->system;
  sys.runtime.soundMode = kSoundNone;
  sys.display.timerMode = mode;
  sys.display.framePattern = 2;
  g_game->mapScene->sceneId = kSceneField;
  host.window.Create(u"Lunor", 1280, 720);

  double sceneCpu = 0;
  Shell shell{Shell::Hooks{[&](int32_t) {
                             const double c0 = ThreadCpuMs(), t0 = WallMs();
                             while (WallMs() - t0 < workMs) {
                             }
                             sceneCpu += ThreadCpuMs() - c0;
                             return 1;
                           },
                           [] {}}};
  double wall = 0, cpu = 0, err = 0, drift = 0;
  int64_t frames = 0, pattern = 0;
  for (int i = 0; i < 27; ++i) shell.Frame();  // settles, and brings the pattern round to its start
  for (auto _ : state) {
    const double due = mode == kTimerGetTime ? 16.0 + kFrameLengthPattern[pattern] : mode == kTimerSleep ? 16.0
                                                                                                  : 1000.0 / 60.0;
    pattern = (pattern + 1) % 27;
    sceneCpu = 0;
    const double c0 = ThreadCpuMs(), t0 = WallMs();
    shell.Frame();
    const double t = WallMs() - t0;
    cpu += ThreadCpuMs() - c0 - sceneCpu;
    wall += t;
    err += std::fabs(t - due);
    drift += t - due;
    ++frames;
    state.SetIterationTime(t / 1000.0);
  }
  ShutdownGame();
  state.counters["wait_cpu_pct"] = 100.0 * cpu / wall;
  state.counters["frame_ms"] = wall / frames;
  state.counters["pace_err_ms"] = err / frames;
  state.counters["drift_ms"] = drift / frames;
}

// Timer mode x the scene's work in milliseconds; 270 frames (4.5 s) each.
BENCHMARK(BM_FrameWait)
    ->ArgNames({"mode", "work_ms"})
    ->ArgsProduct({{kTimerGetTime, kTimerPerfCounter, kTimerSleep}, {0, 5}})
    ->Iterations(270)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
