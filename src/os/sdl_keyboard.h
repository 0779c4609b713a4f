// The SDL keyboard: "down now" from SDL's key state, "pressed since the last poll" from the key
// events of the one event pump (the window's).
#pragma once
#include <SDL.h>

#include <array>
#include <vector>

#include "os/keyboard.h"

namespace os {

// The virtual-key numbers of a scancode: the key's own number and, for the Shift, Ctrl and Alt
// keys of either side, the number of both sides together; 0 when the game has no number for it.
struct VkPair {
  int32_t vk = 0, generic = 0;
};
VkPair VirtualKeyOf(SDL_Scancode sc);

class SdlKeyboard final : public Keyboard {
 public:
  SdlKeyboard();
  ~SdlKeyboard() override;
  bool IsDown(int32_t vk) const override;
  bool TakePressed(int32_t vk) override;

 private:
  void OnEvent(const SDL_Event& e);

  std::array<std::vector<SDL_Scancode>, 256> scancodes_;  // by virtual-key number
  std::array<bool, 256> pressed_{};
};

}  // namespace os
