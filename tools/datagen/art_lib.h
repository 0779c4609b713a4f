// The pixel-art library (palettes, sprites and the pixel font of art/) and the canvas the
// sheets are composed on.
#pragma once
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "writers.h"

namespace datagen {

struct Palette {
  std::map<char, Rgb> colours;
};

struct Sprite {
  int width = 0, height = 0;
  std::vector<std::string> rows;
  std::string palette;
};

struct Glyph {
  int width = 0, height = 0;
  std::vector<std::string> rows;
};

class ArtLibrary {
 public:
  // Reads every *.txt file of the folder (palettes first, then sprites and glyphs).
  explicit ArtLibrary(const std::filesystem::path& artDir);
  const Sprite& sprite(const std::string& name) const;
  const Palette& palette(const std::string& name) const;
  const Glyph& glyph(char32_t c) const;

 private:
  void ReadFile(const std::filesystem::path& path, bool palettesOnly);
  std::map<std::string, Palette> palettes_;
  std::map<std::string, Sprite> sprites_;
  std::map<char32_t, Glyph> glyphs_;
};

// Draw options of one sprite.
struct Draw {
  std::string palette;  // empty: the sprite's own
  bool flipX = false;
  int scale = 1;
  bool rotate = false;  // a quarter turn clockwise (lying figures)
};

// A picture under construction, in full colour with a transparency flag per pixel; the
// palette (index 0 transparent) is made when the picture is written, snapping colours to a
// coarser grid while there are more than 255 of them.
class Canvas {
 public:
  Canvas(int width, int height);
  int width() const { return width_; }
  int height() const { return height_; }
  void Set(int x, int y, Rgb c);
  void Clear(int x, int y);
  bool Opaque(int x, int y) const;
  Rgb At(int x, int y) const;
  void Fill(int x, int y, int w, int h, Rgb c);
  void Put(const ArtLibrary& lib, const std::string& sprite, int x, int y, const Draw& d = {});
  // Text in the pixel font; returns the width drawn.
  int Text(const ArtLibrary& lib, std::u32string_view text, int x, int y, int scale, Rgb c, int spacing = 1);
  static int TextWidth(const ArtLibrary& lib, std::u32string_view text, int scale, int spacing = 1);
  // A one-pixel outline around everything drawn so far inside the rectangle.
  void Outline(int x, int y, int w, int h, Rgb c);
  void Blit(const Canvas& src, int x, int y);
  PaletteImage Image() const;
  Bytes Png() const { return EncodePalettePng(Image()); }

 private:
  int width_, height_;
  std::vector<uint32_t> pixels_;  // 0 = transparent, else 0x01RRGGBB
};

// Colour helpers for the procedural parts (results snapped to a coarse grid so that
// gradients stay within the 256 colours of a sheet).
Rgb Mix(Rgb a, Rgb b, double t);
Rgb Hex(uint32_t rgb);

}  // namespace datagen
