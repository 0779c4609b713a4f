// The sprite renderer on the machine's OpenGL. Frames made up here like the game's own (field,
// battle, text windows), the field while the player walks, the limit case of 14,969 small quads,
// an empty frame (clear and present alone) and one textured quad over the whole screen (the
// yardstick of the others); and frames recorded from the game itself (bench/frames/: the start
// town standing and walking, a cave floor standing and walking, a battle, a talk page, the field
// menu). Each frame is drawn by the renderer (batched draws) and one draw call per quad with the
// blend state set as the quads need it (per_quad), timed in three parts: queue (clear and queue
// the sprites), render (upload, draw, present) and finish (until the GPU is done). The two ways
// alternate repetition by repetition, so that the machine's load touches both alike; a set's
// frames are drawn in turn. The summary prints medians, mean and worst frame, and whether both
// ways read back the same pixels on every frame of a set drawn in order (the program fails when
// they do not). Run under tests/with_display.sh.
//
// The walk made up here moves the map and its people 4 pixels a frame, a new cell every 12 frames.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "game_frames.h"
#include "os/gl_gpu.h"
#include "os/host.h"
#include "os/sdl_window.h"
#include "os/utf.h"
#include "platform/renderer.h"
#include "platform/system_record.h"

namespace {

struct Rng {
  uint32_t s;
  uint32_t Next() {
    s = s * 1664525u + 1013904223u;
    return s >> 8;
  }
  int32_t Below(int32_t n) { return static_cast<int32_t>(Next() % static_cast<uint32_t>(n)); }
};

struct Rig {
  os::SdlWindow window;
  os::GlGpu gpu;
  os::Host host;
  System sys;
  std::unique_ptr<CDx_Gr> gr = std::make_unique<CDx_Gr>();
  bool ok = false;

  Rig() {
    if (!window.Create(u"Lunor bench", 1280, 720)) return;
    host.window = &window;
    host.gpu = &gpu;
    g_host = &host;
    sys.runtime.exeFolder = os::FromUtf8(LUNOR_BUILD_DIR) + u"/";
    sys.display.vsync = 0;
    gr->system = &sys;
    ok = gr->InitDevice() == 1;
    if (ok) MakeTextures();
  }
  ~Rig() {
    gr->ReleaseDevice();
    g_host = nullptr;
  }

