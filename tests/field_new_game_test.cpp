// A new game on the generated world: the first map uncovers with its music, its tiles are
// drawn, and the leader walks without ever standing on a blocked cell.
#include <gtest/gtest.h>

#include <filesystem>

#include "field_fixture.h"
#include "game/map_loading.h"
#include "os/utf.h"

namespace {

using field_test::Field;
namespace fs = std::filesystem;

const fs::path kData = fs::path(LUNOR_BUILD_DIR) / "data";

TEST_F(Field, ANewGameShowsTheTownAndTheLeaderWalksWithCollision) {
  if (!fs::exists(kData / "scn" / "scn901_0.txt")) GTEST_SKIP() << "no generated world in build/data";
  delete[] m.mapPlanes;
  m.mapPlanes = nullptr;
  // What the title menu does for a new game.
  m.ResetForNewGame();
  m.objectsResetPending = 1;
  m.areaSettingsPending = 1;
  player.mapX = 2208;
  player.mapY = 2736;
  f.runtime().bgmRestartRequest = 0;
  f.runtime().bgmTrack = 1;
  m.texturesReloading = 0;
  m.currentMap = m.previousMap = 901;
  f.runtime().dataPath = os::FromUtf8(kData.string() + "/");
  ASSERT_TRUE(LoadScenario(901));
  m.sceneId = kSceneField;
  m.fadeAlpha = 255;
  m.fadeCover = 0;
  m.fadeUncover = 1;

  // The area settings wait for the leader's first idle frame.
  for (int n = 0; n < 60 && m.areaSettingsPending == 1; ++n) ASSERT_EQ(Frame(), 1);
  EXPECT_EQ(m.areaSettingsPending, 0);
  EXPECT_EQ(f.runtime().bgmTrack, 6);  // the town's music
  EXPECT_EQ(m.encountersEnabled, 0);
  int tiles = 0;
  for (int p = 0; p < 10; ++p) tiles += m.drawnTileCounts[p];
  EXPECT_GT(tiles, 28 * 17 / 2);
  for (int n = 0; n < 30; ++n) Frame();
  EXPECT_EQ(m.fadeAlpha, 0);
  EXPECT_EQ(m.playerControl, 1);

  // Walk about; the two cells under the leader never hold a wall.
  const int32_t startX = player.mapX, startY = player.mapY;
  const int32_t dirs[] = {kDirUp, kDirLeft, kDirDown, kDirRight, kDirUp | kDirLeft, kDirDown | kDirRight};
  int cellsVisited = 0;
  int32_t lastX = player.mapX, lastY = player.mapY;
  for (int n = 0; n < 3000; ++n) {
    Frame(dirs[(n / 90) % 6], (n / 270) % 2 ? kButtonX : 0);
    if (m.sceneId != kSceneField || m.currentMap != 901 || !m.mapPlanes) break;  // an exit or a talk
    if (Idle()) {
      const size_t cells = size_t(m.mapWidth) * m.mapHeight;
      const uint16_t* pass = m.mapPlanes + cells * kPassabilityPlane;
      for (int dc = 0; dc < 2; ++dc)
        ASSERT_NE(pass[size_t(Row()) * m.mapWidth + Col() + dc], 1) << Col() << "," << Row();
      if (player.mapX != lastX || player.mapY != lastY) ++cellsVisited;
      lastX = player.mapX;
      lastY = player.mapY;
    }
  }
  EXPECT_GT(cellsVisited, 20);
  EXPECT_TRUE(player.mapX != startX || player.mapY != startY);
  delete[] m.mapPlanes;
  m.mapPlanes = nullptr;
}

}  // namespace
