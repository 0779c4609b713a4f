// Collision of a starting step: the other people (by the step's table of relative cells), the
// touch triggers and the passability plane.
#include <algorithm>

#include "game/field_map.h"
#include "game/game.h"
#include "game/object_vodx.h"
#include "game/state_records.h"
#include "platform/system_record.h"

namespace {

// Movements of the other object, as bits.
enum : uint16_t {
  // One bit per movement, so that a rule can name several at once; kS stands for standing still.
  kS = 1 << 0, kU = 1 << 1, kD = 1 << 2, kL = 1 << 3, kR = 1 << 4,
  kUL = 1 << 5, kUR = 1 << 6, kDL = 1 << 7, kDR = 1 << 8,
  kAll = 0x1FF,  // whatever it does; such a match also makes it the partner
};

// Rows grow downward, so a negative dy is up: (-1, 1) gives kDL.
uint16_t MovementBit(int32_t dx, int32_t dy) {
  if (dx == 0 && dy == 0) return kS;
  if (dx == 0) return dy < 0 ? kU : kD;
  if (dy == 0) return dx < 0 ? kL : kR;
  if (dy < 0) return dx < 0 ? kUL : kUR;
  return dx < 0 ? kDL : kDR;
}

// The other object's cell relative to the mover (dr rows down, dc columns right) and the
// movements for which it blocks, by its position: aligned, between columns, between rows,
// between both.
struct Rule {
  int8_t dr, dc;
  // Indexed by the column CheckCollision computes: 0 aligned, 1 between columns, 2 between rows, 3
  // between both.
  uint16_t blocks[4];
};
// The rules for one step direction (dx, dy) of the mover. Only the first count entries are filled
// in, so count must change along with the list.
struct Table {
  int8_t dx, dy;
  Rule rules[15];
  int count;
};

// To read a rule, take the step up and {-2, 0}: a person two rows above blocks only while walking
// down if aligned to a row, but blocks whatever the movement when between rows. Each direction has
// its own table because the cells a step can run into differ. A cell that is not listed never
// blocks.
constexpr Table kTables[8] = {
    {0, -1, {
      {-2, -2, {kDR, kD|kDR, kDR, kAll}},
      {-2, -1, {kD|kDR, kD|kDR, kAll, kAll}},
      {-2, 0, {kD, kD, kAll, kAll}},
      {-2, 1, {kD|kDL, kD|kDL, kAll, kAll}},
      {-2, 2, {kDL, kDL, kDL, kDL}},
      {-1, -2, {kR, kAll, kR, kAll}},
      {-1, -1, {kAll, kAll, kAll, kAll}},
      {-1, 0, {kAll, kAll, kAll, kAll}},
      {-1, 1, {kAll, kAll, kAll, kAll}},
      {-1, 2, {kL, kL, kL, kL}},
      {0, -2, {kUR, kUR, kUR, kUR}},
      {0, 2, {kUL, kUL, kUL, kUL}},
    }, 12},
    {0, 1, {
      {0, -2, {kDR, kDR, kDR, kDR}},
      {0, 2, {kDL, kDL, kDL, kDL}},
      {1, -2, {kL, kAll, kL, kAll}},
      {1, -1, {kAll, kAll, kAll, kAll}},
      {1, 0, {kAll, kAll, kAll, kAll}},
      {1, 1, {kAll, kAll, kAll, kAll}},
      {1, 2, {kR, kR, kR, kR}},
      {2, -2, {kUR, kU|kUR, kUR, kU|kUR}},
      {2, -1, {kU|kUR, kU|kUR, kU|kUR, kU|kUR}},
      {2, 0, {kU, kU, kU, kU}},
      {2, 1, {kU|kUL, kU|kUL, kU|kUL, kU|kUL}},
      {2, 2, {kUL, kUL, kUL, kUL}},
    }, 12},
    {-1, 0, {
      {-1, -2, {kD|kDL|kDR, kD|kDL|kDR, kD|kDL|kDR, kD|kDL|kDR}},
      {-1, -1, {kDL|kDR, kDL|kDR, kDL|kDR, kDL|kDR}},
      {-1, 0, {kDL|kDR, kDL|kDR, kDL|kDR, kDL|kDR}},
      {-1, 1, {kDL|kDR, kDL|kDR, kDL|kDR, kDL|kDR}},
      {-1, 2, {kDL|kDR, kDL|kDR, kDL|kDR, kDL|kDR}},
      {-1, 3, {kDL|kDR, kDL|kDR, kDL|kDR, kDL|kDR}},
      {0, -3, {kR, kAll, kR, kAll}},
      {0, -2, {kAll, kAll, kAll, kAll}},
      {1, -3, {0, 0, 0, kAll}},
      {1, -2, {kUL|kUR, kUL|kUR, kAll, kAll}},
      {1, -1, {kUL|kUR, kUL|kUR, kUL|kUR, kUL|kUR}},
      {1, 0, {kUL|kUR, kUL|kUR, kUL|kUR, kUL|kUR}},
      {1, 1, {kUL|kUR, kUL|kUR, kUL|kUR, kUL|kUR}},
      {1, 2, {kUL|kUR, kUL|kUR, kUL|kUR, kUL|kUR}},
      {1, 3, {kUL|kUR, kUL|kUR, kUL|kUR, kUL|kUR}},
    }, 15},
    {1, 0, {
      {-1, -2, {kDL|kDR, kDL|kDR, kDL|kDR, kDL|kDR}},
      {-1, -1, {kDL|kDR, kDL|kDR, kDL|kDR, kDL|kDR}},
      {-1, 0, {kDL|kDR, kDL|kDR, kDL|kDR, kDL|kDR}},
      {-1, 1, {kDL|kDR, kDL|kDR, kDL|kDR, kDL|kDR}},
      {-1, 2, {kD|kDL|kDR, kD|kDL|kDR, kD|kDL|kDR, kD|kDL|kDR}},
      {-1, 3, {kDL|kDR, kDL|kDR, kDL|kDR, kDL|kDR}},
      {0, 2, {kAll, kAll, kAll, kAll}},
      {0, 3, {kL, kL, kL, kL}},
      {1, -2, {kUL|kUR, kUL|kUR, kUL|kUR, kUL|kUR}},
      {1, -1, {kUL|kUR, kUL|kUR, kUL|kUR, kUL|kUR}},
      {1, 0, {kUL|kUR, kUL|kUR, kUL|kUR, kUL|kUR}},
      {1, 1, {kUL|kUR, kUL|kUR, kUL|kUR, kUL|kUR}},
      {1, 2, {kUL|kUR, kUL|kUR, kAll, kAll}},
      {1, 3, {kUL|kUR, kUL|kUR, kUL|kUR, kUL|kUR}},
    }, 14},
    {-1, -1, {
      {-2, -3, {kUR|kDR, kD|kUR|kDR, kUR|kDR, kAll}},
      {-2, -2, {kD|kUR|kDR, kD|kUR|kDR, kAll, kAll}},
      {-2, -1, {kD|kUL|kUR|kDL|kDR, kD|kUL|kUR|kDL|kDR, kAll, kAll}},
      {-2, 0, {kD|kUL|kUR|kDL|kDR, kD|kUL|kUR|kDL|kDR, kAll, kAll}},
      {-2, 1, {kD|kUL|kDL, kD|kUL|kDL, kAll, kAll}},
      {-2, 2, {kUL|kDL, kUL|kDL, kUL|kDL, kUL|kDL}},
      {-1, -3, {kR|kDR, kAll, kR|kDR, kAll}},
      {-1, -2, {kAll, kAll, kAll, kAll}},
      {-1, -1, {kAll, kAll, kAll, kAll}},
      {-1, 0, {kAll, kAll, kAll, kAll}},
      {-1, 1, {kAll, kAll, kAll, kAll}},
      {-1, 2, {kL|kDL, kL|kDL, kL|kDL, kL|kDL}},
      {0, -3, {kR|kUR, kAll, kR|kUR, kAll}},
      {0, -2, {kAll, kAll, kAll, kAll}},
      {0, 2, {kL|kUL, kL|kUL, kL|kUL, kL|kUL}},
    }, 15},
    {1, -1, {
      {-2, -2, {kUR|kDR, kD|kUR|kDR, kUR|kDR, kAll}},
      {-2, -1, {kD|kUR|kDR, kD|kUR|kDR, kAll, kAll}},
      {-2, 0, {kD|kUL|kUR|kDL|kDR, kD|kUL|kUR|kDL|kDR, kAll, kAll}},
      {-2, 1, {kD|kUL|kUR|kDL|kDR, kD|kUL|kUR|kDL|kDR, kAll, kAll}},
      {-2, 2, {kD|kUL|kDL, kD|kUL|kDL, kAll, kAll}},
      {-2, 3, {kUL|kDL, kUL|kDL, kUL|kDL, kUL|kDL}},
      {-1, -2, {kR|kDR, kAll, kR|kDR, kAll}},
      {-1, -1, {kAll, kAll, kAll, kAll}},
      {-1, 0, {kAll, kAll, kAll, kAll}},
      {-1, 1, {kAll, kAll, kAll, kAll}},
      {-1, 2, {kAll, kAll, kAll, kAll}},
      {-1, 3, {kL|kDL, kL|kDL, kL|kDL, kL|kDL}},
      {0, -2, {kR|kUR, kR|kUR, kR|kUR, kR|kUR}},
      {0, 2, {kAll, kAll, kAll, kAll}},
      {0, 3, {kL|kUL, kL|kUL, kL|kUL, kL|kUL}},
    }, 15},
    {-1, 1, {
      {0, -3, {kR|kDR, kAll, kR|kDR, kAll}},
      {0, -2, {kAll, kAll, kAll, kAll}},
      {0, 2, {kL|kDL, kL|kDL, kL|kDL, kL|kDL}},
      {1, -3, {kR|kUR, kAll, kR|kUR, kAll}},
      {1, -2, {kAll, kAll, kAll, kAll}},
      {1, -1, {kAll, kAll, kAll, kAll}},
      {1, 0, {kAll, kAll, kAll, kAll}},
      {1, 1, {kAll, kAll, kAll, kAll}},
      {1, 2, {kL|kUL, kL|kUL, kL|kUL, kL|kUL}},
      {2, -3, {kUR|kDR, kD|kUR|kDR, kUR|kDR, kAll}},
      {2, -2, {kD|kUR|kDR, kD|kUR|kDR, kAll, kAll}},
      {2, -1, {kD|kUL|kUR|kDL|kDR, kD|kUL|kUR|kDL|kDR, kAll, kAll}},
      {2, 0, {kD|kUL|kUR|kDL|kDR, kD|kUL|kUR|kDL|kDR, kAll, kAll}},
      {2, 1, {kD|kUL|kDL, kD|kUL|kDL, kAll, kAll}},
      {2, 2, {kUL|kDL, kUL|kDL, kUL|kDL, kUL|kDL}},
    }, 15},
    {1, 1, {
      {0, -2, {kR|kDR, kR|kDR, kR|kDR, kR|kDR}},
      {0, 2, {kAll, kAll, kAll, kAll}},
      {0, 3, {kL|kDL, kL|kDL, kL|kDL, kL|kDL}},
      {1, -2, {kR|kUR, kAll, kR|kUR, kAll}},
      {1, -1, {kAll, kAll, kAll, kAll}},
      {1, 0, {kAll, kAll, kAll, kAll}},
      {1, 1, {kAll, kAll, kAll, kAll}},
      {1, 2, {kAll, kAll, kAll, kAll}},
      {1, 3, {kL|kUL, kL|kUL, kL|kUL, kL|kUL}},
      {2, -2, {kUR|kDR, kD|kUR|kDR, kUR|kDR, kAll}},
      {2, -1, {kD|kUR|kDR, kD|kUR|kDR, kAll, kAll}},
      {2, 0, {kD|kUL|kUR|kDL|kDR, kD|kUL|kUR|kDL|kDR, kAll, kAll}},
      {2, 1, {kD|kUL|kUR|kDL|kDR, kD|kUL|kUR|kDL|kDR, kAll, kAll}},
      {2, 2, {kD|kUL|kDL, kD|kUL|kDL, kAll, kAll}},
      {2, 3, {kUL|kDL, kUL|kDL, kUL|kDL, kUL|kDL}},
    }, 15},
};

// Gives null for (0, 0), which has no table; CheckCollision then skips the check against other
// people.
const Table* TableFor(int32_t dx, int32_t dy) {
  for (const Table& t : kTables)
    if (t.dx == dx && t.dy == dy) return &t;
  return nullptr;
}

// The step a facing stands for, or false for a facing outside the eight values.
bool FacingStep(int32_t facing, int32_t& dx, int32_t& dy) {
  // Indexed by facing / 10: 0 up, 10 down, 20 left, 30 up-left, 40 down-left, 50 right, 60
  // up-right, 70 down-right.
  static constexpr int8_t kSteps[8][2] = {{0, -1}, {0, 1}, {-1, 0}, {-1, -1},
                                          {-1, 1}, {1, 0}, {1, -1}, {1, 1}};
  // On failure dx and dy stay as the caller set them.
  if (facing < 0 || facing > 70 || facing % 10 != 0) return false;
  dx = kSteps[facing / 10][0];
  dy = kSteps[facing / 10][1];
  return true;
}

bool ClosedOrFinished(int32_t state) { return state == kWindowClosed || state == kWindowFinished; }

// Cancels the step before it starts. With both directions at 0, DrawLayers' scroll offset is 0 as
// well, whatever stepProgress holds.
void StopStep(MapObject& o) {
  o.dirX = 0;
  o.dirY = 0;
  o.screenStepX = 0;
  o.screenStepY = 0;
  o.stepProgress = kStepPixels;
  o.walkFrame = 0;
}

}  // namespace

