// Scene drivers. (Placeholders until the scenes land: each runs the least a frame needs.)
#include "game/game.h"

int RunTitleScene() {
  g_game->graphics->ClearSpriteQueue();
  g_game->UpdateScreenFade();
  g_game->UpdateBgmFade();
  return 1;
}

int RunBattleScene() {
  g_game->graphics->ClearSpriteQueue();
  g_game->UpdateScreenFade();
  g_game->UpdateBgmFade();
  return 1;
}

int RunFieldScene() {
  g_game->graphics->ClearSpriteQueue();
  g_game->UpdateScreenFade();
  g_game->UpdateScreenFade();
  return 1;
}

int RunEndingScene() {
  g_game->graphics->ClearSpriteQueue();
  g_game->UpdateScreenFade();
  g_game->UpdateBgmFade();
  return 1;
}

bool LoadGameData() { return true; }
