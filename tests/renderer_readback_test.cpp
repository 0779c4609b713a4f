// The OpenGL renderer drawn for real and read back (under Xvfb with Mesa's software renderer).
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

#include "os/utf.h"
#include "platform/renderer.h"
#include "platform/system_record.h"
#include "support/fake_host.h"
#include "support/gl_rig.h"
#include "support/temp_dir.h"

namespace {

// One bit of opacity on top, then five bits each of red, green and blue, so the arguments range
// from 0 to 31. Texel(31, 16, 4) is 0x8000 | 0x7C00 | 0x0200 | 0x0004 = 0xFE04.
constexpr uint16_t Texel(int r, int g, int b) { return static_cast<uint16_t>(0x8000 | r << 10 | g << 5 | b); }
std::vector<uint8_t> Bytes(const std::string& s) { return {s.begin(), s.end()}; }
// The 8-bit value expected on screen for a 5-bit channel, rounded to nearest: 31 gives 255, 16
// gives 132 (from 131.6) and 4 gives 33 (from 32.9).
int Expand(int v5) { return static_cast<int>(std::lround(v5 * 255.0 / 31.0)); }

// The source rectangle starts at 0, 0 and has the size of the target, so an unscaled sprite shows
// one texel per pixel and a probe can be worked out from the texture.
SpriteParams Sprite(int32_t slot, int32_t x, int32_t y, int32_t w, int32_t h, uint32_t color = 0xFFFFFFFF,
                    int32_t blend = 0) {
  SpriteParams p = PlainSprite(slot, x, y, w, h, 0, 0, w, h, color);
  p.blend = blend;
  return p;
}

// Gives each test its own window, device and renderer. The renderer points at sys and uses the
// rig's GPU, so gr is declared after both and is destroyed before them.
struct GlRender : ::testing::Test {
  fake::Host host;
  std::unique_ptr<fake::GlRig> rig;
  System sys;
  std::unique_ptr<CDx_Gr> gr;
  // The last read-back, row by row from the top, with red, green and blue in the low 24 bits.
  // Filled by Render, so At is meaningful only after it.
  std::vector<uint32_t> pixels;
  int32_t width = 0, height = 0;

