/*
 * Sets up and resets the large state object of the game and holds its built-in motion tables. The
 * constructor clears the regions one by one, then writes the non-zero defaults, motion tables and
 * learning lists on top, so each clear must come before the writes to its region. ResetGameState
 * repeats the part that belongs to a play session and leaves loaded names, texts and tables alone;
 * ResetForNewGame adds the starting gold and party. ResetObjects and ResetWorld are shared by the
 * constructor and the resets, which keeps both starting states the same.
 */
#include "game/state_records.h"

#include <cstring>
#include <initializer_list>
#include <type_traits>
#include <utility>

#include "game/learning_lists.h"

namespace {

// Takes the region by reference so that sizeof covers a whole array. Given a pointer, it would
// clear only the pointer itself.
template <typename T>
void Zero(T& region) {
  // Stops the build if a region gains a member, such as a string, that must not be overwritten
  // bytewise.
  static_assert(std::is_trivially_copyable_v<T>);
  std::memset(static_cast<void*>(&region), 0, sizeof(T));
}

constexpr int32_t kWalkFrames[24] = {4, 4, 4, 6, 6, 6, 8, 8, 8, 6, 6, 6,
                                     4, 4, 4, 2, 2, 2, 0, 0, 0, 2, 2, 2};
// Eight ones in every eleven entries; ResetWorld repeats the cycle across stepPattern.
constexpr int32_t kStepCycle[11] = {1, 1, 1, 0, 1, 1, 1, 0, 1, 1, 0};

// A row range of a motion table: the eight phase values and the rows (a pair {a, b} with b > a
// in `ranges` stands for the rows a..b).
struct MotionRows {
  int32_t values[8];
  std::initializer_list<int> rows;
  // Both ends are included: {44, 47} means four rows. An initializer_list does not own its
  // elements, so use a MotionRows only as a temporary argument, as below; a copy kept longer would
  // refer to arrays that are gone.
  std::initializer_list<std::pair<int, int>> ranges;
};

// Copies the same eight values into each named row. Rows must lie in 0..47, as nothing checks
// them, and a row named twice keeps the last values written.
void WriteRows(int32_t (&table)[48][8], const MotionRows& r) {
  auto put = [&](int row) { std::memcpy(table[row], r.values, sizeof r.values); };
  for (int row : r.rows) put(row);
  for (auto [a, b] : r.ranges)
    for (int row = a; row <= b; ++row) put(row);
}

// For each party table the row lists together name every row 0..47 exactly once. When moving a row
// to another list, take it out of its old one, or the later call wins.
void WriteMotionTables(BattleMotionGroup (&groups)[2]) {
  BattleMotionGroup& p = groups[0];
  // Table 0: x offset, ordinary weapon classes.
  WriteRows(p.tables[0], {{54, 54, 54, 54, 6, -42, -34, -34},
                          {0, 2, 4, 5, 6, 12, 16, 18, 24, 28, 32, 36, 40, 42}, {{44, 47}}});
  WriteRows(p.tables[0], {{56, 56, 56, 56, 10, -32, -32, -32},
                          {1, 7, 10, 13, 15, 17, 19, 22, 23, 26, 29, 31, 34, 37, 39, 41, 43}, {}});
  WriteRows(p.tables[0], {{52, 52, 52, 52, 14, -35, -30, -30}, {3, 25, 33}, {}});
  WriteRows(p.tables[0], {{54, 54, 54, 54, 6, -44, -34, -34}, {8, 9, 14, 20, 21, 30, 38}, {}});
  WriteRows(p.tables[0], {{54, 54, 54, 54, 6, -34, -33, -33}, {11, 27, 35}, {}});
  // Table 1: y offset, ordinary weapon classes.
  WriteRows(p.tables[1], {{-42, -42, -42, -42, -70, -8, 44, 44},
                          {0, 2, 4, 5, 6, 12, 14, 16, 19, 22, 23, 24, 28, 30, 32, 36, 38, 40, 42},
                          {{44, 47}}});
  WriteRows(p.tables[1], {{-32, -32, -32, -32, -62, -4, 34, 34},
                          {1, 7, 10, 13, 15, 17, 18, 20, 21, 26, 29, 31, 34, 37, 39, 41, 43}, {}});
  WriteRows(p.tables[1], {{-18, -18, -18, -18, -60, 7, 48, 48}, {3, 25, 33}, {}});
  WriteRows(p.tables[1], {{-45, -45, -45, -45, -73, -12, 48, 48}, {8, 9}, {}});
  WriteRows(p.tables[1], {{-39, -39, -39, -39, -67, -2, 47, 47}, {11, 27, 35}, {}});
  // Table 2: x offset, weapon classes 32..34 and 36..39.
  WriteRows(p.tables[2], {{-8, -8, -8, -8, -14, -26, -36, -36}, {}, {{0, 47}}});
  // Table 3: y offset, weapon classes 32..34 and 36..39.
  WriteRows(p.tables[3], {{-8, -8, -8, -8, -11, 4, 4, 4},
                          {0, 12, 15, 17, 19, 22, 23, 24, 28, 31, 32, 36, 39, 40, 42},
                          {{2, 6}, {44, 47}}});
  WriteRows(p.tables[3], {{-2, -2, -2, -2, -5, 8, 8, 8},
                          {1, 7, 10, 13, 14, 16, 18, 20, 21, 26, 29, 30, 34, 37, 38, 41, 43}, {}});
  WriteRows(p.tables[3], {{-11, -11, -11, -11, -14, 1, 1, 1}, {8, 9, 25, 33}, {}});
  WriteRows(p.tables[3], {{-5, -5, -5, -5, -8, 9, 9, 9}, {11, 27, 35}, {}});
  // Table 4: x offset, weapon classes 48..68.
  WriteRows(p.tables[4], {{10, 10, 10, 10, 10, 6, 6, 6},
                          {0, 8, 9, 11, 12, 14, 16, 20, 21, 24, 25, 27, 28, 30, 32, 33, 35, 36, 38,
                           40, 42},
                          {{2, 6}, {44, 47}}});
  WriteRows(p.tables[4], {{8, 8, 8, 8, 8, 8, 8, 8},
                          {1, 7, 10, 13, 15, 17, 18, 19, 22, 23, 26, 29, 31, 34, 37, 39, 41, 43},
                          {}});
  // Table 5: y offset, weapon classes 48..68.
  WriteRows(p.tables[5], {{-2, -2, -2, -2, -2, -2, -2, -2},
                          {0, 12, 14, 16, 19, 24, 25, 28, 30, 32, 33, 36, 38, 40, 42},
                          {{2, 6}, {44, 47}}});
  WriteRows(p.tables[5], {{0, 0, 0, 0, 0, 0, 0, 0},
                          {1, 7, 10, 11, 13, 15, 17, 18, 26, 27, 29, 31, 34, 35, 37, 39, 41, 43},
                          {{20, 23}}});
  WriteRows(p.tables[5], {{-5, -5, -5, -5, -5, -5, -5, -5}, {8, 9}, {}});
  const int32_t partyRotation[8] = {32, 32, 32, 32, 0, 208, 176, 176};
  std::memcpy(p.rotation, partyRotation, sizeof partyRotation);

  // The enemy group: tables 1..5 as the party's; table 0 one row for every slot.
  BattleMotionGroup& e = groups[1];
  // Has to run after all party tables are complete; the next call then replaces table 0 entirely.
  std::memcpy(e.tables, p.tables, sizeof p.tables);
  // Each value is 32 minus the one in row 0 of the party's table 0: 32 - 54 = -22, 32 - 6 = 26, 32
  // - (-42) = 74.
  WriteRows(e.tables[0], {{-22, -22, -22, -22, 26, 74, 66, 66}, {}, {{0, 47}}});
  // The party's rotations reversed: each non-zero entry is 256 minus the party's, as 256 - 32 =
  // 224 and 256 - 208 = 48.
  const int32_t enemyRotation[8] = {224, 224, 224, 224, 0, 48, 80, 80};
  std::memcpy(e.rotation, enemyRotation, sizeof enemyRotation);
}

}  // namespace

