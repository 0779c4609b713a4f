// CXi: the keyboard and game pad 0, read once per frame into the input bits of System.
#pragma once
#include <cstdint>

#include "os/pad.h"

class System;

struct PadSlot {
  os::PadState padState;
  uint8_t spare[12] = {};
  uint8_t isConnected = 1;  // cleared for good when the pad reports it is not connected
};

class CXi {
 public:
  CXi();
  virtual ~CXi();

  // Fills System.keys, dirBits and buttonBits (by System.inputMode).
  void Update();
  // Queries every pad still marked connected (the configuration screen's pad assignment).
  void PollPads();

  System* system = nullptr;
  PadSlot pads[4];

 private:
  void QueryPad(int32_t index);
};
