// MapSceneEntity: the one long-lived record of the whole game state and the loaded database.
// BattleSceneEntity (battle/battle_records.h): the record of the battle in progress.
//
// MapSceneEntity is allocated once on the heap. Its regions are grouped in two base records so
// that every field stays reachable by name (mapScene->gold, mapScene->glyphCodes): MapDataRegions
// (the database and text part, loaded once at start-up) and WorldBlock (from mapWidth to the end,
// cleared as one unit by both resets).
#pragma once
#include <cstdint>

#include "game/battle_records.h"
#include "game/character_records.h"
#include "game/formation.h"
#include "game/map_object.h"
#include "game/menu_state.h"
#include "game/monster_base.h"
#include "game/save_slot_image.h"
#include "game/text_progress.h"

enum SceneId : int32_t { kSceneTitle = 1, kSceneBattle = 3, kSceneField = 4, kSceneEnding = 5 };

// Request of the event code to leave the field (acted on once the screen is covered).
// battleReturnFlag after the party escaped from a battle (1 = any other way back to the
// field): the boss events give no reward and set no flag for it.
inline constexpr int32_t kBattleReturnEscaped = 2;

enum SceneChangeRequest : int32_t { kSceneChangeNone = 0, kSceneChangeEnding = 1, kSceneChangeTitle = 2 };

constexpr int kTypewriterUnits = 800;
constexpr int kGlyphCodeCapacity = 50000;
constexpr int kGlyphCodesUsed = 21728;
constexpr int kNameTableUnits = 5000;
constexpr int kNameLengthEntries = 5000;
constexpr int kSystemStringWidth = 18;
constexpr int kCharacterNameWidth = 10;
constexpr int kItemNameWidth = 12;
constexpr int kMagicNameWidth = 12;
constexpr int kMonsterNameWidth = 12;
constexpr int kLearnedMagicCapacity = 5000;
constexpr int kTextEntryUnits = 800;
constexpr int kTalkTextEntries = 2048;
constexpr int kItemDescriptionEntries = 305;
constexpr int kMagicDescriptionEntries = 122;
constexpr int kAngleSteps = 256;
constexpr int kFileListLines = 960;
constexpr int kFileListLineUnits = 36;
constexpr int kGraphicsListLines = 160;   // wanted texture names 0..159
constexpr int kMapTextureLines = 24;      // 160..183
constexpr int kCommonTextureLines = 360;  // 184..543
constexpr int kUnusedTextureLines = kFileListLines - kGraphicsListLines - kMapTextureLines - kCommonTextureLines;
constexpr int kWalkFrameEntries = 48;
constexpr int kStepPatternEntries = 66;
constexpr int kStoryFlagCount = 2048;
constexpr int kPartySize = 5;
constexpr int kEnemySlots = 6;
constexpr int kBattlerCount = 11;
constexpr int kMagicListTops = 48;
constexpr int kShopItemCapacity = 15;
constexpr int kStartingCharacterValues = 32;
constexpr int kLearnNoticeMagicIds = 121;
constexpr int kStatusLineCount = 256;
constexpr int kStatusLineUnits = 128;
constexpr int kMapPlaneCount = 19;

// One group of weapon-swing offsets: six tables of 48 rows x 8 phases, then a rotation row.
struct BattleMotionGroup {
  int32_t tables[6][48][8];
  int32_t rotation[8];
};

// The database and text part of the record (everything before mapWidth).
struct MapDataRegions {
  SaveSlotImage saveSlots[kSaveSlotCount];
  MapObject mapObjects[kMapObjectCount];  // [0] is the player
  CharacterRecord characters[kCharacterCount];
  MonsterRecord monsters[kMonsterCount];  // monster number m is entry m - 1
  MenuState menuState;

