// CDx_Gr's queue, slots and device handling over the recording Gpu.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "os/gl_gpu.h"
#include "platform/renderer.h"
#include "platform/system_record.h"
#include "support/fake_host.h"
#include "support/recording_gpu.h"

namespace {

// The source rectangle starts at 0,0 and has the size of the quad, so one texel falls on one
// pixel.
SpriteParams Sprite(int32_t slot, int32_t x, int32_t y, int32_t w, int32_t h) {
  return PlainSprite(slot, x, y, w, h, 0, 0, w, h);
}

// Gives each test an initialised CDx_Gr over a Gpu that records instead of drawing. InitDevice
// reads the host's gpu and the System, so both are set before it. As the last member, gr is
// destroyed first, while the System it points to still exists.
struct Queue : ::testing::Test {
  fake::Host host;
  fake::RecordingGpu gpu;
  System sys;
  std::unique_ptr<CDx_Gr> gr = std::make_unique<CDx_Gr>();
  void SetUp() override {
    host.host.gpu = &gpu;
    gr->system = &sys;
    sys.runtime.exeFolder = u"/opt/game/";
    ASSERT_EQ(gr->InitDevice(), 1);
  }
};

TEST_F(Queue, InitDeviceTakesTheWindowSizeAndTheExecutableFolder) {
  EXPECT_EQ(gpu.width, 1280);
  EXPECT_EQ(gpu.height, 720);
  EXPECT_EQ(gpu.shaderFolder, u"/opt/game/");
  gr->ReleaseDevice();
  // The error code of the device must come back unchanged, and afterwards drawing has to report
  // that there is no device.
  gpu.createDeviceResult = -7;
  EXPECT_EQ(gr->InitDevice(), -7);
  EXPECT_EQ(gr->RenderFrame(), os::kGpuNoDevice);
}

TEST_F(Queue, VerticesOfAPlainSprite) {
  sys.runtime.uvBias = 0.0f;
  SpriteParams p = Sprite(3, 640, 360, 64, 32);
  p.srcX = 128;
  p.srcY = 256;
  p.color = 0x80FF4000;
  gr->QueueSprite(p);
  const SpriteVertex* v = gr->vertices;
  // bottom-left, top-left, bottom-right, top-right
  const float want[4][4] = {{0.0f, -32 * 2 * 1.38888e-3f, 0.25f, 288 / 512.0f},
                            {0.0f, 0.0f, 0.25f, 0.5f},
                            {0.1f, -32 * 2 * 1.38888e-3f, 192 / 512.0f, 288 / 512.0f},
                            {0.1f, 0.0f, 192 / 512.0f, 0.5f}};
  // Pixels map to clip space with y upwards: x 704 gives (704 - 640) / 640 = 0.1, and y 392 gives
  // about -32 / 360, as 1.38888e-3 is close to 1/720. The texture runs from 128 / 512 = 0.25 to
  // 192 / 512 across.
  for (int k = 0; k < 4; ++k) {
    SCOPED_TRACE(k);
    EXPECT_NEAR(v[k].x, want[k][0], 1e-6);
    EXPECT_NEAR(v[k].y, want[k][1], 1e-6);
    EXPECT_FLOAT_EQ(v[k].z, 0.5f * 0.0001f);
    EXPECT_FLOAT_EQ(v[k].u, want[k][2]);
    EXPECT_FLOAT_EQ(v[k].v, want[k][3]);
    // Channels are divided by 256, so 255 stays just below 1.
    EXPECT_EQ(v[k].r, 255 / 256.0f);
    EXPECT_EQ(v[k].g, 64 / 256.0f);
    EXPECT_EQ(v[k].b, 0.0f);
    EXPECT_EQ(v[k].a, 128 / 256.0f);
  }
  gr->RenderFrame();
  ASSERT_EQ(gpu.lastFrame.size(), 1u);
  const auto& q = gpu.lastFrame[0];
  EXPECT_EQ(q.Left(), 640);
  EXPECT_EQ(q.Top(), 360);
  EXPECT_EQ(q.Right(), 704);
  EXPECT_EQ(q.Bottom(), 392);
  // Alpha 0x80 selects the blend factor, whose colour channels are already multiplied by alpha,
  // while its fourth value is the alpha itself.
  EXPECT_EQ(q.blendState(), os::kBlendFactor);
  EXPECT_EQ(q.draw.blendFactor[0], 255 / 256.0f * 0.5f);
  EXPECT_EQ(q.draw.blendFactor[3], 0.5f);
}

TEST_F(Queue, UvBiasFollowsTheFlip) {
  const float b = 1.0f / 1024;  // exact, so the sums are exact
  sys.runtime.uvBias = b;
  const float l = 0, r = 0.125f, t = 0, bo = 0.0625f;  // source 0,0,64,32 of a 512 slot
  struct Case { int32_t flip; float u[4], v[4]; };
  const Case cases[] = {
      {0, {l + b, l + b, r + b, r + b}, {bo + b, t + b, bo + b, t + b}},
      {1, {r - b, r - b, l - b, l - b}, {bo + b, t + b, bo + b, t + b}},
      {2, {l + b, l + b, r + b, r + b}, {t - b, bo + b, t - b, bo + b}},
      {3, {r + b, r + b, l - b, l - b}, {t - b, bo + b, t - b, bo + b}},
      {4, {l + b, l + b, r + b, r + b}, {bo + b, t + b, bo + b, t + b}},
  };
  // The left vertices come first, so flip 1 gives them the right edge less the bias. Flip 3 is not
  // flips 1 and 2 put together: its u takes r + b and l - b where flip 1 takes r - b and l - b.
  // Flip 4 acts as 0.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.flip);
    gr->ClearSpriteQueue();
    SpriteParams p = Sprite(1, 0, 0, 64, 32);
    p.flip = c.flip;
    gr->QueueSprite(p);
    for (int k = 0; k < 4; ++k) {
      EXPECT_EQ(gr->vertices[k].u, c.u[k]) << k;
      EXPECT_EQ(gr->vertices[k].v, c.v[k]) << k;
    }
  }
  // Slots from 528 up count in 128ths.
  gr->ClearSpriteQueue();
  sys.runtime.uvBias = 0;
  // On a 512 slot the same source would end at 128 / 512 = 0.25.
  gr->QueueSprite(Sprite(528, 0, 0, 128, 128));
  EXPECT_EQ(gr->vertices[2].u, 1.0f);
  EXPECT_EQ(gr->vertices[0].v, 1.0f);
}