  // Sheets of 16 x 16 cells, some cells with transparent parts, like drawn art.
  void Sheet(int32_t slot, int32_t size, uint32_t seed) {
    Rng r{seed};
    std::vector<uint16_t> t(static_cast<size_t>(size) * size);
    for (int cy = 0; cy < size; cy += 16)
      for (int cx = 0; cx < size; cx += 16) {
        const uint16_t base = static_cast<uint16_t>(r.Next() & 0x7FFF) | 1;
        const int hole = r.Below(4);  // 0: solid, else a round shape with transparent corners
        for (int y = 0; y < 16; ++y)
          for (int x = 0; x < 16; ++x) {
            const int dx = x - 8, dy = y - 8;
            const bool in = hole == 0 || dx * dx + dy * dy < 40 + 8 * hole;
            t[static_cast<size_t>(cy + y) * size + cx + x] = in ? static_cast<uint16_t>(base ^ ((x ^ y) & 3)) : 0;
          }
      }
    gr->CreateTextureFromDib16(slot, t.data(), size, size);
  }
  void MakeTextures() {
    for (int s : {3, 5, 6, 7, 72, 73, 74, 75, 76, 120, 129, 131}) Sheet(s, 512, 100 + s);
    for (int s = 160; s < 168; ++s) Sheet(s, 512, 100 + s);
    for (int s = 184; s < 240; ++s) Sheet(s, 512, 100 + s);
    for (int s = 280; s < 282; ++s) Sheet(s, 512, 100 + s);
    for (int s = 296; s < 302; ++s) Sheet(s, 512, 100 + s);
    for (int s = 424; s < 432; ++s) Sheet(s, 512, 100 + s);
    for (int s = 528; s < 1328; ++s) Sheet(s, 128, 100 + s);
  }
};

Rig* g_rig = nullptr;

SpriteParams Quad(int32_t slot, int32_t x, int32_t y, int32_t w, int32_t h, int32_t sx, int32_t sy, int32_t sw,
                  int32_t sh, uint32_t color = 0xFFFFFFFF, int32_t blend = 0) {
  SpriteParams p = PlainSprite(slot, x, y, w, h, sx, sy, sw, sh, color);
  p.blend = blend;
  return p;
}

// A window: frame pieces and a translucent back from the window skin.
void Window(CDx_Gr& g, int32_t x, int32_t y, int32_t w, int32_t h) {
  g.QueueSprite(Quad(5, x + 8, y + 8, w - 16, h - 16, 0, 0, 64, 64, 0xC0FFFFFF));
  g.QueueSprite(Quad(5, x, y, 16, 16, 64, 0, 16, 16));
  g.QueueSprite(Quad(5, x + w - 16, y, 16, 16, 96, 0, 16, 16));
  g.QueueSprite(Quad(5, x, y + h - 16, 16, 16, 64, 32, 16, 16));
  g.QueueSprite(Quad(5, x + w - 16, y + h - 16, 16, 16, 96, 32, 16, 16));
  g.QueueSprite(Quad(5, x + 16, y, w - 32, 16, 80, 0, 16, 16));
  g.QueueSprite(Quad(5, x + 16, y + h - 16, w - 32, 16, 80, 32, 16, 16));
  g.QueueSprite(Quad(5, x, y + 16, 16, h - 32, 64, 16, 16, 16));
  g.QueueSprite(Quad(5, x + w - 16, y + 16, 16, h - 32, 96, 16, 16, 16));
}

// Window text: 25 x 25 cells of the glyph pages, mostly the first page.
void WindowText(CDx_Gr& g, Rng& r, int32_t x, int32_t y, int32_t chars) {
  for (int i = 0; i < chars; ++i) {
    const int page = r.Below(10) < 6 ? 0 : r.Below(8);
    const int m = r.Below(400);
    g.QueueSprite(Quad(424 + page, x + 20 * i, y, 25, 25, 25 * (m % 20), 25 * (m / 20), 25, 25));
  }
}

// ASCII text: 16 x 32 cells of sheet 6, 10 pixels apart.
void AsciiText(CDx_Gr& g, Rng& r, int32_t x, int32_t y, int32_t chars) {
  for (int i = 0; i < chars; ++i) {
    const int c = 0x30 + r.Below(10);
    g.QueueSprite(Quad(6, x + 10 * i, y, 16, 32, 16 * (c % 32), 32 * (c / 32), 16, 32));
  }
}

// Typewriter text: one 128 x 128 glyph texture per character position.
void TypewriterText(CDx_Gr& g, int32_t x, int32_t y, int32_t lines, int32_t perLine, int32_t firstSlot) {
  for (int l = 0; l < lines; ++l)
    for (int i = 0; i < perLine; ++i)
      g.QueueSprite(Quad(firstSlot + l * perLine + i, x + 26 * i, y + 34 * l, 32, 32, 0, 0, 32, 32));
}

// The field; `walk` frames into a walk to the right at 4 pixels a frame (the map and its people
// move under the player, one cell every 12 frames).
void FieldFrameOf(CDx_Gr& g, int32_t walk) {
  const int32_t step = walk % 12, cell = walk / 12;
  const int32_t sx = 4 * step;
  Rng r{7u + static_cast<uint32_t>(cell)};
  struct Plane { int32_t slot; uint32_t color; int32_t percent; };
  const Plane planes[17] = {{160, 0xFFFFFFFF, 100}, {161, 0xFFFFFFFF, 25}, {163, 0x7FFFFFFF, 15},
                            {162, 0xFFFFFFFF, 40},  {160, 0xFFFFFFFF, 20}, {161, 0xFFFFFFFF, 10},
                            {163, 0x7FFFFFFF, 10},  {162, 0xFFFFFFFF, 20}, {163, 0x7FFFFFFF, 5},
                            {163, 0x7FFFFFFF, 5},   {164, 0xFFFFFFFF, 30}, {165, 0xFFFFFFFF, 10},
                            {167, 0x7FFFFFFF, 10},  {166, 0xFFFFFFFF, 20}, {167, 0x7FFFFFFF, 5},
                            {167, 0x7FFFFFFF, 5},   {167, 0x7FFFFFFF, 5}};
  auto plane = [&](const Plane& p) {
    for (int row = 0; row < 17; ++row)
      for (int col = 0; col < 28; ++col) {
        if (r.Below(100) >= p.percent) continue;
        const int id = r.Below(32) | r.Below(32) << 8;
        g.QueueSprite(Quad(p.slot, -32 + 48 * col - 12 - sx, -48 + 48 * row - 12, 48, 48, (id & 0xFF) * 16,
                           (id >> 8) * 16, 16, 16, p.color));
      }
  };
  for (int i = 0; i < 10; ++i) plane(planes[i]);
  // People: shadow and figure each, from the character sheets; number 20 is the player.
  for (int i = 0; i < 40; ++i) {
    const int x = 16 + r.Below(1200) - (i == 20 ? 0 : sx), y = r.Below(660);
    g.QueueSprite(Quad(120, x, y + 36, 48, 16, 0, 64, 48, 16, 0x80FFFFFF));
    g.QueueSprite(Quad(184 + i % 24, x, y - 24, 48, 72, 48 * r.Below(3), 72 * r.Below(4), 48, 72));
  }
  for (int i = 10; i < 17; ++i) plane(planes[i]);
  // A talk window with a name and typewriter text, and the fade quad.
  Window(g, 64, 480, 1152, 220);
  WindowText(g, r, 96, 500, 6);
  TypewriterText(g, 96, 540, 4, 40, 528);
  g.QueueSprite(Quad(120, 0, 0, 1280, 720, 0, 0, 4, 4, 0x00000000));
}

void FieldFrame(CDx_Gr& g) { FieldFrameOf(g, 0); }

// The frame of the walk that the repetition has come to (both ways draw the same frame).
int32_t g_walk = 0;
void FieldWalkFrame(CDx_Gr& g) { FieldFrameOf(g, g_walk); }

void BattleFrame(CDx_Gr& g) {
  Rng r{11};
  g.QueueSprite(Quad(280, 16, 0, 1248, 720, 0, 0, 416, 240));
  for (int e = 0; e < 6; ++e)
    g.QueueSprite(Quad(296 + e, 80 + 150 * (e % 3), 120 + 180 * (e / 3), 144, 144, 0, 0, 144, 144));
  for (int m = 0; m < 5; ++m) {
    g.QueueSprite(Quad(120, 900 + 20 * m, 150 + 90 * m + 60, 96, 24, 0, 64, 48, 16, 0x80FFFFFF));
    g.QueueSprite(Quad(72 + m, 900 + 20 * m, 150 + 90 * m, 96, 96, 96 * r.Below(3), 0, 96, 96));
    g.QueueSprite(Quad(120, 880 + 20 * m, 190 + 90 * m, 48, 48, 128, 0, 32, 32));  // weapon
  }
  // Effect particles: four particles with trails of 96 at one enemy, turned and scaled.
  for (int p = 0; p < 4; ++p)
    for (int k = 1; k <= 96; ++k) {
      SpriteParams s = Quad(129, 200 + 2 * k + 30 * p, 180 + (k * 7 + p * 40) % 120, 96, 96, 32 * p, 0, 32, 32,
                            0x7EFFFFFF, (p & 1) ? 1 : 0);
      s.pivotX = 48;
      s.pivotY = 48;
      s.scaleX = 0.75f;
      s.scaleY = 0.75f;
      s.rotZ = (k * 5 + p * 64) & 255;
      s.rotY = (p * 64) & 255;
      s.rotX = 20;
      g.QueueSprite(s);
    }
  // Pop-ups over the battlers and ailment icons.
  for (int i = 0; i < 11; ++i) {
    AsciiText(g, r, 100 + 100 * i, 100 + 30 * (i % 3), 4);
    g.QueueSprite(Quad(120, 100 + 100 * i, 80, 16, 16, 16 * (i % 8), 0, 16, 16));
  }
  // The battle menu: command window and party status lines.
  Window(g, 16, 500, 300, 204);
  for (int l = 0; l < 6; ++l) WindowText(g, r, 40, 516 + 30 * l, 4);
  Window(g, 330, 500, 934, 204);
  for (int m = 0; m < 5; ++m) {
    WindowText(g, r, 350, 516 + 36 * m, 6);
    AsciiText(g, r, 520, 516 + 36 * m, 24);
  }
}

void TextFrame(CDx_Gr& g) {
  Rng r{13};
  // The field menu: command window, item list with counts, description, gold.
  Window(g, 16, 16, 240, 460);
  for (int l = 0; l < 9; ++l) WindowText(g, r, 48, 40 + 48 * l, 5);
  Window(g, 270, 16, 994, 540);
  for (int l = 0; l < 16; ++l) {
    g.QueueSprite(Quad(120, 290, 36 + 32 * l, 16, 16, 16 * (l % 8), 16, 16, 16));  // icon
    WindowText(g, r, 312, 36 + 32 * l, 12);
    AsciiText(g, r, 580, 36 + 32 * l, 3);
    g.QueueSprite(Quad(120, 780, 36 + 32 * l, 16, 16, 16 * (l % 8), 16, 16, 16));
    WindowText(g, r, 802, 36 + 32 * l, 12);
    AsciiText(g, r, 1070, 36 + 32 * l, 3);
  }
  Window(g, 16, 570, 1248, 134);
  TypewriterText(g, 40, 586, 3, 44, 528);
  Window(g, 16, 490, 240, 70);
  AsciiText(g, r, 40, 506, 8);
  WindowText(g, r, 130, 506, 1);
}

void LimitFrame(CDx_Gr& g) {
  const int32_t slots[] = {6, 6, 6, 120, 424, 424, 528, 529, 530, 129};
  for (int i = 0; i < kMaxQuadsPerFrame; ++i) {
    const int32_t slot = slots[(i / 7) % 10];
    g.QueueSprite(Quad(slot, (i % 160) * 8, (i / 160) * 7, 8, 8, (i * 8) % 128, 0, 8, 8));
  }
}

// Nothing queued: the cost of clearing and presenting alone.
void EmptyFrame(CDx_Gr&) {}

// One opaque textured quad over the whole screen.
void ScreenFrame(CDx_Gr& g) { g.QueueSprite(Quad(280, 0, 0, 1280, 720, 0, 0, 512, 288)); }

// A set of frames drawn in turn: made up here through the renderer's queue (`build`, the walk's
// frame from g_walk), or recorded from the game (bench/frames/, see tools/record_frames) and handed
// to the Gpu as the renderer handed them.
struct FrameSet {
  std::string name;
  void (*build)(CDx_Gr&) = nullptr;
  game_frames::FrameSet recorded;
  int32_t Count() const { return build ? (build == FieldWalkFrame ? 36 : 8) : static_cast<int32_t>(recorded.frames.size()); }
};
std::vector<FrameSet> g_sets;

const char* const kRecorded[] = {"town_stand", "town_walk", "cave_stand", "cave_walk", "battle", "talk", "field_menu"};

// The recorded sets, their textures made on the bench's Gpu and the quads pointed at them; false
// when one cannot be read.
bool LoadRecordedSets() {
  bool all = true;
  for (const char* name : kRecorded) {
    FrameSet set;
    set.name = std::string("game_") + name;
    const std::string path = std::string(LUNOR_SOURCE_DIR) + "/bench/frames/" + name + ".frames.gz";
    if (!game_frames::Read(path, set.recorded) || set.recorded.frames.empty()) {
      std::fprintf(stderr, "cannot read %s\n", path.c_str());
      all = false;
      continue;
    }
    std::map<uint32_t, os::GpuTexture> handles;
    for (game_frames::Texture& t : set.recorded.textures) {
      if (t.texels.empty()) t.texels.assign(static_cast<size_t>(t.width) * t.height, 0xC210);  // opaque grey
      handles[t.handle] = g_rig->gpu.CreateTexture(t.slot, t.width, t.height, t.texels.data());
      t.texels = {};
    }
    for (game_frames::Frame& f : set.recorded.frames)
      for (os::GpuDraw& d : f.draws) d.texture = d.texture ? handles[d.texture] : 0;
    g_sets.push_back(std::move(set));
  }
  return all;
}

// The two ways: batched draws, one draw call per quad.
enum Way { kBatched = 0, kPerQuad = 1 };
constexpr int kWays = 2;
const char* const kWayNames[kWays] = {"batched", "per_quad"};

void SetWay(Way way) {
  g_rig->gpu.SetDrawMode(way == kPerQuad ? os::GlGpu::DrawMode::PerQuad : os::GlGpu::DrawMode::Batched);
}

// Frame `index` of a set drawn one way: queue (clear and queue the sprites; recorded frames have
// none), render (upload, draw, present) and finish (until the GPU is done), in milliseconds.
struct Sample {
  double queue, render, finish;
  double Total() const { return queue + render + finish; }
};
Sample DrawFrame(const FrameSet& set, int32_t index, Way way) {
  using Clock = std::chrono::steady_clock;
  const auto ms = [](auto a, auto b) { return std::chrono::duration<double, std::milli>(b - a).count(); };
  CDx_Gr& g = *g_rig->gr;
  SetWay(way);
  const auto t0 = Clock::now();
  if (set.build) {
    g_walk = index;
    g.ClearSpriteQueue();
    set.build(g);
  }
  const auto t1 = Clock::now();
  if (set.build) {
    g.RenderFrame();
  } else {
    const game_frames::Frame& f = set.recorded.frames[static_cast<size_t>(index) % set.recorded.frames.size()];
    os::GpuFrame frame;
    frame.vertices = f.vertices.data();
    frame.draws = f.draws.data();
    frame.quadCount = static_cast<int32_t>(f.draws.size());
    g_rig->gpu.DrawFrame(frame);
  }
  const auto t2 = Clock::now();
  g_rig->gpu.Finish();
  const auto t3 = Clock::now();
  return {ms(t0, t1), ms(t1, t2), ms(t2, t3)};
}

struct Figures {
  double queue = 0, render = 0, finish = 0, median = 0, mean = 0, worst = 0;
  int32_t draws = 0, quads = 0;
};
std::map<std::string, Figures> g_figures;

double Median(std::vector<double> v) {
  if (v.empty()) return 0;
  std::sort(v.begin(), v.end());
  return v[v.size() / 2];
}

// Both ways of each frame of a set, the set's frames in turn, the order of the ways turning every
// repetition (so that a change of the machine's load touches both alike).
void RunSet(benchmark::State& state, const FrameSet* set) {
  if (!g_rig || !g_rig->ok) {
    state.SkipWithError("no OpenGL 3.3 context");
    return;
  }
  std::vector<double> q[kWays], r[kWays], f[kWays], t[kWays];
  int32_t draws[kWays] = {}, quads[kWays] = {};
  int32_t index = 0;
  for (auto _ : state) {
    double total = 0;
    for (int k = 0; k < kWays; ++k) {
      const Way way = static_cast<Way>((index + k) % kWays);
      const Sample x = DrawFrame(*set, index, way);
      q[way].push_back(x.queue);
      r[way].push_back(x.render);
      f[way].push_back(x.finish);
      t[way].push_back(x.Total());
      draws[way] = g_rig->gpu.lastDrawCalls();
      quads[way] = g_rig->gpu.lastQuadsDrawn();
      total += x.Total();
    }
    ++index;
    state.SetIterationTime(total / 1000.0);
  }
  for (int way = 0; way < kWays; ++way) {
    Figures fig{Median(q[way]), Median(r[way]), Median(f[way]), Median(t[way]), 0, 0, draws[way], quads[way]};
    for (double v : t[way]) {
      fig.mean += v / static_cast<double>(t[way].size());
      fig.worst = std::max(fig.worst, v);
    }
    g_figures[set->name + "/" + kWayNames[way]] = fig;
  }
  state.counters["batched_ms"] = Median(t[kBatched]);
  state.counters["per_quad_ms"] = Median(t[kPerQuad]);
  state.counters["ratio"] = Median(t[kPerQuad]) / Median(t[kBatched]);
}

// Both ways must give the same picture, frame by frame through the set in order, so that each
// frame is drawn in the state a frame of the game meets (after the frames before it). Returns
// the frames that differ.
int32_t FramesThatDiffer(const FrameSet& set) {
  std::vector<uint32_t> pixels[kWays];
  int32_t w = 0, h = 0, differ = 0;
  g_rig->gpu.SetKeepReadBack(true);
  for (int32_t i = 0; i < set.Count(); ++i) {
    for (int way = 0; way < kWays; ++way) {
      DrawFrame(set, i, static_cast<Way>(way));
      g_rig->gpu.ReadBack(pixels[way], w, h);
    }
    const std::vector<uint32_t>& a = pixels[kBatched];
    const std::vector<uint32_t>& b = pixels[kPerQuad];
    bool same = !a.empty() && a.size() == b.size();
    for (size_t p = 0; same && p < a.size(); ++p) same = ((a[p] ^ b[p]) & 0xFFFFFF) == 0;  // colours (alpha is not shown)
    differ += !same;
  }
  g_rig->gpu.SetKeepReadBack(false);
  SetWay(kBatched);
  return differ;
}

}  // namespace