  void SetUp() override {
    rig = fake::MakeGlRig();
    if (!rig) GTEST_SKIP() << "no display for a GL window";
    host.host.window = rig->window.get();
    host.host.gpu = &rig->gpu;
    // InitDevice looks for the shader files in this folder, so it has to be set before that call.
    sys.runtime.exeFolder = os::FromUtf8(LUNOR_BUILD_DIR) + u"/";
    gr = std::make_unique<CDx_Gr>();
    gr->system = &sys;
    if (gr->InitDevice() < 0) GTEST_SKIP() << "no OpenGL 3.3 core context";
  }
  void TearDown() override {
    // TearDown also runs when SetUp has skipped the test, and then gr may still be null.
    if (gr) gr->ReleaseDevice();
  }
  void Fill(int32_t slot, int32_t size, uint16_t texel) {
    std::vector<uint16_t> t(static_cast<size_t>(size) * size, texel);
    ASSERT_TRUE(gr->CreateTextureFromDib16(slot, t.data(), size, size));
  }
  void Upload(int32_t slot, int32_t size, const std::vector<uint16_t>& texels) {
    // CreateTextureFromDib16 makes black transparent: go through the device for exact texels.
    gr->ReleaseTexture(slot);
    gr->textures[slot] = rig->gpu.CreateTexture(slot, size, size, texels.data());
    ASSERT_NE(gr->textures[slot], 0u);
  }
  // Does not empty the sprite queue: rendering twice draws the same picture again, which the
  // comparisons of draw modes rely on. A test that wants a new picture calls ClearSpriteQueue
  // first.
  void Render() {
    ASSERT_EQ(gr->RenderFrame(), os::kGpuOk);
    ASSERT_TRUE(rig->gpu.ReadBack(pixels, width, height));
    // The picture has this size whatever the window measures; the resize test depends on these two
    // checks.
    ASSERT_EQ(width, 1280);
    ASSERT_EQ(height, 720);
  }
  uint32_t At(int32_t x, int32_t y) const { return pixels[static_cast<size_t>(y) * width + x]; }
};

// Screen (2, 20, 31), sprite texel (31, 16, 4); each case one blend and colour.
struct BlendCase {
  const char* name;
  int32_t blend;
  uint32_t color;
  int32_t state;
};

// Works out the expected pixel for each blend state on the CPU and compares it with the one drawn.
// The background sprite gives both probe points a known colour to blend with.
TEST_F(GlRender, BlendStatesAndTransparentTexels) {
  const BlendCase cases[] = {
      {"white blend 0: texture alpha", 0, 0xFFFFFFFF, os::kBlendAlpha},
      {"alpha 0x80: factor", 0, 0x80FFFFFF, os::kBlendFactor},
      {"opaque grey: tint", 0, 0xFF808080, os::kBlendTint},
      {"blend 1: multiply", 1, 0xFF808080, os::kBlendMultiply},
      {"blend 1 translucent colour", 1, 0x40C08020, os::kBlendMultiply},
      {"blend 7: alpha state", 7, 0x40123456, os::kBlendAlpha},
  };
  const int sr = Expand(31), sg = Expand(16), sb = Expand(4);
  const int dr = Expand(2), dg = Expand(20), db = Expand(31);
  Fill(10, 512, Texel(2, 20, 31));
  Fill(11, 512, Texel(31, 16, 4));
  std::vector<uint16_t> clear(512 * 512, 0x7C1F);  // transparent magenta
  Upload(12, 512, clear);
  for (const BlendCase& c : cases) {
    SCOPED_TRACE(c.name);
    // Checks the choice of state apart from the picture, so a wrong choice can be told from wrong
    // blending.
    EXPECT_EQ(CDx_Gr::BlendStateOf(c.blend, c.color), c.state);
    gr->ClearSpriteQueue();
    gr->QueueSprite(Sprite(10, 0, 0, 512, 512));
    gr->QueueSprite(Sprite(11, 100, 100, 64, 64, c.color, c.blend));
    gr->QueueSprite(Sprite(12, 300, 100, 64, 64, c.color, c.blend));
    Render();
    // Alpha and colour are divided by 256 and not 255, so even 0xFF stays just below one. For
    // 0x80FFFFFF, a is 0.5 and f is 255 / 256 * 0.5 = 0.498; red then becomes 255 * 0.498 + 16 *
    // 0.502, about 135.
    const double a = (c.color >> 24) / 256.0;
    const double f[3] = {((c.color >> 16) & 255) / 256.0 * a, ((c.color >> 8) & 255) / 256.0 * a,
                         (c.color & 255) / 256.0 * a};
    const int s[3] = {sr, sg, sb}, d[3] = {dr, dg, db};
    double want[3];
    for (int k = 0; k < 3; ++k) {
      switch (c.state) {
        case os::kBlendFactor: want[k] = s[k] * f[k] + d[k] * (1 - f[k]); break;
        case os::kBlendTint: want[k] = s[k] * f[k]; break;
        case os::kBlendMultiply: want[k] = s[k] * (1 - f[k]) + d[k] * d[k] / 255.0; break;
        default: want[k] = s[k]; break;
      }
      // The multiply sum can pass the top of the range: with 0xFF808080, blue is 33 * 0.502 + 255
      // * 255 / 255, about 271.6, and the screen holds 255.
      want[k] = std::fmin(want[k], 255.0);
    }
    const uint32_t p = At(120, 120);
    // The margin allows for rounding to 8 bits on the way through the GPU.
    EXPECT_NEAR(static_cast<int>((p >> 16) & 255), want[0], 1.5);
    EXPECT_NEAR(static_cast<int>((p >> 8) & 255), want[1], 1.5);
    EXPECT_NEAR(static_cast<int>(p & 255), want[2], 1.5);
    // A transparent texel leaves the screen as it was.
    EXPECT_EQ(At(320, 120) & 0xFFFFFF, static_cast<uint32_t>(dr << 16 | dg << 8 | db));
  }
}

TEST_F(GlRender, EmptySlotDrawsNothing) {
  Fill(10, 512, Texel(2, 20, 31));
  // The colour and blend of each round select alpha, factor, tint and multiply in turn, so a slot
  // without a texture is tried in all four states.
  for (int state = 0; state < 4; ++state) {
    gr->ClearSpriteQueue();
    gr->QueueSprite(Sprite(10, 0, 0, 512, 512));
    const uint32_t colors[4] = {0xFFFFFFFF, 0x80FFFFFF, 0xFF808080, 0xFF808080};
    gr->QueueSprite(Sprite(40, 100, 100, 64, 64, colors[state], state == 3 ? 1 : 0));
    Render();
    // The point (20, 20) shows the background alone, while (120, 120) lies inside the sprite of
    // the empty slot.
    EXPECT_EQ(At(120, 120), At(20, 20)) << "state " << state;
  }
}

TEST_F(GlRender, Flips) {
  // A 64 x 64 source with quadrants: top-left red, top-right green, bottom-left blue, bottom-right white.
  std::vector<uint16_t> t(512 * 512, 0);
  // The row stride is 512, the width of the texture; only its top left 64 x 64 corner is painted.
  for (int y = 0; y < 64; ++y)
    for (int x = 0; x < 64; ++x)
      t[y * 512 + x] = y < 32 ? (x < 32 ? Texel(31, 0, 0) : Texel(0, 31, 0))
                              : (x < 32 ? Texel(0, 0, 31) : Texel(31, 31, 31));
  Upload(20, 512, t);
  const uint32_t red = 0xFF0000, green = 0x00FF00, blue = 0x0000FF, white = 0xFFFFFF;
  // Flip 1 swaps left and right, 2 swaps top and bottom, and 3 does both. Other values draw
  // unflipped: 9 and -1 are here because masking their low two bits would turn them into 1 and 3.
  struct Case { int32_t flip; uint32_t topLeft, topRight, bottomLeft, bottomRight; };
  const Case cases[] = {
      {0, red, green, blue, white}, {1, green, red, white, blue}, {2, blue, white, red, green},
      {3, white, blue, green, red}, {9, red, green, blue, white}, {-1, red, green, blue, white}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.flip);
    gr->ClearSpriteQueue();
    SpriteParams p = Sprite(20, 100, 100, 64, 64);
    p.flip = c.flip;
    gr->QueueSprite(p);
    Render();
    // The quad covers 100 to 163 both ways, so the four probes are its outermost pixels.
    EXPECT_EQ(At(100, 100) & 0xFFFFFF, c.topLeft);
    EXPECT_EQ(At(163, 100) & 0xFFFFFF, c.topRight);
    EXPECT_EQ(At(100, 163) & 0xFFFFFF, c.bottomLeft);
    EXPECT_EQ(At(163, 163) & 0xFFFFFF, c.bottomRight);
  }
}

