// The host layer: every service of the machine the game uses, as small interfaces. The real
// pieces (SDL2, OpenGL, OpenAL Soft, FreeType, POSIX) and the test doubles both fill this in.
#pragma once
#include <memory>

#include "os/audio_device.h"
#include "os/clock.h"
#include "os/files.h"
#include "os/font_rasterizer.h"
#include "os/gpu.h"
#include "os/instance_lock.h"
#include "os/keyboard.h"
#include "os/message_box.h"
#include "os/pad.h"
#include "os/random.h"
#include "os/window.h"

namespace os {

struct Host {
  Window* window = nullptr;
  Clock* clock = nullptr;
  MessageBox* messageBox = nullptr;
  InstanceLock* instanceLock = nullptr;
  Files* files = nullptr;
  Random* random = nullptr;
  Gpu* gpu = nullptr;
  AudioDevice* audio = nullptr;
  Keyboard* keyboard = nullptr;
  Pad* pad = nullptr;
  FontRasterizer* font = nullptr;
};

// The real machine: owns its pieces.
class RealHost {
 public:
  RealHost();
  ~RealHost();
  Host& host() { return host_; }

 private:
  struct Pieces;
  std::unique_ptr<Pieces> pieces_;
  Host host_;
};

}  // namespace os

// The host the game runs on; set by main() or by a test before the game is built.
extern os::Host* g_host;
