// CFontDX: renders text into textures. (Placeholder until the text renderer lands.)
#pragma once
#include <cstdint>

class CFontDX {
 public:
  CFontDX() = default;
  virtual ~CFontDX() = default;
  bool RenderTextPage(int32_t /*height*/, int32_t /*width*/, int32_t /*face*/, int32_t /*slot*/) {
    return true;
  }
  bool RenderAsciiAtlas(int32_t /*kind*/) { return true; }
};
