// Checks the generated world in build/data against what the story's events use: every map
// loads, every event object stands where the party can reach it, every exit leads to a free
// cell of an existing map, every message the events show exists and fits its window, every
// battle can be won.
#include <gtest/gtest.h>

#include <algorithm>
#include <deque>
#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "battle/battle_setup.h"
#include "datagen/figure_table.h"
#include "game/game.h"
#include "game/map_loading.h"
#include "game/map_records.h"
#include "game/state_records.h"
#include "os/utf.h"
#include "platform/le_bytes.h"
#include "platform/system_record.h"
#include "platform/texture_set.h"
#include "scenes/event_tables.h"
#include "support/fake_host.h"
#include "support/game_fixture.h"
#include "support/recording_textures.h"

namespace {

namespace fs = std::filesystem;

const fs::path kData = fs::path(LUNOR_BUILD_DIR) / "data";

struct Exit {
  int map;
  std::vector<int> objects;
  int target, x, y;  // target map, arrival position in pixels
  bool door = false;
};

// The exits and doors of the story's events.
const std::vector<Exit> kExits = {
    {900, {38, 39, 40, 41, 42}, 901, 2208, 2928}, {900, {43, 44}, 917, 2112, 960},
    {900, {32, 33, 34}, 906, 1056, 2160},         {901, {40, 41, 42, 43, 44}, 900, 1056, 96},
    {902, {37}, 901, 1440, 1536},                 {902, {38}, 903, 1728, 720},
    {903, {46}, 902, 1728, 864},                  {904, {34}, 901, 2976, 1872},
    {905, {43}, 901, 3408, 1104},                 {906, {32, 33, 34}, 900, 3744, 96},
    {906, {35, 36, 37}, 910, 1488, 3120},         {907, {33}, 901, 960, 2352},
    {910, {32, 33, 34}, 906, 1056, 240},          {910, {35}, 911, 384, 576},
    {911, {32}, 910, 384, 864},                   {911, {33}, 912, 2880, 2544},
    {912, {32}, 911, 2640, 2160},                 {912, {33}, 913, 2880, 2544},
    {913, {32}, 912, 912, 1344},                  {914, {32}, 917, 1104, 624},
    {914, {33}, 915, 2880, 2448},                 {915, {32}, 914, 2880, 2592},
    {915, {33}, 916, 816, 2448},                  {916, {32}, 915, 816, 1104},
    {917, {32, 33}, 900, 96, 960},                {917, {34}, 914, 96, 384},
    {901, {37}, 902, 1296, 1536, true},           {901, {38}, 905, 1632, 1248, true},
    {901, {39}, 904, 912, 1248, true},            {901, {50}, 907, 528, 1248, true},
};

// Objects the player deals with face to face: people, chests, shopkeepers, the inn, the
// party-join question, the bosses and the ending.
const std::map<int, std::vector<int>> kFacedObjects = {
    {901, {1, 2, 3, 4, 5, 6, 7, 8, 9}},
    {902, {32}},
    {904, {5, 32, 33, 35, 36}},
    {905, {2, 3, 4, 32}},
    {907, {32}},
    {910, {36, 37}},
    {911, {1, 2, 34, 35}},
    {912, {34, 35}},
    {913, {1, 33, 34}},
    {914, {34, 35}},
    {915, {34, 35}},
    {916, {1, 34, 35, 36}},
};
// Of those, the chests, whose event needs eventEnabled on the loaded page.
const std::map<int, std::vector<int>> kChests = {
    {910, {36, 37}}, {911, {34, 35}}, {912, {34, 35}}, {913, {33, 34}},
    {914, {34, 35}}, {915, {34, 35}}, {916, {34, 35, 36}},
};
// Objects whose pages the events rewrite every frame by story flags: solid in either state for
// the walk, and their loaded pages are not checked.
const std::map<int, std::set<int>> kEditedObjects = {
    {901, {5, 6, 7, 8, 9}}, {904, {3, 4, 5, 35, 36}}, {911, {1, 2}}, {916, {1, 2, 3}},
};

// Messages and their page counts.
const std::vector<std::pair<int, int>> kMessages = {
    {1, 1},  {2, 1},  {3, 1},  {4, 1},  {5, 1},  {7, 1},  {8, 1},  {9, 1},  {18, 1}, {19, 1},
    {22, 1}, {23, 1}, {24, 2}, {26, 1}, {27, 1}, {29, 1}, {57, 1}, {58, 1}, {70, 1}, {71, 1},
    {72, 1}, {73, 1}, {74, 1}, {75, 1}, {76, 1}, {77, 1}, {78, 1}, {79, 1}, {80, 1}, {81, 1},
    {82, 1}, {83, 1}, {84, 1}, {85, 1}, {86, 1}, {87, 1}, {88, 1}, {89, 1}, {91, 1}, {92, 2},
    {94, 1}, {95, 1}, {97, 1}, {98, 1}, {99, 1}, {100, 1},
};

const std::vector<int> kMaps = {900, 901, 902, 903, 904, 905, 906, 907, 910, 911, 912, 913, 914, 915, 916, 917};

bool HasWorld() { return fs::exists(kData / "scn" / "scn901_0.txt"); }

// One loaded map as the walk sees it.
struct LoadedMap {
  int w = 0, h = 0;
  std::vector<uint16_t> pass;
  std::vector<MapObject> objects;
  std::vector<std::string> textures;  // the map's tile sheets, as loaded
  std::map<int, std::vector<int>> formations;  // non-empty formations: monster record per slot
  std::map<int, std::vector<int>> sizes;       // and the size class each slot is drawn in
  std::map<int, Formation> slots;              // the same formations as the game holds them
};

class WorldCheck : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    if (!HasWorld()) return;
    fake::GameFixture fixture;
    fake::Host& host = fixture.host;
    Game* game = fixture.game;
    fake::RecordingTextures textures;
    TextureSetBackend* previous = SetTextureSetBackend(&textures);
    game->mapScene->texturesReloading = 0;
    game->system->runtime.dataPath = os::FromUtf8(kData.string() + "/");
    // The common texture list belongs to the rest of the data folder; without it the map's
    // own list stands in, since only its format matters here.
    const std::u16string common =
        fs::exists(kData / "scn" / "scn000_2.txt") ? u"scn\\scn000_2.txt" : u"scn\\scn000_1.txt";
    for (int n : kMaps) {
      MapSceneEntity& m = *game->mapScene;
      delete[] m.mapPlanes;
      m.mapPlanes = nullptr;
      const size_t shown = host.messageBox.shown.size();
      textures.loaded.clear();
      for (auto& name : m.loadedTextureNames) name[0] = 0;  // every map's sheets are asked for
      if (!game->LoadMap(ScenarioListName(n, 0), ScenarioListName(n, 1), common)) {
        loadErrors[n] = shown < host.messageBox.shown.size() ? os::ToUtf8(host.messageBox.shown[shown].text) : "";
        continue;
      }
      LoadedMap lm;
      lm.w = m.mapWidth;
      lm.h = m.mapHeight;
      const size_t cells = size_t(lm.w) * lm.h;
      lm.pass.assign(m.mapPlanes + cells * MapFile::kPassabilityPlane, m.mapPlanes + cells * (MapFile::kPassabilityPlane + 1));
      lm.objects.assign(m.mapObjects, m.mapObjects + kMapObjectCount);
      for (auto& [slot, path] : textures.loaded)
        if (slot >= 160 && slot < 184) lm.textures.push_back(os::ToUtf8(path));
      for (int f = 0; f < kFormationCount; ++f)
        for (int k = 0; k < kFormationSlots; ++k)
          if (m.formations[f].slots[k] > 0) {
            lm.formations[f].push_back(m.formations[f].slots[k] - 1);
            lm.sizes[f].push_back(m.formationSpriteSizes[f][k]);
            lm.slots[f] = m.formations[f];
          }
      maps[n] = std::move(lm);
    }
    delete[] game->mapScene->mapPlanes;
    game->mapScene->mapPlanes = nullptr;
    std::copy(std::begin(game->mapScene->monsterBase), std::end(game->mapScene->monsterBase), monsters);
    SetTextureSetBackend(previous);
  }
  void SetUp() override {
    if (!HasWorld()) GTEST_SKIP() << "build/data holds no world yet (the data generator has not written it)";
  }

  static const LoadedMap* Map(int n) {
    auto it = maps.find(n);
    return it == maps.end() ? nullptr : &it->second;
  }
  static std::map<int, LoadedMap> maps;
  static std::map<int, std::string> loadErrors;
  static MonsterBaseRecord monsters[kMonsterCount];  // the built-in monster tables
};
MonsterBaseRecord WorldCheck::monsters[kMonsterCount];
std::map<int, LoadedMap> WorldCheck::maps;
std::map<int, std::string> WorldCheck::loadErrors;