// Runs three checks in order, other people, touch triggers and passability, and keeps one result
// in h: -1 talking, 0 free, 1 blocked, 2 trigger touched. A later check overwrites an earlier one,
// so the order matters: a trigger replaces a block by a person, and a closed cell replaces a
// trigger. The object found is kept apart in t, so a closed cell does not erase it.
void CObjectVoDX::CheckCollision(int32_t k) {
  if (k < 0 || k >= kMapObjectCount) return;
  MapSceneEntity& m = *mapScene;
  MapObject& o = m.mapObjects[k];
  // The page number indexes each object's pages array, so it is forced into range first.
  const int32_t page = std::clamp(m.objectPage, 0, kObjectPageCount - 1);
  // Assumes that the step will happen; StopStep sets both back to 0 if it is refused.
  o.screenStepX = o.moveSpeed;
  o.screenStepY = o.moveSpeed;
  const bool talking = m.textProgress.talking != 0;
  // A talking player starts at -1, which stops the step below even when nothing is in the way.
  int32_t h = talking ? -1 : 0;
  // 0 also means that nobody was found. For the player this is unambiguous, since object 0 skips
  // itself in both loops.
  int32_t t = 0;
  // The division drops the part of a cell already walked, so someone between two columns counts as
  // standing in the left one.
  const int32_t sx = o.mapX / kStepPixels, sy = o.mapY / kStepPixels;

  // Other people.
  int32_t tdx = o.dirX, tdy = o.dirY;
  // An object that stands still is checked in the direction it faces, which lets an idle player
  // find the person in front. Only the local copies change, not the object's own direction.
  const bool hasTable = (tdx != 0 || tdy != 0) || FacingStep(o.facing, tdx, tdy);
  if (const Table* table = hasTable ? TableFor(tdx, tdy) : nullptr) {
    for (int32_t i = 0; i < kMapObjectCount; ++i) {
      const MapObject& other = m.mapObjects[i];
      // Objects with a touch trigger on this page do not block as people; the trigger loop below
      // handles them.
      if (i == k || other.pages[page].touchTrigger != 0) continue;
      const int32_t dc = other.mapX / kStepPixels - sx, dr = other.mapY / kStepPixels - sy;
      if (dr < -2 || dr > 2 || dc < -3 || dc > 3) continue;  // no table reaches further
      // Coordinates off the cell grid add 1 for x and 2 for y, so a person halfway between two
      // rows but aligned to a column gets 2.
      const int32_t column = (other.mapX % kStepPixels != 0 ? 1 : 0) +
                             (other.mapY % kStepPixels != 0 ? 2 : 0);
      const uint16_t moving = MovementBit(other.dirX, other.dirY);
      for (int r = 0; r < table->count; ++r) {
        const Rule& rule = table->rules[r];
        if (rule.dr != dr || rule.dc != dc) continue;
        const uint16_t blocks = rule.blocks[column];
        // The rule blocks when the other's present movement is among its bits.
        if (blocks & moving) {
          h = 1;
          // Only a rule that blocks every movement names a partner, so a person who is merely
          // crossing the path stops the step without being picked. With several matches the
          // highest index wins.
          if (blocks == kAll) t = i;
        }
      }
    }
  }

  // Touch triggers.
  if (ClosedOrFinished(m.menuState.windowState[kMenuSlotTalk]) &&
      ClosedOrFinished(m.menuState.windowState[kMenuSlotCommand])) {
    // Triggers are looked at only while both the talk and the command window are closed or
    // finished, so none fires under an open window.
    const int32_t held = system->input.dirBits;
    const bool timer = m.eventTimer > 0;
    for (int32_t i = 0; i < kMapObjectCount; ++i) {
      const MapObject& other = m.mapObjects[i];
      const int32_t kind = other.pages[page].touchTrigger;
      if (i == k || kind < 1 || kind > 5) continue;
      const int32_t cx = other.mapX / kStepPixels, cy = other.mapY / kStepPixels;
      bool fires = false;
      // Kind 1 fires on the mover's own cell without any key. Kinds 2 to 5 lie directly above,
      // below, left or right of it and also need that direction held or the event timer running.
      // The held keys are the player's, whichever object is being checked.
      switch (kind) {
        case 1: fires = cx == sx && cy == sy; break;
        case 2: fires = cx == sx && cy == sy - 1 && ((held & kDirUp) || timer); break;
        case 3: fires = cx == sx && cy == sy + 1 && ((held & kDirDown) || timer); break;
        case 4: fires = cx == sx - 1 && cy == sy && ((held & kDirLeft) || timer); break;
        case 5: fires = cx == sx + 1 && cy == sy && ((held & kDirRight) || timer); break;
        default: break;
      }
      if (fires) {
        // Replaces a block by a person, and t now names the trigger; if several fire, the last one
        // counts.
        h = 2;
        t = i;
      }
    }
  }

  // Passability (plane 17): 1 blocks everyone, 2 everyone but the player; outside the map blocks.
  struct Cell {
    int32_t x, y;
  };
  // The target cell, one cell on in the step's direction; without a step it equals the object's
  // own cell.
  const int32_t dx = sx + o.dirX, dy = sy + o.dirY;
  // Four is the most that any branch below adds, so a branch with more cells needs a larger array.
  Cell cells[4];
  int n = 0;
  auto add = [&](int32_t x, int32_t y) { cells[n++] = {x, y}; };
  if (o.dirX == 0 && o.dirY == 0) {
    // An object is two cells wide and one high, so standing still tests its own cell and the one
    // to the right.
    add(sx, sy), add(sx + 1, sy);
  } else if (o.dirX == 0 || o.dirY == 0) {
    // A straight step tests the two cells to be covered: from (5, 5) to the right these are (6, 5)
    // and (7, 5).
    add(dx, dy), add(dx + 1, dy);
  } else if (o.dirX < 0 && o.dirY < 0) {
    // A diagonal step also tests cells passed on the way, so corners cannot be cut. Up-left from
    // (5, 5) tests (4, 4), (5, 4), (6, 4) and (4, 5).
    add(dx, dy), add(dx + 1, dy), add(dx + 2, dy), add(dx, dy + 1);
  } else if (o.dirX > 0 && o.dirY < 0) {
    add(dx - 1, dy), add(dx, dy), add(dx + 1, dy), add(dx + 1, dy + 1);
  } else if (o.dirX < 0) {
    add(dx, dy), add(dx + 1, dy), add(dx + 2, dy), add(dx, dy - 1);
  } else {
    // Down-right from (5, 5) tests (5, 6), (6, 6) and (7, 6), then (7, 5) beside the starting
    // place.
    add(dx - 1, dy), add(dx, dy), add(dx + 1, dy), add(dx + 1, dy - 1);
  }
  for (int c = 0; c < n; ++c) {
    uint16_t v = 0;
    // The value is compared only after MapCellAt has succeeded.
    if (!MapCellAt(m, kPassabilityPlane, cells[c].x, cells[c].y, v) || v == 1 || (k != 0 && v == 2))
      h = 1;
  }

  if (k == 0) {
    // A touched trigger, h == 2, does not cancel the player's step, yet the next line reports it
    // as blocked.
    if (h == 1 || h == -1) StopStep(o);
    m.playerBlocked = h == 1 || h == 2 ? 1 : 0;
    // During a talk the partner must stay the one the talk began with, so this scan's result is
    // dropped.
    if (!talking) m.textProgress.talkPartner = t;
  } else if (h == 1) {
    StopStep(o);
  }
  // Also resets the walk animation of an object that had no step to begin with.
  if (o.dirX == 0 && o.dirY == 0) o.walkFrame = 0;
}
