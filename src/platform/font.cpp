/*
 * Draws characters into 32-bit bitmaps and uploads them as 16-bit textures. Each Render method
 * releases its slot, has the matching Draw method build a bitmap with a font from MakeFont, and
 * passes the result to Upload. A missing font travels through as a null bitmap, so the slot ends
 * up empty and the Render method still returns true.
 */
#include "platform/font.h"

#include "game/game.h"
#include "game/state_records.h"
#include "os/host.h"
#include "platform/renderer.h"
#include "platform/system_record.h"

std::span<const char16_t> GlyphCodeList(const MapSceneEntity& mapScene) {
  return std::span<const char16_t>(mapScene.glyphCodes);
}

std::vector<uint16_t> ToDib16(const os::Bitmap32& bitmap) {
  std::vector<uint16_t> out(bitmap.pixels.size());
  // To555 drops the low three bits of each channel, so white becomes 0x7FFF and a channel below 8
  // becomes 0.
  for (size_t i = 0; i < out.size(); ++i) out[i] = To555(bitmap.pixels[i]);
  return out;
}

CFontDX::CFontDX() {
  // The pointers are copied once; without a game they stay null, and the methods check them before
  // use.
  if (g_game) {
    graphics = g_game->graphics;
    system = g_game->system;
    mapScene = g_game->mapScene;
  }
}

CFontDX::~CFontDX() = default;

// Every face number draws with the one face name.
std::unique_ptr<os::Font> CFontDX::MakeFont(int32_t height, int32_t width, int32_t /*face*/) const {
  os::FontRasterizer* r = g_host ? g_host->font : nullptr;
  if (!r) return nullptr;
  const bool antialiased = system && system->runtime.fontQuality == 1;
  return r->CreateFont(altFaceName, height, width, antialiased);
}

void CFontDX::Upload(int32_t slot, const os::Bitmap32* bitmap) {
  if (!graphics || !bitmap) return;  // no font: the slot stays empty
  const std::vector<uint16_t> dib = ToDib16(*bitmap);
  graphics->CreateTextureFromDib16(slot, dib.data(), bitmap->width, bitmap->height);
}

std::unique_ptr<os::Bitmap32> CFontDX::DrawGlyph(char16_t ch, int32_t height, int32_t width,
                                                 int32_t face) const {
  auto font = MakeFont(height, width, face);
  if (!font) return nullptr;
  auto bm = std::make_unique<os::Bitmap32>(kGlyphSize, kGlyphSize);
  font->DrawChar(*bm, {0, 0, kCell, kCell}, ch, kWhite);
  return bm;
}

std::unique_ptr<os::Bitmap32> CFontDX::DrawTextPage(int32_t height, int32_t width, int32_t face,
                                                    int32_t page) const {
  auto font = MakeFont(height, width, face);
  if (!font) return nullptr;
  auto bm = std::make_unique<os::Bitmap32>(kSheetSize, kSheetSize);
  // Without a map scene the list is empty and the page comes out blank.
  const std::span<const char16_t> codes =
      mapScene ? GlyphCodeList(*mapScene) : std::span<const char16_t>{};
  for (int32_t m = 0; m < kGlyphsPerPage; ++m) {
    // Pages past the list (or before it) draw nothing.
    const int64_t n = int64_t{page} * kGlyphsPerPage + m;
    // The 64-bit index keeps a large page number from overflowing before this range check.
    if (n < 0 || n >= static_cast<int64_t>(codes.size())) continue;
    // Twenty cells a row take 500 of the 512 pixels. On page 1, m = 23 draws code 423 at left 75,
    // top 25.
    const int32_t left = kCell * (m % 20), top = kCell * (m / 20);
    font->DrawChar(*bm, {left, top, left + kCell, top + kCell}, codes[size_t(n)],
                   kWhite);
  }
  return bm;
}

std::unique_ptr<os::Bitmap32> CFontDX::DrawAsciiSheet(int32_t kind) const {
  auto font = MakeFont(26, 9, 1);
  if (!font) return nullptr;
  auto bm = std::make_unique<os::Bitmap32>(kSheetSize, kSheetSize);
  static constexpr int32_t kOutlineOffsets[4][2] = {{-1, 0}, {0, -1}, {1, 0}, {0, 1}};
  for (int32_t c = 0x21; c <= 0x7F; ++c) {
    // The low four bits pick the column and the rest the row: 'A' (0x41) lands at x 16, y 128.
    const int32_t x = (c & 15) * 16, y = (c >> 4) * 32;
    if (kind == 2) {
      // The four shifted copies go down first, so the white glyph drawn afterwards covers their
      // middle and leaves a one-pixel rim.
      for (const auto& o : kOutlineOffsets) {
        const int32_t l = x + o[0], t = y + o[1];
        font->DrawChar(*bm, {l, t, l + kCell, t + kCell}, static_cast<char16_t>(c), kOutline);
      }
    }
    font->DrawChar(*bm, {x, y, x + kCell, y + kCell}, static_cast<char16_t>(c), kWhite);
  }
  return bm;
}

bool CFontDX::RenderGlyph(int32_t slot, char16_t ch, int32_t height, int32_t width, int32_t face) {
  if (graphics) graphics->ReleaseTexture(slot);
  // The temporary bitmap lives until the end of this statement, so the raw pointer is valid
  // throughout Upload.
  Upload(slot, DrawGlyph(ch, height, width, face).get());
  return true;
}

bool CFontDX::RenderTextPage(int32_t height, int32_t width, int32_t face, int32_t slot) {
  if (graphics) graphics->ReleaseTexture(slot);
  // The slot decides the page: slot 425 draws page 1, codes 400 to 799.
  Upload(slot, DrawTextPage(height, width, face, slot - kFirstPageSlot).get());
  return true;
}

bool CFontDX::RenderAsciiAtlas(int32_t kind) {
  // Any other kind leaves both sheets as they are and still reports success.
  if (kind != 1 && kind != 2) return true;
  const int32_t slot = kind == 1 ? 6 : 7;
  if (graphics) graphics->ReleaseTexture(slot);
  Upload(slot, DrawAsciiSheet(kind).get());
  return true;
}