  // From typewriterBuffer through textProgress: the text and table area.
  char16_t typewriterBuffer[kTypewriterUnits];
  char16_t glyphCodes[kGlyphCodeCapacity];
  char16_t systemStrings[kNameTableUnits];  // 18-unit slots; system string k in slot k + 1
  int32_t systemStringLengths[kNameLengthEntries];
  char16_t characterNames[kNameTableUnits];  // 10-unit slots, character id k in slot k
  int32_t characterNameLengths[500];
  char16_t itemNames[kNameTableUnits];  // 12-unit slots, item id k in slot k
  int32_t itemNameLengths[kNameLengthEntries];
  InventoryEntry inventoryEntries[kInventoryCapacity];
  int32_t inventoryCount;
  int32_t itemQuantities[kInventoryCapacity];
  ItemRecord items[kItemTableSize];  // item id = index
  char16_t magicNames[kNameTableUnits];  // 12-unit slots, magic id k in slot k
  int32_t magicNameLengths[kNameLengthEntries];
  LearnedMagicEntry learnedMagic[kCharacterCount][kLearnedMagicCapacity];
  int32_t learnedMagicCounts[kCharacterCount];
  MagicRecord magic[kMagicTableSize];  // magic id = index
  char16_t monsterNames[kNameTableUnits];  // 12-unit slots, monster number k in slot k
  int32_t monsterNameLengths[kNameLengthEntries];
  int32_t expTable[kMaxLevel + 1];
  int32_t expTotals[kMaxLevel + 1];
  char16_t talkTexts[kTalkTextEntries][kTextEntryUnits];
  char16_t itemDescriptions[kItemDescriptionEntries][kTextEntryUnits];
  char16_t magicDescriptions[kMagicDescriptionEntries][kTextEntryUnits];
  TextProgress textProgress;

  // From cosTable through battleMotionTables: lists and display tables.
  double cosTable[kAngleSteps];  // cos(j * pi / 128)
  double sinTable[kAngleSteps];
  char16_t soundFileList[kFileListLines][kFileListLineUnits];  // 0..63 music, 64..95 effects
  char16_t scenarioFileList[kFileListLines][kFileListLineUnits];
  char16_t loadedTextureNames[kFileListLines][kFileListLineUnits];  // by texture slot
  // The wanted texture names, one table of 960 lines by texture slot in three lists.
  char16_t graphicsFileList[kGraphicsListLines][kFileListLineUnits];
  char16_t mapTextureList[kMapTextureLines][kFileListLineUnits];
  char16_t commonTextureList[kCommonTextureLines][kFileListLineUnits];
  char16_t unusedTextureNames[kUnusedTextureLines][kFileListLineUnits];
  int32_t walkFrameTable[kWalkFrameEntries];
  BattleMotionGroup battleMotionTables[2];  // the party group, then the enemy group

  // Wanted texture name of slot n (0..959), across the three lists; null outside the table.
  char16_t* WantedTextureName(int32_t slot);
  const char16_t* WantedTextureName(int32_t slot) const;
};

