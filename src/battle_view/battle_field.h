// CObjectVoDXBtl30: the battle field and its effects.
// (Placeholder until its views land: each step does nothing yet.)
#pragma once
#include <cstdint>

class CObjectVoDXBtl30 {
 public:
  CObjectVoDXBtl30() = default;
  virtual ~CObjectVoDXBtl30() = default;
  void DrawBattleField() {}
  void DrawCriticalFlash() {}
};
