// CXi: keyboard and game pad input. (Placeholder until input lands.)
#pragma once

class System;

class CXi {
 public:
  CXi() = default;
  virtual ~CXi() = default;
  void Update() {}

  System* system = nullptr;
};
