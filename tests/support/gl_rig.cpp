/*
 * Opens the window before handing it to the rig, so a failed Create returns nullptr with nothing
 * attached.
 */
#include "support/gl_rig.h"

#include "os/sdl_window.h"

namespace fake {

std::unique_ptr<GlRig> MakeGlRig() {
  auto rig = std::make_unique<GlRig>();
  auto window = std::make_unique<os::SdlWindow>();
  if (!window->Create(u"Lunor test", 1280, 720)) return nullptr;
  rig->window = std::move(window);
  rig->gpu.SetKeepReadBack(true);
  return rig;
}

}  // namespace fake
