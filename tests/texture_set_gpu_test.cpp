// The texture set loader on the real renderer, PNG loader and text renderer, over the recording
// Gpu: what each slot holds after the progressive load, a map change and a device re-creation.
#include <gtest/gtest.h>
#include <png.h>

#include <cstdio>
#include <filesystem>
#include <vector>

#include "game/game.h"
#include "game/state_records.h"
#include "os/ft_font.h"
#include "platform/renderer.h"
#include "platform/shell.h"
#include "platform/system_record.h"
#include "platform/texture_set.h"
#include "support/fake_host.h"
#include "support/recording_gpu.h"
#include "support/temp_dir.h"

namespace {

constexpr char16_t kVlGothic[] = u"/usr/share/fonts/truetype/vlgothic/VL-Gothic-Regular.ttf";

// A 512 x 512 palette PNG filled with palette index 1 of colour `rgb`.
void WriteFlatPng(const std::filesystem::path& path, png_color rgb) {
  FILE* f = std::fopen(path.c_str(), "wb");
  ASSERT_NE(f, nullptr);
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png_create_info_struct(png);
  png_init_io(png, f);
  png_set_IHDR(png, info, 512, 512, 8, PNG_COLOR_TYPE_PALETTE, PNG_INTERLACE_NONE,
               PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  const png_color palette[2] = {{0, 0, 0}, rgb};
  png_set_PLTE(png, info, palette, 2);
  png_write_info(png, info);
  std::vector<uint8_t> row(512, 1);
  for (int y = 0; y < 512; ++y) png_write_row(png, row.data());
  png_write_end(png, info);
  png_destroy_write_struct(&png, &info);
  std::fclose(f);
}

// The texel every pixel of a flat PNG becomes: opaque, top five bits of each channel.
uint16_t Texel(png_color c) {
  return static_cast<uint16_t>(0x8000 | (c.red >> 3) << 10 | (c.green >> 3) << 5 | (c.blue >> 3));
}

constexpr png_color kRed{248, 0, 0}, kGreen{0, 248, 0}, kBlue{0, 0, 248};

struct TextureSetOnGpu : ::testing::Test {
  fake::Host host;
  fake::RecordingGpu gpu;
  os::FtFontRasterizer fonts{host.files};
  TempDir dir;
  MapSceneEntity* map = nullptr;

  void SetUp() override {
    host.host.gpu = &gpu;
    host.host.font = &fonts;
    ASSERT_GT(fonts.AddFontFile(kVlGothic), 0);
    g_game = new Game();
    map = g_game->mapScene;
    g_game->system->runtime.fontChoice = 1;
    g_game->system->runtime.dataPath = dir.u16();
    ASSERT_EQ(g_game->graphics->InitDevice(), 1);
    WriteFlatPng(dir.path() / "red.png", kRed);
    WriteFlatPng(dir.path() / "green.png", kGreen);
    WriteFlatPng(dir.path() / "blue.png", kBlue);
    for (int n = 0; n < 544; ++n) SetWanted(n, n % 2 ? u"red.png" : u"green.png");
    SetWanted(24, u"blue.png");  // character 0's figure: the leader's figure in slot 184
    SetWanted(101, u"null0000.png");
  }
  void TearDown() override {
    ShutdownGame();
    host.host.font = nullptr;
  }
  void SetWanted(int n, std::u16string_view name) {
    char16_t* w = map->WantedTextureName(n);
    std::fill_n(w, 36, u'\0');
    std::copy(name.begin(), name.end(), w);
  }
  const fake::RecordingGpu::Texture* Slot(int n) const { return gpu.OfSlot(n); }
  // Every slot as the finished load leaves it.
  void ExpectEverySlot() {
    for (int n = 0; n < 424; ++n) {
      SCOPED_TRACE(n);
      const auto* t = Slot(n);
      if (n == 101) {
        EXPECT_EQ(t, nullptr);
        continue;
      }
      ASSERT_NE(t, nullptr);
      ASSERT_EQ(t->width, 512);
      if (n == 6 || n == 7) {
        EXPECT_EQ(t->At(0, 0), 0);  // the ASCII sheets: transparent between the characters
      } else {
        const png_color want = n == 24 || n == 184 ? kBlue : n % 2 ? kRed : kGreen;
        EXPECT_EQ(t->At(100, 100), Texel(want));
      }
    }
    for (int n = 424; n < 520; ++n) EXPECT_NE(Slot(n), nullptr) << n;
    for (int n = 520; n < 1568; ++n) EXPECT_EQ(Slot(n), nullptr) << n;
    EXPECT_EQ(map->texturesReloading, 0);
  }
};

TEST_F(TextureSetOnGpu, ProgressiveLoadMapChangeAndRecreation) {
  CReSur loader;
  loader.RestartLoad();
  for (int call = 0; call < 97; ++call) ASSERT_TRUE(loader.LoadTextures(0)) << call;
  ExpectEverySlot();
  EXPECT_TRUE(host.messageBox.shown.empty());

  // The same map texture list again: nothing is made.
  const size_t made = gpu.uploadedSlots.size();
  ASSERT_TRUE(loader.LoadTextures(2));
  ASSERT_TRUE(loader.LoadTextures(3));
  EXPECT_EQ(gpu.uploadedSlots.size(), made);
  // One changed name: that slot alone.
  SetWanted(170, u"blue.png");
  ASSERT_TRUE(loader.LoadTextures(2));
  EXPECT_EQ(std::vector<int32_t>(gpu.uploadedSlots.begin() + made, gpu.uploadedSlots.end()),
            std::vector<int32_t>{170});
  EXPECT_EQ(Slot(170)->At(0, 0), Texel(kBlue));
  SetWanted(170, u"green.png");
  ASSERT_TRUE(loader.LoadTextures(2));

  // The device is re-created: every slot is lost and loaded again from the first step.
  CDx_Gr& gr = *g_game->graphics;
  gr.ReleaseDevice();
  gr.ClearDevicePointers();
  ASSERT_EQ(gr.InitDevice(), 1);
  ASSERT_EQ(Slot(0), nullptr);
  const size_t before = gpu.uploadedSlots.size();
  ASSERT_TRUE(loader.ReloadAll());
  ASSERT_GT(gpu.uploadedSlots.size(), before);
  EXPECT_EQ(gpu.uploadedSlots[before], 0);
  ExpectEverySlot();
}

}  // namespace
