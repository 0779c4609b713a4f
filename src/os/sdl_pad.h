// The SDL game pads: SDL's game controllers, buttons by position, in up to four slots. A pad
// takes the first free slot when it is attached and frees it when it is removed.
#pragma once
#include <SDL.h>

#include <array>

#include "os/pad.h"

namespace os {

class SdlPad final : public Pad {
 public:
  SdlPad();
  ~SdlPad() override;
  bool GetState(int32_t index, PadState& state) override;

  // Buttons and sticks of an open controller, in the pad's bit values (no packet number).
  static PadState ReadController(SDL_GameController* c);

 private:
  void OnEvent(const SDL_Event& e);
  void Open(int deviceIndex);

  struct Slot {
    SDL_GameController* controller = nullptr;
    SDL_JoystickID id = -1;
    PadState last;
  };
  std::array<Slot, 4> slots_{};
};

}  // namespace os
