/*
 * Leaves the running game for the title or ending scene once fadeAlpha is 255: map planes, music
 * and map numbers are cleared before the resets, and the uncovering fade is set after them.
 */
#include "game/game.h"
#include "menu/menu_view.h"

void CMenuVoDX::ReturnToTitle(int32_t flag) {
  MapSceneEntity& m = *g_game->mapScene;
  if (m.fadeAlpha != 255) return;
  m.objectsResetPending = 1;
  m.areaSettingsPending = 1;
  delete[] m.mapPlanes;
  m.mapPlanes = nullptr;
  g_game->system->runtime.bgmTrack = 0;
  g_game->system->runtime.bgmRestartRequest = 0;
  m.currentMap = 0;
  m.previousMap = 0;
  g_game->battleScene->Reset();
  m.ResetGameState();
  m.ClearMenuState();
  m.fadeCover = 0;
  m.fadeUncover = 1;
  m.sceneChangeRequest = kSceneChangeNone;
  m.sceneId = flag == 0 ? kSceneTitle : kSceneEnding;
  m.fadeAlpha = 255;
}
