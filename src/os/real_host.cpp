#include "os/gl_gpu.h"
#include "os/host.h"
#include "os/sdl_window.h"

os::Host* g_host = nullptr;

namespace os {

struct RealHost::Pieces {
  SdlWindow window;
  SystemClock clock;
  SdlMessageBox messageBox;
  FileInstanceLock instanceLock;
  Files files;
  Random random;
  GlGpu gpu;  // after the window: its context goes first
};

RealHost::RealHost() : pieces_(std::make_unique<Pieces>()) {
  host_.window = &pieces_->window;
  host_.clock = &pieces_->clock;
  host_.messageBox = &pieces_->messageBox;
  host_.instanceLock = &pieces_->instanceLock;
  host_.files = &pieces_->files;
  host_.random = &pieces_->random;
  host_.gpu = &pieces_->gpu;
}

RealHost::~RealHost() = default;

}  // namespace os
