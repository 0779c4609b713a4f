/*
 * Turns window rectangles into queued quads and advances the counters that animate them. The step
 * functions move a counter between 0 and 8; the opening and growing draws scale a rectangle by it
 * and hand the result to the plain frame draws, which each queue nine quads. Cursor borders pulse
 * through file-level colours, shared by every view.
 */
#include "menu/menu.h"

#include "game/game.h"
#include "game/state_records.h"
#include "platform/renderer.h"
#include "platform/sprite_params.h"

uint32_t g_cursorFrameColour = 0xBFFFFFFF;

namespace {

// Border colour of the party cursor, computed like the cursor frame's.
uint32_t g_partyCursorColour = 0xBFFFFFFF;

}  // namespace

void QueueQuad(int32_t texture, int32_t x, int32_t y, int32_t w, int32_t h, int32_t srcX, int32_t srcY,
               int32_t srcW, int32_t srcH, uint32_t colour) {
  g_game->graphics->QueueSprite(PlainSprite(texture, x, y, w, h, srcX, srcY, srcW, srcH, colour));
}

Menu::Menu() : scene(g_game->mapScene) {}

// Corners stay 4 x 4 while edges and centre stretch. The centre's source is the 16 x 16 cell at
// u0, the border's the cell below it.
void Menu::DrawNinePiece(int32_t x, int32_t y, int32_t w, int32_t h, int32_t u0, uint32_t border) {
  const int32_t t = kWindowSkinTexture;
  QueueQuad(t, x + 4, y + 4, w - 8, h - 8, u0, 0, 16, 16, kWindowCentreColour);
  QueueQuad(t, x, y, 4, 4, u0, 16, 4, 4, border);
  QueueQuad(t, x + w - 4, y, 4, 4, u0 + 12, 16, 4, 4, border);
  QueueQuad(t, x, y + h - 4, 4, 4, u0, 28, 4, 4, border);
  QueueQuad(t, x + w - 4, y + h - 4, 4, 4, u0 + 12, 28, 4, 4, border);
  QueueQuad(t, x + 4, y, w - 8, 4, u0 + 4, 16, 4, 4, border);
  QueueQuad(t, x, y + 4, 4, h - 8, u0, 20, 4, 4, border);
  QueueQuad(t, x + 4, y + h - 4, w - 8, 4, u0 + 4, 28, 4, 4, border);
  QueueQuad(t, x + w - 4, y + 4, 4, h - 8, u0 + 12, 20, 4, 4, border);
}

void Menu::DrawWindowFrame(int32_t x, int32_t y, int32_t w, int32_t h) {
  // Skin 2 starts at source x 32; a skin of 10 would land on 160, the cursor frame's pieces.
  DrawNinePiece(x, y, w, h, 16 * scene->windowSkin, kWindowBorderColour);
}

static uint32_t PulseColour(int32_t pulse) {
  return (static_cast<uint32_t>(pulse + 64) << 24) | 0xFFFFFFu;
}

void Menu::DrawCursorFrame(int32_t x, int32_t y, int32_t w, int32_t h) {
  DrawNinePiece(x, y, w, h, 160, g_cursorFrameColour);
  g_cursorFrameColour = PulseColour(scene->cursorPulse);
}

// The x and w passed in are ignored: the cursor stays at x 28, 158 wide.
void Menu::DrawPartyCursor(int32_t, int32_t y, int32_t, int32_t h) {
  DrawNinePiece(28, y, 158, h, 176, g_partyCursorColour);
  g_partyCursorColour = PulseColour(scene->cursorPulse);
}

void Menu::DrawWindowFrameOpening(int32_t x, int32_t y, int32_t w, int32_t h, const int32_t* counter) {
  const int32_t c = *counter;
  if (c <= 0) return;
  // Grows from the centre: at counter 4 a width of 200 is drawn 100 wide, 50 further right.
  DrawWindowFrame(x + (8 - c) * w / 16, y + (8 - c) * h / 16, w * c / 8, h * c / 8);
}

void Menu::DrawWindowFrameGrowing(int32_t x, int32_t y, int32_t w, int32_t h, const int32_t* counter) {
  const int32_t c = *counter;
  if (c <= 0) return;
  DrawWindowFrame(x, y, w * c / 8, h * c / 8);
}

void Menu::DrawCursorFrameOpening(int32_t x, int32_t y, int32_t w, int32_t h, const int32_t* counter) {
  const int32_t c = *counter;
  if (c <= 0) return;
  DrawCursorFrame(x, y + (8 - c) * h / 16, w, h * c / 8);
}

void Menu::DrawPartyCursorOpening(int32_t x, int32_t y, int32_t w, int32_t, const int32_t* counter) {
  const int32_t c = *counter;
  if (c <= 0) return;
  DrawPartyCursor(x, y + (8 - c) * 88 / 16, w, c * 11);
}

void StepWindowOpening(int32_t& state, int32_t& counter) {
  state = kWindowOpening;
  if (counter < 8) {
    ++counter;
  } else {
    counter = 8;
    state = kWindowOpen;
  }
}

void StepWindowClosing(int32_t& state, int32_t& counter) {
  state = kWindowClosing;
  if (counter > 0) {
    --counter;
  } else {
    counter = 0;
    state = kWindowFinished;
  }
}

void StepWindowClosingToZero(int32_t& state, int32_t& counter) {
  state = kWindowClosing;
  // Decrements before testing, so a counter of 8 finishes on the eighth call, where
  // StepWindowClosing needs a ninth.
  if (--counter < 1) {
    counter = 0;
    state = kWindowFinished;
  }
}

int32_t KeyRepeat::Step(int32_t& timer, int32_t held, int32_t first, int32_t second, int32_t limit) {
  int32_t stepped = 0;
  const bool any = (held & (first | second)) != 0;
  if (timer == limit && any) {
    stepped = (held & first) ? first : second;
    timer = 0;
  }
  if (!any) {
    timer = limit;
    fast = 0;
  } else if (timer < limit) {
    // With limit 48 the first repeat comes 48 calls after the press; then the timer runs 16, 32,
    // 48 and steps every third call.
    timer += fast ? 16 : 1;
    if (timer >= limit) {
      // The clamp matters because stepping tests for equality: with limit 56 the timer would pass
      // from 48 to 64 and stick.
      timer = limit;
      fast = 1;
    }
  }
  return stepped;
}

// Keep the pulse a multiple of 4, so that it lands exactly on 0 and turns.
void StepCursorPulse(int32_t& pulse, int32_t& falling) {
  if (static_cast<uint32_t>(pulse) >= 128u) {
    falling = 1;
    pulse -= 4;
  } else if (pulse == 0) {
    falling = 0;
    pulse = 4;
  } else {
    pulse += falling ? -4 : 4;
  }
}
