/*
 * Queues the visible window of map tiles plane by plane and works out where the camera stands.
 * UpdateCamera leaves its decision in object 0's record as follow flags, scroll origin and
 * on-screen step, and DrawLayers reads the flags and the origin from there. PlaceObject computes
 * positions directly from the map coordinates.
 */
#include "game/field_background.h"

#include "game/field_map.h"
#include "game/game.h"
#include "game/object_vodx.h"
#include "game/state_records.h"
#include "platform/renderer.h"
#include "platform/system_record.h"

int32_t g_tileAnimFrame = 0;
int32_t g_tileAnimFrameFast = 0;

namespace {

constexpr int32_t kWindowColumns = 28;
constexpr int32_t kWindowRows = 17;
constexpr int32_t kCell = 48;
constexpr int32_t kFastTileIds = 2048;
constexpr uint32_t kOpaque = 0xFFFFFFFFu;
constexpr uint32_t kTranslucent = 0x7FFFFFFFu;

struct PlaneStyle {
  int32_t texture;
  uint32_t color;
  bool animated;
};
constexpr PlaneStyle kPlanes[17] = {
    {160, kOpaque, false},      {161, kOpaque, true},       {163, kTranslucent, false},
    {162, kOpaque, false},      {160, kOpaque, false},      {161, kOpaque, true},
    {163, kTranslucent, false}, {162, kOpaque, false},      {163, kTranslucent, false},
    {163, kTranslucent, false}, {164, kOpaque, false},      {165, kOpaque, true},
    {167, kTranslucent, false}, {166, kOpaque, false},      {167, kTranslucent, false},
    {167, kTranslucent, false}, {167, kTranslucent, false},
};

// Animation frame 0..3 of a counter value.
int32_t AnimFrame(int32_t counter) { return (counter % 48) / 12; }

}  // namespace

CBGVoDX::CBGVoDX() : CBGVoDX(g_game->system, g_game->mapScene) {}

CBGVoDX::CBGVoDX(System* s, MapSceneEntity* m) : system(s), mapScene(m) {}

void CBGVoDX::DrawLayers(int32_t group) {
  MapSceneEntity& m = *mapScene;
  const MapObject& p = m.mapObjects[0];
  // While the camera follows, the tiles slide against the step by its progress. With the follow
  // flag at 0 the offset is 0 and the background stands still.
  const int32_t dx = p.dirX * p.cameraFollowsX * p.stepProgress;
  const int32_t dy = p.dirY * p.cameraFollowsY * p.stepProgress;
  const int32_t left = p.scrollX / kCell, top = p.scrollY / kCell;
  const int32_t first = group == 0 ? 0 : 10, last = group == 0 ? 9 : 16;
  for (int32_t plane = first; plane <= last; ++plane) {
    const PlaneStyle& style = kPlanes[plane];
    int32_t drawn = 0;
    for (int32_t r = 0; r < kWindowRows; ++r) {
      for (int32_t c = 0; c < kWindowColumns; ++c) {
        uint16_t id = 0;
        // Cells outside the map draw nothing.
        if (!MapCellAt(m, plane, left + c, top + r, id) || id == 0) continue;
        int32_t tile = id;
        // Animation frames are consecutive tile ids: id 5 with the slow counter at 30 gives frame
        // 2, so tile 7.
        if (style.animated) tile += AnimFrame(id < kFastTileIds ? g_tileAnimFrame : g_tileAnimFrameFast);
        // The low byte of the tile number is the texture column and the rest the row: tile 0x0203
        // is read from x 48, y 32.
        g_game->graphics->QueueSprite(FieldQuad(style.texture, -32 + kCell * c - dx,
                                                -48 + kCell * r - dy, kCell, kCell,
                                                (tile & 0xFF) * 16, (tile >> 8) * 16, 16, 16,
                                                style.color));
        ++drawn;
      }
    }
    m.drawnTileCounts[plane] = drawn;
  }
  // Only the lower group advances the counters, so drawing it twice in a frame would double the
  // animation speed.
  if (group == 0) {
    g_tileAnimFrame = (g_tileAnimFrame + 1) % 48;
    g_tileAnimFrameFast = (g_tileAnimFrameFast + 4) % 48;
  }
}

void CBGVoDX::UpdateCamera() {
  MapSceneEntity& m = *mapScene;
  MapObject& p = m.mapObjects[0];
  const int32_t hw = system->display.viewWidth / 2, hh = system->display.viewHeight / 2;
  const int32_t mw = m.mapWidth * kCell, mh = m.mapHeight * kCell;
  p.screenStepX = 0;
  p.screenStepY = 0;
  p.cameraFollowsX = 1;
  p.cameraFollowsY = 1;

  // Near a map edge the camera rests: scrollX keeps its last value and the player moves across the
  // screen instead.
  if (p.mapX <= hw - 48 || p.mapX >= mw - hw - 48) {
    p.cameraFollowsX = 0;
    p.screenStepX = p.moveSpeed;
  } else if ((p.mapX == hw && p.dirX == -1) || (p.mapX == mw - hw - 96 && p.dirX == 1)) {
    // Here the coming step leads into the edge zone, so the camera stops one step early. At mapX
    // == hw the origin is 0, and following a step to the left would make it negative.
    p.cameraFollowsX = 0;
    p.screenStepX = p.moveSpeed;
    p.scrollX = p.mapX - hw;
  } else {
    p.scrollX = p.mapX - hw;
  }

  if (p.mapY <= hh - 24 || p.mapY >= mh - hh - 24) {
    p.cameraFollowsY = 0;
    p.screenStepY = p.moveSpeed;
  } else if ((p.mapY == hh + 24 && p.dirY == -1) || (p.mapY == mh - hh - 72 && p.dirY == 1)) {
    p.cameraFollowsY = 0;
    p.screenStepY = p.moveSpeed;
    p.scrollY = p.mapY - hh;
  } else {
    p.scrollY = p.mapY - hh;
  }
}

// Takes the camera origin from the player's map position and the screen position from object i's
// own. Indices outside the object array are ignored.
void CBGVoDX::PlaceObject(int32_t i) {
  if (i < 0 || i >= kMapObjectCount) return;
  MapSceneEntity& m = *mapScene;
  const MapObject& p = m.mapObjects[0];
  MapObject& o = m.mapObjects[i];
  const int32_t vw = system->display.viewWidth, vh = system->display.viewHeight;
  const int32_t hw = vw / 2, hh = vh / 2;
  const int32_t mw = m.mapWidth * kCell, mh = m.mapHeight * kCell;
  int32_t scrollX, scrollY;
  if (p.mapX <= hw) scrollX = 0;
  else if (p.mapX >= mw - hw - 48) scrollX = mw - 96 - vw;
  else scrollX = p.mapX - hw;
  const int32_t screenX = o.mapX - scrollX;
  int32_t screenY;
  if (p.mapY <= hh) {
    scrollY = 24;
    screenY = o.mapY - 24;
  } else if (p.mapY >= mh - 48 - hh) {
    scrollY = mh - 48 - vh - 24;
    screenY = o.mapY - scrollY;
  } else {
    scrollY = p.mapY - hh - 24;
    screenY = o.mapY - p.mapY + hh;
  }
  o.screenX = screenX;
  o.screenY = screenY;
  o.scrollX = scrollX;
  o.scrollY = scrollY;
}