TEST_F(GlRender, PivotScaleAndRotation) {
  Fill(10, 512, Texel(31, 31, 31));
  gr->ClearSpriteQueue();
  SpriteParams p = Sprite(10, 200, 200, 32, 32);
  // The pivot is an offset from the sprite's corner, and its point, (216, 216), stays put. At
  // twice the size there are 32 pixels on each side of it, so the quad covers 184 to 247; the
  // probes test the last pixel inside and the first outside.
  p.pivotX = 16;
  p.pivotY = 16;
  p.scaleX = 2;
  p.scaleY = 2;
  gr->QueueSprite(p);
  Render();
  EXPECT_EQ(At(184, 184) & 0xFFFFFF, 0xFFFFFFu);
  EXPECT_EQ(At(247, 247) & 0xFFFFFF, 0xFFFFFFu);
  EXPECT_EQ(At(183, 200) & 0xFFFFFF, 0u);
  EXPECT_EQ(At(248, 200) & 0xFFFFFF, 0u);
  EXPECT_EQ(At(200, 183) & 0xFFFFFF, 0u);

  // 64 x 16, left half red and right half green, a quarter turn about its centre (332, 308):
  // it stands 16 wide and 64 high with red above.
  std::vector<uint16_t> t(512 * 512, 0);
  for (int y = 0; y < 16; ++y)
    for (int x = 0; x < 64; ++x) t[y * 512 + x] = x < 32 ? Texel(31, 0, 0) : Texel(0, 31, 0);
  Upload(21, 512, t);
  gr->ClearSpriteQueue();
  SpriteParams r = Sprite(21, 300, 300, 64, 16);
  r.pivotX = 32;
  r.pivotY = 8;
  // A quarter turn is 64, so a full turn is 256. Positive values turn clockwise on the screen: the
  // left end goes to the top.
  r.rotZ = 64;
  gr->QueueSprite(r);
  Render();
  EXPECT_EQ(At(332, 280) & 0xFFFFFF, 0xFF0000u);
  EXPECT_EQ(At(332, 335) & 0xFFFFFF, 0x00FF00u);
  // Near the top left corner of the turned quad, which spans columns 324 to 339 and rows 276 to
  // 339.
  EXPECT_EQ(At(326, 278) & 0xFFFFFF, 0xFF0000u);
  EXPECT_EQ(At(305, 308) & 0xFFFFFF, 0u);  // where the unturned quad was
  EXPECT_EQ(At(360, 308) & 0xFFFFFF, 0u);
}

