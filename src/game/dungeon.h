// CDungeon: applies the area settings of the current map and restarts the area music.
#pragma once
#include <cstdint>

class System;
class MapSceneEntity;

// Asks for the music stream of `track` to be played again from its start. Goes to the sound
// side's rewind request; a test may put its own handler in place (returns the previous one).
void RequestTrackRewind(int32_t track);
using TrackRewindHandler = void (*)(int32_t track);
TrackRewindHandler SetTrackRewindHandler(TrackRewindHandler handler);

class CDungeon {
 public:
  CDungeon();  // pointers from g_game
  CDungeon(System* system, MapSceneEntity* mapScene);
  virtual ~CDungeon() = default;

  // Encounters, battle background and area music of `map`; uncovers and gives control back.
  int32_t ApplyAreaSettings(int32_t map);
  // Rewinds `track` when the music changed or a restart is asked for; then the screen fades in
  // and the player may move.
  int32_t RestartBgm(int32_t track);

  System* system = nullptr;
  MapSceneEntity* mapScene = nullptr;
};
