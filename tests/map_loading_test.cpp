// Scenario and map loading over small scenario folders written by the tests.
#include <gtest/gtest.h>

#include <unistd.h>

#include <string>
#include <vector>

#include "game/game.h"
#include "game/map_loading.h"
#include "game/map_records.h"
#include "game/state_records.h"
#include "os/utf.h"
#include "platform/le_bytes.h"
#include "platform/system_record.h"
#include "platform/texture_set.h"
#include "support/data_folder.h"
#include "support/fake_host.h"
#include "support/game_fixture.h"
#include "support/recording_textures.h"
#include "support/temp_dir.h"

namespace {

using Bytes = std::vector<uint8_t>;

// A fixed-line list as raw bytes: the UTF-16 mark FF FE, then 36 bytes per name, 32 for the text
// and 4 for CR LF. Names beyond 16 units are cut, so test paths must stay within that.
Bytes FixedLines(const std::vector<std::u16string>& names) {
  Bytes b = {0xFF, 0xFE};
  for (const auto& name : names) {
    for (size_t u = 0; u < 16; ++u) {
      char16_t c = u < name.size() ? name[u] : 0;
      // Low byte first, as the FF FE mark announces.
      b.push_back(uint8_t(c));
      b.push_back(uint8_t(c >> 8));
    }
    b.insert(b.end(), {13, 0, 10, 0});
  }
  return b;
}

// A map of w x h cells whose plane p cell (x, y) holds p * 1000 + y * w + x, except plane 18,
// which holds only the placements given.
struct MapLayout {
  // The default is a size the loader accepts; tests of refused sizes change the header afterwards.
  int32_t w = 30, h = 20;
  std::vector<std::tuple<int, int, uint16_t>> placements;  // x, y, value
};

// A 20-byte header with the width at 8 and the height at 12, then 19 planes of 16-bit cells, row
// by row. The default size gives 20 + 30 * 20 * 19 * 2 = 22820 bytes. The largest values, around
// 17600, fit into 16 bits.
Bytes MapBytes(const MapLayout& s) {
  Bytes b(20 + size_t(s.w) * s.h * 19 * 2, 0);
  le::PutI32(b, 8, s.w);
  le::PutI32(b, 12, s.h);
  for (int p = 0; p < 18; ++p)
    for (int y = 0; y < s.h; ++y)
      for (int x = 0; x < s.w; ++x)
        le::PutU16(b, 20 + 2 * (size_t(p) * s.w * s.h + size_t(y) * s.w + x), uint16_t(p * 1000 + y * s.w + x));
  for (auto [x, y, v] : s.placements) le::PutU16(b, 20 + 2 * (size_t(18) * s.w * s.h + size_t(y) * s.w + x), v);
  return b;
}

// An object page file in which object j's bytes 0..8 are `fill(j)`.
Bytes PageBytes(int facingOfObject1) {
  // 255 records of 256 bytes, one per object. The records are the same on each page but for byte 2
  // of object 1, which lets a test tell the pages apart.
  Bytes b(255 * 256, 0);
  for (int j = 0; j < 255; ++j) {
    const size_t at = size_t(j) * 256;
    b[at + 0] = uint8_t(j);  // graphic
    b[at + 1] = 1;
    b[at + 2] = j == 1 ? uint8_t(facingOfObject1) : 1;
    b[at + 3] = 2;
    b[at + 4] = 1;
    b[at + 5] = 1;
    b[at + 6] = 1;
    b[at + 7] = 3;
    b[at + 8] = 4;
  }
  return b;
}

class MapLoadingTest : public ::testing::Test {
 protected:
  // The recording backend is put in place before a test can load anything, so textures are noted
  // and not decoded for real.
  void SetUp() override {
    game->system->runtime.dataPath = dir.u16();
    scene().texturesReloading = 0;  // the start-up load is over
    previousTextures = SetTextureSetBackend(&textures);
    WriteScenario(MapLayout{});
  }
  // The old backend goes back first, because the recording one is a member and dies with the test.
  // The planes are an array owned by the scene; delete[] accepts the null left by a refused map,
  // and the pointer is reset so that it does not dangle.
  void TearDown() override {
    SetTextureSetBackend(previousTextures);
    delete[] scene().mapPlanes;
    scene().mapPlanes = nullptr;
  }

  MapSceneEntity& scene() { return *game->mapScene; }

