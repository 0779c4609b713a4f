// Game: the owner of the six long-lived objects, reached through g_game.
#pragma once
#include <string_view>

#include "game/state_records.h"
#include "platform/input.h"
#include "platform/renderer.h"
#include "platform/sound.h"
#include "platform/system_record.h"

class Game {
 public:
  Game();  // creates System, MapSceneEntity, BattleSceneEntity, CDx_Gr, CXi, CXa2 in this order
  virtual ~Game();

  int UpdateScreenFade();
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

// Scene drivers: one frame of their scene each.
int RunTitleScene();
int RunBattleScene();
int RunFieldScene();
int RunEndingScene();

// Start-up data loading: every table, the sounds, the music thread, the first textures.
bool LoadGameData();
