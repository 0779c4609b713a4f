// Game: the owner of the six long-lived objects, reached through g_game; the screen fade and the
// music fade-in. The platform classes copy their pointers out of it, so this header holds only
// pointers and forward declarations.
#pragma once
#include <cstdint>
#include <string_view>

class System;
class MapSceneEntity;
class BattleSceneEntity;
class CDx_Gr;
class CXi;
class CXa2;
struct RuntimeState;

class Game {
 public:
  Game();  // creates System, MapSceneEntity, BattleSceneEntity, CDx_Gr, CXi, CXa2 in this order
  virtual ~Game();  // nothing: ShutdownGame deletes the objects in reverse order

  Game(const Game&) = delete;
  Game& operator=(const Game&) = delete;

  // One step of the screen fade (fadeAlpha by 5 toward the request).
  int UpdateScreenFade();
  // One step of the music fade-in.
  int UpdateBgmFade();
  // Loads one scenario: its list, map file, object pages, textures and enemy groups.
  bool LoadMap(std::u16string_view scenarioList, std::u16string_view mapTextureList,
               std::u16string_view commonTextureList);

  System* system = nullptr;
  MapSceneEntity* mapScene = nullptr;
  BattleSceneEntity* battleScene = nullptr;
  CDx_Gr* graphics = nullptr;
  CXi* input = nullptr;
  CXa2* audio = nullptr;
};

extern Game* g_game;

// One step of the music fade-in on the runtime state; true when the music voice's volume is to
// be set to `volume`.
bool StepBgmFade(RuntimeState& runtime, float& volume);

// Program-memory state of the music fade (not saved): the fade-in latch.
extern int32_t g_bgmFadeRunning;

// Start-up data loading: every table, the sounds, the music thread, the first textures.
bool LoadGameData();