bool IsSolid(const LoadedMap& m, int map, int i) {
  const MapObject& o = m.objects[i];
  if (o.notOnMap) return false;
  auto e = kEditedObjects.find(map);
  if (e != kEditedObjects.end() && e->second.count(i)) return true;
  return o.pages[0].touchTrigger == 0;
}

std::set<int> ExitObjects(int map) {
  std::set<int> s;
  for (const Exit& e : kExits)
    if (e.map == map && !e.door) s.insert(e.objects.begin(), e.objects.end());
  return s;
}

// Cells the player may not cover: passability 1 and the two cells of every solid object.
std::vector<uint8_t> Blocked(const LoadedMap& m, int map) {
  std::vector<uint8_t> b(size_t(m.w) * m.h, 0);
  for (size_t k = 0; k < b.size(); ++k) b[k] = m.pass[k] == 1;
  for (int i = 1; i < kMapObjectCount; ++i) {
    if (!IsSolid(m, map, i)) continue;
    const int x = m.objects[i].mapX / 48, y = m.objects[i].mapY / 48;
    for (int dx = 0; dx < 2; ++dx)
      if (x + dx < m.w && y < m.h) b[size_t(y) * m.w + x + dx] = 1;
  }
  return b;
}

bool Fits(const LoadedMap& m, const std::vector<uint8_t>& blocked, int x, int y) {
  if (x < 0 || y < 0 || x + 1 >= m.w || y >= m.h) return false;
  return !blocked[size_t(y) * m.w + x] && !blocked[size_t(y) * m.w + x + 1];
}

