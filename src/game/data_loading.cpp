// Start-up data loading. (Placeholder until the loaders land: only the computed tables.)
#include "game/characters.h"
#include "game/game.h"

bool LoadGameData() {
  BuildExpCurve(*g_game->mapScene);
  DeriveMonsterRecords(*g_game->mapScene);
  return true;
}
