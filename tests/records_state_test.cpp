/*
 * Checks what MapSceneEntity holds when constructed and after its two resets. ExpectObjectDefaults
 * and ExpectWorldDefaults state the built-in values and serve both cases. FillGame dirties the
 * scene, and ExpectGameEmptied then sorts its fields into those a reset clears, those it rebuilds
 * and those it keeps. Gold, party and absence flags differ between ResetGameState and
 * ResetForNewGame, so the two tests check these themselves. The other tests cover the motion
 * tables, the accessors and the lookup of texture names.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <memory>
#include <vector>

#include "game/state_records.h"

namespace {

std::unique_ptr<MapSceneEntity> NewScene() { return std::make_unique<MapSceneEntity>(); }

void ExpectObjectDefaults(const MapSceneEntity& m) {
  // A failed ASSERT leaves only this helper, so one wrong default prints one failure instead of
  // one for every object, and the calling test goes on.
  for (int k = 0; k < kMapObjectCount; ++k) {
    const MapObject& o = m.mapObjects[k];
    ASSERT_EQ(o.cameraFollowsX, 1) << k;
    ASSERT_EQ(o.cameraFollowsY, 1) << k;
    ASSERT_EQ(o.facing, kFacingDown) << k;
    ASSERT_EQ(o.moveSpeed, 1) << k;
    ASSERT_EQ(o.walkSpeed, 1) << k;
    ASSERT_EQ(o.stepScale, 1) << k;
    ASSERT_EQ(o.stepAccumulator, 48) << k;
    ASSERT_EQ(o.stepTableIndex, 67) << k;
    // Each object starts at its own index, so the orders are all different. FillGame breaks this
    // for object 9.
    ASSERT_EQ(o.drawOrder, k) << k;
    ASSERT_EQ(o.mapX, 0) << k;
    ASSERT_EQ(o.stepProgress, 0) << k;
    ASSERT_EQ(o.pages[3].graphicId, 0) << k;
  }
}

void ExpectWorldDefaults(const MapSceneEntity& m) {
  EXPECT_EQ(m.sceneId, kSceneTitle);
  EXPECT_EQ(m.partyCount, 5);
  EXPECT_EQ(m.enemyCount, 6);
  EXPECT_EQ(m.texturesReloading, 1);
  EXPECT_EQ(m.exitAnimationFrames, 30);
  EXPECT_EQ(m.innRestFrames, 51);
  EXPECT_EQ(m.playerControl, 1);
  EXPECT_EQ(m.mapPlanes, nullptr);
  int ones = 0;
  for (int i = 0; i < kStepPatternEntries; ++i) {
    // The cycle has 8 ones in 11 entries. Six cycles make 66 entries with 48 ones.
    static constexpr int kCycle[11] = {1, 1, 1, 0, 1, 1, 1, 0, 1, 1, 0};
    ASSERT_EQ(m.stepPattern[i], kCycle[i % 11]) << i;
    ones += m.stepPattern[i];
  }
  EXPECT_EQ(ones, 48);  // a diagonal step moves 48 pixels in 66 frames
  // The monster tables are whole again.
  EXPECT_EQ(m.monsterBase[80].maxHp, 60000);
  EXPECT_EQ(m.monsterActions[0].actions[0].percent, 51);
}

TEST(MapSceneEntity, ConstructorWritesTheBuiltInValues) {
  auto m = NewScene();
  ExpectObjectDefaults(*m);
  ExpectWorldDefaults(*m);
  EXPECT_EQ(m->textProgress.descriptionIndex, 1);
  EXPECT_EQ(m->textProgress.cellWidth, 25);
  EXPECT_EQ(m->textProgress.cellHeight, 25);
  EXPECT_EQ(m->fadeAlpha, 0);
  EXPECT_EQ(m->gold, 0);
  EXPECT_EQ(m->inventoryCount, 0);
  EXPECT_EQ(m->characters[40].learnMagicIds[5], 17);
  // Character 39 has no built-in learn list, unlike 40 just above.
  EXPECT_EQ(m->characters[39].learnMagicIds[0], 0);

  // The table repeats after 24 entries and holds each value for three of them: 4, 6, 8, 6, 4, 2,
  // 0, 2.
  const int32_t walk[24] = {4, 4, 4, 6, 6, 6, 8, 8, 8, 6, 6, 6, 4, 4, 4, 2, 2, 2, 0, 0, 0, 2, 2, 2};
  for (int i = 0; i < kWalkFrameEntries; ++i) ASSERT_EQ(m->walkFrameTable[i], walk[i % 24]) << i;
}

TEST(MapSceneEntity, MotionTablesHoldTheSwingOffsets) {
  auto m = NewScene();
  const BattleMotionGroup& party = m->battleMotionTables[0];
  const BattleMotionGroup& enemy = m->battleMotionTables[1];
  struct Row {
    int table, row;
    int32_t values[8];
  };
  const Row rows[] = {
      {0, 0, {54, 54, 54, 54, 6, -42, -34, -34}},   {0, 47, {54, 54, 54, 54, 6, -42, -34, -34}},
      {0, 43, {56, 56, 56, 56, 10, -32, -32, -32}}, {0, 33, {52, 52, 52, 52, 14, -35, -30, -30}},
      {0, 38, {54, 54, 54, 54, 6, -44, -34, -34}},  {0, 35, {54, 54, 54, 54, 6, -34, -33, -33}},
      {1, 14, {-42, -42, -42, -42, -70, -8, 44, 44}}, {1, 18, {-32, -32, -32, -32, -62, -4, 34, 34}},
      {1, 9, {-45, -45, -45, -45, -73, -12, 48, 48}}, {1, 27, {-39, -39, -39, -39, -67, -2, 47, 47}},
      {2, 29, {-8, -8, -8, -8, -14, -26, -36, -36}}, {3, 3, {-8, -8, -8, -8, -11, 4, 4, 4}},
      {3, 30, {-2, -2, -2, -2, -5, 8, 8, 8}},        {3, 25, {-11, -11, -11, -11, -14, 1, 1, 1}},
      {4, 6, {10, 10, 10, 10, 10, 6, 6, 6}},         {4, 19, {8, 8, 8, 8, 8, 8, 8, 8}},
      {5, 33, {-2, -2, -2, -2, -2, -2, -2, -2}},     {5, 22, {0, 0, 0, 0, 0, 0, 0, 0}},
      {5, 8, {-5, -5, -5, -5, -5, -5, -5, -5}},
  };
  for (const Row& r : rows)
    for (int p = 0; p < 8; ++p) {
      EXPECT_EQ(party.tables[r.table][r.row][p], r.values[p]) << r.table << "/" << r.row << "/" << p;
      // Tables 1 to 5 are the same for both groups. Table 0 differs, and the enemy's version is
      // checked further down as one row repeated 48 times.
      if (r.table > 0) {
        EXPECT_EQ(enemy.tables[r.table][r.row][p], r.values[p]);
      }
    }
  // The row sets of each table cover all 48 rows once: count the rows of each distinct value set.
  const std::vector<int> rowCounts[6] = {{18, 17, 3, 7, 3}, {23, 17, 3, 2, 3}, {48},
                                         {24, 17, 4, 3},    {30, 18},          {24, 22, 2}};
  for (int t = 0; t < 6; ++t) {
    std::map<std::vector<int32_t>, int> counts;
    for (int row = 0; row < 48; ++row)
      ++counts[std::vector<int32_t>(party.tables[t][row], party.tables[t][row] + 8)];
    std::vector<int> got;
    for (auto& [values, n] : counts) got.push_back(n);
    std::vector<int> want = rowCounts[t];
    // The map yields its counts in the order of the row values, so both lists are sorted before
    // they are compared. This proves how many rows share a value set; which row holds which set is
    // only sampled by the list above.
    std::sort(got.begin(), got.end());
    std::sort(want.begin(), want.end());
    EXPECT_EQ(got, want) << "table " << t;
  }
  // Each value is 32 minus the party's value in row 0 of the same table: 32 - 54 = -22 and 32 -
  // (-42) = 74.
  const int32_t enemyRow[8] = {-22, -22, -22, -22, 26, 74, 66, 66};
  for (int row = 0; row < 48; ++row)
    for (int p = 0; p < 8; ++p) ASSERT_EQ(enemy.tables[0][row][p], enemyRow[p]);
  const int32_t partyRot[8] = {32, 32, 32, 32, 0, 208, 176, 176};
  // These are the party's angles negated modulo 256: 32 becomes 224, 208 becomes 48 and 176
  // becomes 80.
  const int32_t enemyRot[8] = {224, 224, 224, 224, 0, 48, 80, 80};
  for (int p = 0; p < 8; ++p) {
    EXPECT_EQ(party.rotation[p], partyRot[p]);
    EXPECT_EQ(enemy.rotation[p], enemyRot[p]);
  }
}

// A scene in the middle of a game: a map, a party, items, known magic, flags and windows.
void FillGame(MapSceneEntity& m) {
  // The values differ from the defaults on purpose, so a reset that skips a cleared field is
  // noticed. Fields that must survive, such as items, glyph codes and the tables, are set as well,
  // so that clearing too much is noticed too.
  m.saveSlots[3].savedGold = 77;
  m.mapObjects[9].mapX = 480;
  m.mapObjects[9].drawOrder = 2;
  m.mapObjects[0].pages[1].graphicId = 5;
  m.characters[41].level = 12;
  m.characters[41].hp = 30;
  m.characters[41].nextLearnIndex = 12;
  m.characters[41].learnSlotOffset = 3;
  m.menuState.windowState[2] = kWindowActive;
  m.inventoryEntries[0] = {0, 7};
  m.itemQuantities[0] = 4;
  m.inventoryCount = 1;
  m.learnedMagic[41][0] = {0, 47};
  m.learnedMagicCounts[41] = 1;
  m.textProgress.talkPartner = 9;
  m.textProgress.descriptionIndex = 40;
  m.textProgress.messageIndex = 6;
  m.items[7].price = 120;
  m.glyphCodes[10] = u'*';
  m.expTotals[5] = 60;
  m.cosTable[0] = 1.0;
  m.mapWidth = 40;
  m.fadeAlpha = 255;
  m.storyFlags[19] = 1;
  m.sceneId = kSceneField;
  m.gold = 555;
  m.partyMembers[0] = 40;
  m.characterAbsent[42] = 1;
  m.formations[3].slots[0] = 17;
  m.monsterBase[2].maxHp = 1;
  m.monsterActions[2].actions[0].kind = kEnemyEscape;
  m.startingCharacters[5][0] = 9;
  m.partyStatusLines[4][0] = u'9';
  m.playerControl = 0;
}

void ExpectGameEmptied(const MapSceneEntity& m) {
  EXPECT_EQ(m.saveSlots[3].savedGold, 0);
  // This also proves that object 9 got its draw order back and object 0 lost the graphic of its
  // page 1 only as far as the sampled fields show.
  ExpectObjectDefaults(m);
  EXPECT_EQ(m.menuState.windowState[2], 0);
  EXPECT_EQ(m.inventoryCount, 0);
  EXPECT_EQ(m.inventoryEntries[0].itemId, 0);
  EXPECT_EQ(m.itemQuantities[0], 0);
  EXPECT_EQ(m.learnedMagic[41][0].magicId, 0);
  EXPECT_EQ(m.learnedMagicCounts[41], 0);
  EXPECT_EQ(m.textProgress.talkPartner, 0);
  EXPECT_EQ(m.textProgress.descriptionIndex, 1);
  EXPECT_EQ(m.mapWidth, 0);
  EXPECT_EQ(m.fadeAlpha, 0);
  EXPECT_EQ(m.storyFlags[19], 0);
  EXPECT_EQ(m.formations[3].slots[0], 0);
  EXPECT_EQ(m.startingCharacters[5][0], 0);
  EXPECT_EQ(m.partyStatusLines[4][0], 0);
  EXPECT_EQ(m.characterAbsent[42], 0);
  EXPECT_EQ(m.monsterBase[2].maxHp, 30);  // rebuilt after the clear
  EXPECT_EQ(m.monsterActions[2].actions[0].kind, kEnemyAttack);
  ExpectWorldDefaults(m);
  // The character records survive except for their learning position.
  EXPECT_EQ(m.characters[41].level, 12);
  EXPECT_EQ(m.characters[41].hp, 30);
  // The learned magic is gone, so the position has to go back as well. Left at 12, the next
  // learning pass would start at entry 12 and never teach the earlier ones again.
  EXPECT_EQ(m.characters[41].nextLearnIndex, 0);
  EXPECT_EQ(m.characters[41].learnSlotOffset, 0);
  // The data tables stay.
  EXPECT_EQ(m.items[7].price, 120);
  EXPECT_EQ(m.glyphCodes[10], u'*');
  EXPECT_EQ(m.expTotals[5], 60);
  EXPECT_EQ(m.cosTable[0], 1.0);
  // This field shares textProgress with talkPartner and descriptionIndex, which were reset, so the
  // struct cannot just be cleared as a whole.
  EXPECT_EQ(m.textProgress.messageIndex, 6);
}

TEST(MapSceneEntity, ResetGameStateEmptiesTheGameAndKeepsTheData) {
  auto m = NewScene();
  FillGame(*m);
  m->ResetGameState();
  ExpectGameEmptied(*m);
  EXPECT_EQ(m->gold, 0);
  // FillGame had put 40 in the first place; after a plain reset nobody is in the party.
  for (int p = 0; p < kPartySize; ++p) EXPECT_EQ(m->partyMembers[p], 0);
  EXPECT_EQ(m->characterAbsent[43], 0);
}

TEST(MapSceneEntity, ResetForNewGameGivesGoldAndTheStartingParty) {
  auto m = NewScene();
  FillGame(*m);
  m->ResetForNewGame();
  ExpectGameEmptied(*m);
  EXPECT_EQ(m->gold, 1000);
  // The order matters and is not ascending: 44 stands before 43.
  const int32_t party[5] = {40, 41, 42, 44, 43};
  for (int p = 0; p < kPartySize; ++p) EXPECT_EQ(m->partyMembers[p], party[p]);
  // All flags are checked, so 42, marked absent by FillGame, must be cleared while 43 and 44 are
  // set, although both are in the party.
  for (int c = 0; c < kCharacterCount; ++c)
    EXPECT_EQ(m->characterAbsent[c], c == 43 || c == 44 ? 1 : 0) << c;
}

TEST(MapSceneEntity, ClearMenuStateAndAccessors) {
  auto m = NewScene();
  m->menuState.cursorY[3] = 4;
  m->menuState.shopPaneState[2] = 8;
  m->ClearMenuState();
  EXPECT_EQ(m->menuState.cursorY[3], 0);
  EXPECT_EQ(m->menuState.shopPaneState[2], 0);

  // Comparing addresses shows that the accessors hand out the scene's own storage, so a write
  // through them changes the scene.
  EXPECT_EQ(&m->GetWorldBlock()->mapWidth, &m->mapWidth);
  EXPECT_EQ(m->GetCosTable(), m->cosTable);
  EXPECT_EQ(m->GetCharacters(), m->characters);
  EXPECT_EQ(m->GetMenuState(), &m->menuState);
  EXPECT_EQ(m->GetMonsters(), m->monsters);
  EXPECT_EQ(m->GetDataArea(), m->typewriterBuffer);
  EXPECT_EQ(m->Character(47), &m->characters[47]);
  // Ids outside 0 to 47 give nullptr, which callers have to test for.
  EXPECT_EQ(m->Character(48), nullptr);
  EXPECT_EQ(m->Character(-1), nullptr);
}

TEST(MapSceneEntity, WantedTextureNamesRunAcrossTheThreeLists) {
  auto m = NewScene();
  // The lists lie end to end with 160, 24, 360 and 416 names, 960 in all, so index 184 is entry
  // 184 - 160 - 24 = 0 of the third. Both sides of each seam are tested because an index that is
  // off by one shows there.
  EXPECT_EQ(m->WantedTextureName(0), m->graphicsFileList[0]);
  EXPECT_EQ(m->WantedTextureName(159), m->graphicsFileList[159]);
  EXPECT_EQ(m->WantedTextureName(160), m->mapTextureList[0]);
  EXPECT_EQ(m->WantedTextureName(183), m->mapTextureList[23]);
  EXPECT_EQ(m->WantedTextureName(184), m->commonTextureList[0]);
  EXPECT_EQ(m->WantedTextureName(543), m->commonTextureList[359]);
  EXPECT_EQ(m->WantedTextureName(544), m->unusedTextureNames[0]);
  EXPECT_EQ(m->WantedTextureName(959), m->unusedTextureNames[415]);
  EXPECT_EQ(m->WantedTextureName(960), nullptr);
  EXPECT_EQ(m->WantedTextureName(-1), nullptr);
}

}  // namespace