int main(int argc, char** argv) {
  Rig rig;
  g_rig = &rig;
  const std::pair<const char*, void (*)(CDx_Gr&)> made[] = {
      {"empty", EmptyFrame},   {"screen", ScreenFrame}, {"field", FieldFrame}, {"walk", FieldWalkFrame},
      {"battle", BattleFrame}, {"text", TextFrame},     {"limit", LimitFrame}};
  for (const auto& [name, build] : made) {
    FrameSet set;
    set.name = name;
    set.build = build;
    g_sets.push_back(std::move(set));
  }
  const bool recorded = rig.ok && LoadRecordedSets();
  for (const FrameSet& s : g_sets)
    benchmark::RegisterBenchmark(("BM_Frame/" + s.name).c_str(), RunSet, &s)
        ->UseManualTime()
        ->Unit(benchmark::kMillisecond)
        ->MinTime(s.build ? 2.0 : 3.0);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  if (!rig.ok) return 1;

  bool allSame = true;
  std::printf("\n%-16s %-9s %7s %7s %7s %7s %7s %7s %6s %6s\n", "frames", "way", "queue", "render", "finish",
              "median", "mean", "worst", "draws", "quads");
  for (const FrameSet& s : g_sets) {
    for (const char* way : kWayNames) {
      auto it = g_figures.find(s.name + "/" + way);
      if (it == g_figures.end()) continue;
      const Figures& x = it->second;
      std::printf("%-16s %-9s %7.3f %7.3f %7.3f %7.3f %7.3f %7.3f %6d %6d\n", s.name.c_str(), way, x.queue,
                  x.render, x.finish, x.median, x.mean, x.worst, x.draws, x.quads);
    }
    const int32_t differ = FramesThatDiffer(s);
    allSame = allSame && differ == 0;
    auto b = g_figures.find(s.name + "/batched");
    auto p = g_figures.find(s.name + "/per_quad");
    if (b != g_figures.end() && p != g_figures.end())
      std::printf("%-16s per_quad / batched = %.2fx (worst %.2fx)\n", s.name.c_str(),
                  p->second.median / b->second.median, p->second.worst / b->second.worst);
    std::printf("%-16s read-backs of %d frames in order: %s\n", s.name.c_str(), s.Count(),
                differ ? "DIFFER" : "identical");
  }
  for (const char* way : kWayNames) {
    auto field = g_figures.find(std::string("field/") + way);
    auto screen = g_figures.find(std::string("screen/") + way);
    if (field != g_figures.end() && screen != g_figures.end() && screen->second.median > 0)
      std::printf("field / screen (%s) = %.2fx\n", way, field->second.median / screen->second.median);
  }
  std::printf("(milliseconds per frame: medians of the parts, then median, mean and worst of the whole; goals: the"
              " game's own frames at most 4 ms, batched never slower than per quad)\n");
  return allSame && recorded ? 0 : 1;
}
