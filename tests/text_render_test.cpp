/*
 * Checks text drawing from the font rasterizer up to the texels that end in a texture slot. The
 * fixture tests draw with CFontDX through the global game, copy the slot's texels out of the
 * recording Gpu and measure where the opaque ones lie. Their fixture sets up host, font, game and
 * glyph list before a test and takes them down after it. The FtFontRasterizer tests work one level
 * lower and draw straight into bitmaps. The GlyphLookup tests need neither font nor device: they
 * check that the code-to-cell arithmetic agrees with the layout of the drawn pages.
 */
#include <gtest/gtest.h>
#include <png.h>

#include <algorithm>
#include <cstdio>
#include <ios>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

#include "game/data_loading.h"
#include "game/game.h"
#include "game/state_records.h"
#include "menu/glyph_cell.h"
#include "os/ft_font.h"
#include "platform/font.h"
#include "platform/renderer.h"
#include "platform/shell.h"
#include "platform/system_record.h"
#include "support/fake_host.h"

namespace {

constexpr char16_t kVlGothic[] = u"/usr/share/fonts/truetype/vlgothic/VL-Gothic-Regular.ttf";
constexpr char16_t kVlPGothic[] = u"/usr/share/fonts/truetype/vlgothic/VL-PGothic-Regular.ttf";

constexpr uint16_t kOpaqueWhite = 0xFFFF;
constexpr uint16_t kOpaqueBlue = 0x801F;

// The glyph list of the game: seven ranges of code points in order.
void FillGlyphList(MapSceneEntity& m) {
  // Both ends are included. The blocks hold 96, 32, 96, 256, 16, 20992 and 240 codes, so they
  // start at indexes 0, 96, 128, 224, 480, 496 and 21488, and the last code lands at 21727.
  const std::pair<uint32_t, uint32_t> ranges[] = {{0x20, 0x7F},     {0x2160, 0x217F}, {0x25A0, 0x25FF},
                                                  {0x3000, 0x30FF}, {0x31F0, 0x31FF}, {0x4E00, 0x9FFF},
                                                  {0xFF00, 0xFFEF}};
  size_t n = 0;
  // Entries behind the last range must be 0, because a 0 code draws nothing and the pages past the
  // list are expected to be empty.
  for (auto& c : m.glyphCodes) c = 0;
  for (auto [lo, hi] : ranges)
    for (uint32_t c = lo; c <= hi; ++c) m.glyphCodes[n++] = static_cast<char16_t>(c);
}

// The texels a slot holds (as uploaded: B5G5R5A1, top-down).
struct Texture {
  int32_t width = 0, height = 0;
  std::vector<uint16_t> texels;
  // No bounds check: x and y must lie inside the texture, so the tests assert the width before
  // they index.
  uint16_t At(int32_t x, int32_t y) const { return texels[size_t(y) * size_t(width) + size_t(x)]; }
};
// Returns a copy, so a texture taken before a second render into the same slot can be compared
// with the one after it. An empty slot, or a Gpu that is not the recording one, gives width 0 and
// no texels.
Texture TextureOf(const CDx_Gr& gr, int32_t slot) {
  auto* gpu = dynamic_cast<fake::RecordingGpu*>(g_host->gpu);
  const auto* t = gpu && gr.HasTexture(slot) ? gpu->Of(gr.textures[slot]) : nullptr;
  if (!t) return {};
  return {t->width, t->height, t->texels};
}

struct Box {
  // The start values are beyond any texel, so the first opaque one sets all four edges. A lone
  // texel at (3, 4) gives left 3, top 4, right 4, bottom 5.
  int32_t left = 1 << 30, top = 1 << 30, right = -1, bottom = -1;  // right and bottom exclusive
  int count = 0;
  bool Inside(int32_t l, int32_t t, int32_t r, int32_t b) const {
    // A box without texels is never inside anything, so a glyph that failed to draw cannot pass a
    // position check.
    return count > 0 && left >= l && top >= t && right <= r && bottom <= b;
  }
};
// Where the opaque texels of a texture lie.
Box OpaqueBox(const Texture& t) {
  Box b;
  for (int32_t y = 0; y < t.height; ++y)
    for (int32_t x = 0; x < t.width; ++x)
      if (t.At(x, y) & 0x8000) {
        b.left = std::min(b.left, x);
        b.top = std::min(b.top, y);
        b.right = std::max(b.right, x + 1);
        b.bottom = std::max(b.bottom, y + 1);
        ++b.count;
      }
  return b;
}

// Opaque texels black-backed, as a person sees them on a dark screen.
bool WritePng(const std::string& path, const Texture& t) {
  FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) return false;
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png_create_info_struct(png);
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    std::fclose(f);
    return false;
  }
  png_init_io(png, f);
  png_set_IHDR(png, info, t.width, t.height, 8, PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
               PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_write_info(png, info);
  std::vector<uint8_t> row(size_t(t.width) * 3);
  for (int32_t y = 0; y < t.height; ++y) {
    for (int32_t x = 0; x < t.width; ++x) {
      const uint16_t v = t.At(x, y);
      // Repeats the top three bits at the bottom so that the full range is reached: 31 becomes 248
      // | 7 = 255, 16 becomes 128 | 4 = 132, and 0 stays 0. The opacity bit is not looked at; a
      // transparent texel is 0 and comes out black.
      const auto five = [](int c) { return static_cast<uint8_t>((c << 3) | (c >> 2)); };
      row[size_t(x) * 3 + 0] = five((v >> 10) & 31);
      row[size_t(x) * 3 + 1] = five((v >> 5) & 31);
      row[size_t(x) * 3 + 2] = five(v & 31);
    }
    png_write_row(png, row.data());
  }
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  std::fclose(f);
  return true;
}

