// CObjectVoDXBtl21: the damage application.
// (Placeholder until its views land: each step does nothing yet.)
#pragma once
#include <cstdint>

class CObjectVoDXBtl21 {
 public:
  CObjectVoDXBtl21() = default;
  virtual ~CObjectVoDXBtl21() = default;
  void ApplyDamage() {}
};
