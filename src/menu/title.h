// CTitleVoDX: the title screen (scene 1): the scrolling picture with the logo and the two
// choices, the title window, the load window over the sixteen save slots, and the start of a new
// or continued game once the screen is covered.
#pragma once
#include <cstdint>

#include "menu/menu.h"

class System;
class CXa2;

enum TitleChoice : int32_t { kTitleNewGame = 0, kTitleContinue = 1 };

class CTitleVoDX : public Menu {
 public:
  CTitleVoDX();
  ~CTitleVoDX() override = default;

  void Draw();
  // 1, or 0 when the scenario of the new or continued game failed to load.
  int32_t Update();

  CXa2* audio = nullptr;
  System* system = nullptr;
  MapSceneEntity* mapScene = nullptr;
};

// The start map and the player's start position (map pixels) of a new game.
inline constexpr int32_t kNewGameMap = 901;
inline constexpr int32_t kNewGameX = 2208;  // tile 46
inline constexpr int32_t kNewGameY = 2736;  // tile 57

// Forgets the title's file-level state (for tests and a fresh title).
void ResetTitleState();
// After a game that could not start (its loader has shown the message): the title again,
// uncovering, the title window open with its cursor where it was, the load window closed.
void ReopenTitleAfterFailedStart(MapSceneEntity& m);
