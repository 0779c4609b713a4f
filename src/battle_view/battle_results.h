// CObjectVoDXBtl40: result pop-ups, end of turn, victory and defeat.
// (Placeholder until its views land: each step does nothing yet.)
#pragma once
#include <cstdint>

class CObjectVoDXBtl40 {
 public:
  CObjectVoDXBtl40() = default;
  virtual ~CObjectVoDXBtl40() = default;
  void UpdateResults() {}
  void DrawAilmentMarks() {}
};