struct TextFixture : ::testing::Test {
  fake::Host host;
  // Declared after the host because it is built on the host's files; it is also destroyed before
  // the host.
  os::FtFontRasterizer fonts{host.files};
  CDx_Gr* gr = nullptr;

  void SetUp() override {
    ASSERT_GT(fonts.AddFontFile(kVlGothic), 0) << "the VL Gothic font (fonts-vlgothic) is needed";
    host.host.font = &fonts;
    g_game = new Game();
    gr = g_game->graphics;
    // Needs the game object made above, and has to succeed before a test can render into a slot.
    ASSERT_EQ(gr->InitDevice(), 1);  // on the host's recording Gpu
    g_game->system->runtime.fontChoice = 1;
    FillGlyphList(*g_game->mapScene);
  }
  void TearDown() override {
    ShutdownGame();
    // The rasterizer is a member that dies with the fixture, so the host must not keep a pointer
    // to it. It is cleared only after the shutdown, which still runs with the font in place.
    host.host.font = nullptr;
  }
  // The tests choose the quality before they make their CFontDX.
  void Plain() { g_game->system->runtime.fontQuality = 0; }
  void Antialiased() { g_game->system->runtime.fontQuality = 1; }
};

TEST_F(TextFixture, GlyphIndexesLandInTheirPageAndCell) {
  struct Case {
    int32_t n, slot, left, top;
  };
  // A page has 20 x 20 cells of 25 texels, so the slot is 424 + n / 400 and, with m = n % 400, the
  // corner is (m % 20 * 25, m / 20 * 25). For n = 420: slot 425, m = 20, corner (0, 25). For n =
  // 38399: slot 519, m = 399, corner (475, 475).
  const Case cases[] = {{0, 424, 0, 0},       {19, 424, 475, 0}, {399, 424, 475, 475},
                        {400, 425, 0, 0},     {419, 425, 475, 0}, {420, 425, 0, 25},
                        {38399, 519, 475, 475}};
  for (const auto& c : cases) {
    auto& codes = g_game->mapScene->glyphCodes;
    // With every other code 0 the page holds a single glyph, so the box of the whole texture is
    // the box of that glyph.
    for (auto& v : codes) v = 0;
    codes[c.n] = 0x25A0;  // a filled square
    CFontDX font;
    EXPECT_TRUE(font.RenderTextPage(26, 9, 1, c.slot));
    const Texture t = TextureOf(*gr, c.slot);
    ASSERT_EQ(t.width, 512);
    ASSERT_EQ(t.height, 512);
    const Box b = OpaqueBox(t);
    EXPECT_GT(b.count, 100) << "glyph " << c.n;
    EXPECT_TRUE(b.Inside(c.left, c.top, c.left + 25, c.top + 25))
        << "glyph " << c.n << " drawn in " << b.left << "," << b.top << ".." << b.right << "," << b.bottom;
  }
}

