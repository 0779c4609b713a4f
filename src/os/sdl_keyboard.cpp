/*
 * Translates SDL scancodes to virtual-key numbers and answers two separate questions from that one
 * mapping. The constructor inverts the mapping into a table, which IsDown uses to look up the
 * scancodes of a number in SDL's live state. Key events take the other path: OnEvent latches a
 * flag per number, and TakePressed reads and clears it. Both views depend on SDL events being
 * pumped.
 */
#include "os/sdl_keyboard.h"

#include "os/sdl_events.h"

namespace os {

VkPair VirtualKeyOf(SDL_Scancode sc) {
  // Works by offset, as both numberings run in alphabetical order: C is two past A, giving 0x43.
  if (sc >= SDL_SCANCODE_A && sc <= SDL_SCANCODE_Z) return {0x41 + (sc - SDL_SCANCODE_A), 0};
  // SDL places 0 after 9, while virtual keys place it before 1, so zero is handled in the switch,
  // as is the keypad's.
  if (sc >= SDL_SCANCODE_1 && sc <= SDL_SCANCODE_9) return {0x31 + (sc - SDL_SCANCODE_1), 0};
  if (sc >= SDL_SCANCODE_F1 && sc <= SDL_SCANCODE_F12) return {0x70 + (sc - SDL_SCANCODE_F1), 0};
  if (sc >= SDL_SCANCODE_F13 && sc <= SDL_SCANCODE_F24) return {0x7C + (sc - SDL_SCANCODE_F13), 0};
  if (sc >= SDL_SCANCODE_KP_1 && sc <= SDL_SCANCODE_KP_9) return {0x61 + (sc - SDL_SCANCODE_KP_1), 0};
  switch (sc) {
    case SDL_SCANCODE_0: return {0x30, 0};
    case SDL_SCANCODE_KP_0: return {0x60, 0};
    case SDL_SCANCODE_BACKSPACE: return {0x08, 0};
    case SDL_SCANCODE_TAB: return {0x09, 0};
    case SDL_SCANCODE_RETURN:
    case SDL_SCANCODE_KP_ENTER: return {0x0D, 0};
    case SDL_SCANCODE_PAUSE: return {0x13, 0};
    case SDL_SCANCODE_CAPSLOCK: return {0x14, 0};
    case SDL_SCANCODE_ESCAPE: return {0x1B, 0};
    case SDL_SCANCODE_SPACE: return {0x20, 0};
    case SDL_SCANCODE_PAGEUP: return {0x21, 0};
    case SDL_SCANCODE_PAGEDOWN: return {0x22, 0};
    case SDL_SCANCODE_END: return {0x23, 0};
    case SDL_SCANCODE_HOME: return {0x24, 0};
    case SDL_SCANCODE_LEFT: return {0x25, 0};
    case SDL_SCANCODE_UP: return {0x26, 0};
    case SDL_SCANCODE_RIGHT: return {0x27, 0};
    case SDL_SCANCODE_DOWN: return {0x28, 0};
    case SDL_SCANCODE_PRINTSCREEN: return {0x2C, 0};
    case SDL_SCANCODE_INSERT: return {0x2D, 0};
    case SDL_SCANCODE_DELETE: return {0x2E, 0};
    case SDL_SCANCODE_LGUI: return {0x5B, 0};
    case SDL_SCANCODE_RGUI: return {0x5C, 0};
    case SDL_SCANCODE_APPLICATION: return {0x5D, 0};
    case SDL_SCANCODE_KP_MULTIPLY: return {0x6A, 0};
    case SDL_SCANCODE_KP_PLUS: return {0x6B, 0};
    case SDL_SCANCODE_KP_MINUS: return {0x6D, 0};
    case SDL_SCANCODE_KP_PERIOD: return {0x6E, 0};
    case SDL_SCANCODE_KP_DIVIDE: return {0x6F, 0};
    case SDL_SCANCODE_NUMLOCKCLEAR: return {0x90, 0};
    case SDL_SCANCODE_SCROLLLOCK: return {0x91, 0};
    // Left Shift yields 0xA0 and also 0x10, so a query for either number sees it.
    case SDL_SCANCODE_LSHIFT: return {0xA0, 0x10};
    case SDL_SCANCODE_RSHIFT: return {0xA1, 0x10};
    case SDL_SCANCODE_LCTRL: return {0xA2, 0x11};
    case SDL_SCANCODE_RCTRL: return {0xA3, 0x11};
    case SDL_SCANCODE_LALT: return {0xA4, 0x12};
    case SDL_SCANCODE_RALT: return {0xA5, 0x12};
    case SDL_SCANCODE_SEMICOLON: return {0xBA, 0};
    case SDL_SCANCODE_EQUALS: return {0xBB, 0};
    case SDL_SCANCODE_COMMA: return {0xBC, 0};
    case SDL_SCANCODE_MINUS: return {0xBD, 0};
    case SDL_SCANCODE_PERIOD: return {0xBE, 0};
    case SDL_SCANCODE_SLASH: return {0xBF, 0};
    case SDL_SCANCODE_GRAVE: return {0xC0, 0};
    case SDL_SCANCODE_LEFTBRACKET: return {0xDB, 0};
    case SDL_SCANCODE_BACKSLASH: return {0xDC, 0};
    case SDL_SCANCODE_RIGHTBRACKET: return {0xDD, 0};
    case SDL_SCANCODE_APOSTROPHE: return {0xDE, 0};
    case SDL_SCANCODE_NONUSBACKSLASH: return {0xE2, 0};
    default: return {};
  }
}

SdlKeyboard::SdlKeyboard() {
  for (int sc = 0; sc < SDL_NUM_SCANCODES; ++sc) {
    const VkPair p = VirtualKeyOf(static_cast<SDL_Scancode>(sc));
    // Several scancodes can share a number: 0x0D collects both Enter keys, and 0x10 both Shift
    // keys. Zero means unmapped and is not stored.
    if (p.vk) scancodes_[p.vk].push_back(static_cast<SDL_Scancode>(sc));
    if (p.generic) scancodes_[p.generic].push_back(static_cast<SDL_Scancode>(sc));
  }
  AddSdlListener(this, [this](const SDL_Event& e) { OnEvent(e); });
}

SdlKeyboard::~SdlKeyboard() { RemoveSdlListener(this); }

void SdlKeyboard::OnEvent(const SDL_Event& e) {
  // Auto-repeat is skipped, so a held key counts as one press. Releases don't clear the flag, so a
  // tap shorter than the polling interval is still reported.
  if (e.type != SDL_KEYDOWN || e.key.repeat) return;
  const VkPair p = VirtualKeyOf(e.key.keysym.scancode);
  if (p.vk) pressed_[p.vk] = true;
  if (p.generic) pressed_[p.generic] = true;
}

bool SdlKeyboard::IsDown(int32_t vk) const {
  // The range check protects the 256-entry table.
  if (vk < 0 || vk > 255 || !SDL_WasInit(SDL_INIT_EVENTS)) return false;
  int count = 0;
  const Uint8* state = SDL_GetKeyboardState(&count);
  for (SDL_Scancode sc : scancodes_[vk])
    if (sc < count && state[sc]) return true;
  return false;
}

// Several presses between two calls count as one. Each number has its own flag, so taking 0xA0
// leaves 0x10 set.
bool SdlKeyboard::TakePressed(int32_t vk) {
  if (vk < 0 || vk > 255) return false;
  const bool was = pressed_[vk];
  pressed_[vk] = false;
  return was;
}

}  // namespace os
