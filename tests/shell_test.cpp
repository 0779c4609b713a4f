/*
 * Tests the window arithmetic, the frame loop and the start-up of the shell on a fake host whose
 * clock moves only when something sleeps, yields, reads the counter or advances it. The loop tests
 * build a game by hand, replace scene and present with counters, and push window events that the
 * next frame handles. Timing is read as differences of the fake clock, so the expected lengths are
 * exact or tightly bounded. The program tests call Run with a temporary folder and check how far
 * start-up got before it ended.
 */
#include <gtest/gtest.h>

#include "game/game.h"
#include "game/state_records.h"
#include "platform/shell.h"
#include "platform/system_record.h"
#include "support/fake_host.h"
#include "support/temp_dir.h"

namespace {

using os::Rect;
using os::SizingEdge;

// A dragged side keeps its own dimension and the other one follows: 1000 wide gives 1000 * 9 / 16
// = 562, with the half pixel dropped. A corner grows whichever dimension is too small. In the
// narrow case a height of 720 needs a width of 1280, so dragging a left corner moves left to 1100
// - 1280 = -180, while the opposite side stays.
TEST(KeepAspect, EveryEdgeAndBothCornerBranches) {
  struct Case {
    SizingEdge edge;
    Rect in, out;
  };
  // Client rectangles (no frame): 1600 wide by 700 high is wider than 16:9; 1000 by 720 narrower.
  const Case cases[] = {
      {SizingEdge::Left, {0, 0, 1600, 700}, {0, 0, 1600, 900}},
      {SizingEdge::Right, {0, 0, 1000, 720}, {0, 0, 1000, 562}},
      {SizingEdge::Top, {0, 0, 1000, 720}, {0, 0, 1280, 720}},
      {SizingEdge::Bottom, {0, 0, 1600, 900 - 180}, {0, 0, 1280, 720}},
      // Narrow: the width grows by moving the dragged corner's side.
      {SizingEdge::TopLeft, {100, 100, 1100, 820}, {-180, 100, 1100, 820}},
      {SizingEdge::TopRight, {100, 100, 1100, 820}, {100, 100, 1380, 820}},
      {SizingEdge::BottomLeft, {100, 100, 1100, 820}, {-180, 100, 1100, 820}},
      {SizingEdge::BottomRight, {100, 100, 1100, 820}, {100, 100, 1380, 820}},
      // Wide: the height grows.
      {SizingEdge::TopLeft, {0, 200, 1600, 900}, {0, 0, 1600, 900}},
      {SizingEdge::TopRight, {0, 200, 1600, 900}, {0, 0, 1600, 900}},
      {SizingEdge::BottomLeft, {0, 0, 1600, 700}, {0, 0, 1600, 900}},
      {SizingEdge::BottomRight, {0, 0, 1600, 700}, {0, 0, 1600, 900}},
  };
  for (const auto& c : cases) {
    Rect r = c.in;
    KeepAspectOnSizing(c.edge, r);
    EXPECT_EQ(r, c.out) << "edge " << static_cast<int>(c.edge) << " got " << r.left << "," << r.top
                        << "," << r.right << "," << r.bottom;
  }
}

// The ratio applies to the client area: 1016 - 16 = 1000 wide gives 562 high, and the 40 of frame
// height is added back afterwards.
TEST(KeepAspect, FrameOverheadsAreKeptOutOfTheClientArea) {
  Rect r{0, 0, 1016, 600};  // client 1000 x ? with hx 16, vy 40
  KeepAspectOnSizing(SizingEdge::Right, r, 16, 40);
  EXPECT_EQ(r.bottom, 562 + 40);
}

// The edge is worked out from which sides differ between the two rectangles; two moved sides that
// meet make a corner.
TEST(KeepAspect, EdgeOfAResize) {
  const Rect b{100, 100, 1380, 820};
  EXPECT_EQ(SizingEdgeOf(b, {100, 100, 1500, 820}), SizingEdge::Right);
  EXPECT_EQ(SizingEdgeOf(b, {50, 100, 1380, 820}), SizingEdge::Left);
  EXPECT_EQ(SizingEdgeOf(b, {100, 100, 1380, 900}), SizingEdge::Bottom);
  EXPECT_EQ(SizingEdgeOf(b, {100, 50, 1380, 820}), SizingEdge::Top);
  EXPECT_EQ(SizingEdgeOf(b, {50, 50, 1380, 820}), SizingEdge::TopLeft);
  EXPECT_EQ(SizingEdgeOf(b, {100, 50, 1400, 820}), SizingEdge::TopRight);
  EXPECT_EQ(SizingEdgeOf(b, {50, 100, 1380, 900}), SizingEdge::BottomLeft);
  EXPECT_EQ(SizingEdgeOf(b, {100, 100, 1400, 900}), SizingEdge::BottomRight);
}

// A game and a shell whose scene and present are counted, on the fake host.
struct LoopFixture : ::testing::Test {
  fake::Host host;
  int scenes = 0, presents = 0;
  // Runs inside the scene hook, which lets a test spend clock time as if the scene were slow.
  // Empty means the scene takes no time.
  std::function<void()> duringScene;
  Shell shell{Shell::Hooks{[this](int32_t) {
                             ++scenes;
                             if (duringScene) duringScene();
                             return 1;
                           },
                           [this] { ++presents; }}};
  System* sys = nullptr;

