// The area settings of each map: random encounters, battle background and area music.
#pragma once
#include <cstdint>

struct AreaSettings {
  int32_t encountersEnabled;
  int32_t battleBackground;  // picture 280 + n of the battle scene
  int32_t bgmTrack;
};

constexpr int32_t kTownBgmTrack = 6;

// The row of map number n; a map missing from the table gets a town row (no encounters,
// background 0, the town track).
AreaSettings AreaSettingsForMap(int32_t map);
