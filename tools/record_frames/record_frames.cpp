// Records frames of the game for the renderer bench: the whole program (shell, scenes, generated
// data of the build) on the test doubles, a scripted player at the keys, and every frame the Gpu
// gets written to bench/frames/<set>.frames.gz. Run by hand after a build:
//   build/tools/record_frames/record_frames [out folder]
// Two runs of the program, each in a process of its own: the town from a new game (standing,
// walking, the field menu, a talk page), then the cave from a saved game (standing, walking, the
// battle the walk runs into).
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <utility>

#include "game/characters.h"
#include "game/game.h"
#include "game/state_records.h"
#include "game_frames.h"
#include "menu/battle_menu.h"
#include "os/ft_font.h"
#include "os/utf.h"
#include "platform/load_file.h"
#include "platform/shell.h"
#include "platform/system_record.h"
#include "scenes/scenes.h"
#include "support/fake_audio.h"
#include "support/fake_host.h"
#include "support/fake_input.h"
#include "support/game_fixture.h"

namespace fs = std::filesystem;

namespace {

const fs::path kBuild = LUNOR_BUILD_DIR;

// The program on the doubles, with the real font rasterizer and a keyboard the script holds.
struct Player {
  fake::Host host;
  fake::Keyboard keyboard;
  fake::Pad pad;
  fake::AudioDevice audio;
  os::FtFontRasterizer font{host.files};
  Shell shell{Shell::Hooks{RunScene, {}}};
  fs::path out;

  Player(const fs::path& exe, const fs::path& outFolder) : out(outFolder) {
    pad.connected.fill(false);
    host.host.keyboard = &keyboard;
    host.host.pad = &pad;
    host.host.audio = &audio;
    host.host.font = &font;
    shell.SetExeFolder(os::FromUtf8(exe.string() + "/"));
  }
  MapSceneEntity& m() { return *g_game->mapScene; }
  MapObject& leader() { return m().mapObjects[0]; }

  // One frame with these keys held (others released); false once the program ends.
  bool Frame(std::initializer_list<int32_t> keys = {}) {
    keyboard.ReleaseAll();
    for (int32_t k : keys) keyboard.Press(k);
    return shell.Frame() == Shell::Step::Continue;
  }
  // Frames until `done` holds (true) or `limit` frames passed (false).
  bool Until(const std::function<bool()>& done, int limit, std::initializer_list<int32_t> keys = {}) {
    for (int i = 0; i < limit; ++i) {
      if (done()) return true;
      if (!Frame(keys)) return false;
    }
    return done();
  }
  void Idle(int frames) {
    for (int i = 0; i < frames; ++i) Frame();
  }
  void Tap(int32_t key) {
    Frame({key});
    Frame();
  }

  // `frames` frames, each with the key `key` gives held (none without it), each as the Gpu got
  // it, into <name>.frames.gz.
  void Record(const std::string& name, int frames, const std::function<int32_t()>& key = {}) {
    game_frames::FrameSet set;
    std::set<uint32_t> used;
    for (int i = 0; i < frames; ++i) {
      const int32_t before = host.gpu.frames;
      const int32_t k = key ? key() : 0;
      if (!(k ? Frame({k}) : Frame())) break;
      if (host.gpu.frames == before) continue;  // a skipped draw
      game_frames::Frame f;
      for (const fake::RecordingGpu::Quad& q : host.gpu.lastFrame) {
        f.draws.push_back(q.draw);
        for (const os::GpuVertex& v : q.v) f.vertices.push_back(v);
        used.insert(q.draw.texture);
      }
      set.frames.push_back(std::move(f));
    }
    for (uint32_t handle : used) {
      const fake::RecordingGpu::Texture* t = host.gpu.Of(handle);
      if (!t) continue;
      set.textures.push_back({handle, t->slot, t->width, t->height, t->texels});
    }
    const fs::path file = out / (name + ".frames.gz");
    const bool ok = game_frames::Write(file.string(), set);
    std::printf("%-12s %3zu frames, %2zu textures, %5zu quads in the last, map %d at (%d, %d) %s\n", name.c_str(),
                set.frames.size(), set.textures.size(), set.frames.empty() ? 0 : set.frames.back().draws.size(),
                m().currentMap, leader().mapX / 48, leader().mapY / 48, ok ? "" : "NOT WRITTEN");
  }

