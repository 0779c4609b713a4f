// Menu: the base of every window view. It draws the nine-piece frames of the window skin
// (texture 5), the cursor frames, and holds the one window state machine and key-repeat rule
// that every window runs.
#pragma once
#include <cstdint>

#include "game/menu_state.h"

class MapSceneEntity;
class CDx_Gr;

inline constexpr int32_t kWindowSkinTexture = 5;
inline constexpr int32_t kAsciiTexture = 6;
inline constexpr uint32_t kWindowBorderColour = 0xBFFFFFFF;
inline constexpr uint32_t kWindowCentreColour = 0x7FFFFFFF;
inline constexpr int32_t kRepeatLimit = 48;        // key repeat of every field and title cursor
inline constexpr int32_t kBattleRepeatLimit = 56;  // key repeat of the battle menu

// Border colour of the cursor frame: each frame is drawn in the colour the previous call
// computed from the cursor pulse.
extern uint32_t g_cursorFrameColour;

// Queues one quad of a texture: scale 1, no flip, rotation or pivot, blend 0.
void QueueQuad(int32_t texture, int32_t x, int32_t y, int32_t w, int32_t h, int32_t srcX, int32_t srcY,
               int32_t srcW, int32_t srcH, uint32_t colour = 0xFFFFFFFF);

class Menu {
 public:
  Menu();
  virtual ~Menu() = default;

  void DrawWindowFrame(int32_t x, int32_t y, int32_t w, int32_t h);
  void DrawCursorFrame(int32_t x, int32_t y, int32_t w, int32_t h);
  void DrawPartyCursor(int32_t x, int32_t y, int32_t w, int32_t h);
  void DrawWindowFrameOpening(int32_t x, int32_t y, int32_t w, int32_t h, const int32_t* counter);
  void DrawWindowFrameGrowing(int32_t x, int32_t y, int32_t w, int32_t h, const int32_t* counter);
  void DrawCursorFrameOpening(int32_t x, int32_t y, int32_t w, int32_t h, const int32_t* counter);
  void DrawPartyCursorOpening(int32_t x, int32_t y, int32_t w, int32_t h, const int32_t* counter);

  MapSceneEntity* scene = nullptr;

 protected:
  void DrawNinePiece(int32_t x, int32_t y, int32_t w, int32_t h, int32_t u0, uint32_t border);
};

// The eight-frame open and close of a window, shared by every window. Opening: the counter rises
// by 1 a frame and on the frame after it reached 8 the window is Open. Closing: it falls by 1 a
// frame and on the frame after it reached 0 the window is Finished.
void StepWindowOpening(int32_t& state, int32_t& counter);
void StepWindowClosing(int32_t& state, int32_t& counter);
// The closing of the title, load and field command windows: Finished on the frame the counter
// reaches 0.
void StepWindowClosingToZero(int32_t& state, int32_t& counter);

// Key repeat of one cursor group (two opposite directions sharing one timer). A press steps at
// once, a held direction steps again after `limit` frames and then every few frames; releasing
// both directions makes the next press step at once.
struct KeyRepeat {
  int32_t fast = 0;  // survives from frame to frame, not saved
  // Returns the direction bit that steps this frame (`first` wins over `second`), or 0.
  int32_t Step(int32_t& timer, int32_t heldBits, int32_t first, int32_t second, int32_t limit = kRepeatLimit);
};

// One frame of the shared cursor pulse (64..192 of border alpha). `falling` is the screen's own
// direction flag.
void StepCursorPulse(int32_t& pulse, int32_t& falling);
