// The player's steps on the field: speed, running, the diagonal pattern and what blocks a step.
#include <gtest/gtest.h>

#include "field_fixture.h"

namespace {

using field_test::Field;

// Frames until the step started by holding `dir` for one frame is over, and its pixel moves.
struct StepRun {
  int frames = 0;
  std::vector<int32_t> dx;
};

StepRun TakeStep(Field& t, int32_t dir, int32_t buttons) {
  StepRun run;
  int32_t x = t.player.mapX;
  t.Frame(dir, buttons);
  do {
    ++run.frames;
    run.dx.push_back(t.player.mapX - x);
    x = t.player.mapX;
    if (t.Idle()) break;
    t.Frame(0, buttons);
  } while (run.frames < 200);
  return run;
}

TEST_F(Field, AStepTakesItsFramesAndRunningHalvesThem) {
  struct Case {
    int32_t dir, buttons, frames, dx, dy, facing;
    int32_t walkFrames;  // walk animation steps of a straight step (-1: not checked)
  };
  const Case cases[] = {
      {kDirRight, 0, 16, 48, 0, kFacingRight, 5},  // at 9, 18, 27, 36 and 45 pixels
      {kDirLeft, kButtonX, 8, -48, 0, kFacingLeft, 8},  // every frame
      {kDirDown, 0, 16, 0, 48, kFacingDown, 5},
      {kDirUp | kDirRight, 0, 22, 48, -48, kFacingUpRight, -1},
      {kDirDown | kDirLeft, kButtonX, 11, -48, 48, kFacingDownLeft, -1},
      {kDirUp | kDirDown, 0, 16, 0, -48, kFacingUp, 5},  // up wins
  };
  for (const Case& c : cases) {
    PlacePlayer(10, 10);
    Frame();  // the field sets the walking speed
    const int32_t x = player.mapX, y = player.mapY;
    const StepRun run = TakeStep(*this, c.dir, c.buttons);
    EXPECT_EQ(run.frames, c.frames) << c.dir << " " << c.buttons;
    EXPECT_EQ(player.mapX - x, c.dx) << c.dir;
    EXPECT_EQ(player.mapY - y, c.dy) << c.dir;
    EXPECT_EQ(player.facing, c.facing) << c.dir;
    if (c.walkFrames >= 0) {
      EXPECT_EQ(player.walkFrame, c.walkFrames) << c.dir;
    }
  }
}

TEST_F(Field, ADiagonalStepFollowsTheStepPattern) {
  Frame();
  const StepRun run = TakeStep(*this, kDirDown | kDirRight, 0);
  ASSERT_EQ(run.dx.size(), 22u);
  for (size_t f = 0; f < run.dx.size(); ++f) {
    const int32_t i = int32_t(f) * 3;
    EXPECT_EQ(run.dx[f], m.stepPattern[i] + m.stepPattern[i + 1] + m.stepPattern[i + 2]) << f;
  }
}

TEST_F(Field, WallsPeopleAndTheMapEdgeBlock) {
  enum Setup { kWall, kPlayerOnlyCell, kPerson, kTrigger, kLeftEdge, kRightEdge, kTopEdge };
  struct Case {
    Setup setup;
    int32_t col, row, dir;
    bool moves;
    int32_t partner;
  };
  const Case cases[] = {
      {kWall, 10, 10, kDirRight, false, 0},
      {kPlayerOnlyCell, 10, 10, kDirRight, true, 0},
      {kPerson, 10, 10, kDirRight, false, 5},  // two cells on: the player's footprint is two wide
      {kTrigger, 10, 10, kDirRight, true, 0},
      {kLeftEdge, 0, 10, kDirLeft, false, 0},
      {kRightEdge, 38, 10, kDirRight, false, 0},
      {kTopEdge, 10, 0, kDirUp, false, 0},
  };
  for (const Case& c : cases) {
    std::fill(m.mapPlanes, m.mapPlanes + size_t(kMapPlaneCount) * 40 * 30, 0);
    for (int i = 1; i < kMapObjectCount; ++i) m.mapObjects[i].notOnMap = 1, m.mapObjects[i].mapX = 0;
    if (c.setup == kWall) Cell(kPassabilityPlane, 12, 10) = 1;
    if (c.setup == kPlayerOnlyCell) Cell(kPassabilityPlane, 12, 10) = 2;
    if (c.setup == kPerson) PlacePerson(5, 12, 10);
    if (c.setup == kTrigger) PlacePerson(5, 12, 10, 3);
    PlacePlayer(c.col, c.row);
    Frame();
    const int32_t x = player.mapX, y = player.mapY;
    Frame(c.dir);
    EXPECT_EQ(m.playerBlocked, c.moves ? 0 : 1) << c.setup;
    for (int n = 0; n < 20; ++n) Frame();
    EXPECT_EQ(x != player.mapX || y != player.mapY, c.moves) << c.setup;
    // Standing facing a person keeps it the talk partner.
    EXPECT_EQ(m.textProgress.talkPartner, c.partner) << c.setup;
    EXPECT_TRUE(Idle()) << c.setup;
  }
}

TEST_F(Field, APersonIsKeptOffCellsOnlyThePlayerMayEnter) {
  PlacePerson(7, 20, 10);
  Cell(kPassabilityPlane, 22, 10) = 2;
  Cell(kPassabilityPlane, 20, 12) = 0;
  CObjectVoDX objects;
  struct Case {
    int32_t dirX, dirY;
    bool blocked;
  };
  for (const Case& c : {Case{1, 0, true}, Case{0, 1, false}}) {
    MapObject& o = m.mapObjects[7];
    o.dirX = c.dirX;
    o.dirY = c.dirY;
    o.stepProgress = 0;
    objects.CheckCollision(7);
    EXPECT_EQ(o.dirX == 0 && o.dirY == 0, c.blocked) << c.dirX << c.dirY;
  }
}

TEST_F(Field, PeopleBlockByTheirCellPositionAndMovement) {
  struct Case {
    int32_t stepX, stepY;     // the player's step
    int32_t otherX, otherY;   // the other's map position in pixels, relative to the player's
    int32_t otherDirX, otherDirY;
    bool blocked;
  };
  const Case cases[] = {
      {-1, 0, -96, 72, 0, -1, true},    // one row below, between rows: whatever it does
      {-1, 0, -96, 72, 0, 0, true},
      {-1, 0, -96, -24, 0, 1, true},    // one row above, between rows: only moving down
      {-1, 0, -96, -24, 1, 1, true},
      {-1, 0, -96, -24, 0, -1, false},
      {0, -1, -96, 0, 1, -1, true},     // aligned, two columns left, moving up-right: own row
      {0, -1, -96, -48, 1, -1, false},  // the row above: no
      {1, 0, 96, 0, 0, 0, true},        // straight ahead
      {1, 0, 144, 0, 0, 0, false},
  };
  CObjectVoDX objects;
  for (const Case& c : cases) {
    MapObject& o = m.mapObjects[3];
    o.pages[0] = {};
    o.notOnMap = 0;
    o.mapX = player.mapX + c.otherX;
    o.mapY = player.mapY + c.otherY;
    o.dirX = c.otherDirX;
    o.dirY = c.otherDirY;
    player.dirX = c.stepX;
    player.dirY = c.stepY;
    player.useStepTable = 0;
    player.stepProgress = 0;
    player.moveSpeed = 3;
    objects.CheckCollision(0);
    EXPECT_EQ(player.dirX == 0 && player.dirY == 0, c.blocked)
        << c.stepX << "," << c.stepY << " other " << c.otherX << "," << c.otherY << " moving "
        << c.otherDirX << "," << c.otherDirY;
  }
}

TEST_F(Field, ATouchTriggerFiresOnceWhenThePlayerWalksOverIt) {
  PlacePerson(9, 12, 10, 1);
  Frame();
  int fired = 0;
  int32_t before = m.textProgress.talkPartner;
  int firedAtCol = -1;
  for (int n = 0; n < 16 * 4 + 1; ++n) {
    Frame(kDirRight);
    if (m.textProgress.talkPartner == 9 && before != 9) {
      ++fired;
      firedAtCol = Col();
    }
    before = m.textProgress.talkPartner;
  }
  EXPECT_EQ(fired, 1);
  EXPECT_EQ(firedAtCol, 12);
  EXPECT_GE(Col(), 14);  // the trigger did not stop the walk
}

TEST_F(Field, ASideTriggerFiresOnlyWhileTheDirectionTowardItIsHeld) {
  PlacePerson(9, 11, 10, 5);  // fires from the cell to its left
  Cell(kPassabilityPlane, 11, 10) = 1;  // and the player cannot step onto it
  Frame();
  Frame();
  EXPECT_EQ(m.textProgress.talkPartner, 0);
  Frame(kDirRight);
  EXPECT_EQ(m.textProgress.talkPartner, 9);
  EXPECT_EQ(m.playerBlocked, 1);
}

}  // namespace

