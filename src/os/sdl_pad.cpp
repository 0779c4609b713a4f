/*
 * Tracks attached controllers in fixed slots and turns their SDL state into PadState values.
 * Device events from the shared pump open and close controllers, while buttons and axes are read
 * only when GetState is called. Each slot remembers the last state returned, which is how GetState
 * decides whether the packet number moves.
 */
#include "os/sdl_pad.h"

#include "os/sdl_events.h"

namespace os {

namespace {

// Negating -32768 gives 32768, which doesn't fit in 16 bits, so it is clamped to 32767.
int16_t Up(Sint16 v) { return static_cast<int16_t>(v == -32768 ? 32767 : -v); }  // SDL's y is down
// Scales 0..32767 to 0..255 with rounding: 64 gives 0, 65 gives 1 and 32767 gives 255.
uint8_t Trigger(Sint16 v) { return static_cast<uint8_t>(v <= 0 ? 0 : (v * 255 + 16383) / 32767); }

// Leaves out packetNumber, which is derived from this comparison.
bool SameInput(const PadState& a, const PadState& b) {
  return a.buttons == b.buttons && a.leftTrigger == b.leftTrigger &&
         a.rightTrigger == b.rightTrigger && a.thumbLX == b.thumbLX && a.thumbLY == b.thumbLY &&
         a.thumbRX == b.thumbRX && a.thumbRY == b.thumbRY;
}

}  // namespace

SdlPad::SdlPad() {
  // A, B, X, Y by position (bottom, right, left, top) on every make of pad.
  SDL_SetHint(SDL_HINT_GAMECONTROLLER_USE_BUTTON_LABELS, "0");
  AddSdlListener(this, [this](const SDL_Event& e) { OnEvent(e); });
}

SdlPad::~SdlPad() {
  RemoveSdlListener(this);
  for (Slot& s : slots_)
    if (s.controller) SDL_GameControllerClose(s.controller);
}

// A device index can shift as pads come and go, so the slot stores the instance id. With all four
// slots taken, the new pad is ignored.
void SdlPad::Open(int deviceIndex) {
  if (!SDL_IsGameController(deviceIndex)) return;
  const SDL_JoystickID id = SDL_JoystickGetDeviceInstanceID(deviceIndex);
  for (const Slot& s : slots_)
    if (s.controller && s.id == id) return;  // already open
  for (Slot& s : slots_) {
    if (s.controller) continue;
    s.controller = SDL_GameControllerOpen(deviceIndex);
    if (!s.controller) return;
    s.id = id;
    s.last = {};
    return;
  }
}

void SdlPad::OnEvent(const SDL_Event& e) {
  // The meaning of "which" differs by event: a device index when added, an instance id when
  // removed.
  if (e.type == SDL_CONTROLLERDEVICEADDED) {
    Open(e.cdevice.which);
  } else if (e.type == SDL_CONTROLLERDEVICEREMOVED) {
    for (Slot& s : slots_) {
      if (s.controller && s.id == e.cdevice.which) {
        SDL_GameControllerClose(s.controller);
        // Clearing the whole slot also drops the remembered state, so a later pad starts from
        // packet number 0.
        s = Slot{};
      }
    }
  }
}

PadState SdlPad::ReadController(SDL_GameController* c) {
  struct Map {
    SDL_GameControllerButton button;
    uint16_t bit;
  };
  static constexpr Map kMap[] = {
      {SDL_CONTROLLER_BUTTON_DPAD_UP, kPadDpadUp},       {SDL_CONTROLLER_BUTTON_DPAD_DOWN, kPadDpadDown},
      {SDL_CONTROLLER_BUTTON_DPAD_LEFT, kPadDpadLeft},   {SDL_CONTROLLER_BUTTON_DPAD_RIGHT, kPadDpadRight},
      {SDL_CONTROLLER_BUTTON_START, kPadStart},          {SDL_CONTROLLER_BUTTON_BACK, kPadBack},
      {SDL_CONTROLLER_BUTTON_LEFTSTICK, kPadLeftThumb},  {SDL_CONTROLLER_BUTTON_RIGHTSTICK, kPadRightThumb},
      {SDL_CONTROLLER_BUTTON_LEFTSHOULDER, kPadLeftShoulder},
      {SDL_CONTROLLER_BUTTON_RIGHTSHOULDER, kPadRightShoulder},
      {SDL_CONTROLLER_BUTTON_A, kPadA},                  {SDL_CONTROLLER_BUTTON_B, kPadB},
      {SDL_CONTROLLER_BUTTON_X, kPadX},                  {SDL_CONTROLLER_BUTTON_Y, kPadY},
  };
  PadState st;
  for (const Map& m : kMap)
    if (SDL_GameControllerGetButton(c, m.button)) st.buttons = static_cast<uint16_t>(st.buttons | m.bit);
  st.leftTrigger = Trigger(SDL_GameControllerGetAxis(c, SDL_CONTROLLER_AXIS_TRIGGERLEFT));
  st.rightTrigger = Trigger(SDL_GameControllerGetAxis(c, SDL_CONTROLLER_AXIS_TRIGGERRIGHT));
  st.thumbLX = SDL_GameControllerGetAxis(c, SDL_CONTROLLER_AXIS_LEFTX);
  st.thumbLY = Up(SDL_GameControllerGetAxis(c, SDL_CONTROLLER_AXIS_LEFTY));
  st.thumbRX = SDL_GameControllerGetAxis(c, SDL_CONTROLLER_AXIS_RIGHTX);
  st.thumbRY = Up(SDL_GameControllerGetAxis(c, SDL_CONTROLLER_AXIS_RIGHTY));
  return st;
}

bool SdlPad::GetState(int32_t index, PadState& state) {
  if (index < 0 || index >= static_cast<int32_t>(slots_.size())) return false;
  Slot& s = slots_[static_cast<size_t>(index)];
  if (!s.controller || !SDL_GameControllerGetAttached(s.controller)) return false;
  PadState now = ReadController(s.controller);
  // Carries the old number over before comparing: after packet 4, unchanged input stays 4 and
  // changed input gives 5. A change that comes and goes between calls isn't counted.
  now.packetNumber = s.last.packetNumber;
  if (!SameInput(now, s.last)) ++now.packetNumber;
  s.last = now;
  state = now;
  return true;
}

}  // namespace os