  // The scenario list: the map file, the eight pages, the enemy groups.
  static std::vector<std::u16string> ScenarioLines() {
    std::vector<std::u16string> lines = {u"map\\m.dat"};
    for (int p = 0; p < 8; ++p) lines.push_back(u"map\\page" + std::u16string(1, char16_t(u'0' + p)) + u".dat");
    lines.push_back(u"map\\group.dat");
    return lines;
  }

  // Writes a complete, valid scenario 123. Tests then replace or remove single files, so a failure
  // comes from that one change.
  void WriteScenario(const MapLayout& layout) {
    dir.Write("scn/scn123_0.txt", FixedLines(ScenarioLines()));
    dir.Write("scn/scn123_1.txt", FixedLines({u"null0000.png"}));
    dir.Write("scn/scn000_2.txt", FixedLines({u"null0000.png"}));
    dir.Write("map/m.dat", MapBytes(layout));
    for (int p = 0; p < 8; ++p) dir.Write("map/page" + std::to_string(p) + ".dat", PageBytes(p));
    // 200 empty group records of 256 bytes each.
    dir.Write("map/group.dat", Bytes(200 * 256, 0));
  }

  bool Load() { return LoadScenario(123); }

  // The message expected for a missing file. The name is widened byte by byte, which is right for
  // ASCII names only.
  std::u16string Missing(const std::string& rel) {
    const std::u16string name(rel.begin(), rel.end());
    return dir.u16() + name + u" ファイルが見つかりません";
  }