// The eight steps of the player; a diagonal one also needs the cells it cuts past free.
constexpr int kSteps[8][2] = {{0, -1}, {0, 1}, {-1, 0}, {1, 0}, {-1, -1}, {1, -1}, {-1, 1}, {1, 1}};

bool CanStep(const LoadedMap& m, const std::vector<uint8_t>& blocked, int x, int y, int dx, int dy) {
  const int nx = x + dx, ny = y + dy;
  if (!Fits(m, blocked, nx, ny)) return false;
  if (dx == 0 || dy == 0) return true;
  auto free = [&](int cx, int cy) {
    return cx >= 0 && cy >= 0 && cx < m.w && cy < m.h && !blocked[size_t(cy) * m.w + cx];
  };
  // Up-left and down-left look one column further right; the right-hand ones one column left.
  const int side = dx < 0 ? nx + 2 : nx - 1, corner = dx < 0 ? nx : nx + 1;
  return free(side, ny) && free(corner, ny - dy);
}

// Every player position (left cell) reachable from (x0, y0) by steps in the eight directions;
// positions on an exit are reached but not left (the exit would fire).
std::set<std::pair<int, int>> Walk(const LoadedMap& m, int map, int x0, int y0) {
  const auto blocked = Blocked(m, map);
  std::set<std::pair<int, int>> exitCells;
  for (int i : ExitObjects(map)) exitCells.insert({m.objects[i].mapX / 48, m.objects[i].mapY / 48});
  std::set<std::pair<int, int>> seen;
  std::deque<std::pair<int, int>> queue;
  if (!Fits(m, blocked, x0, y0)) return seen;
  seen.insert({x0, y0});
  queue.push_back({x0, y0});
  while (!queue.empty()) {
    auto [x, y] = queue.front();
    queue.pop_front();
    if (exitCells.count({x, y})) continue;
    for (auto& s : kSteps) {
      const int nx = x + s[0], ny = y + s[1];
      if (CanStep(m, blocked, x, y, s[0], s[1]) && seen.insert({nx, ny}).second) queue.push_back({nx, ny});
    }
  }
  return seen;
}

