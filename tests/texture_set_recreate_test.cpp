// A device re-creation in the main loop loads every texture again from the first step.
#include <gtest/gtest.h>

#include <set>

#include "game/game.h"
#include "game/state_records.h"
#include "platform/renderer.h"
#include "platform/shell.h"
#include "platform/system_record.h"
#include "platform/texture_set.h"
#include "support/fake_host.h"

namespace {

// Takes the place of the renderer and keeps only which slots are filled. Text pages and ASCII
// sheets fill slots too, but just the PNG loads enter the order list. A load that is told to fail
// leaves its slot as it was.
class CountingBackend final : public TextureSetBackend {
 public:
  std::set<int32_t> filled;
  std::vector<int32_t> order;
  bool fail = false;
  void ReleaseTexture(int32_t slot) override { filled.erase(slot); }
  bool HasTexture(int32_t slot) override { return filled.count(slot) != 0; }
  bool LoadPng(int32_t slot, std::u16string_view) override {
    if (fail) return false;
    order.push_back(slot);
    filled.insert(slot);
    return true;
  }
  void RenderTextPage(int32_t slot) override { filled.insert(slot); }
  void RenderAsciiAtlas(int32_t kind) override { filled.insert(kind == 1 ? 6 : 7); }
  void Yield() override {}
};

struct Recreation : ::testing::Test {
  fake::Host host;
  CountingBackend gpu;
  TextureSetBackend* previous = nullptr;
  Shell shell{Shell::Hooks{[](int32_t) { return 1; }, [] {}}};

  void SetUp() override {
    // The backend is shared by the whole process, so the previous one is kept and put back in
    // TearDown, before this fixture's recorder is destroyed.
    previous = SetTextureSetBackend(&gpu);
    g_game = new Game();
    g_game->system->runtime.soundMode = kSoundNone;
    g_game->system->display.timerMode = kTimerNoWait;
    g_game->mapScene->sceneId = kSceneField;
    // A name must not be empty, or its slot would stay empty and the checks for filled slots would
    // fail.
    for (int n = 0; n < 544; ++n) g_game->mapScene->WantedTextureName(n)[0] = u'a';
    host.window.Create(u"Lunor", 1280, 720);
    // The start-up load, finished.
    CReSur loader;
    // The step counter outlives a test, so without the restart this load could begin where an
    // earlier one ended.
    loader.RestartLoad();
    while (g_game->mapScene->texturesReloading) ASSERT_TRUE(loader.LoadTextures(0));
  }
  void TearDown() override {
    ShutdownGame();
    SetTextureSetBackend(previous);
  }
};

TEST_F(Recreation, EverySlotIsLoadedAgainInTheSameFrame) {
  gpu.filled.clear();  // the old device took every texture with it
  gpu.order.clear();
  g_game->system->display.deviceLostRequest = 1;
  EXPECT_EQ(shell.Frame(), Shell::Step::Continue);
  EXPECT_EQ(g_game->system->display.deviceLostRequest, 0);
  EXPECT_EQ(g_game->mapScene->texturesReloading, 0);
  EXPECT_EQ(g_game->mapScene->textProgress.redrawPage, 1);  // the typewriter page is drawn again
  ASSERT_FALSE(gpu.order.empty());
  EXPECT_EQ(gpu.order.front(), 0);
  // The 520 slots are 424 pictures and sheets followed by 96 text pages.
  for (int n = 0; n < 520; ++n) EXPECT_EQ(gpu.filled.count(n), 1u) << n;
}

// A device the driver reset: made again with every texture, the player told once, and the
// scene goes on; a device that cannot be made again ends the game.
TEST_F(Recreation, AGpuResetIsMadeGoodOnceAndTold) {
  g_game->graphics->system = g_game->system;
  g_game->graphics->mapScene = g_game->mapScene;
  ASSERT_EQ(g_game->graphics->InitDevice(), 1);
  // Taken after the first InitDevice, so that the difference counts only the recovery.
  const int32_t creates = host.gpu.createCalls;
  gpu.filled.clear();
  host.gpu.deviceReset = true;
  EXPECT_EQ(shell.Frame(), Shell::Step::Continue);
  EXPECT_EQ(host.gpu.createCalls, creates + 1);
  EXPECT_EQ(g_game->mapScene->texturesReloading, 0);
  for (int n = 0; n < 520; ++n) EXPECT_EQ(gpu.filled.count(n), 1u) << n;
  ASSERT_EQ(host.messageBox.shown.size(), 1u);
  EXPECT_EQ(host.messageBox.shown[0].text, u"失敗しました。");
  EXPECT_EQ(host.messageBox.shown[0].caption, u"Message");
  // More frames follow because a reset that was not cleared would show a second box or create
  // another device.
  for (int i = 0; i < 5; ++i) EXPECT_EQ(shell.Frame(), Shell::Step::Continue);
  EXPECT_EQ(host.messageBox.shown.size(), 1u) << "one box";
  EXPECT_EQ(host.gpu.createCalls, creates + 1) << "one recovery";

  // This time the device cannot be created, so the frame has to answer End instead of Continue.
  host.gpu.deviceReset = true;
  host.gpu.createDeviceResult = -1;
  EXPECT_EQ(shell.Frame(), Shell::Step::End);
  EXPECT_EQ(host.messageBox.shown.back().text, u"DirectGraphicsの初期化に失敗しました。");
}

TEST_F(Recreation, AFailedReloadEndsTheNormalWay) {
  // Set only now, since the start-up load in SetUp needs working pictures. The reload's failure
  // has to come out of the frame as Quit, not as the End of a lost device.
  gpu.fail = true;
  g_game->system->display.deviceLostRequest = 1;
  EXPECT_EQ(shell.Frame(), Shell::Step::Quit);
}

}  // namespace