TEST_F(TextFixture, TheGameGlyphListPageStartsWithAnEmptySpaceCell) {
  CFontDX font;
  font.RenderTextPage(26, 9, 1, 424);
  const Texture t = TextureOf(*gr, 424);
  ASSERT_EQ(t.width, 512);
  for (int32_t y = 0; y < 25; ++y)
    for (int32_t x = 0; x < 25; ++x) ASSERT_EQ(t.At(x, y), 0) << x << "," << y;
  // '!' (glyph 1) is in the next cell; only the 500 x 500 area is used.
  Box b = OpaqueBox(t);
  // Twenty cells of 25 texels fill 500 of the 512, which leaves a strip of 12 at the right and
  // bottom that must stay clear.
  EXPECT_LE(b.right, 500);
  EXPECT_LE(b.bottom, 500);
}

TEST_F(TextFixture, PagesPastTheGlyphListAreEmpty) {
  CFontDX font;
  EXPECT_TRUE(font.RenderTextPage(26, 9, 1, 424 + 125));  // codes 50,000 and up do not exist
  // Slot 100 lies below the first page slot, 424, so no glyph number belongs to it. The call still
  // reports success.
  EXPECT_TRUE(font.RenderTextPage(26, 9, 1, 100));
  EXPECT_EQ(OpaqueBox(TextureOf(*gr, 424 + 125)).count, 0);
  EXPECT_EQ(OpaqueBox(TextureOf(*gr, 100)).count, 0);
}

TEST_F(TextFixture, JapaneseCharactersStayInsideTheirCell) {
  for (int quality : {0, 1}) {
    g_game->system->runtime.fontQuality = quality;
    for (char16_t ch : {u'あ', u'漢', u'ゴ', u'■'}) {
      // The typewriter size and the page size into a single-glyph texture.
      for (auto [h, w] : {std::pair{28, 11}, std::pair{26, 9}}) {
        CFontDX font;
        font.RenderGlyph(528, ch, h, w, 1);
        const Texture t = TextureOf(*gr, 528);
        ASSERT_EQ(t.width, 128);
        const Box b = OpaqueBox(t);
        EXPECT_GT(b.count, 40) << int(ch);
        // The cell stays 25 x 25 even for the 28-high font, so nothing may reach past it at either
        // size.
        EXPECT_TRUE(b.Inside(0, 0, 25, 25)) << int(ch) << " size " << h;
        // A full-width character is about twice the average width wide and most of a cell high.
        EXPECT_GE(b.right - b.left, w + w / 2) << int(ch);
        EXPECT_GE(b.bottom - b.top, h / 2) << int(ch);
      }
    }
    // In a page: the cell of '漢' in the middle of page 33, and nothing anywhere else.
    auto& codes = g_game->mapScene->glyphCodes;
    // This is 13410, and 210 is 10 rows of 20 plus 10, hence column 10 and row 10.
    const int32_t n = 33 * 400 + 210;  // m = 210: cell (250, 250)
    // The rest of the page is emptied so that ink from a neighbouring cell cannot widen the box.
    for (int32_t m = 0; m < 400; ++m) codes[33 * 400 + m] = 0;
    codes[n] = u'漢';
    CFontDX font;
    font.RenderTextPage(26, 9, 1, 424 + 33);
    const Box b = OpaqueBox(TextureOf(*gr, 424 + 33));
    EXPECT_TRUE(b.Inside(250, 250, 275, 275)) << b.left << "," << b.top << ".." << b.right << "," << b.bottom;
  }
}