// A standing player at p deals with the solid object at o when o is in front of him: the
// three cells above or below, or two columns to the side.
bool Faces(std::pair<int, int> p, int ox, int oy) {
  const int dx = ox - p.first, dy = oy - p.second;
  return ((dy == -1 || dy == 1) && dx >= -1 && dx <= 1) || (dy == 0 && (dx == -2 || dx == 2));
}

// Where a new game puts the party: map 901, pixel (2208, 2736).
constexpr int kStartMap = 901, kStartX = 2208, kStartY = 2736;

std::vector<std::pair<int, int>> ArrivalCells(int map) {
  std::vector<std::pair<int, int>> cells;
  if (map == kStartMap) cells.push_back({kStartX / 48, kStartY / 48});
  for (const Exit& e : kExits)
    if (e.target == map) cells.push_back({e.x / 48, e.y / 48});
  return cells;
}

TEST_F(WorldCheck, EveryMapOfTheStoryLoads) {
  for (int n : kMaps) {
    EXPECT_NE(Map(n), nullptr) << "map " << n << " did not load: " << loadErrors[n];
    if (const LoadedMap* m = Map(n)) {
      EXPECT_GE(m->w, MapFile::kMinWidth) << n;
      EXPECT_GE(m->h, MapFile::kMinHeight) << n;
      // The tile sheets of the map's texture list exist (slots 160 and 161 draw the lower planes).
      EXPECT_GE(m->textures.size(), 2u) << n;
      fake::Host host;
      for (const auto& t : m->textures) EXPECT_TRUE(host.files.Exists(os::FromUtf8(t))) << n << ": " << t;
    }
  }
}

TEST_F(WorldCheck, EventObjectsStandOnTheirMapsWithTheirTriggers) {
  for (const Exit& e : kExits) {
    const LoadedMap* m = Map(e.map);
    if (!m) continue;
    for (int i : e.objects) {
      SCOPED_TRACE("map " + std::to_string(e.map) + " object " + std::to_string(i));
      const MapObject& o = m->objects[i];
      EXPECT_EQ(o.notOnMap, 0);
      EXPECT_EQ(o.pages[0].touchTrigger, e.door ? 2 : 1);
      const int x = o.mapX / 48, y = o.mapY / 48;
      // The outer ring of cells is never needed, and people are kept off exits.
      EXPECT_TRUE(x >= 1 && y >= 1 && x + 1 <= m->w - 2 && y <= m->h - 2);
      if (!e.door) {
        EXPECT_EQ(m->pass[size_t(y) * m->w + x], 2);
      }
    }
  }
  for (const auto& [map, objects] : kFacedObjects) {
    const LoadedMap* m = Map(map);
    if (!m) continue;
    const auto edited = kEditedObjects.count(map) ? kEditedObjects.at(map) : std::set<int>{};
    for (int i : objects) {
      SCOPED_TRACE("map " + std::to_string(map) + " object " + std::to_string(i));
      const MapObject& o = m->objects[i];
      EXPECT_EQ(o.notOnMap, 0);
      const int x = o.mapX / 48, y = o.mapY / 48;
      for (int dx = 0; dx < 2; ++dx) EXPECT_NE(m->pass[size_t(y) * m->w + x + dx], 1) << "stands on a blocked cell";
      if (edited.count(i)) continue;
      EXPECT_EQ(o.pages[0].touchTrigger, 0);
      EXPECT_EQ(o.pages[0].eventEnabled, 1);
    }
  }
  for (const auto& [map, objects] : kEditedObjects)
    for (int i : objects)
      if (const LoadedMap* m = Map(map)) {
        EXPECT_EQ(m->objects[i].notOnMap, 0) << "map " << map << " object " << i;
      }
  for (const auto& [map, chests] : kChests)
    for (int i : chests)
      if (const LoadedMap* m = Map(map)) {
        EXPECT_EQ(m->objects[i].pages[0].eventEnabled, 1) << map << " " << i;
      }
}

