/*
 * Checks input from two sides. The fixture tests put fake devices behind the host, run one
 * CXi::Update per Poll and read the direction and button bits it leaves in the System record; mode
 * 0 takes the keyboard alone, mode 1 merges keyboard and pad, and mode 2 leaves the bits
 * untouched. State carries over from poll to poll, so the order of presses, releases and polls
 * inside a test matters. The last three tests use the real SDL keyboard and pad classes, which
 * learn of key presses and controllers through os::DispatchSdlEvent.
 */
#include <gtest/gtest.h>

#include "os/sdl_events.h"
#include "os/sdl_keyboard.h"
#include "os/sdl_pad.h"
#include "platform/input.h"
#include "platform/system_record.h"
#include "support/fake_host.h"
#include "support/fake_input.h"

namespace {

// The host and xi hold plain pointers to the other members, so all of them live together here for
// the length of one test.
struct InputFixture : ::testing::Test {
  fake::Host host;
  fake::Keyboard keyboard;
  fake::Pad pad;
  System sys;
  CXi xi;

  void SetUp() override {
    host.host.keyboard = &keyboard;
    host.host.pad = &pad;
    xi.system = &sys;
    // Identity map: entry i names pad button i, so A gives 0x01, B 0x02, X 0x04 and Y 0x08 until a
    // test writes another map.
    for (int i = 0; i < 4; ++i) sys.input.padButtonMap[i] = static_cast<uint8_t>(i);
  }
  // One call stands for one frame. The mode is written before Update because Update reads it to
  // choose the devices.
  void Poll(int32_t mode) {
    sys.input.inputMode = mode;
    xi.Update();
  }
  int32_t Dir() const { return sys.input.dirBits; }
  int32_t Buttons() const { return sys.input.buttonBits; }
};

TEST_F(InputFixture, EveryKeyToItsBitInBothModes) {
  struct Case {
    int32_t vk;
    int32_t dir, buttons0, buttons1;  // buttons in mode 0 and mode 1
  };
  // C, V, D and F carry 0x10 to 0x80 in mode 0 and nothing in mode 1. The rows with zeros
  // throughout are keys without a bit, which must still show up in the key table.
  const Case cases[] = {
      {os::kVkUp, kDirUp, 0, 0},       {os::kVkDown, kDirDown, 0, 0},
      {os::kVkLeft, kDirLeft, 0, 0},   {os::kVkRight, kDirRight, 0, 0},
      {os::kVkZ, 0, 0x01, 0x01},       {os::kVkX, 0, 0x02, 0x02},
      {os::kVkA, 0, 0x04, 0x04},       {os::kVkS, 0, 0x08, 0x08},
      {os::kVkC, 0, 0x10, 0},          {os::kVkV, 0, 0x20, 0},
      {os::kVkD, 0, 0x40, 0},          {os::kVkF, 0, 0x80, 0},
      {os::kVkReturn, 0, 0, 0},        {os::kVkEscape, 0, 0, 0},
      {os::kVkSpace, 0, 0, 0},         {0x42 /* B */, 0, 0, 0},
  };
  for (const auto& c : cases) {
    // Each key is pressed, polled, released and polled again in each mode, so no bit is left over
    // to spoil the next round.
    for (int32_t mode : {0, 1}) {
      keyboard.Press(c.vk);
      Poll(mode);
      EXPECT_EQ(Dir(), c.dir) << "key " << c.vk << " mode " << mode;
      EXPECT_EQ(Buttons(), mode == 0 ? c.buttons0 : c.buttons1) << "key " << c.vk << " mode " << mode;
      // The key table is indexed by virtual-key code and holds 0x80 for a held key and 0 for a
      // free one, whether or not the key has a bit.
      EXPECT_EQ(sys.runtime.keys[c.vk], 0x80);
      keyboard.Release(c.vk);
      Poll(mode);
      EXPECT_EQ(Dir() | Buttons(), 0);
      EXPECT_EQ(sys.runtime.keys[c.vk], 0);
    }
  }
  // All at once.
  for (int32_t vk : {os::kVkUp, os::kVkLeft, os::kVkZ, os::kVkS, os::kVkF}) keyboard.Press(vk);
  // Z, S and F give 0x01 + 0x08 + 0x80 = 0x89. The keys stay down for the mode 1 poll below, where
  // F drops out and 0x09 is left.
  Poll(0);
  EXPECT_EQ(Dir(), kDirUp | kDirLeft);
  EXPECT_EQ(Buttons(), 0x01 | 0x08 | 0x80);
  Poll(1);
  EXPECT_EQ(Buttons(), 0x01 | 0x08);
}

TEST_F(InputFixture, EveryPadButtonToItsBitInModeOneOnly) {
  struct Case {
    uint16_t button;
    int32_t dir, buttons;
  };
  // The A, B, X and Y rows depend on the identity map written in SetUp; another map would move
  // their bits.
  const Case cases[] = {
      {os::kPadDpadUp, kDirUp, 0},     {os::kPadDpadDown, kDirDown, 0},
      {os::kPadDpadLeft, kDirLeft, 0}, {os::kPadDpadRight, kDirRight, 0},
      {os::kPadA, 0, 0x01},            {os::kPadB, 0, 0x02},
      {os::kPadX, 0, 0x04},            {os::kPadY, 0, 0x08},
      {os::kPadStart, 0, 0},           {os::kPadBack, 0, 0},
      {os::kPadLeftShoulder, 0, 0},    {os::kPadRightShoulder, 0, 0},
  };
  for (const auto& c : cases) {
    // Hold sets the whole button state of the pad: the button of the row before is not released,
    // yet its bit must be gone.
    pad.Hold(c.button);
    Poll(1);
    EXPECT_EQ(Dir(), c.dir) << std::hex << c.button;
    EXPECT_EQ(Buttons(), c.buttons) << std::hex << c.button;
    // The button is still held here, so a zero result shows that the mode 0 poll also clears what
    // the mode 1 poll had set.
    Poll(0);
    EXPECT_EQ(Dir() | Buttons(), 0) << "keyboard only: the pad is not read";
  }
  // The 12 is the number of rows in the table; a new row changes it.
  EXPECT_EQ(pad.queries[0], 12);  // once per mode-1 frame, never in mode 0
}

TEST_F(InputFixture, ThePadMapChoosesTheButtonOfEachBit) {
  struct Case {
    uint8_t map[4];
    uint16_t held;
    int32_t buttons;
  };
  // Entry i of the map names the pad button that sets bit i, with 0 to 3 for A, B, X, Y. With {1,
  // 1, 0, 0} and B held, entries 0 and 1 match and give 0x01 | 0x02 = 0x03. With {4, 9, 0, 200}
  // and all four held, entry 2 alone names a button, which leaves 0x04.
  const Case cases[] = {
      {{3, 2, 1, 0}, os::kPadY, 0x01},
      {{3, 2, 1, 0}, os::kPadA, 0x08},
      {{1, 1, 0, 0}, os::kPadB, 0x03},
      {{0, 0, 0, 0}, os::kPadA, 0x0F},  // the map of a missing settings file: A is all four
      {{0, 0, 0, 0}, os::kPadB, 0x00},
      {{4, 9, 0, 200}, os::kPadA | os::kPadB | os::kPadX | os::kPadY, 0x04},  // 4 and up: no button
  };
  for (const auto& c : cases) {
    for (int i = 0; i < 4; ++i) sys.input.padButtonMap[i] = c.map[i];
    pad.Hold(c.held);
    Poll(1);
    EXPECT_EQ(Buttons(), c.buttons) << "map " << int(c.map[0]) << int(c.map[1]) << int(c.map[2])
                                    << int(c.map[3]) << " held " << std::hex << c.held;
  }
}

// The two devices are merged with OR: adding them would turn two sources of 0x01 into 0x02.
TEST_F(InputFixture, KeyAndPadTogetherGiveOneBit) {
  keyboard.Press(os::kVkZ);
  keyboard.Press(os::kVkUp);
  pad.Hold(os::kPadA | os::kPadDpadUp);
  Poll(1);
  EXPECT_EQ(Buttons(), 0x01);
  EXPECT_EQ(Dir(), kDirUp);
  // With the keys up, the pad alone must keep the same bits set, so releasing one device does not
  // cancel the other.
  keyboard.ReleaseAll();
  Poll(1);
  EXPECT_EQ(Buttons(), 0x01);
  EXPECT_EQ(Dir(), kDirUp);
}

// A tap is down and up again before the poll, so the current key state alone would miss it. The
// press has to be remembered until a poll takes it.
TEST_F(InputFixture, ATapBetweenTwoPollsIsHeldForExactlyOnePoll) {
  for (int32_t mode : {0, 1}) {
    keyboard.Tap(os::kVkX);
    keyboard.Tap(os::kVkRight);
    Poll(mode);
    EXPECT_EQ(Buttons(), 0x02) << mode;
    EXPECT_EQ(Dir(), kDirRight) << mode;
    // Nothing new has happened since the last poll, which used up the remembered press; the tap
    // must not fire twice.
    Poll(mode);
    EXPECT_EQ(Buttons(), 0) << mode;
    EXPECT_EQ(Dir(), 0) << mode;
  }
  // A key held over several polls stays held, and is gone on the poll after its release.
  keyboard.Press(os::kVkZ);
  for (int i = 0; i < 3; ++i) {
    Poll(0);
    EXPECT_EQ(Buttons(), 0x01);
  }
  keyboard.Release(os::kVkZ);
  Poll(0);
  EXPECT_EQ(Buttons(), 0);
}

// The first failed read marks the slot as not connected, and later polls skip a slot so marked.
TEST_F(InputFixture, ADisconnectedPadReportsNothingHeldAndIsNotAskedAgain) {
  pad.Hold(os::kPadA | os::kPadDpadLeft);
  Poll(1);
  EXPECT_EQ(Buttons(), 0x01);
  EXPECT_EQ(Dir(), kDirLeft);
  pad.connected[0] = false;  // unplugged with the buttons held
  Poll(1);
  EXPECT_EQ(Buttons() | Dir(), 0);
  EXPECT_EQ(xi.pads[0].isConnected, 0);
  // The stored state is cleared together with the flag, otherwise the buttons held at the moment
  // of unplugging would stay pressed for good.
  EXPECT_EQ(xi.pads[0].padState.buttons, 0);
  // Taken after the failed read, so the comparison below counts just the queries made since the
  // slot was given up.
  const int asked = pad.queries[0];
  pad.connected[0] = true;  // plugged in again: not seen until the game restarts
  Poll(1);
  // PollPads is called directly as well, since it has to respect the same flag as Update.
  xi.PollPads();
  EXPECT_EQ(Buttons() | Dir(), 0);
  EXPECT_EQ(pad.queries[0], asked);
  // The keyboard still works.
  keyboard.Press(os::kVkA);
  Poll(1);
  EXPECT_EQ(Buttons(), 0x04);
}

TEST_F(InputFixture, PollPadsReadsEveryConnectedSlot) {
  pad.connected = {true, false, true, false};
  pad.Hold(os::kPadX, 0);
  pad.Hold(os::kPadY, 2);
  xi.PollPads();
  EXPECT_EQ(xi.pads[0].padState.buttons, os::kPadX);
  EXPECT_EQ(xi.pads[2].padState.buttons, os::kPadY);
  EXPECT_EQ(xi.pads[1].isConnected, 0);
  EXPECT_EQ(xi.pads[3].isConnected, 0);
  xi.PollPads();
  // Slots start out as worth asking. Slots 0 and 2 answer and are asked in both calls, giving 2;
  // slot 1 fails the first time and is skipped the second, giving 1.
  EXPECT_EQ(pad.queries[0], 2);
  EXPECT_EQ(pad.queries[1], 1);
  EXPECT_EQ(pad.queries[2], 2);
  EXPECT_EQ(sys.input.buttonBits, 0);  // the bits are the frame's, not PollPads'
}

// The bits are preset to values the held key could not produce, since Z would give 0x01, so any
// rewriting by Update would show.
TEST_F(InputFixture, OtherModesLeaveTheBitsAsTheyWere) {
  sys.input.dirBits = kDirDown;
  sys.input.buttonBits = 0x40;
  keyboard.Press(os::kVkZ);
  Poll(2);
  EXPECT_EQ(Dir(), kDirDown);
  EXPECT_EQ(Buttons(), 0x40);
  EXPECT_EQ(sys.runtime.keys[os::kVkZ], 0x80);  // the key table is still filled
  EXPECT_EQ(pad.queries[0], 0);
}

// Both fakes hold something, but the host no longer points at them. Null devices must read as
// nothing held, and pad slot 0 is given up as if unplugged.
TEST_F(InputFixture, NoKeyboardAndNoPadMeanNothingHeld) {
  keyboard.Press(os::kVkZ);
  pad.Hold(os::kPadA);
  host.host.keyboard = nullptr;
  host.host.pad = nullptr;
  Poll(1);
  EXPECT_EQ(Dir() | Buttons(), 0);
  EXPECT_EQ(xi.pads[0].isConnected, 0);
}

// The real keyboard: SDL scancodes to the game's numbers, and the key events of the pump.
TEST(SdlKeyboard, ScancodesMapToVirtualKeys) {
  // vk is the code of the exact key and generic the code shared by the left and right key, or 0
  // where there is none. Left Shift, for example, gives 0xA0 and 0x10. Both Enter keys share 0x0D,
  // and an unknown scancode gives 0 for both.
  struct Case {
    SDL_Scancode sc;
    int32_t vk, generic;
  };
  const Case cases[] = {
      {SDL_SCANCODE_UP, 0x26, 0},      {SDL_SCANCODE_DOWN, 0x28, 0},  {SDL_SCANCODE_LEFT, 0x25, 0},
      {SDL_SCANCODE_RIGHT, 0x27, 0},   {SDL_SCANCODE_Z, 0x5A, 0},     {SDL_SCANCODE_X, 0x58, 0},
      {SDL_SCANCODE_A, 0x41, 0},       {SDL_SCANCODE_S, 0x53, 0},     {SDL_SCANCODE_C, 0x43, 0},
      {SDL_SCANCODE_V, 0x56, 0},       {SDL_SCANCODE_D, 0x44, 0},     {SDL_SCANCODE_F, 0x46, 0},
      {SDL_SCANCODE_ESCAPE, 0x1B, 0},  {SDL_SCANCODE_RETURN, 0x0D, 0}, {SDL_SCANCODE_KP_ENTER, 0x0D, 0},
      {SDL_SCANCODE_SPACE, 0x20, 0},   {SDL_SCANCODE_0, 0x30, 0},     {SDL_SCANCODE_9, 0x39, 0},
      {SDL_SCANCODE_F1, 0x70, 0},      {SDL_SCANCODE_F12, 0x7B, 0},   {SDL_SCANCODE_KP_0, 0x60, 0},
      {SDL_SCANCODE_LSHIFT, 0xA0, 0x10}, {SDL_SCANCODE_RCTRL, 0xA3, 0x11}, {SDL_SCANCODE_LALT, 0xA4, 0x12},
      {SDL_SCANCODE_UNKNOWN, 0, 0},
  };
  for (const auto& c : cases) {
    const os::VkPair p = os::VirtualKeyOf(c.sc);
    EXPECT_EQ(p.vk, c.vk) << SDL_GetScancodeName(c.sc);
    EXPECT_EQ(p.generic, c.generic) << SDL_GetScancodeName(c.sc);
  }
}

// The events are passed straight to the dispatcher without SDL's queue. TakePressed answers true
// once for each press and uses it up.
TEST(SdlKeyboard, AKeyDownEventCountsAsPressedUntilTaken) {
  os::SdlKeyboard kb;
  SDL_Event e{};
  e.type = SDL_KEYDOWN;
  e.key.keysym.scancode = SDL_SCANCODE_Z;
  os::DispatchSdlEvent(e);
  e.key.keysym.scancode = SDL_SCANCODE_RSHIFT;
  os::DispatchSdlEvent(e);
  e.key.keysym.scancode = SDL_SCANCODE_X;
  e.key.repeat = 1;  // the system's key repeat is no new press
  os::DispatchSdlEvent(e);
  EXPECT_TRUE(kb.TakePressed(os::kVkZ));
  EXPECT_FALSE(kb.TakePressed(os::kVkZ));
  // Right Shift is recorded under its own code 0xA1 and under the generic Shift code. The two are
  // taken separately, so taking one leaves the other.
  EXPECT_TRUE(kb.TakePressed(0xA1));
  EXPECT_TRUE(kb.TakePressed(os::kVkShift));
  EXPECT_FALSE(kb.TakePressed(os::kVkX));
  // Codes outside the key range, -1 and 300 here, must give false and not be used as an index.
  EXPECT_FALSE(kb.TakePressed(-1));
  EXPECT_FALSE(kb.IsDown(300));
}

// The real pad on SDL's virtual game controller: buttons by position, the D-pad, unplugging.
TEST(SdlPad, VirtualControllerButtonsAndRemoval) {
  ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER), 0) << SDL_GetError();
  // Shuts the subsystem down on each way out of the test, also when an ASSERT returns early. It is
  // declared before the pad, so the pad is destroyed first, while SDL's controller part is still
  // running.
  struct Quit {
    ~Quit() { SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER); }
  } quit;
  os::SdlPad pad;
  os::PadState st;
  EXPECT_FALSE(pad.GetState(0, st));
  EXPECT_FALSE(pad.GetState(4, st));
  const int device = SDL_JoystickAttachVirtual(SDL_JOYSTICK_TYPE_GAMECONTROLLER, SDL_CONTROLLER_AXIS_MAX,
                                               SDL_CONTROLLER_BUTTON_MAX, 0);
  ASSERT_GE(device, 0) << SDL_GetError();
  // The test's own handle, needed to set the virtual buttons and axes; the pad class is reached
  // through GetState alone.
  SDL_Joystick* joy = SDL_JoystickOpen(device);
  ASSERT_NE(joy, nullptr);
  // The new controller is announced through SDL's event queue, so the queue has to be drained into
  // the dispatcher before GetState can find it.
  SDL_Event e;
  while (SDL_PollEvent(&e)) os::DispatchSdlEvent(e);
  ASSERT_TRUE(pad.GetState(0, st)) << "the attached controller takes slot 0";
  EXPECT_EQ(st.buttons, 0);
  EXPECT_FALSE(pad.GetState(1, st));

  struct Case {
    SDL_GameControllerButton button;
    uint16_t bit;
  };
  const Case cases[] = {
      {SDL_CONTROLLER_BUTTON_A, os::kPadA},         {SDL_CONTROLLER_BUTTON_B, os::kPadB},
      {SDL_CONTROLLER_BUTTON_X, os::kPadX},         {SDL_CONTROLLER_BUTTON_Y, os::kPadY},
      {SDL_CONTROLLER_BUTTON_DPAD_UP, os::kPadDpadUp}, {SDL_CONTROLLER_BUTTON_DPAD_DOWN, os::kPadDpadDown},
      {SDL_CONTROLLER_BUTTON_DPAD_LEFT, os::kPadDpadLeft},
      {SDL_CONTROLLER_BUTTON_DPAD_RIGHT, os::kPadDpadRight}, {SDL_CONTROLLER_BUTTON_START, os::kPadStart},
  };
  uint32_t packet = st.packetNumber;
  for (const auto& c : cases) {
    SDL_JoystickSetVirtualButton(joy, c.button, 1);
    // SDL applies values set on a virtual joystick at the next update; without this call GetState
    // would still see the old state.
    SDL_JoystickUpdate();
    ASSERT_TRUE(pad.GetState(0, st));
    EXPECT_EQ(st.buttons, c.bit) << SDL_GameControllerGetStringForButton(c.button);
    // The packet number has to differ from the one of the row before, which is how a reader can
    // tell that the state changed.
    EXPECT_NE(st.packetNumber, packet);
    packet = st.packetNumber;
    SDL_JoystickSetVirtualButton(joy, c.button, 0);
    SDL_JoystickUpdate();
  }
  SDL_JoystickSetVirtualAxis(joy, SDL_CONTROLLER_AXIS_LEFTY, -32768);  // pushed up
  SDL_JoystickUpdate();
  ASSERT_TRUE(pad.GetState(0, st));
  // SDL's Y axis grows downward and thumbLY upward, so the sign flips. -(-32768) would be 32768,
  // which does not fit 16 bits, hence 32767.
  EXPECT_EQ(st.thumbLY, 32767);
  EXPECT_EQ(st.buttons, 0);  // the stick is no D-pad

  // After the detach the removal event also waits in the queue, and slot 0 counts as empty once it
  // has been dispatched.
  SDL_JoystickClose(joy);
  SDL_JoystickDetachVirtual(device);
  while (SDL_PollEvent(&e)) os::DispatchSdlEvent(e);
  EXPECT_FALSE(pad.GetState(0, st));
}

}  // namespace
