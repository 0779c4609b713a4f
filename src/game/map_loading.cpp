#include "game/map_loading.h"

#include <algorithm>
#include <span>
#include <vector>

#include "game/field_background.h"
#include "game/game.h"
#include "game/map_records.h"
#include "game/state_records.h"
#include "os/host.h"
#include "platform/data_path.h"
#include "platform/le_bytes.h"
#include "platform/load_file.h"
#include "platform/messages.h"
#include "platform/sound.h"
#include "platform/system_record.h"
#include "platform/texture_set.h"

namespace {

constexpr int kListSlotUnits = 36;

// A digit character of v, "0" outside 0..9.
char16_t Digit(int32_t v) { return v >= 0 && v <= 9 ? static_cast<char16_t>(u'0' + v) : u'0'; }

// The name held in a 36-unit list slot (up to its earliest zero unit).
std::u16string SlotName(const char16_t* slot) {
  size_t n = 0;
  while (n < kListSlotUnits && slot[n] != 0) ++n;
  return std::u16string(slot, n);
}


}  // namespace

ObjectPage ObjectPageFile::Decode(std::span<const uint8_t> file, int j) {
  const size_t at = size_t(j) * kRecordBytes;
  ObjectPage page{};
  page.graphicId = le::U8(file, at + 0);
  page.shadowMode = le::U8(file, at + 1);
  page.pageFacing = le::U8(file, at + 2) * 10;
  page.movementMode = le::U8(file, at + 3);
  page.resetFacingWhenIdle = le::U8(file, at + 4);
  page.eventEnabled = le::U8(file, at + 5);
  page.turnsToPlayer = le::U8(file, at + 6);
  page.animationMode = le::U8(file, at + 7);
  page.touchTrigger = le::U8(file, at + 8);
  page.forcedFacing = 0;
  page.forceState = 0;
  return page;
}

void EnemyGroupFile::Unpack(std::span<const uint8_t> file, MapSceneEntity& m) {
  for (int f = 0; f < kRecords; ++f) {
    const size_t rec = size_t(f) * kRecordBytes;
    for (int s = 0; s < kFormationSlots; ++s) {
      const size_t off = size_t(s) * 2;
      int32_t monster = le::I16(file, rec + kMonstersOffset + off);
      if (monster < 0 || monster > kMonsterCount) monster = 0;
      m.formations[f].slots[s] = monster;
      int32_t slot = int32_t{le::I16(file, rec + kPicturesOffset + off)} + kPictureBaseSlot;
      if (slot < kPictureBaseSlot || slot > kLastPictureSlot) slot = kEmptySlot;
      m.formationTextures[f][s] = slot;
      m.formationSpriteSizes[f][s] = le::I16(file, rec + kSizesOffset + off);
      m.formationSheetQuadrants[f][s] = le::I16(file, rec + kQuadrantsOffset + off);
      m.formationSheetCells[f][s] = le::I16(file, rec + kCellsOffset + off);
    }
    m.formationFlags[f] = le::I16(file, rec + kFlagsOffset);
  }
}

std::u16string ScenarioListName(int32_t n, int list) {
  if (list == 2) return u"scn\\scn000_2.txt";
  std::u16string name = u"scn\\scn";
  name += Digit(n / 100);
  name += Digit((n % 100) / 10);
  name += Digit(n % 10);
  name += list == 0 ? u"_0.txt" : u"_1.txt";
  return name;
}

bool LoadScenario(int32_t n) {
  return g_game->LoadMap(ScenarioListName(n, 0), ScenarioListName(n, 1), ScenarioListName(n, 2));
}

bool Game::LoadMap(std::u16string_view scenarioList, std::u16string_view mapTextureList,
                   std::u16string_view commonTextureList) {
  MapSceneEntity* m = mapScene;
  const std::u16string& data = system->runtime.dataPath;
  auto path = [&](std::u16string_view name) { return data + std::u16string(name); };
  // A name read from the scenario list.
  auto listed = [&](int line) { return DataListPath(data, SlotName(m->scenarioFileList[line])); };

  CLoadFile loader(system, m);

  // 1. The scenario list (cleared first, so a short list keeps nothing of the earlier map).
  if (!loader.LoadScenarioFileList(path(scenarioList))) return false;

  // 2. The map file with its 19 planes (a missing or malformed file leaves no planes).
  const auto mapPath = listed(0);
  if (!mapPath) {
    loader.FreeMapPlanes();
    return false;
  }
  if (!loader.LoadMapFile(*mapPath)) return false;

  // 3. The eight object pages; the people face as the last page says.
  for (int p = 0; p < kObjectPageCount; ++p) {
    const auto pagePath = listed(1 + p);
    if (!pagePath) return false;
    auto pageBytes = g_host->files->Read(*pagePath, ObjectPageFile::kReadBytes);
    if (!pageBytes) {
      ShowMissingFile(*pagePath);
      return false;
    }
    for (int j = 0; j < kMapObjectCount; ++j) {
      MapObject& o = m->mapObjects[j];
      o.pages[p] = ObjectPageFile::Decode(*pageBytes, j);
      if (j >= 1) o.facing = o.pages[p].pageFacing;
    }
  }

  // 4. The player, at the position the caller set.
  CBGVoDX(system, m).PlaceObject(0);

  // 5. The people, each at the earliest cell of plane 18 that holds its number + 1.
  const size_t planeCells = size_t(m->mapWidth) * size_t(m->mapHeight);
  const uint16_t* placement = m->mapPlanes + planeCells * MapFile::kPlacementPlane;
  std::vector<int32_t> firstCell(kMapObjectCount, -1);
  for (size_t k = 0; k < planeCells; ++k) {
    const int v = placement[k];
    if (v >= 2 && v <= kMapObjectCount && firstCell[v - 1] < 0) firstCell[v - 1] = int32_t(k);
  }
  for (int i = 1; i < kMapObjectCount; ++i) {
    MapObject& o = m->mapObjects[i];
    if (firstCell[i] >= 0) {
      o.mapX = 48 * (firstCell[i] % m->mapWidth);
      o.mapY = 48 * (firstCell[i] / m->mapWidth);
      o.notOnMap = 0;
    } else {
      o.mapX = o.mapY = 0;
      o.notOnMap = 1;
    }
    CBGVoDX(system, m).PlaceObject(i);
  }

  // 6, 7. The map and common texture lists, then the slots whose names changed.
  CReSur textures(system, m);
  if (!loader.LoadMapTextureList(path(mapTextureList))) return false;
  if (!textures.LoadTextures(2)) return false;
  if (!loader.LoadCommonTextureList(path(commonTextureList))) return false;
  if (!textures.LoadTextures(3)) return false;

  // 8. The enemy groups into the formations.
  const auto groupPath = listed(9);
  if (!groupPath) return false;
  auto groupBytes = g_host->files->Read(*groupPath, EnemyGroupFile::kReadBytes);
  if (!groupBytes) {
    ShowMissingFile(*groupPath);
    return false;
  }
  EnemyGroupFile::Unpack(*groupBytes, *m);

  // 9. The music restarts from its beginning when asked.
  RuntimeState& rt = system->runtime;
  if (rt.bgmRestartRequest == 1 && rt.soundMode == 2) RequestBgmRewind(rt.bgmTrack);
  rt.bgmRestartRequest = 0;
  return true;
}
