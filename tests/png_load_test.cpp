// CLoadTex::LoadPng over small PNG files the tests write, uploading into a recording Gpu.
#include <gtest/gtest.h>
#include <png.h>

#include <cstdio>
#include <memory>
#include <vector>

#include "os/utf.h"
#include "platform/load_tex.h"
#include "platform/renderer.h"
#include "platform/system_record.h"
#include "support/fake_host.h"
#include "support/recording_gpu.h"
#include "support/temp_dir.h"

namespace {

// Writes a PNG of the given type; `value(x, y)` gives the sample of every channel.
template <class Fn>
void WritePng(const std::filesystem::path& path, int width, int height, int depth, int colorType, Fn value,
              const std::vector<png_color>& palette = {}) {
  FILE* f = std::fopen(path.c_str(), "wb");
  // A fatal assertion leaves just this helper; the calling test carries on and then fails at its
  // load.
  ASSERT_NE(f, nullptr);
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png_create_info_struct(png);
  png_init_io(png, f);
  png_set_IHDR(png, info, width, height, depth, colorType, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
               PNG_FILTER_TYPE_DEFAULT);
  // The palette has to be set before png_write_info, which writes the chunks that come ahead of
  // the image data. For other colour types the argument is ignored, so callers may pass one
  // anyway.
  if (colorType == PNG_COLOR_TYPE_PALETTE)
    png_set_PLTE(png, info, palette.data(), static_cast<int>(palette.size()));
  png_write_info(png, info);
  const int channels = colorType == PNG_COLOR_TYPE_RGB         ? 3
                       : colorType == PNG_COLOR_TYPE_RGB_ALPHA  ? 4
                       : colorType == PNG_COLOR_TYPE_GRAY_ALPHA ? 2
                                                                : 1;
  const int bitsPerPixel = depth * channels;
  // Samples are packed without gaps and the row is rounded up to whole bytes: 512 pixels of 1 bit
  // take (512 + 7) / 8 = 64 bytes.
  std::vector<uint8_t> row((static_cast<size_t>(width) * bitsPerPixel + 7) / 8);
  for (int y = 0; y < height; ++y) {
    // The buffer is reused and small samples are ORed in, so bits from the row before must be
    // cleared.
    std::fill(row.begin(), row.end(), 0);
    for (int x = 0; x < width; ++x) {
      const unsigned v = value(x, y);
      for (int c = 0; c < channels; ++c) {
        const size_t bit = static_cast<size_t>(x * channels + c) * depth;
        if (depth == 16) {
          // PNG stores 16-bit samples with the high byte first.
          row[bit / 8] = static_cast<uint8_t>(v >> 8);
          row[bit / 8 + 1] = static_cast<uint8_t>(v);
        } else {
          // The leftmost pixel sits in the highest bits. At depth 2, pixel 1 starts at bit 2 and
          // is shifted by 8 - 2 - 2 = 4. At depth 8 the shift is 0. The value must fit in the
          // depth, or it would spill into its neighbours.
          row[bit / 8] |= static_cast<uint8_t>(v << (8 - depth - bit % 8));
        }
      }
    }
    png_write_row(png, row.data());
  }
  png_write_end(png, info);
  png_destroy_write_struct(&png, &info);
  std::fclose(f);
}

// Members are destroyed in reverse order, so gr goes before the system, gpu and host it was set up
// with.
struct PngLoad : ::testing::Test {
  fake::Host host;
  fake::RecordingGpu gpu;
  System sys;
  std::unique_ptr<CDx_Gr> gr = std::make_unique<CDx_Gr>();
  TempDir dir;

