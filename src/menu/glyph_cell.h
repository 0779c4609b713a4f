// The cell of one UTF-16 unit in the text pages (textures 424.., 400 glyphs of 25x25 a page).
#pragma once
#include <cstdint>

struct GlyphCell {
  uint16_t code = 0;   // the unit to look up
  int32_t cellU = 0;   // source x of the cell
  int32_t cellV = 0;   // source y of the cell
  int32_t page = 0;    // text-page texture slot
};

// The index of a code point in the glyph list (0, the blank, for anything the pages lack).
int32_t GlyphIndex(uint16_t code);
// Fills the cell's page and source position from its code.
void LookUpGlyphCell(GlyphCell& cell);
