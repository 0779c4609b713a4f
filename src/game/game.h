// Game: the owner of the six long-lived objects, reached through g_game; the screen fade, the
// music fade-in and the scene drivers.
#pragma once
#include <cstdint>
#include <string_view>

#include "game/state_records.h"
#include "platform/input.h"
#include "platform/renderer.h"
#include "platform/sound.h"
#include "platform/system_record.h"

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

// Program-memory state of the drivers (not saved): the fade-in latch and the ending counter.
extern int32_t g_bgmFadeRunning;
extern int32_t g_endingFrameCount;

// Scene drivers: one frame of their scene each.
int RunTitleScene();   // 0 when the texture step failed
int RunBattleScene();
int RunFieldScene();
int RunEndingScene();

// The picture a driver puts behind its scene.
struct ScenePicture;
ScenePicture BattleBackgroundPicture(int32_t battleBackground);
ScenePicture EndingPicture();

// Start-up data loading: every table, the sounds, the music thread, the first textures.
bool LoadGameData();
