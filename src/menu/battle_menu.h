// CMenuVoDXBtl: the battle command menu and its drawing.
// (Placeholder until its views land: each step does nothing yet.)
#pragma once
#include <cstdint>

class CMenuVoDXBtl {
 public:
  CMenuVoDXBtl() = default;
  virtual ~CMenuVoDXBtl() = default;
  void UpdateBattleMenu() {}
  void DrawBattleMenu() {}
};
