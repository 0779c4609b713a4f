/*
 * Switches the field to a map's encounter, background and music settings. ApplyAreaSettings
 * records the old and new track, then calls RestartBgm, which compares them to decide on a rewind.
 * Rewinds go through one replaceable handler shared by the whole process.
 */
#include "game/dungeon.h"

#include "game/area_settings.h"
#include "game/game.h"
#include "game/state_records.h"
#include "platform/sound.h"
#include "platform/system_record.h"

namespace {

void SoundRewind(int32_t track) { RequestBgmRewind(track); }

TrackRewindHandler g_rewind = SoundRewind;

}  // namespace

void RequestTrackRewind(int32_t track) { g_rewind(track); }

TrackRewindHandler SetTrackRewindHandler(TrackRewindHandler handler) {
  TrackRewindHandler previous = g_rewind;
  g_rewind = handler ? handler : SoundRewind;
  return previous;
}

CDungeon::CDungeon() : CDungeon(g_game->system, g_game->mapScene) {}

CDungeon::CDungeon(System* s, MapSceneEntity* m) : system(s), mapScene(m) {}

int32_t CDungeon::ApplyAreaSettings(int32_t map) {
  const AreaSettings area = AreaSettingsForMap(map);
  MapSceneEntity& m = *mapScene;
  RuntimeState& rt = system->runtime;
  m.encountersEnabled = area.encountersEnabled;
  m.battleBackground = area.battleBackground;
  // Must be saved before bgmTrack is overwritten, or RestartBgm would find both equal: going from
  // track 6 to 9 rewinds 9, while 6 to 6 rewinds only if bgmRestartRequest is 1.
  rt.previousBgmTrack = rt.bgmTrack;
  rt.bgmTrack = area.bgmTrack;
  RestartBgm(area.bgmTrack);
  m.areaSettingsPending = 0;
  return 1;
}

int32_t CDungeon::RestartBgm(int32_t track) {
  MapSceneEntity& m = *mapScene;
  RuntimeState& rt = system->runtime;
  if (rt.bgmTrack != rt.previousBgmTrack || rt.bgmRestartRequest == 1) RequestTrackRewind(track);
  rt.bgmRestartRequest = 0;
  m.StartUncovering();
  m.playerControl = 1;
  return 1;
}
