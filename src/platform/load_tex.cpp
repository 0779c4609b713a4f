#include "platform/load_tex.h"

#include <png.h>

#include <csetjmp>
#include <cstdio>
#include <vector>

#include "game/game.h"
#include "os/host.h"
#include "platform/messages.h"
#include "platform/renderer.h"

namespace {

constexpr uint32_t kBitmapSize = 512;

struct PngHeader {
  png_uint_32 width = 0, height = 0;
  int bitDepth = 0, colorType = 0, interlace = 0;
  png_colorp palette = nullptr;
  int paletteSize = 0;
};

// libpng's errors come back here by longjmp; the functions that call setjmp hold no object
// with a destructor, so nothing is skipped.
void OnPngError(png_structp png, png_const_charp message) {
  std::fprintf(stderr, "libpng: %s\n", message);
  png_longjmp(png, 1);
}
void OnPngWarning(png_structp, png_const_charp) {}

// The read and info structures and the file, released on every path.
struct PngReader {
  FILE* file = nullptr;
  png_structp png = nullptr;
  png_infop info = nullptr;
  ~PngReader() {
    if (png) png_destroy_read_struct(&png, info ? &info : nullptr, nullptr);
    if (file) std::fclose(file);
  }
};

bool ReadHeader(PngReader* r, PngHeader* h) {
  if (setjmp(png_jmpbuf(r->png))) return false;
  png_init_io(r->png, r->file);
  png_read_info(r->png, r->info);
  png_get_IHDR(r->png, r->info, &h->width, &h->height, &h->bitDepth, &h->colorType, &h->interlace,
               nullptr, nullptr);
  if (h->colorType == PNG_COLOR_TYPE_PALETTE)
    png_get_PLTE(r->png, r->info, &h->palette, &h->paletteSize);
  return true;
}

bool ReadRows(PngReader* r, png_bytepp rows) {
  if (setjmp(png_jmpbuf(r->png))) return false;
  png_set_packing(r->png);  // depths below 8: one byte per pixel
  png_set_interlace_handling(r->png);
  png_read_update_info(r->png, r->info);
  png_read_image(r->png, rows);
  png_read_end(r->png, nullptr);
  return true;
}

}  // namespace

CLoadTex::CLoadTex() : graphics(g_game ? g_game->graphics : nullptr) {}

CLoadTex::CLoadTex(CDx_Gr* g) : graphics(g) {}

CLoadTex::~CLoadTex() = default;

bool CLoadTex::LoadPng(int32_t slot, std::u16string_view path) {
  PngReader r;
  r.file = g_host->files->OpenRead(path);
  if (!r.file) {
    ShowMissingFile(path);
    return false;
  }
  r.png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, OnPngError, OnPngWarning);
  if (!r.png) {
    ShowPathMessage(path, u"PNG構造体を作成出来ません");
    return false;
  }
  r.info = png_create_info_struct(r.png);
  if (!r.info) {
    ShowPathMessage(path, u"PNG構造体を初期化出来ません");
    return false;
  }
  PngHeader h;
  if (!ReadHeader(&r, &h)) {
    ShowPathMessage(path, u"PNGファイルを読み込めません");
    return false;
  }
  if (h.bitDepth > 8) {
    ShowPathMessage(path, u"色数が多すぎます");
    return false;
  }
  // Only palette images become textures (an RGB image would be taken as indices).
  if (h.colorType != PNG_COLOR_TYPE_PALETTE) {
    ShowPathMessage(path, u"このパレットタイプには対応していません");
    return false;
  }
  // The bitmap is 512 x 512: a larger image would run past it.
  if (h.width == 0 || h.height == 0 || h.width > kBitmapSize || h.height > kBitmapSize) {
    ShowPathMessage(path, u"画像サイズが大きすぎます");
    return false;
  }

  PaletteBitmap bmp;
  bmp.width = kBitmapSize;
  bmp.height = kBitmapSize;
  for (int k = 0; k < h.paletteSize && k < 256; ++k)
    bmp.palette[k] = {h.palette[k].red, h.palette[k].green, h.palette[k].blue};
  // Rows are read straight into the top-left of the bitmap (a narrower image leaves index 0,
  // transparent, to its right).
  bmp.indices.assign(kBitmapSize * kBitmapSize, 0);
  std::vector<png_bytep> rows(h.height);
  for (png_uint_32 i = 0; i < h.height; ++i) rows[i] = &bmp.indices[i * kBitmapSize];
  if (!ReadRows(&r, rows.data())) {
    ShowPathMessage(path, u"PNGファイルを読み込めません");
    return false;
  }
  if (!graphics) return false;
  return graphics->CreateTextureFromPaletteDib16(slot, bmp);
}
