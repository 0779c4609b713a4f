// The application shell: start-up, the fixed-step main loop with its four timer modes, the
// window's events and requests, and the orderly shutdown.
#pragma once
#include <cstdint>
#include <functional>
#include <string>

#include "os/window.h"

// The 27 milliseconds added to 16 for successive frames (27 frames take 450 ms).
inline constexpr int32_t kFrameLengthPattern[27] = {0, 1, 1, 1, 0, 1, 1, 1, 0, 1, 0, 1, 1, 1,
                                                     0, 0, 1, 1, 1, 1, 0, 0, 1, 1, 1, 0, 1};

// Keeps a resized client area at 16:9. hx and vy are the frame's horizontal and vertical
// overheads (0 when the rectangle is already the client area).
void KeepAspectOnSizing(os::SizingEdge edge, os::Rect& rect, int32_t hx = 0, int32_t vy = 0);
// Which edge or corner moved between two rectangles of one resize.
os::SizingEdge SizingEdgeOf(const os::Rect& before, const os::Rect& after);

// Releases everything the Game owns, in order, and deletes it.
bool ShutdownGame();

class Shell {
 public:
  enum class Step { Continue, Quit, End, ExitNow };

  struct Hooks {
    std::function<int(int32_t sceneId)> runScene;  // default: no scene (main hands in the switch)
    std::function<void()> present;                 // default: CDx_Gr::RenderFrame
  };

  Shell();
  explicit Shell(Hooks hooks);

  // The exit code of a start that failed and of any ending after a failure box; a normal
  // ending (and a second copy, which leaves the first one running) exits with 0.
  static constexpr int kExitFailure = 1;

  // The whole program: returns the process exit code.
  int Run();

  // The parts of Run, for tests.
  bool Startup();        // false: the program has ended
  Step Frame();          // one frame of the main loop
  int Finish(Step how);  // shutdown after the loop; returns the exit code

  void SetExeFolder(std::u16string folder) { exeFolderOverride_ = std::move(folder); }

 private:
  void MessageStep(bool& quit);
  void ToggleBorderless();
  Step RecreateDevice();  // Continue, or how the program ends when that failed
  void WaitForFrameEnd(int32_t timerMode, uint32_t msStart, uint64_t counterStart, bool active);
  int EndProgram();

  Hooks hooks_;
  std::u16string exeFolderOverride_;
  uint32_t patternIndex_ = 0;
  bool skipDraw_ = false;
  uint64_t ticksPerFrame_ = 0;
  bool windowCreated_ = false;
  int startupExitCode_ = 0;
};