  // Declared first, because host and game below are taken from it while the members are
  // initialised.
  fake::GameFixture fixture;
  fake::Host& host = fixture.host;
  Game* game = fixture.game;
  TempDir dir;
  fake::RecordingTextures textures;
  TextureSetBackend* previousTextures = nullptr;
};

TEST(ScenarioListNameTest, DigitsOutsideTheirRangeBecomeZero) {
  // 1901 gives 001 and not 901: its hundreds part is 19, which is no digit and becomes 0. Negative
  // numbers have no valid digit and end at 000.
  struct Case {
    int32_t n;
    std::u16string list0, list1;
  } cases[] = {
      {901, u"scn\\scn901_0.txt", u"scn\\scn901_1.txt"},
      {7, u"scn\\scn007_0.txt", u"scn\\scn007_1.txt"},
      {1901, u"scn\\scn001_0.txt", u"scn\\scn001_1.txt"},
      {-5, u"scn\\scn000_0.txt", u"scn\\scn000_1.txt"},
      {-917, u"scn\\scn000_0.txt", u"scn\\scn000_1.txt"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(ScenarioListName(c.n, 0), c.list0) << c.n;
    EXPECT_EQ(ScenarioListName(c.n, 1), c.list1) << c.n;
    // List 2 has the same name whatever the scenario number is.
    EXPECT_EQ(ScenarioListName(c.n, 2), u"scn\\scn000_2.txt") << c.n;
  }
}

TEST_F(MapLoadingTest, PlanesAndPeopleArePlacedFromTheMapFile) {
  MapLayout layout;
  // Other sizes than the default, and unequal to each other, so a loader that mixed up width and
  // height would be noticed.
  layout.w = 31;
  layout.h = 18;
  // Person 1 stands in two cells: the earlier one in row order wins (row 3 before row 4,
  // although its column is larger). Person 2 has one cell; person 3 none.
  layout.placements = {{20, 4, 2}, {25, 3, 2}, {5, 9, 3}};
  WriteScenario(layout);
  // Puts the player in cell (2, 2), at 48 pixels to a cell.
  scene().mapObjects[0].mapX = 48 * 2;
  scene().mapObjects[0].mapY = 48 * 2;
  scene().mapObjects[3].mapX = 480;  // left over from an earlier map
  ASSERT_TRUE(Load());

  EXPECT_EQ(scene().mapWidth, 31);
  EXPECT_EQ(scene().mapHeight, 18);
  ASSERT_NE(scene().mapPlanes, nullptr);
  // The number of cells in a plane. Cell (x, y) of plane p lies at p * n + y * width + x.
  const size_t n = 31 * 18;
  EXPECT_EQ(scene().mapPlanes[0 * n + 0], 0);
  // Plane 5, row 7, column 11: 5000 + 217 + 11 = 5228.
  EXPECT_EQ(scene().mapPlanes[5 * n + 7 * 31 + 11], 5000 + 7 * 31 + 11);
  EXPECT_EQ(scene().mapPlanes[17 * n + 17 * 31 + 30], 17000 + 17 * 31 + 30);
  // Plane 18 holds the object number plus one, so 3 in cell (5, 9) places object 2 and 0 means
  // nobody.
  EXPECT_EQ(scene().mapPlanes[18 * n + 9 * 31 + 5], 3);

  const MapObject& p1 = scene().mapObjects[1];
  EXPECT_EQ(p1.mapX, 25 * 48);
  EXPECT_EQ(p1.mapY, 3 * 48);
  EXPECT_EQ(p1.notOnMap, 0);
  const MapObject& p2 = scene().mapObjects[2];
  EXPECT_EQ(p2.mapX, 5 * 48);
  EXPECT_EQ(p2.mapY, 9 * 48);
  EXPECT_EQ(p2.notOnMap, 0);
  const MapObject& p3 = scene().mapObjects[3];
  // An object without a cell is moved to 0, 0 and flagged, so the position left from the earlier
  // map does not remain.
  EXPECT_EQ(p3.mapX, 0);
  EXPECT_EQ(p3.mapY, 0);
  EXPECT_EQ(p3.notOnMap, 1);

  // The player near the top left corner: the map does not scroll.
  EXPECT_EQ(scene().mapObjects[0].scrollX, 0);
  EXPECT_EQ(scene().mapObjects[0].scrollY, 24);
  // The screen position is the map position less the player's scroll: 3 * 48 - 24 = 120 for y.
  EXPECT_EQ(p1.screenX, 25 * 48);
  EXPECT_EQ(p1.screenY, 3 * 48 - 24);
}

TEST_F(MapLoadingTest, PagesFillEveryObjectAndTheLastPageGivesThePeoplesFacing) {
  scene().mapObjects[0].facing = 50;
  // A value left from earlier play, which the load has to reset to 0.
  scene().mapObjects[1].pages[2].forceState = 2;
  ASSERT_TRUE(Load());
  const MapObject& o = scene().mapObjects[1];
  // Page p stores p in byte 2 for object 1, and the loader turns it into p * 10.
  for (int p = 0; p < 8; ++p) EXPECT_EQ(o.pages[p].pageFacing, p * 10) << p;
  EXPECT_EQ(o.facing, 70);  // page 7
  // The other objects have 1 in byte 2 on each page, which gives 10.
  EXPECT_EQ(scene().mapObjects[2].facing, 10);
  EXPECT_EQ(scene().mapObjects[0].facing, 50);  // the player keeps his facing

  // An object and page picked from the middle. Byte 0 is the object number, hence graphic 9, and
  // the differing values 2, 3 and 4 show that the bytes are not swapped.
  const ObjectPage& page = scene().mapObjects[9].pages[4];
  EXPECT_EQ(page.graphicId, 9);
  EXPECT_EQ(page.shadowMode, 1);
  EXPECT_EQ(page.movementMode, 2);
  EXPECT_EQ(page.resetFacingWhenIdle, 1);
  EXPECT_EQ(page.eventEnabled, 1);
  EXPECT_EQ(page.turnsToPlayer, 1);
  EXPECT_EQ(page.animationMode, 3);
  EXPECT_EQ(page.touchTrigger, 4);
  EXPECT_EQ(page.forcedFacing, 0);
  EXPECT_EQ(scene().mapObjects[1].pages[2].forceState, 0);
}

TEST_F(MapLoadingTest, EnemyGroupRecordFillsTheFormationTables) {
  Bytes g(256, 0);  // one record: formations 1..199 read as empty
  // The values sit on and just past the limits: monsters up to 352 are kept while 353 and -3
  // become 0, and pictures 0 to 127 are valid while -1 and 128 are not.
  const int16_t monsters[6] = {1, 81, 0, -3, 353, 352};
  const int16_t pictures[6] = {0, 5, 127, -1, 128, 6};
  // Each table has six 16-bit values and starts on a multiple of 16, so bytes 12 to 15 of each
  // such block are not used.
  for (int s = 0; s < 6; ++s) {
    le::PutI16(g, 0 + 2 * s, monsters[s]);
    le::PutI16(g, 16 + 2 * s, pictures[s]);
    le::PutI16(g, 32 + 2 * s, int16_t(s));
    le::PutI16(g, 48 + 2 * s, int16_t(-s));
    le::PutI16(g, 64 + 2 * s, int16_t(s + 1));
  }
  le::PutI16(g, 80, -2);
  le::PutI16(g, 12, 99);  // unread bytes
  dir.Write("map/group.dat", g);
  scene().formations[1].slots[0] = 7;  // left over from an earlier map
  ASSERT_TRUE(Load());

  const int32_t wantMonsters[6] = {1, 81, 0, 0, 0, 352};
  // A valid picture n gives texture slot 296 + n, so 5 gives 301 and 127 gives 423. The third
  // entry has no monster and still gets its texture slot, because the picture alone decides.
  const int32_t wantSlots[6] = {296, 301, 423, EnemyGroupFile::kEmptySlot, EnemyGroupFile::kEmptySlot, 302};
  for (int s = 0; s < 6; ++s) {
    EXPECT_EQ(scene().formations[0].slots[s], wantMonsters[s]) << s;
    EXPECT_EQ(scene().formationTextures[0][s], wantSlots[s]) << s;
    EXPECT_EQ(scene().formationSpriteSizes[0][s], s);
    EXPECT_EQ(scene().formationSheetQuadrants[0][s], -s);
    EXPECT_EQ(scene().formationSheetCells[0][s], s + 1);
  }
  EXPECT_EQ(scene().formationFlags[0], -2);
  EXPECT_EQ(scene().formations[1].slots[0], 0);
  // An empty record has picture 0, which is valid, so even the last formation points to 296 and
  // not to the empty mark.
  EXPECT_EQ(scene().formationTextures[199][0], 296);
}

TEST_F(MapLoadingTest, MissingFilesStopTheLoadWithTheirMessage) {
  // planesKept tells how far the load came. Planes survive a failure in the later files, but not a
  // missing map file. That case comes last, when planes of the earlier rounds exist, so null shows
  // they were given up.
  struct Case {
    std::string file;
    bool planesKept;
  } cases[] = {
      {"map/page5.dat", true},
      {"map/group.dat", true},
      {"scn/scn123_1.txt", true},
      {"map/m.dat", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.file);
    // Restores the file that the round before removed.
    WriteScenario(MapLayout{});
    std::filesystem::remove(dir.path() / c.file);
    host.messageBox.shown.clear();
    game->system->runtime.bgmRestartRequest = 1;
    EXPECT_FALSE(Load());
    ASSERT_EQ(host.messageBox.shown.size(), 1u);
    EXPECT_EQ(host.messageBox.shown[0].text, Missing(c.file));
    EXPECT_EQ(host.messageBox.shown[0].caption, u"Message");
    EXPECT_EQ(scene().mapPlanes != nullptr, c.planesKept);
    EXPECT_EQ(game->system->runtime.bgmRestartRequest, 1);  // no restart after a failure
  }
}

// A scenario list naming a file outside the data folder: refused as a missing file, even where
// the file exists.
TEST_F(MapLoadingTest, ListNamesOutsideTheDataFolderAreRefused) {
  // Beside the test's folder, under a name that fits a list line.
  const std::string name = "m" + std::to_string(getpid() % 10000000) + ".dat";
  const std::filesystem::path outside = dir.path().parent_path() / name;
  // At most 12 characters of name and 3 for the climb make 15, within the 16 units of a list line.
  const std::u16string climb = u"..\\" + os::FromUtf8(name);
  struct Case {
    // The lines tried are the map, one object page and the enemy groups, since each kind of file
    // is opened at a different step of the load.
    int line;  // of the scenario list
    bool planesKept;
  } cases[] = {{0, false}, {3, true}, {9, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.line);
    WriteScenario(MapLayout{});
    fixture::WriteBytes(outside, c.line == 0 ? MapBytes(MapLayout{}) : Bytes(65536, 0));
    std::vector<std::u16string> lines = ScenarioLines();
    lines[size_t(c.line)] = climb;
    dir.Write("scn/scn123_0.txt", FixedLines(lines));
    host.messageBox.shown.clear();
    EXPECT_FALSE(Load());
    ASSERT_EQ(host.messageBox.shown.size(), 1u);
    EXPECT_EQ(host.messageBox.shown[0].text, dir.u16() + u"../" + os::FromUtf8(name) + u" ファイルが見つかりません")
        << "named as the file system names it";
    EXPECT_EQ(scene().mapPlanes != nullptr, c.planesKept);
  }
  // The file lies beside the temporary folder and not in it, so the test removes it by itself.
  std::filesystem::remove(outside);
}

TEST_F(MapLoadingTest, AMapHeaderOfABadSizeIsRefused) {
  // Width and height as the header claims them, and the bytes cut from the end of the file. 27
  // wide and 16 high are too small, though 30 and 31 wide and 18 and 20 high load in other tests.
  // The last row has a good header but a file one byte short.
  struct Case {
    int32_t w, h;
    int shortBy;
  } cases[] = {{-30, 20, 0}, {30, -1, 0}, {27, 20, 0}, {30, 16, 0}, {0, 0, 0}, {5000, 20, 0}, {30, 20, 1}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.w) + " x " + std::to_string(c.h));
    MapLayout layout;
    // The cells are laid out for the default 30 x 20 and only the header is changed, so 5000 x 20
    // also claims far more cells than the file holds.
    Bytes b = MapBytes(layout);
    le::PutI32(b, 8, c.w);
    le::PutI32(b, 12, c.h);
    b.resize(b.size() - c.shortBy);
    dir.Write("map/m.dat", b);
    host.messageBox.shown.clear();
    EXPECT_FALSE(Load());
    EXPECT_EQ(scene().mapPlanes, nullptr);
    ASSERT_EQ(host.messageBox.shown.size(), 1u);
    // A map that exists but is malformed gets a message of its own, different from the one for a
    // missing file.
    EXPECT_EQ(host.messageBox.shown[0].text, dir.u16() + u"map/m.dat マップファイルが不正です");
  }
}

