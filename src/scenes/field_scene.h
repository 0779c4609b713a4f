// The field scene driver's file-level state and its draw-order sort.
#pragma once
#include <cstdint>

class MapSceneEntity;

// Sorts the 255 draw slots by each object's mapY (figures lower on the map are drawn later).
void SortDrawOrder(MapSceneEntity& m);
