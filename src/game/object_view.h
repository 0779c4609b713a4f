// CObjectVoDX: field characters and the frame overlays of every scene.
// (Placeholder until its views land: each step does nothing yet.)
#pragma once
#include <cstdint>

class CObjectVoDX {
 public:
  CObjectVoDX() = default;
  virtual ~CObjectVoDX() = default;
  void DrawFade() {}
  void DrawBorders() {}
};
