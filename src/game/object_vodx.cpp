/*
 * Moves, animates and draws the field characters, and draws the fade and border quads. Player
 * input or a person's order starts a step by setting a direction and putting stepProgress back to
 * 0; StepObject then adds to it frame by frame until StepFinished holds. Animation, scrolling and
 * drawing work from the same object records. StepObject leaves stepTableIndex as it is, so a
 * diagonal step ends only once its driver has brought the index to 65.
 */
#include "game/object_vodx.h"

#include <algorithm>

#include "game/field_map.h"
#include "game/game.h"
#include "game/game_random.h"
#include "game/state_records.h"
#include "platform/renderer.h"
#include "platform/system_record.h"

int32_t g_walkDirection[256] = {};
int32_t g_walkDuration[256] = {};
int32_t g_walkAnimCounter = 0;

namespace {

constexpr int32_t kSheetHalfEntries = 192;
constexpr int32_t kShadowTexture = 120;
constexpr int32_t kFigureFirstTexture = 184;
constexpr int32_t kOverlayTexture = 120;
// Walk-counter entries of the fixed frames of animation modes 1..4 (frames 0, 2, 6, 8).
constexpr int32_t kFixedFrameEntries[4] = {18, 15, 3, 6};

// Step of a walk direction 0..7 (the facing codes / 10).
struct Step {
  int32_t dx, dy;
};
constexpr Step kDirectionSteps[8] = {{0, -1}, {0, 1}, {-1, 0}, {-1, -1},
                                     {-1, 1}, {1, 0}, {1, -1}, {1, 1}};

bool Within(int32_t v, int32_t lo, int32_t hi) { return v >= lo && v <= hi; }

// One page number serves every object; the clamp keeps a number outside 0..7 from indexing past
// the pages.
const ObjectPage& ActivePage(const MapSceneEntity& m, int32_t k) {
  return m.mapObjects[k].pages[std::clamp(m.objectPage, 0, kObjectPageCount - 1)];
}

void Queue(const SpriteParams& p) { g_game->graphics->QueueSprite(p); }

}  // namespace

// Two ids share a sheet, the even one on the left: 6 and 7 both use texture 184 + 3 = 187.
int32_t CharacterSheetHalf(int32_t graphicId) {
  if (graphicId < 0 || graphicId >= kSheetHalfEntries) return 0;
  return graphicId % 2;
}

// A straight step ends on its pixels alone; a diagonal one must also have used up its table. A
// useStepTable other than 0 or 1 never counts as finished.
bool StepFinished(const MapSceneEntity& m, int32_t k) {
  const MapObject& o = m.mapObjects[k];
  if (o.useStepTable == 0) return o.stepProgress >= kStepPixels;
  return o.useStepTable == 1 && o.stepProgress >= kStepPixels && o.stepTableIndex >= kStepTableDone;
}

CObjectVoDX::CObjectVoDX()
    : CObjectVoDX(g_game->system, g_game->mapScene, g_game->battleScene) {}

CObjectVoDX::CObjectVoDX(System* s, MapSceneEntity* m, BattleSceneEntity* b)
    : system(s), mapScene(m), battleScene(b) {}

// Entries outside the table count as 0 instead of being read, so a sum running past the end just
// comes out smaller. Index 8 with count 4 adds entries 8..11.
int32_t CObjectVoDX::PatternSum(int32_t i, int32_t count) const {
  int32_t sum = 0;
  for (int32_t n = 0; n < count; ++n) {
    const int32_t at = i + n;
    if (at >= 0 && at < kStepPatternEntries) sum += mapScene->stepPattern[at];
  }
  return sum;
}

// Call this between steps: a held direction sets stepProgress to 0 and would restart a step still
// under way. The direction is cleared first, so with no key held the player stands.
void CObjectVoDX::ReadPlayerInput() {
  MapSceneEntity& m = *mapScene;
  MapObject& p = m.mapObjects[0];
  p.dirX = 0;
  p.dirY = 0;
  p.moveSpeed = p.walkSpeed;
  if (system->input.buttonBits & kButtonX) p.moveSpeed *= 2;

  const int32_t talk = m.menuState.windowState[kMenuSlotTalk];
  const int32_t command = m.menuState.windowState[kMenuSlotCommand];
  const int32_t shop = m.menuState.shopState;
  const bool windowsBusy = talk != 0 && command != 0 && shop != 0 && talk != kWindowFinished &&
                           command != kWindowFinished && shop != kWindowFinished;
  if (windowsBusy || m.playerControl != 1) return;

  const int32_t held = system->input.dirBits;
  const bool up = held & kDirUp, down = held & kDirDown, left = held & kDirLeft,
             right = held & kDirRight;
  auto choose = [&](int32_t dx, int32_t dy, int32_t facing) {
    p.dirX = dx;
    p.dirY = dy;
    p.facing = facing;
    p.useStepTable = dx != 0 && dy != 0 ? 1 : 0;
    if (p.useStepTable) p.stepTableIndex = 0;
    p.stepProgress = 0;
  };
  // Diagonals are tested first, or up with left would count as up alone. Of opposite keys, up wins
  // over down and left over right.
  if (up && left) choose(-1, -1, kFacingUpLeft);
  else if (up && right) choose(1, -1, kFacingUpRight);
  else if (down && left) choose(-1, 1, kFacingDownLeft);
  else if (down && right) choose(1, 1, kFacingDownRight);
  else if (up) choose(0, -1, kFacingUp);
  else if (down) choose(0, 1, kFacingDown);
  else if (left) choose(-1, 0, kFacingLeft);
  else if (right) choose(1, 0, kFacingRight);

  ObjectPage& page = p.pages[std::clamp(m.objectPage, 0, kObjectPageCount - 1)];
  const int32_t f = page.forcedFacing;
  // This follows the key handling so that it replaces the facing just chosen, while dirX and dirY
  // stay: the player can walk one way and face another. A forceState above 2 is not lowered and
  // applies on every such call.
  if (page.forceState >= 2 && f >= 0 && f <= 70 && f % 10 == 0) {
    p.facing = f;
    if (page.forceState == 2) page.forceState = 1;
  }
}

