// The party's item list kept in item-id order (the shop, the field menu and the battle menu
// sort it every frame they run).
#pragma once

class MapSceneEntity;

// Sorts the used entries by item id, their quantities with them; each entry's sortIndex is set
// to its place before the sort.
void SortInventoryById(MapSceneEntity& m);