TEST_F(TextFixture, AsciiSheetCharactersSitAtTheirOrigins) {
  Plain();
  CFontDX font;
  EXPECT_TRUE(font.RenderAsciiAtlas(1));
  const Texture sheet = TextureOf(*gr, 6);
  ASSERT_EQ(sheet.width, 512);
  struct Case {
    char16_t ch;
    int32_t x, y;
  };
  // A character's block is at (code % 16 * 16, code / 16 * 32). 'A' is 0x41: column 1, row 4, so
  // (16, 128). '~' is 0x7E: column 14, row 7, so (224, 224).
  for (const Case c : {Case{u'A', 16, 128}, Case{u'~', 224, 224}, Case{u'0', 0, 96}, Case{u'!', 16, 64}}) {
    font.RenderGlyph(600, c.ch, 26, 9, 1);
    const Texture alone = TextureOf(*gr, 600);
    ASSERT_GT(OpaqueBox(alone).count, 0) << char(c.ch);
    // The 16 x 32 block of the sheet holds the glyph as drawn alone at (0, 0).
    for (int32_t y = 0; y < 32; ++y)
      for (int32_t x = 0; x < 16; ++x)
        ASSERT_EQ(sheet.At(c.x + x, c.y + y), y < 25 ? alone.At(x, y) : 0)
            << char(c.ch) << " at " << x << "," << y;
  }
  // Rows 0 and 1 (control characters) and the space are empty.
  for (int32_t y = 0; y < 64; ++y)
    for (int32_t x = 0; x < 512; ++x) ASSERT_EQ(sheet.At(x, y), 0);
  // The space, 0x20, has the block at column 0, row 2, which is (0, 64).
  for (int32_t y = 64; y < 96; ++y)
    for (int32_t x = 0; x < 16; ++x) ASSERT_EQ(sheet.At(x, y), 0);
}

TEST_F(TextFixture, OutlinedSheetIsWhiteWithABlueRing) {
  Plain();
  CFontDX font;
  EXPECT_TRUE(font.RenderAsciiAtlas(2));
  const Texture sheet = TextureOf(*gr, 7);
  ASSERT_EQ(sheet.width, 512);
  EXPECT_FALSE(gr->HasTexture(6));  // kind 2 makes slot 7 only
  for (auto [ch, ox, oy] : {std::tuple{u'A', 16, 128}, std::tuple{u'~', 224, 224}, std::tuple{u'8', 128, 96}}) {
    font.RenderGlyph(600, ch, 26, 9, 1);
    const Texture alone = TextureOf(*gr, 600);
    // Answers false outside the 25 x 25 cell, so the neighbour tests below can ask about x = -1 or
    // y = 25 without reading off the texture or into the wrong row.
    auto glyph = [&](int32_t x, int32_t y) {
      return x >= 0 && y >= 0 && x < 25 && y < 25 && alone.At(x, y) != 0;
    };
    int blue = 0;
    for (int32_t y = -1; y < 26; ++y) {
      // Starts at -1 because the ring reaches one texel outside the block. Stops before column 15,
      // where the next character's ring may lie.
      for (int32_t x = -1; x < 15; ++x) {
        const uint16_t v = sheet.At(ox + x, oy + y);
        // The order matters: a glyph texel is white even where it touches others. Only the four
        // direct neighbours make a ring, so a texel that meets the glyph just at a corner must
        // stay transparent.
        if (glyph(x, y)) {
          EXPECT_EQ(v, kOpaqueWhite) << char(ch) << " " << x << "," << y;
        } else if (glyph(x - 1, y) || glyph(x + 1, y) || glyph(x, y - 1) || glyph(x, y + 1)) {
          EXPECT_EQ(v, kOpaqueBlue) << char(ch) << " " << x << "," << y;
          ++blue;
        } else {
          EXPECT_EQ(v, 0) << char(ch) << " " << x << "," << y;
        }
      }
    }
    // Guards against a pass with no ring, and no glyph, found at all.
    EXPECT_GT(blue, 20);
  }
}

TEST_F(TextFixture, PlainAndAntialiasedTexelsAreOpaqueOrTransparent) {
  for (int quality : {0, 1}) {
    g_game->system->runtime.fontQuality = quality;
    CFontDX font;
    font.RenderTextPage(26, 9, 1, 424 + 33);
    font.RenderAsciiAtlas(2);
    int grey = 0, other = 0;
    for (int32_t slot : {424 + 33, 7}) {
      const Texture t = TextureOf(*gr, slot);
      ASSERT_EQ(t.width, 512);
      for (uint16_t v : t.texels) {
        if (v == 0 || v == kOpaqueWhite || v == kOpaqueBlue) continue;
        ++other;
        EXPECT_TRUE(v & 0x8000) << std::hex << v;  // a coloured texel is never transparent
        const int r = (v >> 10) & 31, g = (v >> 5) & 31, b = v & 31;
        // Slot 7 is left out because its edges may blend with the blue ring; grey is counted only
        // on the white text page.
        if (slot != 7 && r == g && g == b) ++grey;
      }
    }
    if (quality == 0) {
      EXPECT_EQ(other, 0) << "plain text is white (and blue) only";
    } else {
      EXPECT_GT(grey, 1000) << "antialiased edges are grey";
    }
  }
}

