#include "platform/shell.h"

#include <cmath>

#include "game/game.h"
#include "game/state_records.h"
#include "os/close_signals.h"
#include "os/host.h"
#include "platform/input.h"
#include "platform/load_file.h"
#include "platform/messages.h"
#include "platform/ogg_stream.h"
#include "platform/renderer.h"
#include "platform/sound.h"
#include "platform/system_record.h"
#include "platform/texture_set.h"

namespace {

int32_t Trunc(double v) { return static_cast<int32_t>(std::trunc(v)); }

// The timer modes 0 and 1 sleep through their wait up to this many milliseconds before its end and
// watch the counter for the rest (a sleep may run over by about a millisecond).
constexpr uint32_t kSpinMs = 2;

int NoScene(int32_t) { return 1; }

void DefaultPresent() { g_game->graphics->RenderFrame(); }

const char16_t* const kSaveNames[16] = {
    u"save0001.dat", u"save0002.dat", u"save0003.dat", u"save0004.dat",
    u"save0005.dat", u"save0006.dat", u"save0007.dat", u"save0008.dat",
    u"save0009.dat", u"save0010.dat", u"save0011.dat", u"save0012.dat",
    u"save0013.dat", u"save0014.dat", u"save0015.dat", u"save0016.dat"};

const char16_t kFontFile[] = u"VLGothic\\VL-Gothic-Regular.ttf";

// A close request: the window goes, and its Quit event ends the loop.
void CloseWindow(os::Window* w) {
  w->ShowCursor();
  w->Minimize();
  w->Destroy();
}

}  // namespace

void KeepAspectOnSizing(os::SizingEdge edge, os::Rect& r, int32_t hx, int32_t vy) {
  const double k169 = 16.0 / 9.0, k916 = 0.5625;
  const double cw = static_cast<double>((r.right - r.left) - hx);
  const double ch = static_cast<double>((r.bottom - r.top) - vy);
  const bool narrow = ch != 0.0 && cw / ch < k169;
  using E = os::SizingEdge;
  switch (edge) {
    case E::Left:
    case E::Right: r.bottom = r.top + Trunc(cw * k916 + vy); break;
    case E::Top:
    case E::Bottom: r.right = r.left + Trunc(ch * k169 + hx); break;
    case E::TopLeft:
      if (narrow) r.left = r.right - Trunc(ch * k169 + hx);
      else r.top = r.bottom - Trunc(cw * k916 + vy);
      break;
    case E::TopRight:
      if (narrow) r.right = r.left + Trunc(ch * k169 + hx);
      else r.top = r.bottom - Trunc(cw * k916 + vy);
      break;
    case E::BottomLeft:
      if (narrow) r.left = r.right - Trunc(ch * k169 + hx);
      else r.bottom = r.top + Trunc(cw * k916 + vy);
      break;
    case E::BottomRight:
      if (narrow) r.right = r.left + Trunc(ch * k169 + hx);
      else r.bottom = r.top + Trunc(cw * k916 + vy);
      break;
  }
}

os::SizingEdge SizingEdgeOf(const os::Rect& b, const os::Rect& a) {
  using E = os::SizingEdge;
  const bool left = a.left != b.left, right = a.right != b.right;
  const bool top = a.top != b.top, bottom = a.bottom != b.bottom;
  const bool horizontal = left || right, vertical = top || bottom;
  if (horizontal && vertical) {
    if (top) return left ? E::TopLeft : E::TopRight;
    return left ? E::BottomLeft : E::BottomRight;
  }
  if (vertical) return top ? E::Top : E::Bottom;
  return left ? E::Left : E::Right;
}

bool ShutdownGame() {
  Game* game = g_game;
  if (!game) return true;
  if (g_host->window) g_host->window->InhibitScreenSaver(false);
  if (game->system && game->system->runtime.fontChoice == 1 && g_host->font)
    g_host->font->RemoveFontFile(game->system->runtime.dataPath + kFontFile);
  MapSceneEntity* m = game->mapScene;
  if (m) {
    delete[] m->mapPlanes;
    m->mapPlanes = nullptr;
  }
  System* s = game->system;
  // The music thread is stopped and awaited before any voice goes.
  if (s && s->runtime.soundMode != kSoundNone && game->audio) game->audio->Shutdown();
  if (game->graphics) game->graphics->ReleaseDevice();
  if (s && s->runtime.soundMode == kSoundOgg) {
    COggVStm ogg(s);
    for (int n = 0; n < kBgmTrackCount; ++n) ogg.CloseSlot(n);
  }
  delete game->audio;
  game->audio = nullptr;
  delete game->input;
  game->input = nullptr;
  delete game->graphics;
  game->graphics = nullptr;
  delete game->battleScene;
  game->battleScene = nullptr;
  delete game->mapScene;
  game->mapScene = nullptr;
  delete game->system;
  game->system = nullptr;
  delete game;
  g_game = nullptr;
  return true;
}

