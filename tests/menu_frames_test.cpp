/*
 * Checks the quads that the menu's frame drawing puts in the sprite queue, and the small step
 * rules for window states, key repeat and the cursor pulse. The frame tests build a whole Game
 * around a fake host, draw through Menu and read the queue back in draw order. Quads pile up over
 * a test, so later draws are found by offset, nine quads to a frame. The step rules need no Game:
 * they work on plain integers that the caller keeps from frame to frame.
 */
#include <gtest/gtest.h>

#include "game/game.h"
#include "game/state_records.h"
#include "menu/menu.h"
#include "platform/input.h"
#include "platform/renderer.h"
#include "platform/sound.h"
#include "platform/system_record.h"
#include "support/fake_host.h"
#include "support/queued_quads.h"

namespace {

struct MenuFixture : ::testing::Test {
  fake::Host host;
  void SetUp() override {
    g_game = new Game();
    // Graphics reaches the system and map scene through its own pointers, so both are wired before
    // anything is drawn.
    g_game->graphics->system = g_game->system;
    g_game->graphics->mapScene = g_game->mapScene;
    g_game->system->runtime.uvBias = 0.0f;
    g_game->graphics->ClearSpriteQueue();
  }
  void TearDown() override {
    delete g_game->audio;
    delete g_game->input;
    delete g_game->graphics;
    delete g_game->battleScene;
    delete g_game->mapScene;
    delete g_game->system;
    delete g_game;
    // g_game is a global, so it is cleared to keep a later test from seeing the freed object.
    g_game = nullptr;
  }
  std::vector<QueuedQuad> Quads() const { return QueuedQuads(*g_game->graphics); }
};

TEST_F(MenuFixture, NinePieceFrameFromTheSkinColumn) {
  // Skin columns are 16 texels wide: 3 * 16 = 48.
  g_game->mapScene->windowSkin = 3;  // column at u 48
  Menu menu;
  menu.DrawWindowFrame(16, 0, 176, 204);
  const uint32_t b = 0xBFFFFFFF;
  // The border is 4 pixels thick, so the centre is 176 - 8 = 168 wide and 204 - 8 = 196 high. The
  // right corners start at 16 + 176 - 4 = 188 and the bottom ones at 204 - 4 = 200. Order matters:
  // other tests index into it.
  const std::vector<QueuedQuad> expected = {
      {5, 20, 4, 168, 196, 48, 0, 16, 16, 0x7FFFFFFF},  // centre
      {5, 16, 0, 4, 4, 48, 16, 4, 4, b},                // corners
      {5, 188, 0, 4, 4, 60, 16, 4, 4, b},
      {5, 16, 200, 4, 4, 48, 28, 4, 4, b},
      {5, 188, 200, 4, 4, 60, 28, 4, 4, b},
      {5, 20, 0, 168, 4, 52, 16, 4, 4, b},              // top, left, bottom, right edges
      {5, 16, 4, 4, 196, 48, 20, 4, 4, b},
      {5, 20, 200, 168, 4, 52, 28, 4, 4, b},
      {5, 188, 4, 4, 196, 60, 20, 4, 4, b},
  };
  EXPECT_EQ(Quads(), expected);
}

TEST_F(MenuFixture, OpeningFramesGrowWithTheCounter) {
  Menu menu;
  int32_t counter = 0;
  menu.DrawWindowFrameOpening(100, 100, 400, 200, &counter);
  menu.DrawCursorFrameOpening(100, 100, 400, 200, &counter);
  menu.DrawPartyCursorOpening(100, 100, 400, 200, &counter);
  EXPECT_TRUE(Quads().empty()) << "a counter of 0 draws nothing";

  // Four of eight steps is half size. The centred window is 200 by 100 around (300, 200), so it
  // spans 200..400 and 150..250. All four calls share this counter.
  counter = 4;
  menu.DrawWindowFrameOpening(100, 100, 400, 200, &counter);  // from the centre, half size
  menu.DrawWindowFrameGrowing(100, 100, 400, 200, &counter);  // from the top-left corner
  menu.DrawCursorFrameOpening(100, 100, 400, 200, &counter);  // only the height grows
  menu.DrawPartyCursorOpening(100, 100, 400, 999, &counter);  // fixed x, width and full height 88
  auto q = Quads();
  // Four frames of nine quads; an assertion, because the lookups below index up to 31.
  ASSERT_EQ(q.size(), 36u);
  auto corner = [&](int frame) { return q[9 * frame + 1]; };  // top-left corner of each frame
  // Quad 4 is the bottom-right corner. It is 4 pixels square, so adding 4 gives the frame's far
  // edge.
  auto brCorner = [&](int frame) { return q[9 * frame + 4]; };
  EXPECT_EQ(corner(0).x, 200);
  EXPECT_EQ(corner(0).y, 150);
  EXPECT_EQ(brCorner(0).x + 4, 400);
  EXPECT_EQ(brCorner(0).y + 4, 250);
  EXPECT_EQ(corner(1).x, 100);
  EXPECT_EQ(brCorner(1).x + 4, 300);
  EXPECT_EQ(corner(2).x, 100);
  EXPECT_EQ(corner(2).y, 150);
  EXPECT_EQ(brCorner(2).x + 4, 500);
  EXPECT_EQ(corner(3).x, 28);
  // Half of height 88 is 44, centred by moving down (88 - 44) / 2 = 22. The 999 passed in has no
  // effect.
  EXPECT_EQ(corner(3).y, 100 + 22);
  EXPECT_EQ(brCorner(3).x + 4, 28 + 158);
  EXPECT_EQ(brCorner(3).y + 4, 122 + 44);
  EXPECT_EQ(corner(2).sx, 160);  // the cursor column
  EXPECT_EQ(corner(3).sx, 176);  // the party cursor column
}

TEST_F(MenuFixture, CursorFramesUseThePreviousPulseColour) {
  Menu menu;
  g_game->mapScene->cursorPulse = 100;
  // This colour is global and outlives a draw, so the test sets a known start. Each draw uses the
  // stored colour and then stores the one for the next.
  g_cursorFrameColour = 0xBFFFFFFF;
  menu.DrawCursorFrame(0, 0, 50, 50);
  EXPECT_EQ(Quads()[1].color, 0xBFFFFFFFu);
  EXPECT_EQ(g_cursorFrameColour, 0xA4FFFFFFu);  // (100 + 64) << 24
  menu.DrawCursorFrame(0, 0, 50, 50);
  // The second frame starts at quad 9, so quad 10 is its first corner.
  EXPECT_EQ(Quads()[10].color, 0xA4FFFFFFu);
}

TEST(WindowStates, OpenAndCloseTakeEightFramesAndChangeOnTheNinth) {
  int32_t state = kWindowOpening, counter = 0;
  std::vector<int32_t> states, counters;
  for (int f = 0; f < 9; ++f) {
    StepWindowOpening(state, counter);
    states.push_back(state);
    counters.push_back(counter);
  }
  EXPECT_EQ(counters, (std::vector<int32_t>{1, 2, 3, 4, 5, 6, 7, 8, 8}));
  EXPECT_EQ(states, (std::vector<int32_t>{1, 1, 1, 1, 1, 1, 1, 1, kWindowOpen}));
  states.clear();
  counters.clear();
  // The counter carries over at 8 from the opening run. The ninth call finds it already at 0 and
  // only then changes the state.
  state = kWindowActive;
  for (int f = 0; f < 9; ++f) {
    StepWindowClosing(state, counter);
    states.push_back(state);
    counters.push_back(counter);
  }
  EXPECT_EQ(counters, (std::vector<int32_t>{7, 6, 5, 4, 3, 2, 1, 0, 0}));
  EXPECT_EQ(states, (std::vector<int32_t>{8, 8, 8, 8, 8, 8, 8, 8, kWindowFinished}));
  // The title, load and field command windows finish on the frame the counter reaches 0.
  states.clear();
  counters.clear();
  state = kWindowActive;
  counter = 8;
  for (int f = 0; f < 8; ++f) {
    StepWindowClosingToZero(state, counter);
    states.push_back(state);
    counters.push_back(counter);
  }
  EXPECT_EQ(counters, (std::vector<int32_t>{7, 6, 5, 4, 3, 2, 1, 0}));
  EXPECT_EQ(states, (std::vector<int32_t>{8, 8, 8, 8, 8, 8, 8, kWindowFinished}));
}

TEST(KeyRepeatRule, StepFramesOfAHeldDirection) {
  struct Case {
    int32_t limit;
    std::vector<int> steps;
  };
  for (const Case& c : {Case{kRepeatLimit, {0, 48, 51, 54, 57}}, Case{kBattleRepeatLimit, {0, 56, 60, 64, 68}}}) {
    KeyRepeat repeat;
    int32_t timer = c.limit;  // no direction was held before
    std::vector<int> steps;
    // 70 frames are enough to reach the last expected step, at frame 68. The first gap is 48 or 56
    // frames, the later ones 3 or 4.
    for (int frame = 0; frame < 70 && steps.size() < c.steps.size(); ++frame)
      if (repeat.Step(timer, kDirDown, kDirUp, kDirDown, c.limit) == kDirDown) steps.push_back(frame);
    EXPECT_EQ(steps, c.steps) << "limit " << c.limit;
  }
}

TEST(KeyRepeatRule, ReleaseMakesTheNextPressStepAtOnceAndUpWins) {
  KeyRepeat repeat;
  int32_t timer = 0;
  repeat.Step(timer, 0, kDirUp, kDirDown);  // nothing held: ready
  EXPECT_EQ(repeat.Step(timer, kDirUp | kDirDown, kDirUp, kDirDown), kDirUp);
  // Ten held frames fall well inside the first repeat delay, so none of them steps.
  for (int i = 0; i < 10; ++i) EXPECT_EQ(repeat.Step(timer, kDirUp, kDirUp, kDirDown), 0);
  repeat.Step(timer, 0, kDirUp, kDirDown);
  EXPECT_EQ(repeat.Step(timer, kDirDown, kDirUp, kDirDown), kDirDown);
}

TEST(CursorPulse, RunsBetweenZeroAndOneHundredTwentyEight) {  // border alpha 64..192
  int32_t pulse = 0, falling = 0;
  int32_t lo = 1000, hi = -1000;
  // Values are sampled after each step, so the low of 0 must come from a step and not from the
  // starting value.
  for (int i = 0; i < 200; ++i) {
    StepCursorPulse(pulse, falling);
    lo = std::min(lo, pulse);
    hi = std::max(hi, pulse);
  }
  EXPECT_EQ(lo, 0);
  EXPECT_EQ(hi, 128);
}

}  // namespace