TEST_F(TextFixture, RenderingAgainReplacesTheTexture) {
  CFontDX font;
  font.RenderGlyph(528, u'漢', 28, 11, 1);
  const Texture first = TextureOf(*gr, 528);
  font.RenderGlyph(528, u'.', 28, 11, 1);
  const Texture second = TextureOf(*gr, 528);
  EXPECT_NE(first.texels, second.texels);
  EXPECT_LT(OpaqueBox(second).count, OpaqueBox(first).count);
  font.RenderGlyph(528, u'漢', 28, 11, 1);
  // Drawing the same character again must give identical texels, so nothing of the '.' in between
  // may remain.
  EXPECT_EQ(TextureOf(*gr, 528).texels, first.texels);
}

TEST_F(TextFixture, ControlAndMissingCharactersDrawAnEmptyCell) {
  CFontDX font;
  for (char16_t ch : {u'\0', u'\t', u'\n', u'\r', u' ', char16_t(0x7F), char16_t(0xE000), char16_t(0xD800),
                      char16_t(0xFFFF)}) {
    // The set covers control codes, the space, a private-use code, a lone surrogate and a
    // noncharacter. Each still gets a texture, just one without opaque texels, unlike the case of
    // no font, where the slot has none.
    EXPECT_TRUE(font.RenderGlyph(530, ch, 28, 11, 1));
    ASSERT_TRUE(gr->HasTexture(530)) << int(ch);
    EXPECT_EQ(OpaqueBox(TextureOf(*gr, 530)).count, 0) << int(ch);
  }
}

TEST_F(TextFixture, WithoutAFontTheSlotIsLeftEmpty) {
  CFontDX font;
  font.RenderGlyph(528, u'A', 28, 11, 1);
  ASSERT_TRUE(gr->HasTexture(528));
  fonts.RemoveFontFile(kVlGothic);
  // Slot 528 held a texture from the draw above, so this shows that a render without a font drops
  // the old picture and still returns true. Slots 424 and 6 were never filled.
  EXPECT_TRUE(font.RenderGlyph(528, u'A', 28, 11, 1));
  EXPECT_TRUE(font.RenderTextPage(26, 9, 1, 424));
  EXPECT_TRUE(font.RenderAsciiAtlas(1));
  EXPECT_FALSE(gr->HasTexture(528));
  EXPECT_FALSE(gr->HasTexture(424));
  EXPECT_FALSE(gr->HasTexture(6));
}

TEST_F(TextFixture, PictureOfATextPage) {
  // Page 0 (ASCII, Roman numerals, shapes, kana) and page 33 (kanji), the outlined ASCII sheet.
  Antialiased();
  CFontDX font;
  font.RenderTextPage(26, 9, 1, 424);
  font.RenderTextPage(26, 9, 1, 424 + 33);
  font.RenderAsciiAtlas(2);
  const std::string dir = LUNOR_BUILD_DIR;
  // The pictures are for looking at; the test itself checks only that they could be written.
  EXPECT_TRUE(WritePng(dir + "/text_page.png", TextureOf(*gr, 424)));
  EXPECT_TRUE(WritePng(dir + "/text_page_kanji.png", TextureOf(*gr, 424 + 33)));
  EXPECT_TRUE(WritePng(dir + "/text_ascii_outlined.png", TextureOf(*gr, 7)));
}

