// Gpu: textures, blend states and quads on OpenGL 3.3.
#pragma once

namespace os {

class Gpu {
 public:
  virtual ~Gpu() = default;
};

}  // namespace os