  bool Window(int32_t slot, int32_t state) { return m().menuState.windowState[slot] == state; }
  bool OnField() {
    return m().sceneId == kSceneField && m().playerControl == 1 && m().fadeAlpha == 0 && m().fadeCover == 0;
  }

  // From the title: a new game (cursor on it) or the first slot's saved game.
  bool LeaveTitle(bool saved) {
    if (!Until([&] { return m().sceneId == kSceneTitle && Window(kMenuSlot2, kWindowActive); }, 600)) return false;
    if (saved) {
      Tap(os::kVkDown);
      Tap(os::kVkZ);
      if (!Until([&] { return Window(kMenuSlot3, kWindowActive); }, 60)) return false;
      Idle(2);
    }
    for (int i = 0; i < 3; ++i) Frame({os::kVkZ});
    if (!Until([&] { return m().sceneId == kSceneField; }, 300)) return false;
    return Until([&] { return OnField(); }, 300) && (Idle(30), true);
  }

  // A walk to and fro, left and right or up and down: the key held turns round where the
  // leader stands still a frame (a wall, a person); it never leads through an exit as long as
  // the first way it takes has none.
  std::function<int32_t()> Patrol(bool horizontal) {
    auto state = std::make_shared<std::pair<int32_t, int32_t>>(horizontal ? os::kVkRight : os::kVkUp, 0);
    return [this, state, horizontal] {
      const int32_t at = leader().mapX * 100000 + leader().mapY;
      if (at == state->second && leader().mapX % 48 == 0 && leader().mapY % 48 == 0) {
        const int32_t k = state->first;
        state->first = horizontal ? (k == os::kVkRight ? os::kVkLeft : os::kVkRight)
                                  : (k == os::kVkUp ? os::kVkDown : os::kVkUp);
      }
      state->second = at;
      return state->first;
    };
  }