TEST_F(Queue, RotationsAreLiftedInDepth) {
  SpriteParams p = Sprite(1, 100, 100, 20, 10);
  p.pivotX = 10;
  p.pivotY = 5;
  p.rotY = 64;  // a quarter turn about y: the quad is seen edge-on
  gr->QueueSprite(p);
  const SpriteVertex* v = gr->vertices;
  // All corners fall on the pivot column, 100 + 10 = 110. With the half pixel that is 110.5, or
  // 221 halves, hence 221 / 1280 * 2 - 1 written another way would miss by the factor: the form
  // used is (221 - 1280) / 1280.
  for (int k = 0; k < 4; ++k) EXPECT_NEAR(v[k].x, -(1280.0f - 221.0f) / 1280.0f, 1e-5) << k;  // x = z = 0.5
  // z = 0.5 cos - x sin: 10 for the left corners (x = -10), -10 for the right ones.
  EXPECT_NEAR(v[0].z, 10.0f * 0.0001f + 0.8192f, 1e-6);
  // The lift keeps the depth positive even for these corners, whose own share is -0.001.
  EXPECT_NEAR(v[2].z, -10.0f * 0.0001f + 0.8192f, 1e-6);
}

TEST_F(Queue, LimitAndClear) {
  // Elements 0 to 14968 are drawn. The last sprite of this loop already lands in element 14969,
  // and the next one overwrites it, so the arrays need one element beyond the limit.
  for (int i = 0; i < 14970; ++i) gr->QueueSprite(Sprite(i % 100, i % 1280, 0, 1, 1));
  SpriteParams last = Sprite(99, 5, 5, 1, 1);
  last.blend = 1;
  last.color = 0x12345678;
  gr->QueueSprite(last);
  EXPECT_EQ(gr->quadCount, 14969);
  EXPECT_EQ(gr->quadTexture[14969], 99);  // later sprites overwrite the overflow element
  EXPECT_EQ(gr->quadColor[14969], 0x12345678u);
  gr->RenderFrame();
  EXPECT_EQ(gpu.lastFrame.size(), 14969u);
  // The clear has to reach the overflow element as well, although quadCount never includes it.
  gr->ClearSpriteQueue();
  EXPECT_EQ(gr->quadCount, 0);
  EXPECT_EQ(gr->quadTexture[14969], 0);
  EXPECT_EQ(gr->quadColor[14969], 0u);
  EXPECT_EQ(gr->vertices[4 * 14969].x, 0.0f);
  EXPECT_EQ(gr->quadBlend[14969], 1);  // left as it was
}

