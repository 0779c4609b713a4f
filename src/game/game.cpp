#include "game/game.h"

Game* g_game = nullptr;

Game::Game() {
  system = new System();
  mapScene = new MapSceneEntity();
  battleScene = new BattleSceneEntity();
  graphics = new CDx_Gr();
  input = new CXi();
  audio = new CXa2();
}

Game::~Game() = default;

int Game::UpdateScreenFade() {
  MapSceneEntity* m = mapScene;
  if (m->fadeCover) m->fadeAlpha = static_cast<uint8_t>(m->fadeAlpha > 250 ? 255 : m->fadeAlpha + 5);
  if (m->fadeUncover) {
    if (m->fadeAlpha > 0) {
      m->fadeAlpha = static_cast<uint8_t>(m->fadeAlpha < 5 ? 0 : m->fadeAlpha - 5);
    } else {
      m->fadeCover = 0;
      m->fadeUncover = 0;
    }
  }
  return 1;
}

int Game::UpdateBgmFade() { return 1; }