Shell::Shell() : Shell(Hooks{}) {}

Shell::Shell(Hooks hooks) : hooks_(std::move(hooks)) {
  if (!hooks_.runScene) hooks_.runScene = NoScene;
  if (!hooks_.present) hooks_.present = DefaultPresent;
}

int Shell::EndProgram() {
  os::Window* w = g_host->window;
  if (w && w->Exists()) CloseWindow(w);
  ShutdownGame();
  os::ReleaseCloseSignals();
  startupExitCode_ = kExitFailure;
  return kExitFailure;
}

bool Shell::Startup() {
  startupExitCode_ = 0;
  // 1. Single instance.
  if (!g_host->instanceLock->Acquire("Lunor")) return false;

  // A terminate or interrupt signal from here on is a close request.
  os::CatchCloseSignals();

  // 2. The game object.
  g_game = new Game();
  System& s = *g_game->system;

  // 4. The executable's folder.
  s.runtime.exeFolder = exeFolderOverride_.empty() ? os::ExecutableFolder() : exeFolderOverride_;

  // 5..6. Settings files.
  CLoadFile loader(g_game->system, g_game->mapScene);
  loader.ReadGameIni(s.runtime.exeFolder + u"Game.ini");
  if (!loader.ReadDirTxt(s.runtime.exeFolder + u"dir.txt")) {
    EndProgram();
    return false;
  }

  // 7. Every existing save file into its slot image.
  for (int i = 0; i < 16; ++i) {
    std::u16string path = s.runtime.exeFolder + kSaveNames[i];
    if (loader.FileExists(path) && !loader.ReadSaveFile(path, i)) {
      EndProgram();
      return false;
    }
  }

  // 9. The data path.
  s.runtime.dataPath = s.runtime.dataFolderRelative ? s.runtime.exeFolder + s.runtime.dataFolder
                                                    : s.runtime.dataFolder;

  // 10..14. The window.
  s.display.screenWidth = 1280;
  s.display.screenHeight = 720;
  os::Window* w = g_host->window;
  if (!w->Create(u"Lunor", 1280, 720)) {
    ShowMessage(u"失敗", u"Message");
    EndProgram();
    return false;
  }
  windowCreated_ = true;
  w->InhibitScreenSaver(true);  // 8. left as it was at exit
  w->Show();

  // 15. Pointers between the objects.
  g_game->graphics->system = g_game->system;
  g_game->graphics->mapScene = g_game->mapScene;
  g_game->input->system = g_game->system;
  g_game->audio->system = g_game->system;

  // 16. The window rectangle.
  os::Rect r = w->GetRect();
  s.display.windowRect = {r.left, r.top, r.right, r.bottom};

  // 17. The font file (or the system's in its place); without any font no text could show.
  if (s.runtime.fontChoice == 1 && g_host->font &&
      g_host->font->AddFontFile(s.runtime.dataPath + kFontFile) == 0) {
    ShowMessage(u"フォントの初期化に失敗しました。", u"Message");
    EndProgram();
    return false;
  }

  // 18. Graphics.
  if (g_game->graphics->InitDevice() < 0) {
    ShowMessage(u"DirectGraphicsの初期化に失敗しました。", u"Message");
    EndProgram();
    return false;
  }

  // 19. Input mode.
  s.input.inputMode = s.input.inputModeSetting;

  // 20. Sound.
  if (s.runtime.soundMode != kSoundNone) {
    // No engine: Init sets soundFailed and the game runs silent.
    if (!g_game->audio->Init()) {
      ShowMessage(u"XAudio2の初期化に失敗しました。", u"Message");
      EndProgram();
      return false;
    }
  }

  // 21. Every data table, the sounds and the first textures.
  if (!LoadGameData()) {
    ShowMessage(u"ゲームの初期化に失敗しました。", u"Message");
    EndProgram();
    return false;
  }

  // 22. Counter ticks per frame.
  ticksPerFrame_ = static_cast<uint32_t>(g_host->clock->PerfFrequency()) / 60u;
  return true;
}

