/*
 * Builds the concrete services in one heap object and publishes their addresses through Host, so
 * those pointers hold only while the RealHost lives.
 */
#include "os/al_audio.h"
#include "os/ft_font.h"
#include "os/gl_gpu.h"
#include "os/host.h"
#include "os/sdl_keyboard.h"
#include "os/sdl_pad.h"
#include "os/sdl_window.h"

os::Host* g_host = nullptr;

namespace os {

// Members are built top to bottom and destroyed in reverse, so files must precede font, which
// takes it, and the window must outlive gpu.
struct RealHost::Pieces {
  SdlWindow window;
  SystemClock clock;
  SdlMessageBox messageBox;
  FileInstanceLock instanceLock;
  Files files;
  Random random;
  SdlKeyboard keyboard;
  SdlPad pad;
  FtFontRasterizer font{files};
  GlGpu gpu;  // after the window: its context goes first
  AlAudioDevice audio;
};

RealHost::RealHost() : pieces_(std::make_unique<Pieces>()) {
  host_.window = &pieces_->window;
  host_.clock = &pieces_->clock;
  host_.messageBox = &pieces_->messageBox;
  host_.instanceLock = &pieces_->instanceLock;
  host_.files = &pieces_->files;
  host_.random = &pieces_->random;
  host_.keyboard = &pieces_->keyboard;
  host_.pad = &pieces_->pad;
  host_.font = &pieces_->font;
  host_.gpu = &pieces_->gpu;
  host_.audio = &pieces_->audio;
}

RealHost::~RealHost() = default;

}  // namespace os
