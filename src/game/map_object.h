// Field characters: the player (record 0) and the people, chests, doors and exits of a map.
#pragma once
#include <cstdint>

enum Facing : int32_t {
  kFacingUp = 0,
  kFacingDown = 10,
  kFacingLeft = 20,
  kFacingUpLeft = 30,
  kFacingDownLeft = 40,
  kFacingRight = 50,
  kFacingUpRight = 60,
  kFacingDownRight = 70,
};

constexpr int kObjectPageCount = 8;
constexpr int kMapObjectCount = 255;

// One behaviour page of a field character (loaded from the object page files, edited by events).
struct ObjectPage {
  int32_t graphicId;            // texture slot 184 + graphicId / 2, sheet half by the half table
  int32_t shadowMode;           // 0 shadow; other values none; 1 also draws 15 pixels lower
  int32_t pageFacing;           // Facing
  int32_t movementMode;         // 0 stand, 1 random walk, 2 route, 3+ stand with the page facing
  int32_t resetFacingWhenIdle;  // 1 = a standing object turns back to pageFacing
  int32_t eventEnabled;         // 1 = the object's event may start (byte 5 of the page file)
  int32_t turnsToPlayer;        // 1 = turns to the player when talked to
  int32_t animationMode;        // 0 own counter, 1..4 fixed frames, 5 the global counter
  int32_t touchTrigger;         // 0 solid; 1..5 touch trigger kinds
  int32_t forcedFacing;         // facing forced on the player (player's page only)
  int32_t forceState;           // 2 = apply forcedFacing once, then 1
};

struct MapObject {
  int32_t screenX, screenY;
  int32_t mapX, mapY;             // pixels; the cell is (mapX / 48, mapY / 48)
  int32_t scrollX, scrollY;       // camera origin (player only)
  int32_t screenStepX, screenStepY;
  int32_t cameraFollowsX, cameraFollowsY;
  int32_t dirX, dirY;             // -1, 0 or 1
  int32_t stepProgress;           // 0..48; 48 = idle
  int32_t facing;                 // Facing
  int32_t walkFrame;              // 0..47
  int32_t moveSpeed;
  int32_t walkSpeed;
  int32_t stepScale;
  int32_t stepAccumulator;
  int32_t stepTableIndex;         // position in stepPattern, 65 = finished
  int32_t useStepTable;           // 1 = diagonal step
  int32_t drawOrder;
  int32_t sortKey;
  int32_t notOnMap;
  ObjectPage pages[kObjectPageCount];
};
