// MapSceneEntity (the whole game state and database) and BattleSceneEntity (the current battle).
// (Placeholders until the records land.)
#pragma once
#include <cstdint>

enum SceneId : int32_t { kSceneTitle = 1, kSceneBattle = 3, kSceneField = 4, kSceneEnding = 5 };

class MapSceneEntity {
 public:
  MapSceneEntity() = default;
  virtual ~MapSceneEntity() = default;

  int32_t sceneId = kSceneTitle;
  int32_t texturesReloading = 1;
  uint8_t fadeAlpha = 0;
  int32_t fadeCover = 0;
  int32_t fadeUncover = 0;
  int16_t* mapPlanes = nullptr;
  uint16_t glyphCodes[50000] = {};  // code points of the glyph atlas
};

class BattleSceneEntity {
 public:
  BattleSceneEntity() = default;
  virtual ~BattleSceneEntity() = default;
};
