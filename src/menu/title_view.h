// CTitleVoDX: the title screen's picture and menu.
// (Placeholder until its views land: each step does nothing yet.)
#pragma once
#include <cstdint>

class CTitleVoDX {
 public:
  CTitleVoDX() = default;
  virtual ~CTitleVoDX() = default;
  void Draw() {}
  void Update() {}
};