TEST_F(GlRender, SmallSlotMapsWholeTextureAndLaterQuadCovers) {
  std::vector<uint16_t> t(128 * 128, Texel(10, 10, 10));
  // Only the four corner texels have colours of their own, so the corner probes show that the 128
  // x 128 texture fills the quad exactly, without being scaled as if it were 512 wide.
  t[0] = Texel(31, 0, 0);
  t[127] = Texel(0, 31, 0);
  t[127 * 128] = Texel(0, 0, 31);
  t[127 * 128 + 127] = Texel(31, 31, 31);
  Upload(528, 128, t);
  Fill(3, 512, Texel(31, 31, 0));
  gr->ClearSpriteQueue();
  SpriteParams p = Sprite(528, 400, 100, 128, 128);
  gr->QueueSprite(p);
  // A later quad of a lower slot covers an earlier one of a higher slot.
  gr->QueueSprite(Sprite(528, 700, 100, 128, 128));
  gr->QueueSprite(Sprite(3, 750, 150, 128, 128));
  Render();
  EXPECT_EQ(At(400, 100) & 0xFFFFFF, 0xFF0000u);
  EXPECT_EQ(At(527, 100) & 0xFFFFFF, 0x00FF00u);
  EXPECT_EQ(At(400, 227) & 0xFFFFFF, 0x0000FFu);
  EXPECT_EQ(At(527, 227) & 0xFFFFFF, 0xFFFFFFu);
  EXPECT_EQ(At(528, 228) & 0xFFFFFF, 0u);
  // This point lies in both the second and the third sprite. Yellow shows that queue order decides
  // and not the slot number. The next probe lies in the second sprite alone and shows its grey,
  // 0x525252.
  EXPECT_EQ(At(760, 160) & 0xFFFFFF, 0xFFFF00u);
  EXPECT_EQ(At(720, 120) & 0xFFFFFF, static_cast<uint32_t>(Expand(10) * 0x010101));
}