void CObjectVoDX::UpdateNpcMovement(const MoveOrder* order) {
  if (!order || order->objectIndex < 1 || order->objectIndex >= kMapObjectCount) return;
  MapSceneEntity& m = *mapScene;
  const int32_t k = order->objectIndex;
  MapObject& o = m.mapObjects[k];
  if (order->mode == kMoveStand) {
    o.dirX = 0;
    o.dirY = 0;
    const int32_t talk = m.menuState.windowState[kMenuSlotTalk];
    // The facing is held while the talk window is in a state from opening (1) to finished (16), so
    // a person turned to the player does not turn back mid-talk.
    if (ActivePage(m, k).resetFacingWhenIdle == 1 && !Within(talk, 1, 16)) o.facing = order->facing;
    o.stepProgress = kStepPixels;
    return;
  }
  if (order->mode >= 3) {
    // Standing with the page facing (a stale direction from an earlier walk is dropped).
    o.dirX = 0;
    o.dirY = 0;
    o.facing = order->facing;
    o.stepProgress = kStepPixels;
    return;
  }
  o.dirX = 0;
  o.dirY = 0;
  // Only the random mode draws here; a route walks with the direction and duration already stored.
  // A draw of direction 3 and duration 4 gives four steps up-left, one per call, and the fifth
  // call draws again.
  if (order->mode == kMoveRandom && g_walkDuration[k] == 0) {
    g_walkDirection[k] = GameRandom(0, 8);
    g_walkDuration[k] = GameRandom(0, 11);
  }
  const int32_t d = g_walkDirection[k];
  int32_t& n = g_walkDuration[k];
  if (d == 8 || d < 0 || d > 8) {
    // A pause of one step's time.
    o.useStepTable = 0;
    // With no direction set, StepObject still counts this up to 48 without moving the object: at
    // speed 2 the pause lasts 24 frames.
    o.stepProgress = 0;
  } else {
    o.facing = order->keepFacing == 1 ? order->facing : 10 * d;
    if (n > 0) {
      o.dirX = kDirectionSteps[d].dx;
      o.dirY = kDirectionSteps[d].dy;
      o.useStepTable = o.dirX != 0 && o.dirY != 0 ? 1 : 0;
      if (o.useStepTable) o.stepTableIndex = 0;
      o.stepProgress = 0;
    } else {
      o.stepProgress = kStepPixels;
      o.stepTableIndex = kStepTableDone;
    }
  }
  // Pauses use up the duration too, so direction 8 with duration 3 waits three steps.
  if (n > 0) --n;
}

void CObjectVoDX::StepObject(int32_t k) {
  MapObject& o = mapScene->mapObjects[k];
  // Progress is tested as well as direction, because a pause has no direction but must go on
  // counting.
  if (o.dirX == 0 && o.dirY == 0 && o.stepProgress >= kStepPixels) return;  // standing
  if (o.useStepTable == 0) {
    o.screenX += o.dirX * o.screenStepX;
    o.screenY += o.dirY * o.screenStepY;
    o.mapX += o.moveSpeed * o.dirX;
    o.mapY += o.moveSpeed * o.dirY;
    o.stepProgress += o.moveSpeed;
  } else {
    const int32_t i = o.stepTableIndex;
    const int32_t moved = PatternSum(i, o.moveSpeed);
    // The screen has its own step sizes: with a size of 0 the object stays put on screen while its
    // map position moves on.
    o.screenX += o.dirX * PatternSum(i, o.screenStepX);
    o.screenY += o.dirY * PatternSum(i, o.screenStepY);
    o.mapX += o.dirX * moved;
    o.mapY += o.dirY * moved;
    o.stepProgress += moved;
  }
}

