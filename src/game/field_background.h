// CBGVoDX: the field map's tile planes (ten lower planes under the characters, seven upper ones
// over them) and the camera, kept in the player's record.
#pragma once
#include <cstdint>

class System;
class MapSceneEntity;

// Tile animation counters (0..47), advanced after the lower planes are drawn.
extern int32_t g_tileAnimFrame;      // slow: 12 frames per animation frame
extern int32_t g_tileAnimFrameFast;  // fast: 3 frames per animation frame

class CBGVoDX {
 public:
  CBGVoDX();  // pointers from g_game
  CBGVoDX(System* system, MapSceneEntity* mapScene);
  virtual ~CBGVoDX() = default;

  // Group 0: planes 0..9; group 1: planes 10..16.
  void DrawLayers(int32_t group);
  // The camera decision for the idle player, after input and collision.
  void UpdateCamera();
  // Screen position and camera origin of object i after a map load.
  void PlaceObject(int32_t i);

  System* system = nullptr;
  MapSceneEntity* mapScene = nullptr;
};
