// The generated world walked on the field: a new game's first map uncovers with its music, its
// tiles are drawn, and the leader walks without ever standing on a blocked cell; every stair,
// cave mouth and door takes a party that holds its key through it once.
#include <gtest/gtest.h>

#include <filesystem>
#include <vector>

#include "field_fixture.h"
#include "game/map_loading.h"
#include "os/utf.h"
#include "support/queued_quads.h"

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

// Holding the key onto an exit changes the map once: the party comes in and walks on away from
// the way back, however long the key stays down.
TEST_F(Field, HoldingTheKeyThroughAnExitChangesTheMapOnce) {
  if (!fs::exists(kData / "scn" / "scn901_0.txt")) GTEST_SKIP() << "no generated world in build/data";
  struct Case {
    int32_t map, col, row, dir, target;
  };
  const Case cases[] = {
      {900, 22, 2, kDirUp, 901},    {901, 46, 61, kDirDown, 900}, {900, 78, 2, kDirUp, 906},
      {906, 22, 45, kDirDown, 900}, {906, 22, 5, kDirUp, 910},    {910, 31, 65, kDirDown, 906},
      {910, 8, 18, kDirUp, 911},    {911, 8, 12, kDirDown, 910},  {911, 55, 45, kDirUp, 912},
      {912, 60, 53, kDirDown, 911}, {912, 19, 28, kDirUp, 913},   {913, 60, 53, kDirDown, 912},
      {900, 2, 20, kDirLeft, 917},  {917, 44, 20, kDirRight, 900}, {917, 23, 13, kDirDown, 914},
      {914, 2, 8, kDirUp, 917},     {914, 60, 54, kDirDown, 915}, {915, 60, 51, kDirUp, 914},
      {915, 17, 23, kDirUp, 916},   {916, 17, 51, kDirDown, 915}, {901, 30, 32, kDirUp, 902},
      {902, 27, 32, kDirDown, 901}, {902, 36, 18, kDirUp, 903},   {903, 36, 15, kDirDown, 902},
      {901, 71, 23, kDirUp, 905},   {905, 34, 26, kDirDown, 901}, {901, 62, 39, kDirUp, 904},
      {904, 19, 26, kDirDown, 901}, {901, 20, 49, kDirUp, 907},   {907, 11, 26, kDirDown, 901},
  };
  f.runtime().dataPath = os::FromUtf8(kData.string() + "/");
  m.texturesReloading = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "map " << c.map << " from (" << c.col << ", " << c.row << ")");
    delete[] m.mapPlanes;
    m.mapPlanes = nullptr;
    m.ResetForNewGame();
    m.sceneId = kSceneField;
    m.currentMap = m.previousMap = c.map;
    ASSERT_TRUE(LoadScenario(c.map));
    PlacePlayer(c.col, c.row);
    m.objectsResetPending = 1;
    m.areaSettingsPending = 1;
    m.encountersEnabled = 0;
    m.fadeAlpha = 0;
    m.fadeCover = m.fadeUncover = 0;
    for (int n = 0; n < 60 && m.areaSettingsPending == 1; ++n) ASSERT_EQ(Frame(), 1);
    std::vector<int32_t> maps;
    int32_t arrivalX = 0, arrivalY = 0;
    for (int n = 0; n < 300; ++n) {  // five seconds
      m.encounterSteps = 1000;  // no battle on the way
      ASSERT_EQ(Frame(c.dir), 1);
      ASSERT_EQ(m.sceneId, kSceneField);
      if (maps.empty() ? m.currentMap != c.map : m.currentMap != maps.back()) {
        maps.push_back(m.currentMap);
        arrivalX = player.mapX;
        arrivalY = player.mapY;
      }
    }
    EXPECT_EQ(maps, std::vector<int32_t>{c.target});
    EXPECT_EQ(m.fadeAlpha, 0);
    EXPECT_EQ(m.playerControl, 1);
    EXPECT_TRUE(player.mapX != arrivalX || player.mapY != arrivalY) << "the party stands where it came in";
  }
  delete[] m.mapPlanes;
  m.mapPlanes = nullptr;
}

// The story hides people by their pages (figure 1): a hidden person leaves no shadow behind,
// on every map whose people the story flags change, in either state of the flag.
TEST_F(Field, AHiddenPersonLeavesNoShadow) {
  if (!fs::exists(kData / "scn" / "scn901_0.txt")) GTEST_SKIP() << "no generated world in build/data";
  struct Case {
    int32_t map, flag;
  };
  const Case cases[] = {{901, 19}, {904, 22}, {911, 22}, {913, 19}, {916, 20}};
  f.runtime().dataPath = os::FromUtf8(kData.string() + "/");
  m.texturesReloading = 0;
  int hidden = 0, shadows = 0;
  for (const Case& c : cases)
    for (int32_t value : {0, 1}) {
      SCOPED_TRACE(testing::Message() << "map " << c.map << " flag " << c.flag << " = " << value);
      delete[] m.mapPlanes;
      m.mapPlanes = nullptr;
      m.ResetForNewGame();
      m.storyFlags[c.flag] = value;
      m.sceneId = kSceneField;
      m.currentMap = m.previousMap = c.map;
      ASSERT_TRUE(LoadScenario(c.map));
      m.areaSettingsPending = 0;
      m.encountersEnabled = 0;
      m.fadeAlpha = 0;
      m.fadeCover = m.fadeUncover = 0;
      PlacePlayer(2, 2);
      Frame();  // the page edits
      for (int32_t i = 1; i < kMapObjectCount; ++i) {
        const MapObject& o = m.mapObjects[i];
        if (o.notOnMap || m.mapObjects[i].pages[m.objectPage].graphicId != 1) continue;
        // Stand three rows below the hidden person, so that its cell is in view.
        PlacePlayer(o.mapX / 48, o.mapY / 48 + 3);
        Frame();
        ++hidden;
        for (const QueuedQuad& q : QueuedQuads(*f.game->graphics))
          if (q.slot == 120 && q.color == 0x7FFFFFFFu && q.w == 96 && q.h == 48) {
            EXPECT_FALSE(q.x == o.screenX - 32 && q.y == o.screenY - 21) << "object " << i << " leaves its shadow";
            ++shadows;  // the party's own and those of the people in view
          }
      }
    }
  EXPECT_GT(hidden, 10);
  EXPECT_GT(shadows, 0);
}

}  // namespace
