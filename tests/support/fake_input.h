// Scripted keyboard and pads. Press/Release act like the real keys between two polls; Tap is a
// key pressed and released before the next poll.
#pragma once
#include <array>

#include "os/keyboard.h"
#include "os/pad.h"

namespace fake {

class Keyboard final : public os::Keyboard {
 public:
  std::array<bool, 256> down{};
  std::array<bool, 256> pressed{};

  void Press(int32_t vk) {
    if (!down[vk]) pressed[vk] = true;
    down[vk] = true;
  }
  void Release(int32_t vk) { down[vk] = false; }
  void Tap(int32_t vk) {
    Press(vk);
    Release(vk);
  }
  void ReleaseAll() { down.fill(false); }

  bool IsDown(int32_t vk) const override { return vk >= 0 && vk < 256 && down[vk]; }
  bool TakePressed(int32_t vk) override {
    if (vk < 0 || vk >= 256) return false;
    const bool was = pressed[vk];
    pressed[vk] = false;
    return was;
  }
};

class Pad final : public os::Pad {
 public:
  std::array<bool, 4> connected{true, false, false, false};
  std::array<os::PadState, 4> state{};
  std::array<int, 4> queries{};

  void Hold(uint16_t buttons, int32_t index = 0) {
    state[index].buttons = buttons;
    ++state[index].packetNumber;
  }
  bool GetState(int32_t index, os::PadState& out) override {
    if (index < 0 || index >= 4) return false;
    ++queries[index];
    if (!connected[index]) return false;
    out = state[index];
    return true;
  }
};

}  // namespace fake
