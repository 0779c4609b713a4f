// A full-screen picture of a scene (battle background, ending picture) as a sprite record.
#pragma once
#include <cstdint>

struct ScenePicture {
  int32_t texture;
  int32_t srcX, srcY, srcWidth, srcHeight;
  int32_t x, y, width, height;
  float scaleX, scaleY;
  uint32_t color;
  int32_t blend;
};

// Queues the picture as one sprite.
void QueueScenePicture(const ScenePicture& picture);
