/*
 * Checks the character arithmetic: the experience curve, the derived stats, the learning pass, and
 * the load of the starting characters that joins them. Scene builds the curve at once, because
 * ExpToNext reads its totals. StartFixture then resets the scene to a new game, which sets the
 * party but keeps the curve, and points the data path at a temporary folder. The loader reads
 * sys/stat0002.dat from there, mends the values, derives the stats, and for party members runs the
 * learning pass and fills expToNext.
 */
#include <gtest/gtest.h>

#include <memory>

#include "game/characters.h"
#include "game/state_records.h"
#include "platform/le_bytes.h"
#include "platform/system_record.h"
#include "support/fake_host.h"
#include "support/temp_dir.h"

namespace {

struct Scene {
  std::unique_ptr<MapSceneEntity> m = std::make_unique<MapSceneEntity>();
  Scene() { BuildExpCurve(*m); }
};

TEST(ExpCurve, TotalsAndTheLastLevel) {
  Scene s;
  // The steps between the totals are 2, 8, 18 and 32, that is 2 * n * n, and expTotals[L] sums
  // them for n below L. For level 99 this is 2 * (98 * 99 * 197 / 6) = 637098; expTable[7] is the
  // single step 2 * 7 * 7 = 98.
  const int32_t totals[6] = {0, 0, 2, 10, 28, 60};
  for (int i = 0; i < 6; ++i) EXPECT_EQ(s.m->expTotals[i], totals[i]) << i;
  EXPECT_EQ(s.m->expTotals[99], 637098);
  EXPECT_EQ(s.m->expTable[7], 98);

  struct Case {
    int32_t level, exp, want;
  };
  const Case cases[] = {
      {1, 0, 2},                           // expTotals[2]
      {5, 10, 100},                        // 110 - 10
      {98, 600000, 637098 - 600000},       // the last level with a next total
      {99, 637098, 0},                     // no entry past the table
      {120, 5, 0},
      {0, 0, 0},
  };
  // The result is the total of level + 1 less the experience held, so level 5 reads expTotals[6] =
  // 110. Levels from 99 up have no next total and must give 0.
  for (const Case& c : cases) EXPECT_EQ(ExpToNext(*s.m, c.level, c.exp), c.want) << c.level;
}

TEST(DerivedStats, FromLevelGrowthAndEquipment) {
  Scene s;
  s.m->items[0].effectPower = 0;
  s.m->items[5].effectPower = 12;   // weapon
  s.m->items[9].effectPower = 3;    // armour
  s.m->items[400].effectPower = 999;  // outside the loaded table

  CharacterRecord c{};
  c.level = 3;
  c.powerGrowth = 5;
  c.speedGrowth = 4;
  c.vitalityGrowth = 7;
  c.magicGrowth = 6;
  // Slot 0 adds to power, the other slots to defence. Item 9 is worn twice and counts twice: 21 +
  // 3 + 3 = 27.
  c.equipment[0] = 5;
  c.equipment[1] = 9;
  c.equipment[4] = 9;
  c.hp = 11;
  c.exp = 40;
  ComputeDerivedStats(*s.m, c);
  // A stat from level is level times growth, 3 * 5 = 15 here, and maxHp is four times vitality, 4
  // * 21 = 84.
  EXPECT_EQ(c.powerFromLevel, 15);
  EXPECT_EQ(c.speed, 12);
  EXPECT_EQ(c.vitality, 21);
  EXPECT_EQ(c.magicFromLevel, 18);
  EXPECT_EQ(c.maxHp, 84);
  EXPECT_EQ(c.maxEn, 5);   // 21 / 4
  EXPECT_EQ(c.maxMp, 4);   // 18 / 4
  EXPECT_EQ(c.power, 27);
  EXPECT_EQ(c.defence, 27);
  EXPECT_EQ(c.magicPower, 18);
  EXPECT_EQ(c.magicDefence, 18);
  // Deriving the stats raises the maxima but must not heal or touch experience.
  EXPECT_EQ(c.hp, 11);
  EXPECT_EQ(c.exp, 40);

  // Level 0: everything 0 but what the equipment adds.
  CharacterRecord z{};
  z.powerGrowth = z.vitalityGrowth = 9;
  z.equipment[0] = 5;
  z.equipment[2] = 9;
  z.equipment[3] = 400;  // unknown id counts as the empty slot
  ComputeDerivedStats(*s.m, z);
  EXPECT_EQ(z.maxHp, 0);
  EXPECT_EQ(z.vitality, 0);
  // Had id 400 been looked up, defence would be 3 + 999 = 1002.
  EXPECT_EQ(z.power, 12);
  EXPECT_EQ(z.defence, 3);

  // Vitality 7 truncates to 1 EN.
  CharacterRecord t{};
  t.level = 1;
  t.vitalityGrowth = 7;
  ComputeDerivedStats(*s.m, t);
  EXPECT_EQ(t.maxEn, 1);
}

TEST(LearningPass, TwoEntriesOfOneLevelAreLearnedTogether) {
  Scene s;
  MapSceneEntity& m = *s.m;
  // The learn list comes with the constructed scene: its first two entries for 44 are both level
  // 1, so a single pass takes them and stops at index 2.
  m.characters[44].level = 1;
  RunLearningPass(m, 44);
  EXPECT_EQ(m.characters[44].nextLearnIndex, 2);
  EXPECT_EQ(m.learnedMagic[44][0].magicId, 17);
  EXPECT_EQ(m.learnedMagic[44][1].magicId, 30);
  EXPECT_EQ(m.learnedMagicCounts[44], 2);
  EXPECT_EQ(m.learnNoticeFlags[44], 1);
  EXPECT_EQ(m.learnNoticeCounts[44], 2);
  EXPECT_EQ(m.learnNoticeStarts[44], 0);
  EXPECT_EQ(m.learnNoticeMagicIds[44][0], 17);
  EXPECT_EQ(m.learnNoticeMagicIds[44][1], 30);
}

TEST(LearningPass, LearnsInListOrderFromWhereItStopped) {
  Scene s;
  MapSceneEntity& m = *s.m;
  CharacterRecord& c = m.characters[40];  // levels 1, 2, 4, 7, 9, 10
  c.level = 3;
  RunLearningPass(m, 40);
  EXPECT_EQ(c.nextLearnIndex, 2);
  EXPECT_EQ(m.learnedMagicCounts[40], 2);
  c.level = 8;
  // The offset shifts only the place in learnedMagic: list entries 2 and 3 land in slots 3 and 4,
  // slot 2 is passed over, and nextLearnIndex still counts list entries.
  c.learnSlotOffset = 1;
  RunLearningPass(m, 40);
  EXPECT_EQ(c.nextLearnIndex, 4);
  EXPECT_EQ(m.learnNoticeStarts[40], 2);
  EXPECT_EQ(m.learnedMagic[40][3].magicId, 2);  // pair index + offset
  EXPECT_EQ(m.learnedMagic[40][4].magicId, 7);
  EXPECT_EQ(m.learnedMagicCounts[40], 4);
  // This is the running total and not the size of the last pass. With the start at 2 and the count
  // at 4, the last pass taught two.
  EXPECT_EQ(m.learnNoticeCounts[40], 4);
  EXPECT_EQ(m.learnNoticeMagicIds[40][0], 2);  // the last pass's ids, from entry 0
  EXPECT_EQ(m.learnNoticeMagicIds[40][1], 7);

  // An entry of a higher level stops the pass even if later entries are lower.
  CharacterRecord& d = m.characters[3];
  d.level = 3;
  d.learnLevels[0] = 1, d.learnMagicIds[0] = 5;
  d.learnLevels[1] = 6, d.learnMagicIds[1] = 6;
  d.learnLevels[2] = 2, d.learnMagicIds[2] = 8;
  RunLearningPass(m, 3);
  EXPECT_EQ(d.nextLearnIndex, 1);
  EXPECT_EQ(m.learnedMagicCounts[3], 1);
}

TEST(LearningPass, NothingOnceIndexAndOffsetReachTheListEnd) {
  Scene s;
  MapSceneEntity& m = *s.m;
  CharacterRecord& c = m.characters[41];
  c.level = 30;
  c.nextLearnIndex = 20;
  // The sum 20 + 100 ends the pass, not the index alone. It has to return before it writes any
  // notice field, so the 7 planted below survives.
  c.learnSlotOffset = 100;
  m.learnNoticeStarts[41] = 7;
  RunLearningPass(m, 41);
  EXPECT_EQ(c.nextLearnIndex, 20);
  EXPECT_EQ(m.learnedMagicCounts[41], 0);
  EXPECT_EQ(m.learnNoticeStarts[41], 7);
  EXPECT_EQ(m.learnNoticeFlags[41], 0);
  // Ids outside the character table are ignored.
  RunLearningPass(m, 48);
  // These two calls pass by returning; the table holds ids 0 to 47.
  RunLearningPass(m, -1);
}

// A character start file: 48 records of 256 bytes, 16 values each.
struct StartFile {
  std::vector<uint8_t> bytes = std::vector<uint8_t>(48 * 256);
  // Each value takes four little-endian bytes from the start of its record: the second value of
  // record 40 lies at 40 * 256 + 4 = 10244. Records that are not set stay zero.
  void Set(int k, std::initializer_list<int32_t> values) {
    int v = 0;
    for (int32_t x : values) le::PutI32(bytes, k * 256 + 4 * v++, x);
  }
};

struct StartFixture : ::testing::Test {
  fake::Host host;
  TempDir dir;
  System system;
  Scene s;
  void SetUp() override {
    system.runtime.dataPath = dir.u16();
    // The reset must come before the load, since it names the party that the loader teaches and
    // gives expToNext.
    s.m->ResetForNewGame();
    s.m->items[3].effectPower = 10;
    s.m->items[8].effectPower = 2;
  }
};

TEST_F(StartFixture, ReadsEveryCharacterAndPreparesTheParty) {
  StartFile f;
  //        level exp pw sp vi mg  equipment      ev  ac  mev mac crit
  f.Set(40, {3, 5, 6, 4, 8, 5, 3, 8, 0, 8, 0, 10, 95, 5, 90, 4});
  f.Set(44, {1, 0, 2, 2, 7, 9, 0, 0, 0, 0, 0, 1, 1, 1, 1, 1});
  f.Set(7, {4, 9, 1, 1, 1, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0});
  dir.Write("sys/stat0002.dat", f.bytes);
  MapSceneEntity& m = *s.m;
  m.characters[40].ailments[kAilmentPoison] = 1;
  // Character 7 is outside the party, so this 0 must still stand after the load.
  m.characters[7].expToNext = 0;

  ASSERT_TRUE(LoadStartingCharacters(m, system));
  EXPECT_TRUE(host.messageBox.shown.empty());
  const CharacterRecord& c = m.characters[40];
  EXPECT_EQ(c.level, 3);
  EXPECT_EQ(c.exp, 5);
  EXPECT_EQ(c.vitality, 24);
  EXPECT_EQ(c.maxHp, 96);
  // Loading also fills hp, en and mp to their maxima, which ComputeDerivedStats leaves alone.
  EXPECT_EQ(c.hp, 96);
  EXPECT_EQ(c.en, 6);
  EXPECT_EQ(c.mp, 3);  // 15 / 4
  EXPECT_EQ(c.power, 18 + 10);
  EXPECT_EQ(c.defence, 24 + 2 + 2);
  EXPECT_EQ(c.evasion, 10);
  EXPECT_EQ(c.accuracy, 95);
  EXPECT_EQ(c.magicEvasion, 5);
  EXPECT_EQ(c.magicAccuracy, 90);
  EXPECT_EQ(c.criticalRate, 4);
  EXPECT_EQ(c.ailments[kAilmentPoison], 0);
  // Level 3 needs expTotals[4] = 28 in all, and 5 is already held.
  EXPECT_EQ(c.expToNext, 28 - 5);
  EXPECT_EQ(m.startingCharacters[40][1], 5);
  // The learning pass ran for the party: 40 at level 3 knows two, 44 both of its entries.
  EXPECT_EQ(m.learnedMagicCounts[40], 2);
  EXPECT_EQ(m.learnedMagicCounts[44], 2);
  EXPECT_EQ(m.learnedMagicCounts[43], 1);  // level 0 in the file is clamped to 1: entry 0 is level 1
  // Only party members get expToNext.
  EXPECT_EQ(m.characters[7].level, 4);
  EXPECT_EQ(m.characters[7].expToNext, 0);
  EXPECT_EQ(m.characters[44].expToNext, 2);
}

TEST_F(StartFixture, OutOfRangeValuesAreMended) {
  StartFile f;
  // Level is held within 1 to 99. Equipment ids are mended slot by slot: 304, -1 and 5000 turn
  // into 0, the empty slot, while 8 and 3 keep their places.
  f.Set(40, {150, 700000, 1, 1, 1, 1, 304, -1, 8, 5000, 3, 0, 0, 0, 0, 0});
  f.Set(41, {-4, 0, 1, 1, 1, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0});
  dir.Write("sys/stat0002.dat", f.bytes);
  MapSceneEntity& m = *s.m;
  ASSERT_TRUE(LoadStartingCharacters(m, system));
  const CharacterRecord& c = m.characters[40];
  EXPECT_EQ(c.level, 99);
  EXPECT_EQ(c.expToNext, 0);
  const int32_t equipment[5] = {0, 0, 8, 0, 3};
  for (int e = 0; e < 5; ++e) EXPECT_EQ(c.equipment[e], equipment[e]) << e;
  EXPECT_EQ(m.characters[41].level, 1);
}

TEST_F(StartFixture, ShortFileGivesZeroRecordsAndMissingFileKeepsThem) {
  StartFile f;
  f.Set(0, {2, 0, 3, 3, 3, 3, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0});
  // The file now ends at byte 276, five values into record 1. Its level is read, values past the
  // end count as 0, and whole records past the end overwrite what the scene held, as the 77 below
  // shows.
  f.bytes.resize(256 + 20);  // record 1 cut inside its values
  le::PutI32(f.bytes, 256, 6);
  dir.Write("sys/stat0002.dat", f.bytes);
  MapSceneEntity& m = *s.m;
  m.characters[45].exp = 77;
  ASSERT_TRUE(LoadStartingCharacters(m, system));
  EXPECT_EQ(m.characters[0].vitality, 6);
  EXPECT_EQ(m.characters[1].level, 6);
  EXPECT_EQ(m.characters[1].powerGrowth, 0);
  EXPECT_EQ(m.characters[45].exp, 0);
  EXPECT_EQ(m.characters[45].maxHp, 0);

  std::filesystem::remove(dir.path() / "sys/stat0002.dat");
  // A missing file must leave the records as they were and raise exactly one message, so this
  // value has to survive.
  m.characters[0].hp = 3;
  EXPECT_FALSE(LoadStartingCharacters(m, system));
  EXPECT_EQ(m.characters[0].hp, 3);
  ASSERT_EQ(host.messageBox.shown.size(), 1u);
  EXPECT_EQ(host.messageBox.shown[0].caption, u"Message");
  EXPECT_EQ(host.messageBox.shown[0].text,
            dir.u16() + u"sys/stat0002.dat ファイルが見つかりません");
}

TEST(RecalculateCharacters, RecomputesAllAndTeachesTheParty) {
  Scene s;
  MapSceneEntity& m = *s.m;
  m.ResetForNewGame();
  m.items[2].effectPower = 4;
  for (int k = 0; k < kCharacterCount; ++k) {
    m.characters[k].level = 2;
    m.characters[k].vitalityGrowth = 10;
    m.characters[k].hp = 1;
  }
  m.characters[12].equipment[3] = 2;
  EXPECT_TRUE(RecalculateCharacters(m));
  // Vitality is 2 * 10 = 20, which gives 80 HP and, with the 4 of item 2, a defence of 24. The
  // current hp stays 1.
  EXPECT_EQ(m.characters[12].maxHp, 80);
  EXPECT_EQ(m.characters[12].defence, 24);
  EXPECT_EQ(m.characters[12].hp, 1);
  EXPECT_EQ(m.learnedMagicCounts[41], 2);  // party member at level 2
  EXPECT_EQ(m.learnedMagicCounts[12], 0);  // not in the party
}

}  // namespace