void Shell::MessageStep(bool& quit) {
  os::Window* w = g_host->window;
  System& s = *g_game->system;
  if (os::TakeCloseSignal() && w->Exists()) CloseWindow(w);
  os::WindowEvent ev;
  while (w->PollEvent(ev)) {
    switch (ev.kind) {
      case os::WindowEvent::Quit: quit = true; return;
      case os::WindowEvent::Close: CloseWindow(w); break;
      case os::WindowEvent::Activate: s.runtime.windowActive = ev.value ? 1 : 0; break;
      case os::WindowEvent::Command:
        if (ev.value == 40) {
          CloseWindow(w);
        } else if (ev.value == 50) {
          s.display.borderlessToggleRequest = 1;
        }
        break;
      case os::WindowEvent::ResizeEnd: {
        os::Rect r = ev.after;
        KeepAspectOnSizing(SizingEdgeOf(ev.before, ev.after), r);
        if (!(r == ev.after)) w->SetRect(r);
        break;
      }
    }
  }
}

void Shell::ToggleBorderless() {
  System& s = *g_game->system;
  s.display.fullscreen = ~s.display.fullscreen;
  if (!g_host->window->SetBorderless(s.display.fullscreen != 0)) {
    // Full screen could not be had: the window is left as it was.
    if (s.display.fullscreen != 0) s.display.fullscreen = 0;
  }
  s.display.configValues[0] = s.display.fullscreen;
  s.display.borderlessToggleRequest = 0;
}

void Shell::WaitForFrameEnd(int32_t mode, uint32_t msStart, uint64_t counterStart, bool active) {
  os::Clock& c = *g_host->clock;
  if (!active) {
    do c.SleepMs(1);
    while (c.Milliseconds() - msStart < 16u);
    return;
  }
  switch (mode) {
    case kTimerGetTime: {
      // Asleep until the last milliseconds, then yields until the counter says the frame is over.
      const uint32_t len = 16u + static_cast<uint32_t>(kFrameLengthPattern[patternIndex_]);
      const uint32_t passed = c.Milliseconds() - msStart;
      if (passed < len && len - passed > kSpinMs) c.SleepMs(len - passed - kSpinMs);
      do c.SleepMs(0);
      while (c.Milliseconds() - msStart < len);
      break;
    }
    case kTimerPerfCounter: {
      // One sleep (a yield when little is left), then a busy loop on the counter.
      const uint32_t ticks = static_cast<uint32_t>(ticksPerFrame_);
      const uint32_t passed = static_cast<uint32_t>(c.PerfCounter()) - static_cast<uint32_t>(counterStart);
      uint32_t sleepMs = 0;
      const uint64_t frequency = c.PerfFrequency();
      if (passed < ticks && frequency != 0) {
        const uint64_t leftMs = ((uint64_t{ticks - passed}) * 1000u + frequency - 1) / frequency;  // rounded up
        if (leftMs > kSpinMs) sleepMs = static_cast<uint32_t>(leftMs - kSpinMs);
      }
      c.SleepMs(sleepMs);
      while (static_cast<uint32_t>(c.PerfCounter()) - static_cast<uint32_t>(counterStart) < ticks) {
      }
      break;
    }
    case kTimerSleep:
      do c.SleepMs(1);
      while (c.Milliseconds() - msStart < 16u);
      break;
    default: break;  // no wait
  }
}

Shell::Step Shell::RecreateDevice() {
  g_game->mapScene->texturesReloading = 1;
  g_game->graphics->ReleaseDevice();
  g_game->graphics->ClearDevicePointers();
  if (g_game->graphics->InitDevice() < 0) {
    ShowMessage(u"DirectGraphicsの初期化に失敗しました。", u"Message");
    return Step::End;
  }
  // Every slot was lost with the device: the whole texture load again, from its first step.
  CReSur loader;
  if (!loader.ReloadAll()) {
    // The loader showed its message; the game ends in its normal order.
    g_game->system->runtime.endedOnFailure = 1;
    return Step::Quit;
  }
  g_game->system->display.deviceLostRequest = 0;
  return Step::Continue;
}

