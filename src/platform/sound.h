// CXa2: sound effects and the music voice. (Placeholder until sound lands.)
#pragma once

class System;

class CXa2 {
 public:
  CXa2() = default;
  virtual ~CXa2() = default;
  // 0 ok, 1 the engine cannot be created (silent game), -1 the mastering voice failed.
  int Init() { return 1; }
  void RearmSe() {}
  void PlaySe(int) {}
  void Shutdown() {}

  System* system = nullptr;
};

// Asks the music thread to play `track` again from its start. (Placeholder until sound lands.)
inline void RequestBgmRewind(int /*track*/) {}
