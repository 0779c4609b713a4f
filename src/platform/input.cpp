#include "platform/input.h"

#include <cstring>

#include "os/host.h"
#include "platform/system_record.h"

namespace {

struct DirKey {
  int32_t vk;
  uint16_t padBit;
  int32_t bit;
};
constexpr DirKey kDirKeys[] = {
    {os::kVkUp, os::kPadDpadUp, kDirUp},
    {os::kVkDown, os::kPadDpadDown, kDirDown},
    {os::kVkLeft, os::kPadDpadLeft, kDirLeft},
    {os::kVkRight, os::kPadDpadRight, kDirRight},
};

// Buttons in bit order; the first four also come from the pad.
constexpr int32_t kButtonKeys[8] = {os::kVkZ, os::kVkX, os::kVkA, os::kVkS,
                                    os::kVkC, os::kVkV, os::kVkD, os::kVkF};

// The pad's face button for a map entry: 0 A, 1 B, 2 X, 3 Y; any other entry is no button.
uint32_t PadMask(uint8_t entry) { return entry < 4 ? (0x1000u << entry) : 0u; }

}  // namespace

CXi::CXi() = default;
CXi::~CXi() = default;

void CXi::QueryPad(int32_t index) {
  PadSlot& slot = pads[index];
  os::Pad* pad = g_host ? g_host->pad : nullptr;
  if (pad && pad->GetState(index, slot.padState)) return;
  // Not connected: not asked again, and a button held when it went cannot stay held.
  slot.isConnected = 0;
  slot.padState = {};
}

void CXi::Update() {
  if (!system) return;  // not yet given its record by the start-up
  System& s = *system;
  uint8_t* keys = s.runtime.keys;
  std::memset(keys, 0, sizeof s.runtime.keys);
  if (os::Keyboard* kb = g_host ? g_host->keyboard : nullptr) {
    for (int32_t k = 0; k < 256; ++k) {
      const bool down = kb->IsDown(k);
      const bool pressed = kb->TakePressed(k);  // asked for every key, so every flag is taken
      if (down || pressed) keys[k] = 0x80;
    }
  }
  auto held = [keys](int32_t vk) { return keys[vk] != 0; };

  const int32_t mode = s.input.inputMode;
  if (mode == 0) {
    int32_t dir = 0, buttons = 0;
    for (const DirKey& d : kDirKeys)
      if (held(d.vk)) dir |= d.bit;
    for (int32_t i = 0; i < 8; ++i)
      if (held(kButtonKeys[i])) buttons |= 1 << i;
    s.input.dirBits = dir;
    s.input.buttonBits = buttons;
  } else if (mode == 1) {
    if (pads[0].isConnected) QueryPad(0);
    const uint32_t padButtons = pads[0].padState.buttons;
    int32_t dir = 0, buttons = 0;
    for (const DirKey& d : kDirKeys)
      if (held(d.vk) || (padButtons & d.padBit)) dir |= d.bit;
    for (int32_t i = 0; i < 4; ++i)
      if (held(kButtonKeys[i]) || (padButtons & PadMask(s.input.padButtonMap[i]))) buttons |= 1 << i;
    s.input.dirBits = dir;
    s.input.buttonBits = buttons;
  }
}

void CXi::PollPads() {
  for (int32_t i = 0; i < 4; ++i)
    if (pads[i].isConnected) QueryPad(i);
}