  void SetUp() override {
    // TearDown hands the game to ShutdownGame, and sys points into it, so sys is valid only
    // between SetUp and TearDown.
    g_game = new Game();
    sys = g_game->system;
    sys->runtime.soundMode = kSoundNone;
    // A scene other than the title, because play time is not counted there.
    g_game->mapScene->sceneId = kSceneField;
    host.window.Create(u"Lunor", 1280, 720);
  }
  void TearDown() override { ShutdownGame(); }

  uint32_t RunFrames(int n) {
    const uint32_t start = host.clock.ms;
    for (int i = 0; i < n; ++i) EXPECT_EQ(shell.Frame(), Shell::Step::Continue);
    // Unsigned subtraction stays right when the millisecond counter wraps: from 0xFFFFFFF8 to 0x28
    // is 48.
    return host.clock.ms - start;
  }
};

TEST_F(LoopFixture, FrameLengthsOfEveryTimerModeAndPattern) {
  struct Case {
    int32_t timerMode, pattern;
    int frames;
    uint32_t ms;
  };
  // Whole milliseconds cannot express 1/60 s, so the patterns mix frame lengths. Pattern 2 takes
  // 450 ms for 27 frames and pattern 1 takes 50 ms for 3, both 16.67 ms on average, while pattern
  // 0 stays at 16 ms. The sleep mode takes 16 ms whatever the pattern.
  const Case cases[] = {
      {kTimerGetTime, 2, 27, 450},  {kTimerGetTime, 1, 3, 50}, {kTimerGetTime, 0, 10, 160},
      {kTimerSleep, 2, 27, 16 * 27}, {kTimerNoWait, 2, 27, 0},
  };
  for (const auto& c : cases) {
    sys->display.timerMode = c.timerMode;
    sys->display.framePattern = c.pattern;
    // A new shell for each case, so a position within the pattern or a deadline is not carried
    // over.
    Shell fresh{Shell::Hooks{[](int32_t) { return 1; }, [] {}}};
    const uint32_t start = host.clock.ms;
    for (int i = 0; i < c.frames; ++i) fresh.Frame();
    EXPECT_EQ(host.clock.ms - start, c.ms) << "mode " << c.timerMode << " pattern " << c.pattern;
  }
}

TEST_F(LoopFixture, PerformanceCounterModeWaitsOneSixtiethOfASecond) {
  sys->display.timerMode = kTimerPerfCounter;
  const uint64_t start = host.clock.counter;
  RunFrames(60);
  const uint64_t elapsed = host.clock.counter - start;  // microseconds
  // A frame may run late by up to 1.2 ms on the fake clock, but the total must not fall below 60
  // times 16666 microseconds.
  EXPECT_GE(elapsed, 60u * 16666u);
  EXPECT_LE(elapsed, 60u * (16666u + 1200u));
}

TEST_F(LoopFixture, WaitsSleepUntilTheLastTwoMillisecondsAndKeepTheirPace) {
  // Each case: one frame whose scene takes `work` ms. The frame still ends when its counter says
  // so; the waiting modes watch the counter only for the last 2 ms (a yield takes 1 ms on the
  // test clock, a counter read 0.1 ms), and every wait sleeps or yields at least once.
  struct Case {
    int32_t timerMode;
    uint32_t work;
    uint32_t frameMs;  // 0: the counter mode's 1/60 s
  };
  // A scene of 30 ms overruns: the wait only yields once.
  const Case cases[] = {
      {kTimerGetTime, 0, 16}, {kTimerGetTime, 5, 16},  {kTimerGetTime, 13, 16},  {kTimerGetTime, 15, 16},
      {kTimerGetTime, 30, 31}, {kTimerPerfCounter, 0, 0}, {kTimerPerfCounter, 5, 0}, {kTimerPerfCounter, 15, 0},
      {kTimerPerfCounter, 30, 30},
  };
  // Fixes each frame at 16 ms in the millisecond mode, so the table can state exact lengths.
  sys->display.framePattern = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "mode " << c.timerMode << " work " << c.work);
    sys->display.timerMode = c.timerMode;
    // Refers to the loop's own case, so it must be replaced before a frame runs outside this
    // round.
    duringScene = [&] { host.clock.Advance(c.work); };
    // The clock's totals keep growing across cases, so each case measures from its own starting
    // values.
    const uint32_t sleeps = host.clock.sleepCalls, yields = host.clock.yields, slept = host.clock.sleptMs;
    const uint64_t counter = host.clock.counter;
    RunFrames(1);
    const uint64_t elapsedUs = host.clock.counter - counter;
    // Even a scene that has used up its time gives the processor away once.
    EXPECT_GE(host.clock.sleepCalls - sleeps, 1u);
    // Time not spent in the scene or asleep: yields and counter reads.
    const uint64_t watchedUs = elapsedUs - uint64_t{c.work} * 1000 - uint64_t{host.clock.sleptMs - slept} * 1000;
    if (c.timerMode == kTimerGetTime) {
      EXPECT_EQ(elapsedUs, uint64_t{c.frameMs} * 1000);
      // In this mode the time beyond scene and sleep consists of yields alone, at 1 ms each.
      EXPECT_EQ(watchedUs, uint64_t{host.clock.yields - yields} * 1000);
    } else if (c.frameMs == 0) {
      EXPECT_GE(elapsedUs, 16666u);
      EXPECT_LE(elapsedUs, 16666u + 200u);
    } else {
      EXPECT_EQ(host.clock.yields - yields, 1u);
      EXPECT_LE(elapsedUs, uint64_t{c.frameMs} * 1000 + 1000u + 500u);  // the yield and a few reads
    }
    EXPECT_LE(watchedUs, 2000u + 200u);
  }
}

