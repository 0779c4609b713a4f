// Window state codes and the shared block of window states, cursors and key-repeat timers.
#pragma once
#include <cstdint>

enum WindowState : int32_t {
  kWindowClosed = 0,
  kWindowOpening = 1,
  kWindowOpen = 2,
  kWindowActive = 4,
  kWindowClosing = 8,
  kWindowFinished = 16,
  kWindowBlocked = -1,
};

// Window slots of windowState.
enum MenuSlot : int32_t {
  kMenuSlotTalk = 0,
  kMenuSlotCommand = 1,  // field-menu command window; battle command menu
  kMenuSlot2 = 2,        // member window; yes/no window; title menu; quit box
  kMenuSlot3 = 3,        // command screen; title load window; battle lists
  kMenuSlot4 = 4,        // target window; battle result window
  kMenuSlot5 = 5,        // item action window; battle result page number
  kMenuSlot6 = 6,        // confirm window; battle description window
};

struct MenuState {
  int32_t windowState[7];
  int32_t openStep[6];
  int32_t cursorY[6];
  int32_t cursorX[6];
  int32_t repeatY[6];
  int32_t repeatX[6];
  int32_t shopState;
  int32_t shopPaneState[3];
};
