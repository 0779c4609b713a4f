// Pad: the game pads by user index 0..3 (index 0 is the first pad attached).
#pragma once
#include <cstdint>

namespace os {

// Button bits of PadState::buttons.
enum PadButton : uint16_t {
  kPadDpadUp = 0x0001, kPadDpadDown = 0x0002, kPadDpadLeft = 0x0004, kPadDpadRight = 0x0008,
  kPadStart = 0x0010, kPadBack = 0x0020, kPadLeftThumb = 0x0040, kPadRightThumb = 0x0080,
  kPadLeftShoulder = 0x0100, kPadRightShoulder = 0x0200,
  // Face buttons by position: A bottom, B right, X left, Y top.
  kPadA = 0x1000, kPadB = 0x2000, kPadX = 0x4000, kPadY = 0x8000,
};

struct PadState {
  uint32_t packetNumber = 0;  // changes whenever the state changes
  uint16_t buttons = 0;
  uint8_t leftTrigger = 0, rightTrigger = 0;
  int16_t thumbLX = 0, thumbLY = 0, thumbRX = 0, thumbRY = 0;
};

class Pad {
 public:
  virtual ~Pad() = default;
  // The state of pad `index` (0..3); false (state untouched) when no pad is connected there.
  virtual bool GetState(int32_t index, PadState& state) = 0;
};

}  // namespace os