TEST_F(WorldCheck, FromEveryArrivalCellThePartyReachesEveryEventObject) {
  for (int map : kMaps) {
    const LoadedMap* m = Map(map);
    if (!m) continue;
    for (auto [ax, ay] : ArrivalCells(map)) {
      SCOPED_TRACE("map " + std::to_string(map) + " from (" + std::to_string(ax) + ", " + std::to_string(ay) + ")");
      const auto reach = Walk(*m, map, ax, ay);
      ASSERT_FALSE(reach.empty()) << "the arrival cell is blocked";
      // The outer ring of cells lies under the view's spare cells: the party never stands there.
      for (auto [x, y] : reach)
        EXPECT_TRUE(x >= 1 && y >= 1 && x + 1 <= m->w - 2 && y <= m->h - 2) << "(" << x << ", " << y << ") is on the outer ring";
      for (const Exit& e : kExits) {
        if (e.map != map) continue;
        for (int i : e.objects) {
          const int x = m->objects[i].mapX / 48, y = m->objects[i].mapY / 48;
          // An exit fires on its own cell; a door when the player pushes up from below it.
          EXPECT_TRUE(reach.count(e.door ? std::pair{x, y + 1} : std::pair{x, y}))
              << (e.door ? "door " : "exit ") << i << " at (" << x << ", " << y << ") is out of reach";
        }
      }
      if (!kFacedObjects.count(map)) continue;
      for (int i : kFacedObjects.at(map)) {
        const int x = m->objects[i].mapX / 48, y = m->objects[i].mapY / 48;
        bool found = false;
        for (auto p : reach) found = found || Faces(p, x, y);
        EXPECT_TRUE(found) << "object " << i << " at (" << x << ", " << y << ") cannot be talked to";
      }
    }
  }
}

TEST_F(WorldCheck, EveryExitLeadsToAFreeCellOfAnExistingMap) {
  for (const Exit& e : kExits) {
    SCOPED_TRACE("exit of map " + std::to_string(e.map) + " to " + std::to_string(e.target));
    const LoadedMap* t = Map(e.target);
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(e.x % 48, 0);
    EXPECT_EQ(e.y % 48, 0);
    const int x = e.x / 48, y = e.y / 48;
    const auto blocked = Blocked(*t, e.target);
    EXPECT_TRUE(Fits(*t, blocked, x, y)) << "arrival (" << x << ", " << y << ") is blocked";
    for (int i = 1; i < kMapObjectCount; ++i) {
      const MapObject& o = t->objects[i];
      if (o.notOnMap || o.pages[0].touchTrigger != 1 || !ExitObjects(e.target).count(i)) continue;
      EXPECT_FALSE(o.mapX / 48 == x && o.mapY / 48 == y) << "arrival on exit " << i;
    }
    // Nobody but the player may step onto the arrival cells.
    for (int dx = 0; dx < 2; ++dx) EXPECT_EQ(t->pass[size_t(y) * t->w + x + dx], 2);
  }
}

// The exit or door of `map` a player standing at p sets off while holding the step (dx, dy), or
// -1: an exit fires on its own cell, a door when the player below it holds up.
int TriggerAt(const LoadedMap& m, int map, std::pair<int, int> p, int dy) {
  for (const Exit& e : kExits) {
    if (e.map != map) continue;
    for (int i : e.objects) {
      const int x = m.objects[i].mapX / 48, y = m.objects[i].mapY / 48;
      if (e.door ? (p == std::pair{x, y + 1} && dy < 0) : p == std::pair{x, y}) return i;
    }
  }
  return -1;
}