// Shares the const overload's search. Casting const away is valid because this overload runs only
// on a non-const object.
char16_t* MapDataRegions::WantedTextureName(int32_t slot) {
  return const_cast<char16_t*>(static_cast<const MapDataRegions*>(this)->WantedTextureName(slot));
}

const char16_t* MapDataRegions::WantedTextureName(int32_t slot) const {
  if (slot < 0) return nullptr;
  if (slot < kGraphicsListLines) return graphicsFileList[slot];
  // Makes the slot relative to the next list, so each test below compares with that list's own
  // length.
  slot -= kGraphicsListLines;
  if (slot < kMapTextureLines) return mapTextureList[slot];
  slot -= kMapTextureLines;
  if (slot < kCommonTextureLines) return commonTextureList[slot];
  slot -= kCommonTextureLines;
  if (slot < kUnusedTextureLines) return unusedTextureNames[slot];
  return nullptr;
}

MapSceneEntity::MapSceneEntity() {
  static_assert(std::is_trivially_copyable_v<MapDataRegions>);
  static_assert(std::is_trivially_copyable_v<WorldBlock>);
  Zero(saveSlots);
  ResetObjects();
  Zero(characters);
  Zero(monsters);
  // Must follow the clearing of characters, which would wipe the lists.
  WriteBuiltInLearningLists(characters);
  Zero(menuState);
  // The text and table area, then the lists and display tables.
  Zero(typewriterBuffer);
  Zero(glyphCodes);
  Zero(systemStrings);
  Zero(systemStringLengths);
  Zero(characterNames);
  Zero(characterNameLengths);
  Zero(itemNames);
  Zero(itemNameLengths);
  Zero(inventoryEntries);
  inventoryCount = 0;
  Zero(itemQuantities);
  Zero(items);
  Zero(magicNames);
  Zero(magicNameLengths);
  Zero(learnedMagic);
  Zero(learnedMagicCounts);
  Zero(magic);
  Zero(monsterNames);
  Zero(monsterNameLengths);
  Zero(expTable);
  Zero(expTotals);
  Zero(talkTexts);
  Zero(itemDescriptions);
  Zero(magicDescriptions);
  Zero(textProgress);
  textProgress.descriptionIndex = 1;
  textProgress.cellWidth = 25;
  textProgress.cellHeight = 25;
  Zero(cosTable);
  Zero(sinTable);
  Zero(soundFileList);
  Zero(scenarioFileList);
  Zero(loadedTextureNames);
  Zero(graphicsFileList);
  Zero(mapTextureList);
  Zero(commonTextureList);
  Zero(unusedTextureNames);
  Zero(walkFrameTable);
  Zero(battleMotionTables);

  // The cast selects the WorldBlock base, so only that part of the object is cleared.
  Zero(*static_cast<WorldBlock*>(this));
  for (int i = 0; i < kWalkFrameEntries; ++i) walkFrameTable[i] = kWalkFrames[i % 24];
  // The enemy group is copied from the party group inside this call, so both come out filled.
  WriteMotionTables(battleMotionTables);
  mapPlanes = nullptr;
  ResetWorld();
  BuildMonsterTables();
}

