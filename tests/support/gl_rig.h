// A real SDL window (hidden) with the OpenGL Gpu, for drawing tests under Xvfb.
#pragma once
#include <memory>

#include "os/gl_gpu.h"
#include "os/window.h"

namespace fake {

struct GlRig {
  std::unique_ptr<os::Window> window;
  os::GlGpu gpu;  // released before the window goes
  ~GlRig() { gpu.ReleaseDevice(); }
};

// A hidden 1280x720 window able to hold a GL 3.3 core context, or nullptr when there is no
// display.
std::unique_ptr<GlRig> MakeGlRig();

}  // namespace fake