TEST_F(LoopFixture, MillisecondWrapNeitherEndsAWaitEarlyNorHoldsIt) {
  sys->display.framePattern = 0;
  for (int32_t mode : {kTimerGetTime, kTimerSleep}) {
    sys->display.timerMode = mode;
    // Eight milliseconds before the wrap, so the first 16 ms wait crosses it. A plain comparison
    // of deadline and time would end at once or hang there.
    host.clock.ms = 0xFFFFFFF8u;
    EXPECT_EQ(RunFrames(3), 48u) << "mode " << mode;
  }
}

TEST_F(LoopFixture, AnOverrunSkipsExactlyOneLaterPresent) {
  sys->runtime.frameSkip = 1;
  sys->display.timerMode = kTimerGetTime;
  sys->display.framePattern = 0;
  RunFrames(2);
  EXPECT_EQ(presents, 2);
  // 40 ms is well past the 16 ms frame, so the loop sees an overrun.
  duringScene = [this] { host.clock.Advance(40); };  // this frame runs long
  RunFrames(1);
  duringScene = nullptr;
  EXPECT_EQ(presents, 3);  // the long frame itself still presents
  // Three more frames bring one skipped present and two real ones: 3 + 2 = 5. Game speed is kept,
  // since the scene still runs in the skipped frame.
  RunFrames(3);
  EXPECT_EQ(scenes, 6);    // every frame ran its scene
  EXPECT_EQ(presents, 5);  // and exactly one later frame skipped its present
}

TEST_F(LoopFixture, NoSkipWithoutTheSetting) {
  sys->runtime.frameSkip = 0;
  duringScene = [this] { host.clock.Advance(40); };
  RunFrames(4);
  EXPECT_EQ(presents, 4);
}

// The wait does not depend on the timer mode: 5 frames of 16 ms make 80 ms, even in the mode that
// otherwise does not wait. This keeps a window in the background from using a full core.
TEST_F(LoopFixture, InactiveWindowRunsNothingAndWaitsSixteenMs) {
  for (int32_t mode : {kTimerGetTime, kTimerPerfCounter, kTimerSleep, kTimerNoWait}) {
    sys->display.timerMode = mode;
    host.window.events.push_back({os::WindowEvent::Activate, 0});
    scenes = presents = 0;
    EXPECT_EQ(RunFrames(5), 80u) << "mode " << mode;
    EXPECT_EQ(scenes, 0);
    EXPECT_EQ(presents, 0);
    // The event is handled before the scene, so the frame that receives it already runs one.
    host.window.events.push_back({os::WindowEvent::Activate, 1});
    RunFrames(1);
    EXPECT_EQ(scenes, 1);
  }
}

