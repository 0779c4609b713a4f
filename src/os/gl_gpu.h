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

  // Where the back buffer goes in a window drawable of w x h: the largest 16:9 rectangle,
  // centred (black bars on the other sides).
  struct Placement {
    int32_t x, y, width, height;
    bool operator==(const Placement&) const = default;
  };
  static Placement Letterbox(int32_t w, int32_t h);

  int32_t CreateDevice(Window& window, int32_t width, int32_t height,
                       std::u16string_view shaderFolder) override;
  void ReleaseDevice() override;
  void ForgetDevice() override;
  GpuTexture CreateTexture(int32_t slot, int32_t width, int32_t height,
                           const uint16_t* texels) override;
  void ReleaseTexture(GpuTexture texture) override;
  int32_t DrawFrame(const GpuFrame& frame) override;
  int32_t DeviceStatus() override;
  // The context tells of a reset (the driver offers robustness with lose-context-on-reset).
  bool HasResetNotification() const;

  void SetDrawMode(DrawMode mode) { mode_ = mode; }
  DrawMode drawMode() const { return mode_; }
  bool HasDevice() const;
  // Waits until every command has run.
  void Finish();
  // Keeps a copy of every frame as drawn (before the present), for ReadBack.
  void SetKeepReadBack(bool keep) { keepReadBack_ = keep; }
  // The last frame kept, as top-down rows of 0xAARRGGBB (alpha as the target holds it);
  // false when none was kept.
  bool ReadBack(std::vector<uint32_t>& pixels, int32_t& width, int32_t& height);
  // Draw calls and quads drawn of the last frame.
  int32_t lastDrawCalls() const { return lastDrawCalls_; }
  int32_t lastQuadsDrawn() const { return lastQuadsDrawn_; }
  // The next present reports a lost device (drives the re-creation path).
  void SimulateDeviceLoss() { simulateLoss_ = true; }

 private:
  struct State;
  void DrawBatched(const GpuFrame& frame, int32_t count, uint32_t target);
  int32_t BatchQuads(const GpuFrame& frame, int32_t count);
  void DrawBatches();
  std::unique_ptr<State> s_;
  DrawMode mode_ = DrawMode::Batched;
  int32_t lastDrawCalls_ = 0;
  int32_t lastQuadsDrawn_ = 0;
  bool simulateLoss_ = false;
  bool keepReadBack_ = false;
};

}  // namespace os