// Windows sizes a font by its cell (VL Gothic: win ascent 1000 + descent 270 units) and average
// width (500 units, half the em): at 26 x 9 the baseline is row 20 and a full-width character
// 18 pixels wide; at 28 x 11 row 22 and 22 pixels.
TEST(FtFontRasterizer, CellHeightAndAverageWidthSizeTheFont) {
  fake::Host host;
  os::FtFontRasterizer r{host.files};
  ASSERT_GT(r.AddFontFile(kVlGothic), 0);
  struct Case {
    int32_t height, width, baseline;
  };
  // The baseline is height x 1000 / 1270 in whole rows: 26 gives 20.47, so 20, and 28 gives 22.05,
  // so 22.
  for (const Case c : {Case{26, 9, 20}, Case{28, 11, 22}}) {
    for (bool aa : {false, true}) {
      auto font = r.CreateFont(u"VL ゴシック", c.height, c.width, aa);
      ASSERT_TRUE(font);
      auto ink = [&](char16_t ch) {
        // The bitmap is larger than either cell, so ink that runs over the expected size is seen
        // and not cut off.
        os::Bitmap32 bm(64, 64);
        EXPECT_TRUE(font->DrawChar(bm, {0, 0, 64, 64}, ch, 0xFFFFFF));
        Box b;
        for (int32_t y = 0; y < 64; ++y)
          for (int32_t x = 0; x < 64; ++x)
            if (bm.At(x, y)) {
              b.left = std::min(b.left, x), b.top = std::min(b.top, y);
              b.right = std::max(b.right, x + 1), b.bottom = std::max(b.bottom, y + 1);
              ++b.count;
            }
        return b;
      };
      const Box h = ink(u'H'), kan = ink(u'漢'), g = ink(u'g');
      // The bottom edge is exclusive, so 'H' stands with its last inked row just above the
      // baseline row.
      EXPECT_EQ(h.bottom, c.baseline) << c.height << " aa " << aa;
      EXPECT_GT(g.bottom, c.baseline + 2);
      EXPECT_LE(g.bottom, c.height);
      EXPECT_LE(h.right, c.width);
      EXPECT_GE(h.right - h.left, c.width / 2);
      EXPECT_LE(kan.right, 2 * c.width);
      EXPECT_GE(kan.right - kan.left, 2 * c.width - 4);
      EXPECT_GE(kan.top, 2);
      EXPECT_GE(kan.bottom - kan.top, c.height * 2 / 3);
    }
  }
}

// The rasterizer finds a face by any of its family names.
TEST(FtFontRasterizer, FaceNamesInEveryLanguageSelectTheirFace) {
  fake::Host host;
  os::FtFontRasterizer both{host.files};
  // The proportional face goes in first, so that the fallback for an unknown name can be told from
  // the fixed face.
  ASSERT_GT(both.AddFontFile(kVlPGothic), 0);
  ASSERT_GT(both.AddFontFile(kVlGothic), 0);
  os::FtFontRasterizer fixedOnly{host.files};
  ASSERT_GT(fixedOnly.AddFontFile(kVlGothic), 0);
  os::FtFontRasterizer proportionalOnly{host.files};
  ASSERT_GT(proportionalOnly.AddFontFile(kVlPGothic), 0);

  // An 'i' is used because its place and shape differ between the fixed and the proportional face.
  auto draw = [](os::FontRasterizer& r, std::u16string_view face) {
    auto font = r.CreateFont(face, 26, 9, false);
    os::Bitmap32 bm(64, 32);
    if (font) font->DrawChar(bm, {0, 0, 64, 32}, u'i', 0xFFFFFF);
    return bm.pixels;
  };
  const auto fixed = draw(fixedOnly, u"VL Gothic");
  const auto proportional = draw(proportionalOnly, u"VL PGothic");
  // Without this difference the comparisons below could not tell which face was chosen.
  ASSERT_NE(fixed, proportional);
  EXPECT_EQ(draw(both, u"VL ゴシック"), fixed);
  EXPECT_EQ(draw(both, u"vl gothic"), fixed);
  EXPECT_EQ(draw(both, u"VL Pゴシック"), proportional);
  EXPECT_EQ(draw(both, u"No Such Face"), proportional);  // the first face added
  EXPECT_TRUE(both.RemoveFontFile(kVlPGothic));
  EXPECT_EQ(draw(both, u"No Such Face"), fixed);
  // A second removal of the same file finds nothing to remove.
  EXPECT_FALSE(both.RemoveFontFile(kVlPGothic));
  // A missing file: the set-up's VL Gothic, where the system keeps it, under the file's name.
  EXPECT_EQ(both.AddFontFile(u"/no/such/font.ttf"), 1);
  EXPECT_TRUE(both.RemoveFontFile(u"/no/such/font.ttf"));
}

