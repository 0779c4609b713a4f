// The field driver's people, windows and scene changes.
#include <gtest/gtest.h>

#include "field_fixture.h"

namespace {

using field_test::Field;

// The walker's path is random, so the test checks bounds in every frame and only a minimum number
// of moves.
TEST_F(Field, RandomWalkersStepACellIn48FramesAndKeepOffBlockedCells) {
  PlacePerson(4, 14, 10);
  for (ObjectPage& p : m.mapObjects[4].pages) p.movementMode = kMoveRandom;
  // A box of cells only the player may enter around the walker's ground.
  for (int c = 11; c <= 18; ++c) Cell(kPassabilityPlane, c, 7) = Cell(kPassabilityPlane, c, 13) = 2;
  // With 2 in columns 11 and 18 and rows 7 and 13, the walker's left cell can only be in columns
  // 12 to 16, since its right cell needs 17 at most, and its row in 8 to 12.
  for (int r = 7; r <= 13; ++r) Cell(kPassabilityPlane, 11, r) = Cell(kPassabilityPlane, 18, r) = 2;
  MapObject& o = m.mapObjects[4];
  int moves = 0;
  int32_t x = o.mapX, y = o.mapY;
  for (int n = 0; n < 3000; ++n) {
    Frame();
    // Pixel positions between cells are not multiples of 48, so a move counts once, when the
    // walker rests on a cell other than the last one counted.
    if (o.mapX % 48 == 0 && o.mapY % 48 == 0 && (o.mapX != x || o.mapY != y)) {
      ++moves;
      x = o.mapX;
      y = o.mapY;
    }
    // Division rounds down, so one pixel of a step left from column 12 (575 / 48 = 11) already
    // fails the check, before the step ends.
    const int32_t col = o.mapX / 48, row = o.mapY / 48;
    ASSERT_GT(col, 11);
    ASSERT_LT(col + 1, 18);  // the two-cell footprint
    ASSERT_GT(row, 7);
    ASSERT_LT(row, 13);
  }
  EXPECT_GT(moves, 5);

  // A straight step of a person takes 48 frames.
  o.dirX = 1;
  o.dirY = 0;
  o.useStepTable = 0;
  o.stepProgress = 0;
  o.moveSpeed = 1;
  const int32_t startX = o.mapX;
  g_walkDuration[4] = 1;
  for (ObjectPage& p : o.pages) p.movementMode = kMoveStand;
  int frames = 0;
  // The cap of 100 frames makes a step that never finishes fail the test instead of hanging it.
  while (!StepFinished(m, 4) && frames < 100) {
    Frame();
    ++frames;
  }
  EXPECT_EQ(frames, 48);
  EXPECT_EQ(o.mapX - startX, 48);
}

TEST_F(Field, NoPersonMovesWhileTheFieldMenuIsOpenOrOutsideTheView) {
  PlacePerson(4, 14, 10);
  PlacePerson(5, 39, 29);  // far outside the view margin
  for (int i : {4, 5})
    for (ObjectPage& p : m.mapObjects[i].pages) p.movementMode = kMoveRandom;
  const int32_t x4 = m.mapObjects[4].mapX, y4 = m.mapObjects[4].mapY;
  const int32_t x5 = m.mapObjects[5].mapX, y5 = m.mapObjects[5].mapY;
  m.menuState.windowState[kMenuSlotCommand] = kWindowOpen;
  for (int n = 0; n < 500; ++n) Frame();
  EXPECT_EQ(m.mapObjects[4].mapX, x4);
  EXPECT_EQ(m.mapObjects[4].mapY, y4);
  m.menuState.windowState[kMenuSlotCommand] = kWindowClosed;
  for (int n = 0; n < 2000; ++n) Frame();
  // Person 4 has to move once the menu is closed; otherwise its standstill above could come from
  // being unable to walk at all.
  EXPECT_TRUE(m.mapObjects[4].mapX != x4 || m.mapObjects[4].mapY != y4);
  EXPECT_EQ(m.mapObjects[5].mapX, x5);
  EXPECT_EQ(m.mapObjects[5].mapY, y5);
}

TEST_F(Field, FiguresLowerOnTheMapAreDrawnLater) {
  // Steps of 37 modulo 101 scatter the rows (0, 37, 74, 10, ...), so the objects don't start out
  // sorted.
  for (int k = 0; k < kMapObjectCount; ++k) m.mapObjects[k].mapY = ((k * 37) % 101) * 48;
  SortDrawOrder(m);
  std::vector<int> seen(kMapObjectCount, 0);
  for (int j = 0; j < kMapObjectCount; ++j) {
    // Slot j holds the index of the object drawn at place j, not object j's own place, hence the
    // double lookup below.
    const int32_t o = m.mapObjects[j].drawOrder;
    ASSERT_GE(o, 0);
    ASSERT_LT(o, kMapObjectCount);
    ++seen[o];
    if (j > 0) {
      EXPECT_LE(m.mapObjects[m.mapObjects[j - 1].drawOrder].mapY, m.mapObjects[o].mapY);
    }
  }
  // Each index must appear exactly once: a duplicate would mean that another figure is never
  // drawn.
  for (int n : seen) EXPECT_EQ(n, 1);
}

TEST_F(Field, AStoryRequestLeavesTheFieldOnceCovered) {
  struct Case {
    int32_t request, scene;
  };
  for (const Case& c : {Case{kSceneChangeEnding, kSceneEnding}, Case{kSceneChangeTitle, kSceneTitle}}) {
    m.sceneId = kSceneField;
    // The first case ends with the planes released, so the second needs a new map.
    if (!m.mapPlanes) MakeMap(40, 30);
    m.gold = 777;
    m.currentMap = 912;
    m.sceneChangeRequest = c.request;
    m.fadeAlpha = 200;
    m.fadeCover = 1;
    m.fadeUncover = 0;
    int frames = 0;
    while (m.sceneId == kSceneField && frames < 50) {
      // Checked before each frame, this also fails if the field is still the scene one frame after
      // the fade reached 255: the change belongs to the frame that completes the cover.
      EXPECT_LT(m.fadeAlpha, 255);  // never before the screen is covered
      Frame();
      ++frames;
    }
    EXPECT_EQ(m.sceneId, c.scene);
    EXPECT_EQ(m.mapPlanes, nullptr);
    // Gold and map were set to nonzero values above, so the zeros here show that leaving the field
    // resets them.
    EXPECT_EQ(m.gold, 0);
    EXPECT_EQ(m.currentMap, 0);
    EXPECT_EQ(m.sceneChangeRequest, 0);
    EXPECT_EQ(m.fadeUncover, 1);
    EXPECT_EQ(f.runtime().bgmTrack, 0);
  }
}

}  // namespace
