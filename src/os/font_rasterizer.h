// FontRasterizer: glyphs from font files into 32-bit bitmaps.
#pragma once
#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

#include "os/window.h"

namespace os {

// Top-down rows of 0x00RRGGBB.
struct Bitmap32 {
  int32_t width = 0, height = 0;
  std::vector<uint32_t> pixels;
  Bitmap32() = default;
  Bitmap32(int32_t w, int32_t h) : width(w), height(h), pixels(size_t(w) * size_t(h), 0u) {}
  uint32_t& At(int32_t x, int32_t y) { return pixels[size_t(y) * size_t(width) + size_t(x)]; }
  uint32_t At(int32_t x, int32_t y) const { return pixels[size_t(y) * size_t(width) + size_t(x)]; }
};

// One face at one size.
class Font {
 public:
  virtual ~Font() = default;
  // Draws `ch` with its origin at the top left of `clip`: the cell's top at clip.top, the pen at
  // clip.left. The coverage blends `colour` (0x00RRGGBB) over the bitmap; nothing outside `clip`
  // or the bitmap changes. Control characters and characters the face lacks draw nothing (false).
  virtual bool DrawChar(Bitmap32& target, const Rect& clip, char16_t ch, uint32_t colour) = 0;
};

class FontRasterizer {
 public:
  virtual ~FontRasterizer() = default;
  // Makes the faces of a font file available; the number of faces added. A file that cannot be
  // read is replaced by a font of the system, added under the file's name; 0 when there is none.
  virtual int32_t AddFontFile(std::u16string_view path) = 0;
  // Takes back the faces of a file added before; false when none was.
  virtual bool RemoveFontFile(std::u16string_view path) = 0;
  // A font by face name (any of the family names the file gives, in any language; an unknown name
  // takes the first face added), cell height (ascent plus descent) and average character width
  // in pixels (0: the face's own proportions). Null when no face is available.
  virtual std::unique_ptr<Font> CreateFont(std::u16string_view face, int32_t height, int32_t width,
                                           bool antialiased) = 0;
};

}  // namespace os