  // Puts the leader beside a person of the map and walks into them with Z held until a talk
  // window opens and its page is written out.
  bool Talk() {
    struct Side {
      int32_t dx, dy, key;
    };
    const Side sides[] = {{-48, 0, os::kVkRight}, {48, 0, os::kVkLeft}, {0, 48, os::kVkUp}, {0, -48, os::kVkDown}};
    for (int32_t object = 1; object < kMapObjectCount; ++object) {
      for (const Side& s : sides) {
        const MapObject& o = m().mapObjects[object];
        if (o.notOnMap || !OnField()) continue;
        leader().mapX = o.mapX / 48 * 48 + s.dx;
        leader().mapY = o.mapY / 48 * 48 + s.dy;
        Idle(2);
        const bool open = Until([&] { return Window(kMenuSlotTalk, kWindowActive); }, 20, {s.key, os::kVkZ});
        if (!open) continue;
        Until([&] { return m().textProgress.pageDone == 1; }, 600);
        std::printf("talk with object %d\n", object);
        return true;
      }
    }
    return false;
  }
};

int Town(const fs::path& exe, const fs::path& out) {
  Player p(exe, out);
  if (!p.shell.Startup()) return 2;
  if (!p.LeaveTitle(false)) return 3;
  p.Record("town_stand", 60);
  p.Record("town_walk", 72, p.Patrol(true));
  p.Until([&] { return p.OnField(); }, 60);
  p.Idle(30);
  p.Tap(os::kVkA);
  if (!p.Until([&] { return p.Window(kMenuSlotCommand, kWindowActive); }, 60)) return 5;
  p.Idle(20);
  p.Record("field_menu", 30);
  p.Tap(os::kVkX);
  p.Until([&] { return p.OnField(); }, 120);
  p.Idle(20);
  if (!p.Talk()) return 6;
  p.Record("talk", 30);
  return p.shell.Finish(Shell::Step::Quit) == 0 ? 0 : 7;
}

// The cave, from a game saved in its deepest hall (its guardian beaten), walked until a battle.
int Cave(const fs::path& exe, const fs::path& out) {
  {
    fake::GameFixture fx;
    MapSceneEntity& m = fx.scene();
    m.ResetForNewGame();
    m.currentMap = m.previousMap = 913;
    m.mapObjects[0].mapX = 60 * 48;
    m.mapObjects[0].mapY = 53 * 48;
    m.storyFlags[19] = 1;
    fx.game->system->runtime.dataPath = os::FromUtf8((kBuild / "data").string() + "/");
    if (!LoadStartingCharacters(m, *fx.game->system)) return 2;
    CLoadFile loader(fx.game->system, fx.game->mapScene);
    if (!loader.WriteSaveFile(os::FromUtf8((exe / "save0001.dat").string()), 0)) return 2;
  }
  Player p(exe, out);
  if (!p.shell.Startup()) return 3;
  if (!p.LeaveTitle(true)) return 4;
  p.Record("cave_stand", 60);
  p.m().encounterSteps = 1000;  // no battle in the recorded walk
  const auto walk = p.Patrol(false);
  p.Record("cave_walk", 72, walk);
  if (p.m().currentMap != 913) return 5;
  p.m().encounterSteps = 3;
  // On until the battle comes, then its command menu.
  for (int i = 0; i < 4000 && p.m().sceneId == kSceneField; ++i) p.Frame({walk()});
  if (p.m().sceneId != kSceneBattle) return 6;
  if (!p.Until([&] { return p.m().fadeAlpha == 0; }, 600)) return 7;
  for (int i = 0; i < 600 && p.m().menuState.windowState[kMenuSlotCommand] < kBtlOpen; ++i) p.Frame();
  if (p.m().sceneId != kSceneBattle || p.m().menuState.windowState[kMenuSlotCommand] < kBtlOpen) return 8;
  p.Idle(20);
  p.Record("battle", 60);
  return p.shell.Finish(Shell::Step::Quit) == 0 ? 0 : 9;
}

}  // namespace

int main(int argc, char** argv) {
  const fs::path out = argc > 1 ? fs::path(argv[1]) : fs::path(LUNOR_SOURCE_DIR) / "bench" / "frames";
  if (!fs::exists(kBuild / "data" / "scn" / "scn901_0.txt")) {
    std::fprintf(stderr, "no generated world in %s/data\n", kBuild.c_str());
    return 1;
  }
  fs::create_directories(out);
  int failed = 0;
  for (auto run : {Town, Cave}) {
    // A folder of its own for the settings and the save, the data of the build beside it.
    const fs::path exe = fs::temp_directory_path() / ("record_frames." + std::to_string(getpid()));
    fs::remove_all(exe);
    fs::create_directories(exe);
    fs::create_directory_symlink(kBuild / "data", exe / "data");
    fs::copy_file(kBuild / "dir.txt", exe / "dir.txt");
    if (fs::exists(kBuild / "Game.ini")) fs::copy_file(kBuild / "Game.ini", exe / "Game.ini");
    const pid_t child = fork();
    if (child == 0) {
      setenv("XDG_RUNTIME_DIR", exe.c_str(), 1);
      const int rc = run(exe, out);
      std::fflush(stdout);
      _exit(rc);
    }
    int status = 0;
    waitpid(child, &status, 0);
    const int rc = WIFEXITED(status) ? WEXITSTATUS(status) : 100;
    if (rc != 0) std::fprintf(stderr, "a run ended with %d\n", rc);
    failed += rc != 0;
    fs::remove_all(exe);
  }
  return failed ? 1 : 0;
}
