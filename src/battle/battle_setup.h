// CObjectVoDXBtl: battle set-up and the turn sequencer.
// (Placeholder until its views land: each step does nothing yet.)
#pragma once
#include <cstdint>

class CObjectVoDXBtl {
 public:
  CObjectVoDXBtl() = default;
  virtual ~CObjectVoDXBtl() = default;
  void SetUpBattle() {}
  void UpdateTurn() {}
};