TEST_F(LoopFixture, PlayTimeCountsOffTheTitleAndSaturates) {
  g_game->mapScene->sceneId = kSceneTitle;
  RunFrames(5);
  EXPECT_EQ(sys->runtime.playFramesLow, 0u);
  g_game->mapScene->sceneId = kSceneField;
  host.window.events.push_back({os::WindowEvent::Activate, 0});
  RunFrames(5);  // counted while inactive too
  EXPECT_EQ(sys->runtime.playFramesLow, 5u);
  // The two words form one 64-bit count: a full low word goes to 0 and carries 7 to 8. When both
  // words are full the count stays at its end, as a wrap would reset the play time.
  sys->runtime.playFramesLow = 0xFFFFFFFFu;
  sys->runtime.playFramesHigh = 7;
  RunFrames(1);
  EXPECT_EQ(sys->runtime.playFramesLow, 0u);
  EXPECT_EQ(sys->runtime.playFramesHigh, 8u);
  sys->runtime.playFramesLow = 0xFFFFFFFFu;
  sys->runtime.playFramesHigh = 0xFFFFFFFFu;
  RunFrames(1);
  EXPECT_EQ(sys->runtime.playFramesHigh, 0xFFFFFFFFu);
}

TEST_F(LoopFixture, BorderlessToggleTwiceRestoresTheWindow) {
  const Rect before = host.window.rect;
  // The menu command and the configuration request lead to the same toggle. The state is -1 while
  // borderless and 0 otherwise, and the first configuration value must follow it.
  host.window.events.push_back({os::WindowEvent::Command, 50});
  RunFrames(1);
  EXPECT_TRUE(host.window.borderless);
  EXPECT_EQ(sys->display.fullscreen, -1);
  EXPECT_EQ(sys->display.configValues[0], -1);
  sys->display.borderlessToggleRequest = 1;  // as the configuration screen asks
  RunFrames(1);
  EXPECT_FALSE(host.window.borderless);
  EXPECT_EQ(sys->display.fullscreen, 0);
  EXPECT_EQ(sys->display.configValues[0], 0);
  EXPECT_EQ(host.window.rect, before);
}

TEST_F(LoopFixture, EscClosesTheWindowAndEndsTheLoop) {
  host.window.events.push_back({os::WindowEvent::Command, 40});
  // The quit is reported by the same frame that receives the command, after the window has been
  // destroyed once.
  EXPECT_EQ(shell.Frame(), Shell::Step::Quit);
  EXPECT_EQ(host.window.destroyCalls, 1);
  EXPECT_GE(host.window.cursorShows, 1);
}

TEST_F(LoopFixture, AResizeIsBroughtBackTo16By9) {
  os::WindowEvent ev{os::WindowEvent::ResizeEnd};
  // Only the right side moved, so the width of 1500 is kept and the height becomes 1500 * 9 / 16 =
  // 843, which puts the bottom at 100 + 843 = 943.
  ev.before = {100, 100, 1380, 820};
  ev.after = {100, 100, 1600, 820};
  host.window.events.push_back(ev);
  RunFrames(1);
  EXPECT_EQ(host.window.rect, (Rect{100, 100, 1600, 943}));  // 1500 x 843
}

// The whole program on the fake host, in a folder of the test's own.
struct ProgramFixture : ::testing::Test {
  fake::Host host;
  TempDir dir;
  int run(Shell& shell) {
    // The folder must be set before Run, which looks for dir.txt there.
    shell.SetExeFolder(dir.u16());
    return shell.Run();
  }
};

TEST_F(ProgramFixture, ASecondInstanceEndsAtOnce) {
  host.instanceLock.heldElsewhere = true;
  // With a valid dir.txt in place, the early end can come only from the lock held elsewhere. It
  // returns 0, since a second start is not an error.
  dir.Write("dir.txt", Utf16File(u"data\\"));
  Shell shell;
  EXPECT_EQ(run(shell), 0);
  EXPECT_EQ(host.window.createCalls, 0);
  EXPECT_TRUE(host.messageBox.shown.empty());
  EXPECT_EQ(g_game, nullptr);
}

TEST_F(ProgramFixture, MissingDirTxtEndsSilentlyBeforeAnyWindow) {
  Shell shell;
  EXPECT_EQ(run(shell), Shell::kExitFailure);
  EXPECT_EQ(host.window.createCalls, 0);
  EXPECT_TRUE(host.messageBox.shown.empty());
  EXPECT_EQ(g_game, nullptr);
  EXPECT_TRUE(dir.Read("Game.ini").empty());  // nothing written on this path
}

TEST_F(ProgramFixture, AWindowThatCannotBeMadeEndsWithAMessage) {
  dir.Write("dir.txt", Utf16File(u"data\\"));
  host.window.failCreate = true;
  Shell shell;
  EXPECT_EQ(run(shell), Shell::kExitFailure);
  // Unlike the missing dir.txt, this failure is shown to the user, and exactly once.
  ASSERT_EQ(host.messageBox.shown.size(), 1u);
  EXPECT_EQ(host.messageBox.shown[0].text, u"失敗");
  EXPECT_EQ(host.messageBox.shown[0].caption, u"Message");
}
}  // namespace
