// Small helpers of the field: map cells and sprite quads.
#pragma once
#include <cstdint>

#include "game/state_records.h"
#include "platform/sprite_params.h"

// Cell (col, row) of plane p of the current map; false outside the map (or with no map).
inline bool MapCellAt(const MapSceneEntity& m, int32_t plane, int32_t col, int32_t row,
                      uint16_t& value) {
  if (!m.mapPlanes || col < 0 || row < 0 || col >= m.mapWidth || row >= m.mapHeight) return false;
  const int64_t cells = int64_t{m.mapWidth} * m.mapHeight;
  value = m.mapPlanes[plane * cells + int64_t{row} * m.mapWidth + col];
  return true;
}

// One textured quad at scale 1, no rotation, blend 0.
inline SpriteParams FieldQuad(int32_t texture, int32_t x, int32_t y, int32_t width, int32_t height,
                              int32_t srcX, int32_t srcY, int32_t srcWidth, int32_t srcHeight,
                              uint32_t color) {
  return PlainSprite(texture, x, y, width, height, srcX, srcY, srcWidth, srcHeight, color);
}
