// CDx_Gr: the sprite renderer and its 1,568 texture slots. Sprites are queued as quads in drawing
// order (a later quad covers an earlier one) and drawn once a frame by RenderFrame.
#pragma once
#include <array>
#include <cstdint>
#include <vector>

#include "os/gpu.h"
#include "platform/sprite_params.h"

class System;
class MapSceneEntity;

using SpriteVertex = os::GpuVertex;  // x, y, z, r, g, b, a, u, v

constexpr int32_t kTextureSlotCount = 1568;
constexpr int32_t kFirstSmallSlot = 528;   // slots from here hold 128 x 128 textures, below 512 x 512
constexpr int32_t kMaxQuadsPerFrame = 14969;
constexpr int32_t kQuadArraySize = 14970;  // the last element absorbs overflow

// An 8-bit palette bitmap: top-down rows of `width` indices and a 256-entry colour table.
struct PaletteColor {
  uint8_t red = 0, green = 0, blue = 0;
};
struct PaletteBitmap {
  int32_t width = 512;
  int32_t height = 512;
  std::vector<uint8_t> indices;  // width x height
  std::array<PaletteColor, 256> palette{};
};

class CDx_Gr {
 public:
  CDx_Gr();
  virtual ~CDx_Gr();

  int32_t InitDevice();
  int32_t QueueSprite(const SpriteParams& p);
  void ClearSpriteQueue();
  int32_t RenderFrame();
  bool ReleaseDevice();
  // Whether the device was lost (reset by the driver): kGpuOk or kGpuDeviceLost.
  int32_t DeviceRemovedReason();
  void ClearDevicePointers();
  void ReleaseTexture(int32_t slot);

  // Palette index 0 is transparent; other indices opaque with their colour's top five bits.
  bool CreateTextureFromPaletteDib16(int32_t slot, const PaletteBitmap& bmp);
  // Top-down rows of 5-5-5 values; a texel is opaque exactly when its colour is not 0.
  bool CreateTextureFromDib16(int32_t slot, const uint16_t* pixels, int32_t width, int32_t height);
  bool HasTexture(int32_t slot) const;

  // The blend state RenderFrame chooses for a quad's blend and colour.
  static int32_t BlendStateOf(int32_t blend, uint32_t color);

  System* system = nullptr;
  MapSceneEntity* mapScene = nullptr;

  os::Gpu* device = nullptr;                       // the host's Gpu once created
  os::GpuTexture textures[kTextureSlotCount] = {};  // one per texture slot

  int32_t quadTexture[kQuadArraySize] = {};
  uint32_t quadColor[kQuadArraySize] = {};
  int32_t quadBlend[kQuadArraySize] = {};
  SpriteVertex vertices[kQuadArraySize * 4] = {};
  int32_t quadCount = 0;

 private:
  bool StoreTexture(int32_t slot, int32_t width, int32_t height, const uint16_t* texels);
  os::GpuDraw draws_[kQuadArraySize] = {};
};