void CObjectVoDX::AnimateWalk(int32_t k) {
  MapObject& o = mapScene->mapObjects[k];
  if (o.dirX != 0 || o.dirY != 0) {
    const int32_t sp = o.stepProgress;
    bool advance = false;
    // The test thins out the frame changes at low speeds. A straight step at speed 4 has progress
    // in multiples of 4, so sp % 3 == 0 holds every 12 pixels, four times a step.
    switch (o.moveSpeed) {
      case 1: advance = sp % 6 == 0; break;
      case 2: advance = o.useStepTable ? sp % 4 == 0 : sp % 6 == 0; break;
      case 3: advance = o.useStepTable ? sp % 3 == 0 : sp % 9 == 0; break;
      case 4: advance = o.useStepTable ? sp % 2 == 0 : sp % 3 == 0; break;
      case 6: case 8: case 12: case 24: advance = true; break;
      default: break;
    }
    if (advance) ++o.walkFrame;
  }
  if (o.walkFrame >= kWalkFrameEntries || o.walkFrame < 0) o.walkFrame = 0;
}

// The amount is worked out as StepObject does for the player, so both must see the same
// stepTableIndex; if it advanced in between, people would slide against the map.
void CObjectVoDX::ScrollWithPlayer(int32_t k) {
  const MapObject& p = mapScene->mapObjects[0];
  MapObject& o = mapScene->mapObjects[k];
  const int32_t amount = p.useStepTable ? PatternSum(p.stepTableIndex, p.moveSpeed) : p.moveSpeed;
  if (p.cameraFollowsX == 1) o.screenX -= p.dirX * amount;
  if (p.cameraFollowsY == 1) o.screenY -= p.dirY * amount;
}

void CObjectVoDX::DrawObject(int32_t j) {
  if (j < 0 || j >= kMapObjectCount) return;
  const MapSceneEntity& m = *mapScene;
  // j is a draw slot, not an object number: if record 0 has drawOrder 7, slot 0 draws object 7.
  const int32_t k = std::clamp(m.mapObjects[j].drawOrder, 0, kMapObjectCount - 1);
  const MapObject& o = m.mapObjects[k];
  const ObjectPage& page = ActivePage(m, k);
  const int32_t vw = system->display.viewWidth, vh = system->display.viewHeight;

  int32_t counter = o.walkFrame;
  if (page.animationMode == 5) counter = g_walkAnimCounter;
  else if (Within(page.animationMode, 1, 4)) counter = kFixedFrameEntries[page.animationMode - 1];
  counter = std::clamp(counter, 0, kWalkFrameEntries - 1);
  const int32_t frame = m.walkFrameTable[counter] + o.facing;

  if (page.shadowMode == 0 && Within(o.screenX, -48, vw + 48) && Within(o.screenY, -24, vh + 24))
    Queue(FieldQuad(kShadowTexture, o.screenX - 32, o.screenY - 21, 96, 48, 0, 0, 32, 16,
                    0x7FFFFFFFu));
  // The vertical margin is far wider than the shadow's because the figure is 240 high: at screenY
  // = vh + 50 its top is at vh - 181, still in view.
  if (Within(o.screenX, -48, vw + 48) && Within(o.screenY, -288, vh + 288)) {
    const int32_t half = CharacterSheetHalf(page.graphicId);
    const int32_t y = o.screenY + 24 - (page.shadowMode == 1 ? 240 : 255);
    // A sheet half holds 16 frames to a row: frame 52 (facing 50 plus 2) is column 4 of row 3, and
    // the right half starts 16 columns further on.
    Queue(FieldQuad(kFigureFirstTexture + page.graphicId / 2, o.screenX - 32, y, 96, 240,
                    16 * (16 * half + frame % 16), 80 * (frame / 16), 32, 80, 0xFFFFFFFFu));
  }
}

// The alpha goes into the top byte over white: a fadeAlpha of 128 gives 0x80FFFFFF.
void CObjectVoDX::DrawFade() {
  const uint32_t color = (uint32_t{mapScene->fadeAlpha} << 24) | 0xFFFFFFu;
  Queue(FieldQuad(kOverlayTexture, 0, 0, system->display.screenWidth,
                  system->display.screenHeight, 32, 0, 16, 16, color));
}

void CObjectVoDX::DrawBorders() {
  const int32_t vw = system->display.viewWidth, vh = system->display.viewHeight;
  const bool battle = mapScene->sceneId == kSceneBattle;
  const int32_t d = battle ? 32 : 16;
  auto bar = [&](int32_t x, int32_t y, int32_t w, int32_t h) {
    Queue(FieldQuad(kOverlayTexture, x, y, w, h, 32, 0, 16, 16, 0xFFFFFFFFu));
  };
  bar(-256, -256, vw + 512, 256);
  bar(-256, vh, vw + 512, 256);
  // On the field the side bars leave x from 16 up to vw + 16 free; in battle they leave 0 up to vw
  // + 32.
  bar(battle ? -256 : -240, -256, 256, vh + 512);
  bar(vw + d, -256, 256, vh + 512);
}
