// CDx_Gr: the sprite renderer and its texture slots. (Placeholder until the renderer lands.)
#pragma once
#include <cstdint>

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
  void ReleaseTexture(int32_t /*slot*/) {}
  bool HasTexture(int32_t /*slot*/) const { return false; }

  System* system = nullptr;
  MapSceneEntity* mapScene = nullptr;
};