// A font kept after its rasterizer is gone still draws.
TEST(FtFontRasterizer, FontsOutliveTheRasterizer) {
  fake::Host host;
  std::unique_ptr<os::Font> font;
  {
    os::FtFontRasterizer r{host.files};
    ASSERT_GT(r.AddFontFile(kVlGothic), 0);
    font = r.CreateFont(u"VL ゴシック", 26, 9, true);
  }
  ASSERT_TRUE(font);
  os::Bitmap32 bm(25, 25);
  EXPECT_TRUE(font->DrawChar(bm, {0, 0, 25, 25}, u'漢', 0xFFFFFF));
  // Fewer than 625 zero pixels means that at least one was inked.
  EXPECT_NE(std::count(bm.pixels.begin(), bm.pixels.end(), 0u), 25 * 25);
}

}  // namespace

namespace {

// The glyph lookup: the seven blocks at their edges and just outside them, and the page and cell
// of a few codes.
TEST(GlyphLookup, BlocksAndTheirEdges) {
  struct Case {
    uint16_t code;
    int32_t index;
  };
  // A code outside the blocks gives 0, the same index as the space, so unknown characters share
  // its empty cell. Inside a block the index is the block's start plus the offset: 0x9FFF is 496 +
  // 20991 = 21487.
  const Case cases[] = {
      {0x001F, 0}, {0x0020, 0},     {0x007F, 95},    {0x0080, 0},     {0x215F, 0},     {0x2160, 96},
      {0x217F, 127}, {0x2180, 0},   {0x259F, 0},     {0x25A0, 128},   {0x25FF, 223},   {0x2600, 0},
      {0x2FFF, 0},  {0x3000, 224},  {0x30FF, 479},   {0x3100, 0},     {0x31EF, 0},     {0x31F0, 480},
      {0x31FF, 495}, {0x3200, 0},   {0x4DFF, 0},     {0x4E00, 496},   {0x9FFF, 21487}, {0xA000, 0},
      {0xFEFF, 0},  {0xFF00, 21488}, {0xFFEF, 21727}, {0xFFF0, 0},    {0xFFFF, 0},
  };
  for (const Case& c : cases) EXPECT_EQ(GlyphIndex(c.code), c.index) << std::hex << c.code;

  struct Cell {
    uint16_t code;
    int32_t page, u, v;
  };
  // The page is 424 + index / 400 and the cell follows from the remainder. For 0xFFEF: 424 + 54 =
  // 478, and 127 is 6 rows of 20 plus 7, so u = 175 and v = 150.
  const Cell cells[] = {
      {u' ', 424, 0, 0},          {u'A', 424, 25 * 13, 25 * 1},  // index 33
      {0x30FF, 425, 25 * 19, 25 * 3},                            // 479 = 400 + 79
      {0x31F0, 425, 0, 25 * 4},                                  // 480
      {0xFFEF, 478, 25 * 7, 25 * 6},                             // 21727 = 54 x 400 + 127
      {0x0080, 424, 0, 0},
  };
  for (const Cell& c : cells) {
    GlyphCell cell;
    cell.code = c.code;
    LookUpGlyphCell(cell);
    EXPECT_EQ(std::make_tuple(cell.page, cell.cellU, cell.cellV), std::make_tuple(c.page, c.u, c.v))
        << std::hex << c.code;
  }
}

// Every code of the game's glyph list is found at its own place in the pages.
TEST(GlyphLookup, AgreesWithTheGlyphList) {
  auto m = std::make_unique<MapSceneEntity>();
  BuildGlyphList(*m);
  int checked = 0;
  // Starts at 1 because index 0 also means "not found" and would prove nothing for the space. The
  // first 0 code ends the list.
  for (int n = 1; n < kGlyphCodeCapacity && m->glyphCodes[n] != 0; ++n, ++checked)
    ASSERT_EQ(GlyphIndex(m->glyphCodes[n]), n) << std::hex << static_cast<int>(m->glyphCodes[n]);
  // The list has 21728 codes and entry 0 is skipped. The count catches a list that ends early,
  // which the loop alone would accept.
  EXPECT_EQ(checked, 21727);
}

}  // namespace