// Holding the key that took the party through an exit walks on away from it: neither the arrival
// cell nor the next step in that direction sets off an exit or a door of the new map, and the
// straight walk on never leads back to the map the party came from.
TEST_F(WorldCheck, HoldingTheKeyThroughAnExitWalksOnAwayFromTheWayBack) {
  std::map<int, std::set<std::pair<int, int>>> reach;
  for (int map : kMaps)
    if (const LoadedMap* m = Map(map))
      for (auto [x, y] : ArrivalCells(map)) reach[map].merge(Walk(*m, map, x, y));
  for (const Exit& e : kExits) {
    const LoadedMap* from = Map(e.map);
    const LoadedMap* to = Map(e.target);
    if (!from || !to) continue;
    const auto fromBlocked = Blocked(*from, e.map), toBlocked = Blocked(*to, e.target);
    for (int i : e.objects) {
      const int x = from->objects[i].mapX / 48, y = from->objects[i].mapY / 48;
      for (auto [dx, dy] : kSteps) {
        // The steps that set this exit off: onto its cell, or up while below the door.
        if (e.door) {
          if (dy >= 0 || !reach[e.map].count({x, y + 1})) continue;
        } else if (!reach[e.map].count({x - dx, y - dy}) || !CanStep(*from, fromBlocked, x - dx, y - dy, dx, dy)) {
          continue;
        }
        SCOPED_TRACE("map " + std::to_string(e.map) + " object " + std::to_string(i) + " to map " +
                     std::to_string(e.target) + ", step (" + std::to_string(dx) + ", " + std::to_string(dy) + ")");
        std::pair<int, int> p{e.x / 48, e.y / 48};
        EXPECT_EQ(TriggerAt(*to, e.target, p, dy), -1) << "the arrival cell sets off an exit";
        for (int step = 0; CanStep(*to, toBlocked, p.first, p.second, dx, dy); ++step) {
          p = {p.first + dx, p.second + dy};
          const int hit = TriggerAt(*to, e.target, p, dy);
          if (hit < 0) continue;
          EXPECT_GT(step, 0) << "exit " << hit << " is the next step from the arrival cell";
          for (const Exit& back : kExits)
            if (back.map == e.target && std::count(back.objects.begin(), back.objects.end(), hit)) {
              EXPECT_NE(back.target, e.map) << "walking on reaches exit " << hit << ", the way back";
            }
          break;
        }
      }
    }
  }
}

// The talk file: entries of six lines after the mark and two spare units; the first line (six
// units with its line end) is never shown, the next five are a page: the speaker, then the text.
std::vector<std::u16string> TalkEntries() {
  fake::Host host;
  auto bytes = host.files.Read(os::FromUtf8((kData / "scn" / "talk0000.txt").string()));
  std::vector<std::u16string> entries;
  if (!bytes) return entries;
  std::u16string cur;
  int ends = 0;
  for (size_t at = 6; at + 1 < bytes->size() && entries.size() < 2048; at += 2) {
    cur += char16_t(le::U16(*bytes, at));
    if (cur.size() >= 2 && cur[cur.size() - 2] == 13 && cur.back() == 10 && ++ends == 6) {
      entries.push_back(cur);
      cur.clear();
      ends = 0;
    }
  }
  return entries;
}

TEST_F(WorldCheck, EveryMessageTheEventsShowExistsAndFitsItsWindow) {
  const std::vector<std::u16string> entries = TalkEntries();
  ASSERT_FALSE(entries.empty());
  constexpr size_t kMaxLineUnits = (1248 - 36 - 48) / 25;  // the talk window's text width
  for (auto [first, pages] : kMessages) {
    for (int k = 0; k < pages; ++k) {
      const int n = first + k;
      SCOPED_TRACE("message " + std::to_string(n));
      ASSERT_LT(size_t(n), entries.size());
      const std::u16string& e = entries[n];
      EXPECT_LE(e.size(), 800u);
      ASSERT_GE(e.size(), 6u);
      EXPECT_EQ(e.substr(4, 2), u"\r\n") << "the hidden first line must hold four units";
      std::vector<std::u16string> lines;
      size_t start = 6;
      for (size_t at = 6; at + 1 < e.size(); ++at)
        if (e[at] == 13 && e[at + 1] == 10) {
          lines.push_back(e.substr(start, at - start));
          start = at + 2;
        }
      ASSERT_EQ(lines.size(), 5u);
      EXPECT_FALSE(lines[0].empty()) << "no speaker";
      bool text = false;
      for (size_t l = 0; l < lines.size(); ++l) {
        EXPECT_LE(lines[l].size(), kMaxLineUnits) << "line " << l << " is wider than the window";
        if (l > 0) text = text || !lines[l].empty();
      }
      EXPECT_TRUE(text) << "no text";
    }
  }
}