namespace {

// A person's diagonal step follows the step pattern one entry a frame, moves 48 pixels on both
// axes, and ends on the cell it aimed at, where its screen position is that of the cell.
TEST_F(Field, APersonWalksADiagonalStepOnThePattern) {
  struct Case {
    int32_t direction;  // index of the eight steps: 4 down-left, 6 up-right
    int32_t dx, dy, facing;
  };
  for (const Case& c : {Case{4, -1, 1, kFacingDownLeft}, Case{6, 1, -1, kFacingUpRight}}) {
    PlacePlayer(10, 10);
    PlacePerson(7, 20, 12);
    for (ObjectPage& p : m.mapObjects[7].pages) p.movementMode = kMoveRandom;
    MapObject& o = m.mapObjects[7];
    g_walkDirection[7] = c.direction;
    g_walkDuration[7] = 1;  // one step, then a new pick
    const int32_t x0 = o.mapX, y0 = o.mapY, sx0 = o.screenX, sy0 = o.screenY;
    int frames = 0;
    std::vector<int32_t> moves;
    do {
      const int32_t x = o.mapX;
      Frame();
      moves.push_back((o.mapX - x) * c.dx);
      ++frames;
    } while (!StepFinished(m, 7) && frames < 200);
    EXPECT_EQ(frames, 65) << c.direction;  // entries 0..64; the last entry moves nothing
    for (size_t f = 0; f < moves.size(); ++f) EXPECT_EQ(moves[f], m.stepPattern[f]) << c.direction << " " << f;
    EXPECT_EQ(o.mapX - x0, 48 * c.dx);
    EXPECT_EQ(o.mapY - y0, 48 * c.dy);
    EXPECT_EQ(o.screenX - sx0, 48 * c.dx);
    EXPECT_EQ(o.screenY - sy0, 48 * c.dy);
    EXPECT_EQ(o.facing, c.facing);
    EXPECT_GT(o.walkFrame, 0);
    const int32_t sx = o.screenX, sy = o.screenY;
    CBGVoDX().PlaceObject(7);
    EXPECT_EQ(o.screenX, sx);
    EXPECT_EQ(o.screenY, sy);
  }
}

}  // namespace