TEST_F(GlRender, TwentyThousandSpritesDrawTheFirst14969) {
  Fill(10, 512, Texel(31, 31, 31));
  gr->ClearSpriteQueue();
  // One pixel per sprite, laid out row by row without overlap, so the number of lit pixels is the
  // number of sprites drawn.
  for (int i = 0; i < 20000; ++i) gr->QueueSprite(Sprite(10, i % 1280, i / 1280, 1, 1));
  EXPECT_EQ(gr->quadCount, kMaxQuadsPerFrame);
  Render();
  int lit = 0;
  for (int i = 0; i < 20000; ++i) lit += (At(i % 1280, i / 1280) & 0xFFFFFF) != 0;
  EXPECT_EQ(lit, 14969);
  // The last sprite kept is number 14968, at column 888 of row 11; its right-hand neighbour is the
  // first one dropped.
  EXPECT_NE(At(14968 % 1280, 14968 / 1280) & 0xFFFFFF, 0u);
  EXPECT_EQ(At(14969 % 1280, 14969 / 1280) & 0xFFFFFF, 0u);
}

TEST_F(GlRender, BatchedAndPerQuadDrawTheSame) {
  Fill(10, 512, Texel(2, 20, 31));
  Fill(11, 512, Texel(31, 16, 4));
  std::vector<uint16_t> small(128 * 128);
  // Every third texel is 0, which is transparent, so the batched path is also tried on a texture
  // with holes.
  for (size_t i = 0; i < small.size(); ++i) small[i] = (i % 3) ? Texel(i % 31, (i / 7) % 31, 9) : 0;
  Upload(600, 128, small);
  Upload(601, 128, std::vector<uint16_t>(128 * 128, Texel(5, 25, 15)));
  gr->ClearSpriteQueue();
  gr->QueueSprite(Sprite(10, 0, 0, 512, 512));
  const uint32_t colors[] = {0xFFFFFFFF, 0x80FFFFFF, 0xFF808080, 0x40C08020, 0xFF204060, 0xC0FFFFFF};
  for (int i = 0; i < 300; ++i) {
    // Neighbouring quads never share a slot. The mix holds 512 and 128 wide textures, and slot 77
    // has none.
    const int slot = i % 5 == 0 ? 11 : i % 5 == 1 ? 600 : i % 5 == 2 ? 601 : i % 5 == 3 ? 10 : 77;
    SpriteParams p = Sprite(slot, (i * 37) % 1200, (i * 53) % 660, 48 + i % 20, 40 + i % 17,
                            colors[i % 6], i % 7 == 0 ? 1 : (i % 11 == 0 ? 5 : 0));
    p.srcX = i % 9;
    p.flip = i % 4;
    // Every thirteenth quad is turned, by up to 299, which is more than a full turn of 256.
    p.rotZ = i % 13 == 0 ? i : 0;
    p.pivotX = 10;
    p.pivotY = 12;
    p.scaleX = 1.0f + (i % 3) * 0.25f;
    p.scaleY = 1.0f;
    gr->QueueSprite(p);
  }
  Render();
  const std::vector<uint32_t> batched = pixels;
  // Shows that quads really were merged; otherwise the comparison would set one draw per quad
  // against the same thing.
  EXPECT_LT(rig->gpu.lastDrawCalls(), 300);
  rig->gpu.SetDrawMode(os::GlGpu::DrawMode::PerQuad);
  Render();
  // The background and the 300 sprites: this mode issues a call for each quad, even for those of
  // the empty slot.
  EXPECT_EQ(rig->gpu.lastDrawCalls(), 301);
  EXPECT_TRUE(pixels == batched) << "the two ways differ";
}

// The colours of two read-backs (the target's alpha is not part of the picture).
bool SameColours(const std::vector<uint32_t>& a, const std::vector<uint32_t>& b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if ((a[i] ^ b[i]) & 0xFFFFFF) return false;
  return true;
}