// The world block: from mapWidth to the end of the record; both resets clear it as one unit.
struct WorldBlock {
  int32_t mapWidth;
  int32_t mapHeight;
  uint16_t* mapPlanes;  // the 19 cell planes of the current map, or null (owned by map loading)
  uint8_t fadeAlpha;    // 0 clear .. 255 covered
  int32_t cursorPulse;
  int32_t fadeCover;
  int32_t fadeUncover;
  int32_t sceneChangeRequest;  // SceneChangeRequest
  int32_t storyFlags[kStoryFlagCount];
  int32_t sceneId;  // SceneId
  int32_t randomEncounter;
  int32_t stepPattern[kStepPatternEntries];
  int32_t drawnTileCounts[18];
  int32_t shopItems[kShopItemCapacity];
  int32_t shopItemCount;
  int32_t itemListTop;
  int32_t battleItemListTop;
  int32_t magicListTop[kMagicListTops];
  int32_t battleMagicListTop[kMagicListTops];
  int32_t battlerPoses[kBattlerCount];
  int32_t battlerTurnFlags[kBattlerCount];
  int32_t playerBlocked;
  int32_t battleTurnRunning;
  int32_t currentMap;
  int32_t previousMap;
  int32_t gold;
  int32_t texturesReloading;
  int32_t objectsResetPending;
  int32_t encountersEnabled;
  int32_t livingPartyCount;
  int32_t partyActiveCount;
  int32_t livingEnemyCount;
  int32_t enemyActiveCount;
  int32_t partyCommands[kPartySize];
  int32_t partyCount;  // 5
  int32_t enemyCount;  // 6
  int32_t partyMembers[kPartySize];  // character ids in party order
  int32_t characterAbsent[kCharacterCount];
  int32_t areaSettingsPending;
  int32_t objectPage;  // 0..7
  int32_t shopRequest;
  int32_t shopFocus;
  int32_t choiceRequest;
  Formation formations[kFormationCount];
  int32_t currentFormation;
  int32_t eventTimer;
  int32_t choiceResult;
  int32_t titleChoice;
  int32_t exitAnimationFrames;
  int32_t innRestFrames;
  int32_t playerControl;
  int32_t windowSkin;
  int32_t defeatContinues;
  int32_t levelUpFlags[kPartySize];
  int32_t itemDropFlags[kEnemySlots];
  int32_t startingCharacters[kCharacterCount][kStartingCharacterValues];
  MonsterBaseRecord monsterBase[kMonsterCount];
  MonsterActionRecord monsterActions[kMonsterCount];
  int32_t formationTextures[kFormationCount][kFormationSlots];
  int32_t formationSpriteSizes[kFormationCount][kFormationSlots];
  int32_t formationSheetQuadrants[kFormationCount][kFormationSlots];
  int32_t formationSheetCells[kFormationCount][kFormationSlots];
  int32_t formationFlags[kFormationCount];
  int32_t learnNoticeFlags[kCharacterCount];
  int32_t learnNoticeCounts[kCharacterCount];
  int32_t learnNoticeStarts[kCharacterCount];
  int32_t learnNoticeMagicIds[kCharacterCount][kLearnNoticeMagicIds];
  // Further battle, event and encounter state.
  int32_t saveExists;
  int32_t battleSetUpDone;
  int32_t eventObject;
  int32_t objectEventRunning[kMapObjectCount];
  int32_t encounterArmed;
  int32_t encounterStepCounted;
  int32_t battleTransitionPending;
  int32_t battleBackground;
  int32_t bossBattleKind;
  int32_t encounterSteps;
  int32_t encounterTriggered;
  // Battle menu and battle outcome state.
  int32_t targetCursorsShown;
  int32_t battleMagicListOpen;
  int32_t battleItemListOpen;
  int32_t resultPage;
  int32_t resultMember;
  int32_t levelUpMembers[kPartySize];
  int32_t levelUpMemberCount;
  int32_t battleReturnFlag;
  int32_t storyBattleLost;
  char16_t partyStatusLines[kStatusLineCount][kStatusLineUnits];  // HP/EN/MP text lines
};

class MapSceneEntity : public MapDataRegions, public WorldBlock {
 public:
  MapSceneEntity();
  virtual ~MapSceneEntity();

  MapSceneEntity(const MapSceneEntity&) = delete;
  MapSceneEntity& operator=(const MapSceneEntity&) = delete;

  // Back to the title without a party; the caller has released mapPlanes beforehand.
  void ResetGameState();
  // The new-game reset: as ResetGameState, plus gold 1000 and the starting party.
  void ResetForNewGame();
  void ClearMenuState();
  // The screen fade turns to uncovering from where it stands.
  void StartUncovering() {
    fadeCover = 0;
    fadeUncover = 1;
  }
  // Leaving a scene: the next one comes up from full cover.
  void UncoverFromFullCover() {
    fadeAlpha = 255;
    StartUncovering();
  }
  // Writes the built-in monster data and action tables (monster_tables.cpp).
  void BuildMonsterTables();

  WorldBlock* GetWorldBlock() { return static_cast<WorldBlock*>(this); }
  double* GetCosTable() { return cosTable; }
  CharacterRecord* GetCharacters() { return characters; }
  MenuState* GetMenuState() { return &menuState; }
  MonsterRecord* GetMonsters() { return monsters; }
  char16_t* GetDataArea() { return typewriterBuffer; }

  // Character c's record, or null outside 0..47.
  CharacterRecord* Character(int32_t c) {
    return c >= 0 && c < kCharacterCount ? &characters[c] : nullptr;
  }

 private:
  void ResetObjects();
  void ResetWorld();
};