// Talk writes its numbers in full-width digits, as every other text does (a half-width digit
// takes a whole cell and looks spaced out), and the amounts it names are those the game uses:
// the inn's price and the gold in the chests.
TEST_F(WorldCheck, TalkWritesNumbersInFullWidthAndNamesTheAmountsTheGameUses) {
  const std::vector<std::u16string> entries = TalkEntries();
  ASSERT_EQ(entries.size(), 2048u);
  for (size_t n = 0; n < entries.size(); ++n) {
    const std::u16string shown = entries[n].substr(6);  // past the hidden line of the number
    EXPECT_EQ(shown.find_first_of(u"0123456789"), std::u16string::npos) << "message " << n << ":\n" << os::ToUtf8(shown);
  }
  auto fullWidth = [](int32_t v) {
    std::u16string digits;
    for (char c : std::to_string(v)) digits += char16_t(u'０' + (c - '0'));
    return digits + u"ゴールド";
  };
  auto names = [&](int32_t message, int32_t gold) {
    return size_t(message) < entries.size() && entries[message].find(fullWidth(gold)) != std::u16string::npos;
  };
  EXPECT_TRUE(names(kInnQuestion, kInnPrice));
  EXPECT_TRUE(names(kInnTooPoor, kInnPrice));
  fake::GameFixture fixture;
  int chests = 0;
  for (int map : kMaps)
    for (int i = 1; i < kMapObjectCount; ++i) {
      const StoryEvent* e = FindStoryEvent(*fixture.game->mapScene, map, i);
      if (!e || e->kind != StoryEventKind::Chest || e->gold == 0) continue;
      ++chests;
      EXPECT_TRUE(names(e->message, e->gold)) << "map " << map << " chest " << i << ": " << e->gold;
    }
  EXPECT_EQ(chests, 2);
}

// Every person the party talks to, in every state of the story, shows a figure that fits the
// name it speaks under: figures.txt gives each figure's kind and the kinds that fit a speaker.
TEST_F(WorldCheck, EveryPersonLooksLikeTheNameItSpeaksUnder) {
  const datagen::FigureTable table =
      datagen::ReadFigureTable(fs::path(LUNOR_SOURCE_DIR) / "tools" / "datagen" / "world" / "figures.txt");
  const auto& kinds = table.kinds;
  const std::vector<std::u16string> entries = TalkEntries();
  ASSERT_EQ(entries.size(), 2048u);
  auto speaker = [&](int32_t message) {
    const std::u16string& e = entries.at(size_t(message));
    return e.substr(6, e.find(u"\r\n", 6) - 6);
  };
  fake::GameFixture fixture;
  MapSceneEntity& m = *fixture.game->mapScene;
  int people = 0;
  for (const auto& [map, lm] : maps)
    for (int state = 0; state < 8; ++state) {
      std::copy(lm.objects.begin(), lm.objects.end(), m.mapObjects);
      m.currentMap = map;
      m.objectPage = 0;
      m.storyFlags[19] = state & 1;
      m.storyFlags[20] = (state >> 1) & 1;
      m.storyFlags[22] = (state >> 2) & 1;
      ApplyStoryPageEdits(m);
      for (int i = 1; i < kMapObjectCount; ++i) {
        const StoryEvent* e = FindStoryEvent(m, map, i);
        if (!e || e->kind == StoryEventKind::Chest || e->kind == StoryEventKind::Boss) continue;
        const ObjectPage& page = m.mapObjects[i].pages[0];
        if (m.mapObjects[i].notOnMap || page.eventEnabled == 0) continue;
        ++people;
        const std::u16string name = speaker(e->message);
        SCOPED_TRACE("map " + std::to_string(map) + " person " + std::to_string(i) + " (" + os::ToUtf8(name) +
                     "), flags 19/20/22 = " + std::to_string(state & 1) + std::to_string((state >> 1) & 1) +
                     std::to_string((state >> 2) & 1));
        const auto kind = kinds.find(page.graphicId);
        ASSERT_NE(kind, kinds.end()) << "figure " << page.graphicId << " has no kind";
        const auto fit = table.fits.find(os::ToUtf8(name));
        ASSERT_NE(fit, table.fits.end()) << "no figure is said to fit the speaker";
        EXPECT_TRUE(fit->second.count(kind->second)) << "figure " << page.graphicId << " is " << kind->second;
      }
    }
  EXPECT_GT(people, 8 * 15);
}