MapSceneEntity::~MapSceneEntity() = default;

// Clears all objects, then sets the fields whose starting value is not zero.
void MapSceneEntity::ResetObjects() {
  Zero(mapObjects);
  for (int k = 0; k < kMapObjectCount; ++k) {
    MapObject& o = mapObjects[k];
    o.cameraFollowsX = 1;
    o.cameraFollowsY = 1;
    o.facing = kFacingDown;
    o.moveSpeed = 1;
    o.walkSpeed = 1;
    o.stepScale = 1;
    o.stepAccumulator = 48;
    o.stepTableIndex = 67;
    // Gives each object a different starting place, 0 to kMapObjectCount - 1.
    o.drawOrder = k;
  }
}

// The values a freshly cleared world block starts with (the monster tables apart).
void MapSceneEntity::ResetWorld() {
  // ResetWorld writes only the non-zero starting values, so the caller must clear the WorldBlock
  // first.
  for (int i = 0; i < kStepPatternEntries; ++i) stepPattern[i] = kStepCycle[i % 11];
  sceneId = kSceneTitle;
  partyCount = kPartySize;
  enemyCount = kEnemySlots;
  texturesReloading = 1;
  exitAnimationFrames = 30;
  innRestFrames = 51;
  playerControl = 1;
}

// Also wipes the in-memory save slots: an image read before this call must be read again before
// ApplySaveSlot can use it.
void MapSceneEntity::ResetGameState() {
  Zero(saveSlots);
  ResetObjects();
  // Characters are not cleared as a whole, because the constructor alone writes their built-in
  // learning lists here. Only the learning progress restarts; levels, hp and equipment keep their
  // values.
  for (CharacterRecord& c : characters) {
    c.nextLearnIndex = 0;
    c.learnSlotOffset = 0;
  }
  Zero(menuState);
  Zero(inventoryEntries);
  inventoryCount = 0;
  Zero(itemQuantities);
  Zero(learnedMagic);
  Zero(learnedMagicCounts);
  // Single fields instead of a full clear, so the cell size of 25 by 25 set by the constructor
  // stays.
  textProgress.talkPartner = 0;
  textProgress.descriptionIndex = 1;
  Zero(*static_cast<WorldBlock*>(this));
  ResetWorld();
  // Rebuilt after the world block is cleared, in the same order as in the constructor.
  BuildMonsterTables();
}

// The reset comes first, so that the starting values below are laid over a cleared state.
void MapSceneEntity::ResetForNewGame() {
  ResetGameState();
  gold = 1000;
  // Places 3 and 4 hold 44 and 43, in that order. Both are marked absent below, though they keep
  // their places and partyCount remains kPartySize.
  const int32_t party[kPartySize] = {40, 41, 42, 44, 43};
  std::memcpy(partyMembers, party, sizeof party);
  characterAbsent[43] = 1;
  characterAbsent[44] = 1;
}

// Clears only the menu state; inventory, party and text progress are untouched.
void MapSceneEntity::ClearMenuState() { Zero(menuState); }
