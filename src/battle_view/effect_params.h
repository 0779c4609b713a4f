// The effect parameters of the action effect animation: chosen every frame from the acting
// battler's magic id, or from its item use.
#pragma once
#include <cstdint>

class MapSceneEntity;
class BattleSceneEntity;

struct EffectParams {
  int32_t particleCount = 4;
  int32_t trailLength = 96;
  int32_t orbitMode = 0;
  int32_t lineMode = 1;
  int32_t fixedDirection = 0;
  int32_t skipThirdTurn = 0;
  int32_t bob = 0;
  int32_t headRadius = 48;
  int32_t startX = 144;
  int32_t stepX = 0;
  int32_t stepY = 0;
  int32_t scaleX4 = 4;
  int32_t scaleY4 = 4;
  int32_t cellColumn = 0;
  int32_t cellRow = 0;
  int32_t flip = 0;
};

extern int32_t g_effectRenderFlag1;

// Chooses this frame's parameters and applies the row's angle changes to emitter 1.
EffectParams ChooseEffectParams(const MapSceneEntity& m, BattleSceneEntity& b);