  void SetUp() override {
    // The recording gpu and the system record are put in place before InitDevice, so the device
    // comes up with them. A failure here keeps the test body from running.
    host.host.gpu = &gpu;
    gr->system = &sys;
    ASSERT_EQ(gr->InitDevice(), 1);
  }
  // No separator is added, so dir.u16() has to end in one.
  std::u16string Path(const char* name) const { return dir.u16() + os::FromUtf8(name); }
  // Each load uses a fresh CLoadTex; what lasts between loads is in gr's texture slots.
  bool Load(int32_t slot, const char* name) { return CLoadTex(gr.get()).LoadPng(slot, Path(name)); }
  std::u16string LastMessage() const {
    return host.messageBox.shown.empty() ? u"" : host.messageBox.shown.back().text;
  }
};

// Entry 0 is an ordinary red, which shows that transparency follows the index and not the colour.
// Entry 7 is the reverse: it reduces to the same magenta as the transparent texel, 0x7C1F, but
// must load opaque as 0xFC1F.
const std::vector<png_color> kPalette = {{200, 10, 30}, {255, 255, 255}, {8, 16, 24}, {0, 0, 0},
                                         {1, 2, 3},     {64, 128, 192},  {7, 7, 7},   {248, 0, 248}};

TEST_F(PngLoad, PaletteDepthsLoadWithIndexZeroTransparent) {
  for (int depth : {1, 2, 4, 8}) {
    SCOPED_TRACE(depth);
    // A depth of 1 or 2 bits can address just 2 or 4 entries; the deeper ones use all eight.
    const int colors = depth == 1 ? 2 : depth == 2 ? 4 : 8;
    const std::vector<png_color> palette(kPalette.begin(), kPalette.begin() + colors);
    // Runs of three pixels cross byte boundaries at the packed depths, and the shift by one per
    // row would expose rows that were swapped or repeated.
    WritePng(dir.path() / "p.png", 512, 512, depth, PNG_COLOR_TYPE_PALETTE,
             [&](int x, int y) { return static_cast<unsigned>((x / 3 + y) % colors); }, palette);
    ASSERT_TRUE(Load(7, "p.png"));
    const auto* t = gpu.OfSlot(7);
    ASSERT_NE(t, nullptr);
    ASSERT_EQ(t->width, 512);
    ASSERT_EQ(t->height, 512);
    for (int y : {0, 1, 255, 511})
      for (int x : {0, 3, 6, 9, 21, 510}) {
        const int k = (x / 3 + y) % colors;
        const png_color c = palette[k];
        // A texel has one opaque bit on top and 5 bits per channel, so each channel loses its low
        // 3 bits. (64, 128, 192) becomes 8, 16, 24, which gives 0xA218. Index 0 gives 0x7C1F, with
        // the opaque bit clear.
        const uint16_t want = k == 0 ? 0x7C1F : static_cast<uint16_t>(0x8000 | (c.red >> 3) << 10 |
                                                                         (c.green >> 3) << 5 | (c.blue >> 3));
        ASSERT_EQ(t->At(x, y), want) << x << "," << y;
      }
    EXPECT_TRUE(host.messageBox.shown.empty());
  }
  // The edge values: (255, 255, 255) and (8, 16, 24).
  const auto* t = gpu.OfSlot(7);
  // Slot 7 now holds the depth 8 image, the last one loaded. At (3, 0) the index is 1 and at (6,
  // 0) it is 2.
  EXPECT_EQ(t->At(3, 0), 0xFFFF);
  EXPECT_EQ(t->At(6, 0), 0x8000 | 1 << 10 | 2 << 5 | 3);
  EXPECT_EQ(gpu.live.size(), 1u);  // each load gave up the slot's earlier texture
}

TEST_F(PngLoad, NarrowerImageIsPaddedTransparent) {
  // The image uses index 1 throughout, so a transparent texel can come only from the padding. The
  // points checked are its last pixel, the first column to its right and the first row below it.
  WritePng(dir.path() / "n.png", 100, 40, 8, PNG_COLOR_TYPE_PALETTE, [](int, int) { return 1u; }, kPalette);
  ASSERT_TRUE(Load(3, "n.png"));
  const auto* t = gpu.OfSlot(3);
  ASSERT_NE(t, nullptr);
  EXPECT_EQ(t->At(99, 39), 0xFFFF);
  EXPECT_EQ(t->At(100, 0), 0x7C1F);
  EXPECT_EQ(t->At(0, 40), 0x7C1F);
}

TEST_F(PngLoad, RefusedFilesShowTheirMessage) {
  struct Case {
    const char* name;
    int width, height, depth, type;
    const char16_t* reason;
  };
  // Some rows break two rules and so fix the order of the checks. The 16-bit RGB file reports its
  // depth, not its type, and the 1024 wide RGB file reports its type, not its size. 600 wide and
  // 513 high are over the limit of 512.
  const Case cases[] = {
      {"grey.png", 512, 512, 8, PNG_COLOR_TYPE_GRAY, u"このパレットタイプには対応していません"},
      {"rgb.png", 512, 512, 8, PNG_COLOR_TYPE_RGB, u"このパレットタイプには対応していません"},
      {"rgba.png", 64, 64, 8, PNG_COLOR_TYPE_RGB_ALPHA, u"このパレットタイプには対応していません"},
      {"greyalpha.png", 64, 64, 8, PNG_COLOR_TYPE_GRAY_ALPHA, u"このパレットタイプには対応していません"},
      {"widergb.png", 1024, 8, 8, PNG_COLOR_TYPE_RGB, u"このパレットタイプには対応していません"},
      {"deep.png", 16, 16, 16, PNG_COLOR_TYPE_RGB, u"色数が多すぎます"},
      {"deepgrey.png", 16, 16, 16, PNG_COLOR_TYPE_GRAY, u"色数が多すぎます"},
      {"wide.png", 600, 16, 8, PNG_COLOR_TYPE_PALETTE, u"画像サイズが大きすぎます"},
      {"tall.png", 512, 513, 8, PNG_COLOR_TYPE_PALETTE, u"画像サイズが大きすぎます"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Values 0 and 1 are valid samples at each depth and type in the list.
    WritePng(dir.path() / c.name, c.width, c.height, c.depth, c.type, [](int x, int) { return x % 2u; },
             kPalette);
    host.messageBox.shown.clear();
    EXPECT_FALSE(Load(9, c.name));
    EXPECT_EQ(LastMessage(), Path(c.name) + u" " + c.reason);
    EXPECT_EQ(host.messageBox.shown.back().caption, u"Message");
    EXPECT_FALSE(gr->HasTexture(9));
  }
}

TEST_F(PngLoad, MissingFile) {
  EXPECT_FALSE(Load(1, "none.png"));
  EXPECT_EQ(LastMessage(), Path("none.png") + u" ファイルが見つかりません");
}

// The message names the file as the file system does: '/' separators only, and an existing
// file found without regard to case under its own spelling.
TEST_F(PngLoad, MessagesNameThePathAsTheFileSystemDoes) {
  std::filesystem::create_directories(dir.path() / "Grp");
  // The image is too wide on purpose: a refused load is what brings up a message with the path in
  // it.
  WritePng(dir.path() / "Grp" / "Wide.PNG", 600, 16, 8, PNG_COLOR_TYPE_PALETTE, [](int, int) { return 0u; },
           kPalette);
  EXPECT_FALSE(Load(9, "grp\\wide.png"));
  EXPECT_EQ(LastMessage(), Path("Grp/Wide.PNG") + u" 画像サイズが大きすぎます");
  // Nothing matches this path, so the separators change but the caller's spelling stays, even for
  // the folder that exists as Grp.
  EXPECT_FALSE(Load(9, "grp\\sub\\none.png"));
  EXPECT_EQ(LastMessage(), Path("grp/sub/none.png") + u" ファイルが見つかりません");
}

TEST_F(PngLoad, DamagedFilesFailCleanly) {
  WritePng(dir.path() / "good.png", 512, 512, 8, PNG_COLOR_TYPE_PALETTE,
           [](int x, int y) { return static_cast<unsigned>((x * 7 + y * 13) % 8); }, kPalette);
  const std::vector<uint8_t> good = dir.Read("good.png");
  // Keeps the cuts below meaningful: half the file is at least 100 bytes, past the 69 bytes of
  // signature, header and eight-colour palette, so it ends after the palette.
  ASSERT_GT(good.size(), 200u);
  struct Case {
    const char* name;
    std::vector<uint8_t> bytes;
  };
  // The 30 byte file stops inside the header chunk, which ends at byte 33. The last three have no
  // PNG signature at all.
  const Case cases[] = {
      {"cut.png", {good.begin(), good.begin() + static_cast<long>(good.size() / 2)}},
      {"header.png", {good.begin(), good.begin() + 30}},
      {"empty.png", {}},
      {"text.png", {'n', 'o', 't', ' ', 'p', 'n', 'g'}},
      {"junk.png", std::vector<uint8_t>(64, 'x')},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    dir.Write(c.name, c.bytes);
    host.messageBox.shown.clear();
    EXPECT_FALSE(Load(2, c.name));
    // Exactly one box, so a failure found partway through decoding is not reported twice.
    EXPECT_EQ(host.messageBox.shown.size(), 1u);
    EXPECT_FALSE(gr->HasTexture(2));
  }
}

TEST_F(PngLoad, TextureCreationFailureIsReported) {
  WritePng(dir.path() / "p.png", 512, 512, 8, PNG_COLOR_TYPE_PALETTE, [](int, int) { return 1u; }, kPalette);
  // The file itself is valid and the device is already up, so creating the texture is the step
  // that fails. The slot must stay empty afterwards.
  gpu.failTextures = true;
  EXPECT_FALSE(Load(4, "p.png"));
  EXPECT_FALSE(gr->HasTexture(4));
}

}  // namespace