TEST_F(Queue, TextUploadsMakeBlackTransparent) {
  // The top bit of the source is ignored: 0x8000 has no colour bits and becomes 0, like 0x0000.
  // Any other value gets the top bit set, as 0x0001 becomes 0x8001.
  const uint16_t pixels[6] = {0x0000, 0x7FFF, 0x0001, 0x7C00, 0x8000, 0x0421};
  ASSERT_TRUE(gr->CreateTextureFromDib16(600, pixels, 3, 2));
  const auto* t = gpu.OfSlot(600);
  ASSERT_NE(t, nullptr);
  EXPECT_EQ(t->width, 3);
  EXPECT_EQ(t->height, 2);
  const std::vector<uint16_t> want = {0x0000, 0xFFFF, 0x8001, 0xFC00, 0x0000, 0x8421};
  EXPECT_EQ(t->texels, want);
  EXPECT_TRUE(gr->HasTexture(600));
  gr->ReleaseTexture(600);
  EXPECT_FALSE(gr->HasTexture(600));
  EXPECT_TRUE(gpu.live.empty());
  // Slots outside the table and failed creations are refused.
  EXPECT_FALSE(gr->CreateTextureFromDib16(1568, pixels, 3, 2));
  EXPECT_FALSE(gr->CreateTextureFromDib16(-1, pixels, 3, 2));
  // A creation that fails must leave the slot empty.
  gpu.failTextures = true;
  EXPECT_FALSE(gr->CreateTextureFromDib16(5, pixels, 3, 2));
  EXPECT_FALSE(gr->HasTexture(5));
}

TEST_F(Queue, SlotsReachTheDrawsAndOutOfRangeSlotsDrawEmpty) {
  const uint16_t px[1] = {0x7FFF};
  ASSERT_TRUE(gr->CreateTextureFromDib16(5, px, 1, 1));
  gr->QueueSprite(Sprite(5, 0, 0, 1, 1));
  gr->QueueSprite(Sprite(6, 0, 0, 1, 1));
  gr->QueueSprite(Sprite(5000, 0, 0, 1, 1));
  gr->QueueSprite(Sprite(-3, 0, 0, 1, 1));
  // The queue does not filter slots, so four draws arrive. Slot 6 holds nothing, and 5000 and -3
  // must resolve to texture 0 instead of indexing the texture table.
  gr->RenderFrame();
  ASSERT_EQ(gpu.lastFrame.size(), 4u);
  EXPECT_EQ(gpu.lastFrame[0].draw.texture, gr->textures[5]);
  EXPECT_NE(gpu.lastFrame[0].draw.texture, 0u);
  EXPECT_EQ(gpu.lastFrame[1].draw.texture, 0u);
  EXPECT_EQ(gpu.lastFrame[2].draw.texture, 0u);
  EXPECT_EQ(gpu.lastFrame[3].draw.texture, 0u);
  EXPECT_EQ(gpu.lastFrame[2].slot(), 5000);
}

TEST_F(Queue, VsyncAndDeviceLoss) {
  sys.display.vsync = 1;
  gr->RenderFrame();
  EXPECT_EQ(gpu.lastSwapInterval, 1);
  sys.display.vsync = 0;
  // The frame that loses the device still passes on the new swap interval, and it raises
  // deviceLostRequest for the caller to act on.
  gpu.loseDeviceOnNextFrame = true;
  EXPECT_EQ(gr->RenderFrame(), os::kGpuDeviceLost);
  EXPECT_EQ(gpu.lastSwapInterval, 0);
  EXPECT_EQ(sys.display.deviceLostRequest, 1);
  const uint16_t px[1] = {0x7FFF};
  gr->CreateTextureFromDib16(9, px, 1, 1);
  EXPECT_TRUE(gr->ReleaseDevice());
  EXPECT_EQ(gpu.releaseCalls, 1);
  // Handles made by the old device mean nothing to the next one, so the slots are emptied between
  // release and InitDevice.
  gr->ClearDevicePointers();
  EXPECT_FALSE(gr->HasTexture(9));
  EXPECT_EQ(gr->InitDevice(), 1);
  EXPECT_EQ(gpu.createCalls, 2);
}

TEST(Letterbox, BackBufferKeepsSixteenByNine) {
  using P = os::GlGpu::Placement;
  struct Case { int32_t w, h; P want; };
  const Case cases[] = {{1280, 720, {0, 0, 1280, 720}},   {1920, 1080, {0, 0, 1920, 1080}},
                        {1000, 1000, {0, 219, 1000, 562}}, {2000, 720, {360, 0, 1280, 720}},
                        {1281, 720, {0, 0, 1280, 720}},    {0, 720, {0, 0, 0, 0}}};
  // The smaller side decides: 1000 wide allows 1000 * 9 / 16 = 562 rows, and (1000 - 562) / 2 =
  // 219 are left above. At 1281 the spare column halves to 0. A window without width gives an
  // empty placement.
  for (const Case& c : cases) EXPECT_EQ(os::GlGpu::Letterbox(c.w, c.h), c.want) << c.w << "x" << c.h;
}

}  // namespace
