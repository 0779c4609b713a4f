// CObjectVoDXBtl20: the action resolver.
// (Placeholder until its views land: each step does nothing yet.)
#pragma once
#include <cstdint>

class CObjectVoDXBtl20 {
 public:
  CObjectVoDXBtl20() = default;
  virtual ~CObjectVoDXBtl20() = default;
  void ResolveAction() {}
};
