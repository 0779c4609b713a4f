// The sprites queued in the renderer this frame, turned back into screen and source rectangles.
#pragma once
#include <cmath>
#include <cstdint>
#include <vector>

#include "platform/renderer.h"

struct QueuedQuad {
  int32_t slot = 0;
  int32_t x = 0, y = 0, w = 0, h = 0;      // screen rectangle
  int32_t sx = 0, sy = 0, sw = 0, sh = 0;  // source rectangle in texels
  uint32_t color = 0;
  bool operator==(const QueuedQuad&) const = default;
};

inline std::vector<QueuedQuad> QueuedQuads(const CDx_Gr& g) {
  std::vector<QueuedQuad> out;
  for (int32_t i = 0; i < g.quadCount && i < kMaxQuadsPerFrame; ++i) {
    const SpriteVertex* v = &g.vertices[4 * i];  // bottom-left, top-left, bottom-right, top-right
    auto sx = [](float cx) { return static_cast<int32_t>(std::lround((cx + 1.0f) * 640.0f)); };
    auto sy = [](float cy) { return static_cast<int32_t>(std::lround((1.0f - cy) * 360.0f)); };
    const float scale = g.quadTexture[i] < kFirstSmallSlot ? 512.0f : 128.0f;
    auto tx = [scale](float t) { return static_cast<int32_t>(std::lround(t * scale)); };
    QueuedQuad q;
    q.slot = g.quadTexture[i];
    q.color = g.quadColor[i];
    q.x = sx(v[1].x);
    q.y = sy(v[1].y);
    q.w = sx(v[3].x) - q.x;
    q.h = sy(v[0].y) - q.y;
    q.sx = tx(v[1].u);
    q.sy = tx(v[1].v);
    q.sw = tx(v[3].u) - q.sx;
    q.sh = tx(v[0].v) - q.sy;
    out.push_back(q);
  }
  return out;
}
