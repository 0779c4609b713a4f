// CObjectVoDX: the field characters (the player, record 0, and the people of the map) and the
// frame overlays that every scene draws last. A stack view: it holds only pointers into g_game's
// records; the per-object walk timers and the global walk counter live at file level.
#pragma once
#include <cstdint>

class System;
class MapSceneEntity;
class BattleSceneEntity;

// The next step the field driver hands a person.
struct MoveOrder {
  int32_t objectIndex;
  int32_t facing;          // Facing
  int32_t mode;            // MovementMode
  int32_t routeDirection;
  int32_t routeDuration;
  int32_t stepProgress;    // the step progress to leave (48)
  int32_t stepTableIndex;  // the step-table index to leave (65)
  int32_t keepFacing;
};

enum MovementMode : int32_t { kMoveStand = 0, kMoveRandom = 1, kMoveRoute = 2 };

constexpr int32_t kStepPixels = 48;
constexpr int32_t kStepTableDone = 65;
constexpr int32_t kPassabilityPlane = 17;

// Random-walk direction (0..8, 8 = pause) and remaining steps of each object.
extern int32_t g_walkDirection[256];
extern int32_t g_walkDuration[256];
// The global walk counter 0..47 (animation mode 5), advanced once per field frame.
extern int32_t g_walkAnimCounter;

// Sheet half (0 left, 1 right) of a figure's graphic id; ids past the table use the left half.
int32_t CharacterSheetHalf(int32_t graphicId);

// True when object k's current step is over (for the player: idle).
bool StepFinished(const MapSceneEntity& m, int32_t k);

class CObjectVoDX {
 public:
  CObjectVoDX();  // pointers from g_game
  CObjectVoDX(System* system, MapSceneEntity* mapScene, BattleSceneEntity* battleScene);
  virtual ~CObjectVoDX() = default;

  // Directions and the run button into the player's record.
  void ReadPlayerInput();
  // Blocks a starting step of object k; for the player also the talk partner and playerBlocked.
  void CheckCollision(int32_t k);
  // Starts the next step of a person.
  void UpdateNpcMovement(const MoveOrder* order);
  // One frame of object k's step and of its walk animation.
  void StepObject(int32_t k);
  void AnimateWalk(int32_t k);
  // Moves person k on screen against the scrolling map.
  void ScrollWithPlayer(int32_t k);
  // Shadow and figure of the object in draw slot j.
  void DrawObject(int32_t j);

  // The frame overlays: the fade quad, then the four border bars.
  void DrawFade();
  void DrawBorders();

  System* system = nullptr;
  MapSceneEntity* mapScene = nullptr;
  BattleSceneEntity* battleScene = nullptr;

 private:
  // Pixels of a diagonal step from index i: the sum of `count` pattern entries (0 past the end).
  int32_t PatternSum(int32_t i, int32_t count) const;
};
