// FontRasterizer: glyphs from a font file into 32-bit bitmaps.
#pragma once

namespace os {

class FontRasterizer {
 public:
  virtual ~FontRasterizer() = default;
};

}  // namespace os