// A quad may be left out only if the picture stays the same. The test checks the number drawn and
// then compares with a mode that leaves nothing out.
TEST_F(GlRender, QuadsThatCannotChangeAPixelAreLeftOut) {
  Fill(10, 512, Texel(2, 20, 31));
  Fill(11, 512, Texel(31, 16, 4));
  gr->ClearSpriteQueue();
  gr->QueueSprite(Sprite(10, 0, 0, 640, 360));
  struct Case {
    const char* name;
    SpriteParams sprite;
    bool drawn;
  };
  // 90 x 20 turned a quarter about its centre: 20 wide and 90 high, about (-55, 310) wholly left
  // of the screen, about (0, 310) over columns -10..9.
  SpriteParams turned = Sprite(11, -100, 300, 90, 20), turnedIn = Sprite(11, -45, 300, 90, 20);
  for (SpriteParams* p : {&turned, &turnedIn}) {
    p->pivotX = 45;
    p->pivotY = 10;
    p->rotZ = 64;
  }
  // With blend 0, alpha 0 makes the factor 0 and the screen keeps its colour. Multiply at alpha 0
  // still adds the whole sprite to the squared screen colour, and blend 7 ignores the colour's
  // alpha, so both must be drawn. The edge cases differ by one pixel: x -256 at width 256 ends at
  // column -1, x -255 at column 0.
  const Case cases[] = {
      {"fade at alpha 0 over the whole screen", Sprite(11, 0, 0, 1280, 720, 0x00FFFFFF), false},
      {"alpha 0 in another colour", Sprite(11, 50, 50, 64, 64, 0x00123456), false},
      {"alpha 1", Sprite(11, 100, 100, 64, 64, 0x01FFFFFF), true},
      {"above the screen", Sprite(11, -256, -256, 1792, 256), false},
      {"below the screen", Sprite(11, -256, 720, 1792, 256), false},
      {"left of the screen", Sprite(11, -256, -256, 256, 1232), false},
      {"right of the screen", Sprite(11, 1280, -256, 256, 1232), false},
      {"one column on the screen", Sprite(11, -255, 200, 256, 64), true},
      {"one row on the screen", Sprite(11, 300, 719, 64, 64), true},
      {"turned, off the screen", turned, false},
      {"turned, reaching the screen", turnedIn, true},
      {"multiply at alpha 0", Sprite(11, 200, 200, 64, 64, 0x00808080, 1), true},
      {"blend 7 at alpha 0", Sprite(11, 300, 200, 64, 64, 0x00FFFFFF, 7), true},
  };
  // Starts at one for the background sprite queued above.
  int32_t drawn = 1;
  for (const Case& c : cases) {
    gr->QueueSprite(c.sprite);
    drawn += c.drawn;
  }
  Render();
  EXPECT_EQ(rig->gpu.lastQuadsDrawn(), drawn);
  const std::vector<uint32_t> batched = pixels;
  rig->gpu.SetDrawMode(os::GlGpu::DrawMode::PerQuad);  // draws every quad
  Render();
  EXPECT_EQ(rig->gpu.lastQuadsDrawn(), gr->quadCount);
  EXPECT_TRUE(SameColours(pixels, batched));
  // The quads near the edges did reach the screen.
  const uint32_t sprite = static_cast<uint32_t>(Expand(31) << 16 | Expand(16) << 8 | Expand(4));
  // Each probe lies on the part of a quad that just reaches the screen: the single column, the
  // single row and the turned sprite centred on (0, 310).
  EXPECT_EQ(At(0, 220) & 0xFFFFFF, sprite);
  EXPECT_EQ(At(320, 719) & 0xFFFFFF, sprite);
  EXPECT_EQ(At(0, 310) & 0xFFFFFF, sprite);
}

