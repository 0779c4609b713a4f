// A Gpu that records: every quad of the last frame (vertices, slot, colour, blend state and
// factor) and every texture made (its slot, size and texels). Install it as the host's gpu:
//   fake::RecordingGpu gpu;  host.host.gpu = &gpu;  graphics->InitDevice();
#pragma once
#include <cmath>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "os/gpu.h"
#include "os/window.h"

namespace fake {

class RecordingGpu final : public os::Gpu {
 public:
  struct Texture {
    int32_t slot = -1;
    int32_t width = 0, height = 0;
    std::vector<uint16_t> texels;  // top-down rows, bit 15 alpha, then 5-5-5 red, green, blue
    uint16_t At(int32_t x, int32_t y) const { return texels[static_cast<size_t>(y) * width + x]; }
  };
  struct Quad {
    os::GpuDraw draw{};
    os::GpuVertex v[4]{};  // bottom-left, top-left, bottom-right, top-right
    int32_t slot() const { return draw.slot; }
    uint32_t color() const { return draw.color; }
    int32_t blendState() const { return draw.blendState; }
    // A vertex in screen pixels (the inverse of the clip-space mapping).
    float ScreenX(int k) const { return (v[k].x + 1.0f) * 640.0f; }
    float ScreenY(int k) const { return (720.0f - v[k].y / 1.38888e-3f) * 0.5f; }
    // Bounding box in whole screen pixels.
    int32_t Left() const { return Round(std::fmin(std::fmin(ScreenX(0), ScreenX(1)), std::fmin(ScreenX(2), ScreenX(3)))); }
    int32_t Right() const { return Round(std::fmax(std::fmax(ScreenX(0), ScreenX(1)), std::fmax(ScreenX(2), ScreenX(3)))); }
    int32_t Top() const { return Round(std::fmin(std::fmin(ScreenY(0), ScreenY(1)), std::fmin(ScreenY(2), ScreenY(3)))); }
    int32_t Bottom() const { return Round(std::fmax(std::fmax(ScreenY(0), ScreenY(1)), std::fmax(ScreenY(2), ScreenY(3)))); }
    static int32_t Round(float f) { return static_cast<int32_t>(std::lround(f)); }
  };

  // Controls.
  int32_t createDeviceResult = 1;  // negative: CreateDevice fails with it
  bool failTextures = false;       // CreateTexture returns 0
  bool loseDeviceOnNextFrame = false;
  bool deviceReset = false;        // the driver reset the device: lost until it is made again

  // Records.
  int32_t createCalls = 0, releaseCalls = 0, forgetCalls = 0, frames = 0;
  int32_t width = 0, height = 0, lastSwapInterval = -1;
  std::u16string shaderFolder;
  std::vector<Quad> lastFrame;
  std::map<os::GpuTexture, Texture> live;  // textures not released
  std::vector<int32_t> uploadedSlots;      // every texture made, in order

  // The live texture behind a handle (e.g. graphics->textures[slot]), or nullptr.
  const Texture* Of(os::GpuTexture handle) const {
    auto it = live.find(handle);
    return it == live.end() ? nullptr : &it->second;
  }
  // The live texture of a slot (the latest made for it), or nullptr.
  const Texture* OfSlot(int32_t slot) const {
    const Texture* found = nullptr;
    for (const auto& [id, t] : live)
      if (t.slot == slot) found = &t;
    return found;
  }

  int32_t CreateDevice(os::Window& window, int32_t w, int32_t h, std::u16string_view folder) override {
    ++createCalls;
    if (createDeviceResult < 0) return createDeviceResult;
    // As on the real device: none on a window that was destroyed.
    if (&window == window_ && onLiveWindow_ && !window.Exists()) return os::kGpuNoDevice;
    window_ = &window;
    onLiveWindow_ = window.Exists();
    deviceReset = false;
    width = w;
    height = h;
    shaderFolder = folder;
    return 1;
  }
  void ReleaseDevice() override {
    ++releaseCalls;
    live.clear();
  }
  void ForgetDevice() override { ++forgetCalls; }
  os::GpuTexture CreateTexture(int32_t slot, int32_t w, int32_t h, const uint16_t* texels) override {
    if (failTextures) return 0;
    Texture t;
    t.slot = slot;
    t.width = w;
    t.height = h;
    t.texels.assign(texels, texels + static_cast<size_t>(w) * h);
    live[++nextId_] = std::move(t);
    uploadedSlots.push_back(slot);
    return nextId_;
  }
  void ReleaseTexture(os::GpuTexture t) override { live.erase(t); }
  int32_t DrawFrame(const os::GpuFrame& f) override {
    ++frames;
    lastSwapInterval = f.swapInterval;
    lastFrame.resize(static_cast<size_t>(f.quadCount));
    for (int32_t i = 0; i < f.quadCount; ++i) {
      lastFrame[i].draw = f.draws[i];
      for (int k = 0; k < 4; ++k) lastFrame[i].v[k] = f.vertices[4 * i + k];
    }
    if (loseDeviceOnNextFrame) {
      loseDeviceOnNextFrame = false;
      return os::kGpuDeviceLost;
    }
    // As on the real device: a frame presented after its window was destroyed finds it lost.
    if (window_ && onLiveWindow_ && !window_->Exists()) return os::kGpuDeviceLost;
    return os::kGpuOk;
  }
  int32_t DeviceStatus() override { return deviceReset ? os::kGpuDeviceLost : os::kGpuOk; }

 private:
  os::GpuTexture nextId_ = 0;
  os::Window* window_ = nullptr;  // the window of the device, and whether it existed then
  bool onLiveWindow_ = false;
};

}  // namespace fake
