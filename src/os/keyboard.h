// Keyboard: key state by the game's virtual-key numbers (the Windows VK values: arrows 0x25..0x28,
// letters 0x41..0x5A, Esc 0x1B, Enter 0x0D, ...).
#pragma once
#include <cstdint>

namespace os {

// Virtual-key numbers the game reads.
enum VirtualKey : int32_t {
  kVkBack = 0x08, kVkTab = 0x09, kVkReturn = 0x0D, kVkShift = 0x10, kVkControl = 0x11,
  kVkMenu = 0x12, kVkEscape = 0x1B, kVkSpace = 0x20,
  kVkLeft = 0x25, kVkUp = 0x26, kVkRight = 0x27, kVkDown = 0x28,
  kVkA = 0x41, kVkC = 0x43, kVkD = 0x44, kVkF = 0x46, kVkS = 0x53, kVkV = 0x56, kVkX = 0x58,
  kVkZ = 0x5A,
};

class Keyboard {
 public:
  virtual ~Keyboard() = default;
  // True while the key is down.
  virtual bool IsDown(int32_t vk) const = 0;
  // True when the key went down since the previous call for this key; the call clears that.
  virtual bool TakePressed(int32_t vk) = 0;
};

}  // namespace os
