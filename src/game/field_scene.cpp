// The field scene driver. (Placeholder until the field lands: the least a frame needs.)
#include "game/game.h"

int RunFieldScene() {
  g_game->graphics->ClearSpriteQueue();
  g_game->UpdateScreenFade();
  g_game->UpdateScreenFade();
  return 1;
}
