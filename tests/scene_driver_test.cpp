/*
 * Runs the title, battle, ending and field scenes through their drivers, which take no arguments
 * and act on the game that GameFixture sets up, so a fixture has to exist before a driver is
 * called. A test arranges fields of the scene, calls a driver once per frame and reads the fields
 * back. The other tests cover the two large pictures, from their texture slots to the queued
 * vertices, and random draws that repeat with the seed.
 */
#include <gtest/gtest.h>

#include "game/game.h"
#include "game/game_random.h"
#include "game/state_records.h"
#include "platform/renderer.h"
#include "scenes/scene_picture.h"
#include "scenes/scenes.h"
#include "support/game_fixture.h"

namespace {

// The state a scene change leaves: covered, uncovering.
void EnterScene(MapSceneEntity& m, int32_t scene) {
  m.sceneId = scene;
  m.fadeAlpha = 255;
  m.fadeCover = 0;
  m.fadeUncover = 1;
}

TEST(SceneDrivers, EachDriverRunsAFrameAndStepsTheFadesOnce) {
  struct Case {
    int32_t scene;
    int (*run)();
  };
  const Case cases[] = {{kSceneTitle, RunTitleScene},
                        {kSceneBattle, RunBattleScene},
                        {kSceneEnding, RunEndingScene}};
  for (const Case& c : cases) {
    // A new fixture per case keeps the fades and music state of one scene out of the next.
    fake::GameFixture f;
    MapSceneEntity& m = f.scene();
    EnterScene(m, c.scene);
    m.texturesReloading = 0;  // the textures are in: the title takes its input
    f.runtime().bgmVolume = 5000;
    f.runtime().bgmFadeInRequest = 1;
    EXPECT_EQ(c.run(), 1) << c.scene;
    // One step is 5; stepping twice in a frame would give 245.
    EXPECT_EQ(m.fadeAlpha, 250) << c.scene;
    EXPECT_EQ(f.runtime().bgmFadeStep, 1) << c.scene;
    EXPECT_EQ(m.sceneId, c.scene);
    EXPECT_TRUE(f.host.messageBox.shown.empty());
  }
}

TEST(SceneDrivers, FieldFadesRunTwiceAsFast) {
  fake::GameFixture f;
  MapSceneEntity& m = f.scene();
  m.sceneId = kSceneField;
  m.partyCount = 0;  // no leader figure to load
  m.fadeCover = 1;
  int frames = 0;
  while (m.fadeAlpha < 255 && frames < 100) {
    RunFieldScene();
    ++frames;
  }
  // At 10 a frame, 25 frames bring alpha to 250 and the 26th reaches the limit. At the 5 of the
  // other drivers it would take 51.
  EXPECT_EQ(frames, 26);
}

TEST(EndingScene, ReturnsToTheTitleAfter364Frames) {
  fake::GameFixture f;
  MapSceneEntity& m = f.scene();
  m.ResetForNewGame();
  m.gold = 4321;
  m.storyFlags[19] = 1;
  // The test does not delete this array; it expects the pointer to be null once the scene has
  // changed.
  m.mapPlanes = new uint16_t[19 * 28 * 17]();
  m.menuState.windowState[kMenuSlotTalk] = kWindowClosing;
  f.runtime().bgmTrack = 6;
  EnterScene(m, kSceneEnding);

  // The cover starts at frame 182 and the scene changes 182 frames later. At 5 a frame the cover
  // needs about 51 of them, so the screen is dark well before frame 363.
  for (int frame = 1; frame <= 363; ++frame) {
    RunEndingScene();
    ASSERT_EQ(m.sceneId, kSceneEnding) << frame;
    if (frame == 181) {
      ASSERT_EQ(m.fadeCover, 0);
      ASSERT_EQ(m.fadeAlpha, 0);
    }
    if (frame == 182) {
      // The picture has stood long enough: the cover starts.
      ASSERT_EQ(m.fadeCover, 1);
      ASSERT_EQ(g_endingFrameCount, 0);
      ASSERT_EQ(m.menuState.windowState[kMenuSlotTalk], kWindowClosed);
    }
  }
  EXPECT_EQ(m.fadeAlpha, 255);
  RunEndingScene();
  EXPECT_EQ(m.sceneId, kSceneTitle);
  EXPECT_EQ(m.fadeAlpha, 255);
  EXPECT_EQ(m.fadeCover, 0);
  EXPECT_EQ(m.fadeUncover, 1);
  EXPECT_EQ(m.mapPlanes, nullptr);
  EXPECT_EQ(m.gold, 0);
  EXPECT_EQ(m.storyFlags[19], 0);
  EXPECT_EQ(f.runtime().bgmTrack, 0);
  EXPECT_EQ(g_endingFrameCount, 0);
}

TEST(ScenePictures, BattleBackgroundSlotAndEndingPicture) {
  struct Case {
    int32_t background, slot;
  };
  // Backgrounds 0 to 15 use slot 280 plus their number; 16, -1 and 1000 fall back to 280.
  const Case cases[] = {{0, 280}, {7, 287}, {15, 295}, {16, 280}, {-1, 280}, {1000, 280}};
  for (const Case& c : cases) {
    ScenePicture p = BattleBackgroundPicture(c.background);
    EXPECT_EQ(p.texture, c.slot) << c.background;
    EXPECT_EQ(p.srcWidth, 432);
    EXPECT_EQ(p.srcHeight, 256);
    // 432 * 3 = 1296 is 16 wider than the 1280 of the screen, so starting at -8 leaves 8 pixels
    // over on each side.
    EXPECT_EQ(p.x, -8);
    EXPECT_EQ(p.width, 1296);
    EXPECT_EQ(p.height, 768);
    EXPECT_EQ(p.color, 0xFFFFFFFFu);
  }
  ScenePicture e = EndingPicture();
  EXPECT_EQ(e.texture, 3);
  EXPECT_EQ(e.srcWidth, 512);
  EXPECT_EQ(e.srcHeight, 256);
  EXPECT_EQ(e.x, 16);
  EXPECT_EQ(e.y, 0);
  EXPECT_EQ(e.width, 1536);
  EXPECT_EQ(e.height, 768);
  EXPECT_EQ(e.blend, 0);
}

TEST(GameRandom, DrawsComeFromTheOneSeededSource) {
  fake::GameFixture f;
  f.host.random.Seed(99);
  int32_t first[20];
  for (int32_t& v : first) v = GameRandom(0, 99);
  // With the same seed the second run has to repeat the first draw by draw.
  f.host.random.Seed(99);
  bool differ = false;
  for (int32_t v : first) {
    EXPECT_EQ(GameRandom(0, 99), v);
    EXPECT_GE(v, 0);
    EXPECT_LE(v, 99);
    differ = differ || v != first[0];
  }
  EXPECT_TRUE(differ);  // a continuous sequence, not one repeated roll
  EXPECT_EQ(GameRandom(5, 5), 5);
  // An upper bound below the lower one yields the lower.
  EXPECT_EQ(GameRandom(5, 2), 5);
  EXPECT_FALSE(GameChance(0));
  EXPECT_TRUE(GameChance(100));
}

}  // namespace

namespace {

// The battle background and the ending picture reach the sprite queue.
TEST(ScenePictures, QueuedAsOneSprite) {
  fake::GameFixture f;
  f.game->graphics->system = f.game->system;
  f.game->graphics->ClearSpriteQueue();
  QueueScenePicture(BattleBackgroundPicture(3));
  QueueScenePicture(EndingPicture());
  ASSERT_EQ(f.game->graphics->quadCount, 2);
  EXPECT_EQ(f.game->graphics->quadTexture[0], 283);
  EXPECT_EQ(f.game->graphics->quadTexture[1], 3);
  // Top-left of the ending picture at (16, 0), 1536 wide: clip x from 16 / 640 - 1.
  EXPECT_NEAR(f.game->graphics->vertices[4 + 1].x, 16.0f / 640.0f - 1.0f, 1e-5);
  // Each quad has four vertices, so 4 + 3 is in the second one. Its right edge is 1552 / 640 - 1 =
  // 1.425, past the clip limit of 1.
  EXPECT_NEAR(f.game->graphics->vertices[4 + 3].x, (16.0f + 1536.0f) / 640.0f - 1.0f, 1e-5);
}

}  // namespace