// The story battles (formation 80 at the end of the cave, 81 at the top of the tower) can be
// won by a party that has fought the random battles on the way: every enemy anyone meets has
// hit points, and no story enemy is more than five levels above the strongest random enemy of
// its own map. A boss's monster never turns up in a random battle (it bears the boss's name),
// and the boss is drawn in the large picture size.
TEST_F(WorldCheck, EveryBattleCanBeWonAndTheBossesAreTheirOwn) {
  const std::map<int, int> kStoryBattles = {{913, 80}, {916, 81}};
  std::set<int> randomMonsters;
  for (const auto& [n, m] : maps)
    for (const auto& [f, slots] : m.formations) {
      for (int r : slots) EXPECT_GT(monsters[r].maxHp, 0) << "map " << n << " formation " << f << " monster " << r + 1;
      if (f != 80 && f != 81) randomMonsters.insert(slots.begin(), slots.end());
    }
  for (const auto& [n, f] : kStoryBattles) {
    const LoadedMap* m = Map(n);
    ASSERT_NE(m, nullptr) << n;
    ASSERT_TRUE(m->formations.count(f)) << "map " << n << " lacks story formation " << f;
    int strongest = 0;
    for (const auto& [g, slots] : m->formations)
      if (g != f)
        for (int r : slots) strongest = std::max(strongest, monsters[r].level);
    ASSERT_GT(strongest, 0) << "map " << n << " has no random battles";
    bool large = false;
    for (size_t k = 0; k < m->formations.at(f).size(); ++k) {
      const int r = m->formations.at(f)[k];
      EXPECT_LE(monsters[r].level, strongest + 5) << "map " << n << ": monster " << r + 1;
      if (m->sizes.at(f)[k] == 3) {
        large = true;
        EXPECT_FALSE(randomMonsters.count(r)) << "boss monster " << r + 1 << " also in a random battle";
      }
    }
    EXPECT_TRUE(large) << "map " << n << ": no boss in the large picture";
  }
}

// Every enemy of every formation stands where the battle set-up puts it inside the view: its
// picture's middle is above the command windows (the bottom 144 rows).
TEST_F(WorldCheck, EveryEnemyStandsAboveTheWindows) {
  for (const auto& [n, lm] : maps)
    for (const auto& [f, formation] : lm.slots) {
      fake::GameFixture fixture;
      MapSceneEntity& m = *fixture.game->mapScene;
      m.currentMap = n;
      m.currentFormation = f;
      m.formations[f] = formation;
      m.randomEncounter = 0;
      m.partyCount = 3;
      m.enemyCount = kFormationSlots;
      CObjectVoDXBtl().SetUpBattle();
      for (int k = 0; k < kFormationSlots; ++k) {
        if (formation.slots[k] == 0) continue;
        EXPECT_LE(fixture.game->battleScene->enemies[k].screenY + 120, 720 - 144)
            << "map " << n << " formation " << f << " slot " << k;
      }
    }
}

}  // namespace
