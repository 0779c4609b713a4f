// SpriteParams: the draw record every drawing call fills for the renderer (23 four-byte fields).
// Callers zero the whole record and fill what they need.
#pragma once
#include <cstdint>

enum SpriteBlend : int32_t {
  kSpriteBlendNormal = 0,    // texture alpha, or the colour's factor when tinted or translucent
  kSpriteBlendMultiply = 1,  // colour multiplied onto the screen (battle effect particles)
  // any other value draws with the plain alpha state
};

struct SpriteParams {
  int32_t x = 0;          // screen x of the top-left corner (before pivot, scale and rotation)
  int32_t y = 0;          // screen y of the top-left corner (y grows downward)
  int32_t spare2 = 0;
  int32_t width = 0;      // drawn size in pixels
  int32_t height = 0;
  int32_t srcX = 0;       // source rectangle in texels
  int32_t srcY = 0;
  int32_t srcWidth = 0;
  int32_t srcHeight = 0;
  int32_t spare9 = 0;
  int32_t spare10 = 0;
  float scaleX = 0.0f;    // scale about the pivot (1 = unchanged)
  float scaleY = 0.0f;
  int32_t flip = 0;       // 0 none, 1 left-right, 2 top-bottom, 3 both; others as 0
  float pivotX = 0.0f;    // offset of the scale and rotation centre from x, y
  float pivotY = 0.0f;
  int32_t spare16 = 0;
  int32_t rotX = 0;       // rotations, 1/256 of a turn: z first, then y, then x
  int32_t rotY = 0;
  int32_t rotZ = 0;
  int32_t blend = 0;      // SpriteBlend
  uint32_t color = 0;     // 0xAARRGGBB; 0xFFFFFFFF draws the texture unchanged
  int32_t texture = 0;    // texture slot
};
static_assert(sizeof(SpriteParams) == 23 * 4);

// The plain quad most drawing uses: a source rectangle of a texture at scale 1, no flip, pivot or
// rotation, blend 0.
inline SpriteParams PlainSprite(int32_t texture, int32_t x, int32_t y, int32_t width, int32_t height,
                                int32_t srcX, int32_t srcY, int32_t srcWidth, int32_t srcHeight,
                                uint32_t color = 0xFFFFFFFFu) {
  SpriteParams p{};
  p.x = x;
  p.y = y;
  p.width = width;
  p.height = height;
  p.srcX = srcX;
  p.srcY = srcY;
  p.srcWidth = srcWidth;
  p.srcHeight = srcHeight;
  p.scaleX = 1.0f;
  p.scaleY = 1.0f;
  p.color = color;
  p.texture = texture;
  return p;
}
