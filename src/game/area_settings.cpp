/*
 * Finds a map's settings by scanning a small table of inclusive number ranges and taking the first
 * hit; map 912 falls in 910..913 and gets {1, 2, 11}.
 */
#include "game/area_settings.h"

namespace {

struct AreaRow {
  int32_t firstMap, lastMap;
  AreaSettings settings;
};

constexpr AreaRow kAreas[] = {
    {900, 900, {1, 1, 5}},   {906, 906, {1, 1, 5}},   {917, 917, {1, 1, 5}},
    {901, 905, {0, 0, 6}},   {907, 907, {0, 0, 6}},   {910, 913, {1, 2, 11}},
    {914, 916, {1, 3, 11}},
};

}  // namespace

AreaSettings AreaSettingsForMap(int32_t map) {
  for (const AreaRow& row : kAreas)
    if (map >= row.firstMap && map <= row.lastMap) return row.settings;
  return {0, 0, kTownBgmTrack};
}
