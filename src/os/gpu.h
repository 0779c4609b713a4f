// Gpu: the graphics device of the sprite renderer. Textures of 16-bit 1-5-5-5 texels, quads drawn
// in queue order with one of four blend states and a blend factor each, into a back buffer that
// keeps its creation size and is shown stretched (letterboxed to 16:9) in the window.
#pragma once
#include <cstdint>
#include <string_view>

namespace os {

class Window;

// One vertex of a quad: clip-space position, colour (channels / 256) and texture coordinates.
struct GpuVertex {
  float x, y, z;
  float r, g, b, a;
  float u, v;
};
static_assert(sizeof(GpuVertex) == 36);

using GpuTexture = uint32_t;  // 0 = no texture

// Blend states. Every state writes source alpha unchanged (one, zero) and drops fragments whose
// texel alpha is below one half (the alpha-to-coverage test of a single-sample target).
enum GpuBlendState : int32_t {
  kBlendAlpha = 0,     // src x srcAlpha + dst x (1 - srcAlpha)
  kBlendFactor = 1,    // src x F + dst x (1 - F)
  kBlendTint = 2,      // src x F
  kBlendMultiply = 3,  // src x (1 - F) + dst x dst
};

// What the device needs to draw one quad (vertices 4i..4i+3 of the frame).
struct GpuDraw {
  int32_t slot;           // texture slot, for the record
  GpuTexture texture;     // 0: samples transparent black
  uint32_t color;         // 0xAARRGGBB of the quad
  int32_t blendState;     // GpuBlendState
  float blendFactor[4];   // F = (R x A, G x A, B x A, A), channels / 256
};

struct GpuFrame {
  const GpuVertex* vertices = nullptr;  // 4 per quad, a triangle strip each
  const GpuDraw* draws = nullptr;
  int32_t quadCount = 0;
  int32_t swapInterval = 0;             // 1 waits for the vertical blank
};

// Results of DrawFrame.
constexpr int32_t kGpuOk = 0;
constexpr int32_t kGpuDeviceLost = -2005;  // the device must be created again
constexpr int32_t kGpuNoDevice = -1;

class Gpu {
 public:
  virtual ~Gpu() = default;
  // Creates the device on the window with a back buffer of width x height; the shader sources
  // are read from shaderFolder. 1 on success, a negative value otherwise.
  virtual int32_t CreateDevice(Window& window, int32_t width, int32_t height,
                               std::u16string_view shaderFolder) = 0;
  // Releases everything the device holds (textures included).
  virtual void ReleaseDevice() = 0;
  // Forgets the device without releasing it.
  virtual void ForgetDevice() = 0;
  // A texture of width x height from top-down rows of texels (bit 15 alpha, 14..10 red,
  // 9..5 green, 4..0 blue); 0 when it cannot be made.
  virtual GpuTexture CreateTexture(int32_t slot, int32_t width, int32_t height,
                                   const uint16_t* texels) = 0;
  virtual void ReleaseTexture(GpuTexture texture) = 0;
  // Clears the back buffer to black, draws the quads in order and presents.
  virtual int32_t DrawFrame(const GpuFrame& frame) = 0;
  // kGpuDeviceLost once the device has been reset by the driver since it was created (it must
  // be created again), else kGpuOk.
  virtual int32_t DeviceStatus() = 0;
};

}  // namespace os