TEST_F(GlRender, BackBufferKeepsItsSizeWhenTheWindowChanges) {
  Fill(10, 512, Texel(31, 16, 4));
  gr->QueueSprite(Sprite(10, 100, 50, 300, 200));
  gr->QueueSprite(Sprite(10, 1200, 600, 80, 120, 0x80FFFFFF));
  Render();
  const std::vector<uint32_t> direct = pixels;
  rig->window->SetRect({0, 0, 1000, 1000});  // drawn aside and stretched, letterboxed
  int32_t w = 0, h = 0;
  // The size is read back because the window system may not grant the request; if it is unchanged,
  // the drawing aside would not be exercised.
  rig->window->GetDrawableSize(w, h);
  if (w == 1280 && h == 720) GTEST_SKIP() << "the window could not be resized";
  Render();
  // The window's own target may hold no alpha: compare the colours.
  EXPECT_TRUE(SameColours(pixels, direct));
  EXPECT_EQ(At(150, 100) & 0xFFFFFF, static_cast<uint32_t>(Expand(31) << 16 | Expand(16) << 8 | Expand(4)));
}

// A healthy device reports no loss, whether or not the driver tells of resets (Mesa's software
// renderer does not; the context asks for it all the same).
TEST_F(GlRender, AHealthyDeviceReportsNoLoss) {
  EXPECT_EQ(rig->gpu.DeviceStatus(), os::kGpuOk);
  gr->QueueSprite(Sprite(10, 0, 0, 8, 8));
  EXPECT_EQ(gr->RenderFrame(), os::kGpuOk);
  EXPECT_EQ(gr->DeviceRemovedReason(), os::kGpuOk);
  EXPECT_EQ(sys.display.deviceLostRequest, 0);
}

TEST_F(GlRender, DeviceLossIsServedByRecreation) {
  Fill(10, 512, Texel(31, 31, 31));
  rig->gpu.SimulateDeviceLoss();
  gr->QueueSprite(Sprite(10, 0, 0, 8, 8));
  // RenderFrame only reports the loss and raises the request; recreating the device is left to the
  // caller.
  EXPECT_EQ(gr->RenderFrame(), os::kGpuDeviceLost);
  EXPECT_EQ(sys.display.deviceLostRequest, 1);
  // What the main loop does.
  EXPECT_TRUE(gr->ReleaseDevice());
  // The texture handles belonged to the lost device. Afterwards each slot counts as empty and has
  // to be filled again, as slot 10 is below.
  gr->ClearDevicePointers();
  EXPECT_FALSE(gr->HasTexture(10));
  ASSERT_EQ(gr->InitDevice(), 1);
  Fill(10, 512, Texel(31, 31, 31));
  // The sprite is not queued again: the queue outlives the release and the new device, and this
  // frame draws what was queued before the loss.
  Render();
  EXPECT_EQ(At(4, 4) & 0xFFFFFF, 0xFFFFFFu);
}

TEST_F(GlRender, MissingOrBrokenShaderFailsInit) {
  // SetUp has already made a working device, which has to go before InitDevice is tried again.
  gr->ReleaseDevice();
  TempDir dir;
  sys.runtime.exeFolder = dir.u16();
  EXPECT_LT(gr->InitDevice(), 0);  // no shader files at all
  // The folder is filled step by step, so that each InitDevice fails at a later point: no files,
  // then no pixel shader, then one that does not compile.
  dir.Write("SampleVS.glsl", Bytes("#version 330 core\nvoid main() { gl_Position = vec4(0); }\n"));
  EXPECT_LT(gr->InitDevice(), 0);  // the pixel shader is missing
  dir.Write("SamplePS.glsl", Bytes("#version 330 core\nthis does not compile\n"));
  EXPECT_LT(gr->InitDevice(), 0);
  // After a failed InitDevice, RenderFrame returns an error code of its own, distinct from that of
  // a lost device.
  EXPECT_EQ(gr->RenderFrame(), os::kGpuNoDevice);
}

}  // namespace