TEST_F(MapLoadingTest, AShortScenarioListLeavesNothingOfTheEarlierOne) {
  ASSERT_TRUE(Load());
  EXPECT_EQ(std::u16string(scene().scenarioFileList[9]), u"map\\group.dat");
  // Two lines after a list of ten. Slots 2 to 9 must be cleared; with the old names still there,
  // the load would go on with the earlier scenario's pages and succeed.
  dir.Write("scn/scn123_0.txt", FixedLines({u"map\\m.dat", u"map\\page0.dat"}));
  host.messageBox.shown.clear();
  EXPECT_FALSE(Load());  // page 1 has no name now
  EXPECT_EQ(scene().scenarioFileList[2][0], 0);
  EXPECT_EQ(scene().scenarioFileList[9][0], 0);
  EXPECT_EQ(host.messageBox.shown.size(), 1u);
}

TEST_F(MapLoadingTest, TexturesWhoseNamesChangedAreReloaded) {
  dir.Write("scn/scn123_1.txt", FixedLines({u"map\\a.png", u"map\\b.png"}));
  dir.Write("scn/scn000_2.txt", FixedLines({u"null0000.png", u"chr\\c.png"}));
  ASSERT_TRUE(Load());
  // The path recorded for a slot, or an empty string if nothing was loaded into it.
  auto loadedSlot = [&](int32_t slot) {
    for (auto& [s, p] : textures.loaded)
      if (s == slot) return p;
    return std::u16string();
  };
  EXPECT_EQ(loadedSlot(160), dir.u16() + u"map\\a.png");
  EXPECT_EQ(loadedSlot(161), dir.u16() + u"map\\b.png");
  EXPECT_EQ(loadedSlot(185), dir.u16() + u"chr\\c.png");
  EXPECT_EQ(std::u16string(scene().mapTextureList[0]), u"map\\a.png");

  // The same lists again: nothing changed, nothing but the leader's figure is decoded.
  textures.loaded.clear();
  ASSERT_TRUE(Load());
  for (auto& [s, p] : textures.loaded) EXPECT_EQ(s, 184);
}

// The counterpart of the missing-file test: a load that succeeds clears the request, while a
// failed one leaves it at 1.
TEST_F(MapLoadingTest, TheMusicRestartRequestIsClearedByALoad) {
  game->system->runtime.bgmRestartRequest = 1;
  game->system->runtime.soundMode = 2;
  ASSERT_TRUE(Load());
  EXPECT_EQ(game->system->runtime.bgmRestartRequest, 0);
}

}  // namespace
