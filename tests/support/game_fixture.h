// A Game on the test doubles: g_game for the test's lifetime.
#pragma once
#include "game/game.h"
#include "game/state_records.h"
#include "platform/input.h"
#include "platform/renderer.h"
#include "platform/sound.h"
#include "platform/system_record.h"
#include "scenes/scenes.h"
#include "support/fake_host.h"

namespace fake {

struct GameFixture {
  Host host;
  Game* game = nullptr;
  GameFixture() {
    g_bgmFadeRunning = 0;
    g_endingFrameCount = 0;
    game = new Game();
    g_game = game;
  }
  ~GameFixture() {
    delete[] game->mapScene->mapPlanes;  // a map the test loaded
    delete game->audio;
    delete game->input;
    delete game->graphics;
    delete game->battleScene;
    delete game->mapScene;
    delete game->system;
    delete game;
    g_game = nullptr;
  }
  MapSceneEntity& scene() { return *game->mapScene; }
  RuntimeState& runtime() { return game->system->runtime; }
};

}  // namespace fake
