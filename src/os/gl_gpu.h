// The Gpu on OpenGL 3.3 core (libepoxy), on the GL context of the SDL window.
#pragma once
#include <memory>
#include <vector>

#include "os/gpu.h"

namespace os {

class GlGpu final : public Gpu {
 public:
  // Batched: consecutive quads that can share a draw go in one draw call, the blend factor
  // travels with the vertices. PerQuad: one draw call per quad, the blend state and constant
  // factor set before each quad that needs it (kept as the reference of the batched way).
  enum class DrawMode { Batched, PerQuad };

  GlGpu();
  ~GlGpu() override;

  int32_t CreateDevice(Window& window, int32_t width, int32_t height,
                       std::u16string_view shaderFolder) override;
  void ReleaseDevice() override;
  void ForgetDevice() override;
  GpuTexture CreateTexture(int32_t slot, int32_t width, int32_t height,
                           const uint16_t* texels) override;
  void ReleaseTexture(GpuTexture texture) override;
  int32_t DrawFrame(const GpuFrame& frame) override;

  void SetDrawMode(DrawMode mode) { mode_ = mode; }
  DrawMode drawMode() const { return mode_; }
  bool HasDevice() const;
  // Waits until every command has run.
  void Finish();
  // The back buffer as top-down rows of 0xAARRGGBB; false without a device.
  bool ReadBack(std::vector<uint32_t>& pixels, int32_t& width, int32_t& height);
  // Draw calls of the last frame.
  int32_t lastDrawCalls() const { return lastDrawCalls_; }
  // The next present reports a lost device (drives the re-creation path).
  void SimulateDeviceLoss() { simulateLoss_ = true; }

 private:
  struct State;
  std::unique_ptr<State> s_;
  DrawMode mode_ = DrawMode::Batched;
  int32_t lastDrawCalls_ = 0;
  bool simulateLoss_ = false;
};

}  // namespace os
