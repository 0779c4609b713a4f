// The field menu: the command window, the party window with its member chooser, and the screens
// of the nine commands (items, magic, equipment, status, order, formation, configuration, quit,
// save). CMenuVoDX::UpdateFieldMenu takes the input; CMenuVoDX::RunFieldMenu draws and acts.
#pragma once
#include <cstdint>

#include "menu/item_icon.h"

class MapSceneEntity;
struct ItemRecord;
struct MagicRecord;

enum FieldMenuCommand : int32_t {
  kFieldItems = 0,
  kFieldMagic = 1,
  kFieldEquipment = 2,
  kFieldStatus = 3,
  kFieldOrder = 4,
  kFieldFormation = 5,
  kFieldConfig = 6,
  kFieldQuit = 7,
  kFieldSave = 8,
};

enum ItemAction : int32_t { kItemUse = 0, kItemDiscardOne = 1, kItemDiscardAll = 2 };

enum ConfigRow : int32_t {
  kConfigScreenMode = 0,
  kConfigVSync = 1,
  kConfigTimerMode = 2,
  kConfigFrameSkip = 3,
  kConfigBgmVolume = 4,
  kConfigSeVolume = 5,
  kConfigPadButtonZ = 6,
  kConfigPadButtonS = 9,
  kConfigWindowSkin = 10,
};

// Icon number of a magic (source x 16 (n + 1), row y 64); -1 when it has none.
int32_t MagicIconNumber(const MagicRecord& magic);

// Removes inventory entry e: the later entries move up one place.
void RemoveInventoryEntry(MapSceneEntity& m, int32_t e);

// The party upkeep of every field-menu frame: sorted inventory and magic lists, limited HP, MP
// and EN, levels from experience, learning, level-based statistics, quantities capped at 99.
void RunPartyUpkeep(MapSceneEntity& m);
// The HP, EN and MP lines of the party window for each party position.
void WritePartyStatusLines(MapSceneEntity& m);

// Forgets the field menu's file-level state (key repeat, latches, a pending quit).
void ResetFieldMenuState();
// 1 from the affirmative quit answer until the game has gone back to the title.
int32_t FieldMenuQuitPending();