Shell::Step Shell::Frame() {
  System& s = *g_game->system;
  os::Clock& clock = *g_host->clock;

  // 1. The waiting window events.
  bool quit = false;
  MessageStep(quit);
  if (quit) return Step::Quit;

  if (ticksPerFrame_ == 0) ticksPerFrame_ = static_cast<uint32_t>(clock.PerfFrequency()) / 60u;

  // 2. Timer mode, scene number, frame start.
  const int32_t timerMode = s.display.timerMode;
  const int32_t sceneId = g_game->mapScene->sceneId;
  const uint32_t msStart = clock.Milliseconds();
  const uint64_t counterStart = timerMode == kTimerPerfCounter ? clock.PerfCounter() : 0;

  // 3. Input (also while inactive).
  g_game->input->Update();

  // 4. The scene and the present. A scene that ended the game took the window with it: nothing
  // is shown any more, and its Quit ends the loop at the next message step.
  const bool active = s.runtime.windowActive != 0;
  if (active) hooks_.runScene(sceneId);
  const bool windowGone = !g_host->window->Exists();
  if (active && !windowGone) {
    if (skipDraw_) skipDraw_ = false;
    else hooks_.present();
  }

  // 5. Finished effect voices get their buffers again.
  if (s.runtime.soundMode != kSoundNone && s.runtime.soundFailed == 0) g_game->audio->RearmSe();

  // 6. Borderless full screen.
  if (s.display.borderlessToggleRequest) ToggleBorderless();

  // 7. Device health: a device the driver reset is made again (once), then the player is told.
  // Without its window the device is not lost: the game is ending.
  if (!windowGone && g_game->graphics->DeviceRemovedReason() != os::kGpuOk) {
    const Step made = RecreateDevice();
    if (made != Step::Continue) return made;
    ShowMessage(u"失敗しました。", u"Message");
  }

  // 8. Device re-creation.
  if (!windowGone && s.display.deviceLostRequest) {
    const Step made = RecreateDevice();
    if (made != Step::Continue) return made;
  }

  // 9. Frame skip: an overrun makes the next active frame skip its present.
  if (s.runtime.frameSkip) {
    if (timerMode == kTimerPerfCounter) {
      uint32_t d = static_cast<uint32_t>(clock.PerfCounter()) - static_cast<uint32_t>(counterStart);
      if (d > static_cast<uint32_t>(ticksPerFrame_) && d - static_cast<uint32_t>(ticksPerFrame_) <= 0x80000000u)
        skipDraw_ = true;
    } else if (timerMode == kTimerGetTime || timerMode == kTimerSleep) {
      uint32_t len = 16u + static_cast<uint32_t>(kFrameLengthPattern[patternIndex_]);
      uint32_t d = clock.Milliseconds() - msStart;
      if (d > len && d - len <= 0x80000000u) skipDraw_ = true;
    }
  }

  // 10. Wait for the end of the frame.
  WaitForFrameEnd(timerMode, msStart, counterStart, active);

  // 11. Pattern step.
  if (s.display.framePattern == 1) patternIndex_ = (patternIndex_ + 1) % 3;
  else if (s.display.framePattern == 2) patternIndex_ = (patternIndex_ + 1) % 27;
  else patternIndex_ = 0;

  // 12. Play time, except on the title screen.
  if (sceneId != kSceneTitle) {
    if (++s.runtime.playFramesLow == 0 && s.runtime.playFramesHigh != 0xFFFFFFFFu)
      ++s.runtime.playFramesHigh;
  }
  return Step::Continue;
}

int Shell::Finish(Step how) {
  if (how == Step::ExitNow) {
    os::ReleaseCloseSignals();
    return kExitFailure;
  }
  if (how == Step::End) return EndProgram();
  System& s = *g_game->system;
  CLoadFile loader(g_game->system, g_game->mapScene);
  if (!loader.WriteGameIni(s.runtime.exeFolder + u"Game.ini")) {
    ShowMessage(u"ini書き込みに失敗しました。", u"Error");
    return EndProgram();
  }
  loader.WriteDirTxt(s.runtime.exeFolder + u"dir.txt");
  const int code = s.runtime.endedOnFailure ? kExitFailure : 0;
  ShutdownGame();
  os::ReleaseCloseSignals();
  return code;
}

int Shell::Run() {
  if (!Startup()) return startupExitCode_;
  Step step;
  do step = Frame();
  while (step == Step::Continue);
  return Finish(step);
}
