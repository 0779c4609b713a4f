// CFontDX: text into textures. White glyphs on black, uploaded as 5-5-5 bitmaps in which black
// is transparent: the text pages of the glyph atlas (slots 424 and up), single glyphs for the
// typewriter text, and the two ASCII sheets (slot 6 plain, slot 7 outlined in blue).
#pragma once
#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include "os/font_rasterizer.h"

class CDx_Gr;
class System;
class MapSceneEntity;

// The glyph list the text pages are drawn from (400 codes a page).
std::span<const char16_t> GlyphCodeList(const MapSceneEntity& mapScene);

// 0x00RRGGBB to 0RRRRRGGGGGBBBBB.
inline uint16_t To555(uint32_t rgb) {
  return static_cast<uint16_t>((((rgb >> 19) & 31) << 10) | (((rgb >> 11) & 31) << 5) | ((rgb >> 3) & 31));
}
// The whole bitmap reduced to top-down 5-5-5 rows.
std::vector<uint16_t> ToDib16(const os::Bitmap32& bitmap);

class CFontDX {
 public:
  static constexpr int32_t kGlyphSize = 128;   // texture of one glyph
  static constexpr int32_t kSheetSize = 512;   // text page and ASCII sheets
  static constexpr int32_t kCell = 25;         // every character is clipped to 25 x 25
  static constexpr int32_t kFirstPageSlot = 424;
  static constexpr int32_t kGlyphsPerPage = 400;
  static constexpr uint32_t kWhite = 0xFFFFFF;
  static constexpr uint32_t kOutline = 0x0505FF;  // blue (COLORREF 0xFF0505)

  CFontDX();
  virtual ~CFontDX();

  bool RenderGlyph(int32_t slot, char16_t ch, int32_t height, int32_t width, int32_t face);
  bool RenderTextPage(int32_t height, int32_t width, int32_t face, int32_t slot);
  bool RenderAsciiAtlas(int32_t kind);

  // The bitmaps the three operations upload (no bitmap when no font can be had).
  std::unique_ptr<os::Bitmap32> DrawGlyph(char16_t ch, int32_t height, int32_t width, int32_t face) const;
  std::unique_ptr<os::Bitmap32> DrawTextPage(int32_t height, int32_t width, int32_t face,
                                             int32_t page) const;
  std::unique_ptr<os::Bitmap32> DrawAsciiSheet(int32_t kind) const;

  CDx_Gr* graphics = nullptr;
  System* system = nullptr;
  MapSceneEntity* mapScene = nullptr;
  char16_t altFaceName[64] = u"VL ゴシック";
  int32_t bitDepth = 16;

 private:
  std::unique_ptr<os::Font> MakeFont(int32_t height, int32_t width, int32_t face) const;
  void Upload(int32_t slot, const os::Bitmap32* bitmap);
};
