// CDx_Gr: the sprite renderer and its texture slots. (Placeholder until the renderer lands.)
#pragma once
#include <cstddef>
#include <cstdint>
#include <map>
#include <vector>

class System;
class MapSceneEntity;
struct SpriteParams;

class CDx_Gr {
 public:
  CDx_Gr() = default;
  virtual ~CDx_Gr() = default;

  int32_t InitDevice() { return 1; }
  void ClearSpriteQueue() {}
  int32_t RenderFrame() { return 0; }
  bool ReleaseDevice() { return true; }
  void ClearDevicePointers() {}
  int32_t QueueSprite(const SpriteParams&) { return 1; }

  // Texture slots: each upload is kept as the texels a B5G5R5A1 texture would hold (a texel is
  // opaque exactly when its 15 colour bits are not all 0).
  struct TextureImage {
    int32_t width = 0, height = 0;
    std::vector<uint16_t> texels;  // top-down rows
  };
  void ReleaseTexture(int32_t slot) { textures.erase(slot); }
  bool CreateTextureFromDib16(int32_t slot, const uint16_t* pixels, int32_t width, int32_t height) {
    if (!pixels || width <= 0 || height <= 0) return false;
    TextureImage& t = textures[slot];
    t.width = width;
    t.height = height;
    t.texels.assign(pixels, pixels + static_cast<size_t>(width) * static_cast<size_t>(height));
    for (uint16_t& v : t.texels) v = (v & 0x7FFF) ? static_cast<uint16_t>(v | 0x8000) : 0;
    return true;
  }
  bool HasTexture(int32_t slot) const { return textures.count(slot) != 0; }
  std::map<int32_t, TextureImage> textures;

  System* system = nullptr;
  MapSceneEntity* mapScene = nullptr;
};
