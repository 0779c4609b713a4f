/*
 * Checks that a BattleSceneEntity is idle after construction and idle again after Reset.
 * ExpectIdle tests the nonzero colours first, then blanks them in a byte copy and requires zero in
 * what is left; the test dirties fields spread over the record between its two calls.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <memory>

#include "game/battle_records.h"

namespace {

// Every byte of the record reads 0 except the colours Reset writes.
void ExpectIdle(const BattleSceneEntity& b) {
  EXPECT_EQ(b.cursorColor, 0x7FFFFFFFu);
  for (const BattlePartyMember& p : b.party) EXPECT_EQ(p.bodyColor, 0xFFFFFFFFu);
  for (const BattleEnemy& e : b.enemies) EXPECT_EQ(e.bodyColor, 0xFFFFFFFFu);
  auto copy = std::make_unique<BattleRecordFields>();
  // Only the BattleRecordFields base is copied, so whatever BattleSceneEntity holds beyond it
  // stays out of the byte check.
  std::memcpy(static_cast<void*>(copy.get()), static_cast<const BattleRecordFields*>(&b),
              sizeof(BattleRecordFields));
  copy->cursorColor = 0;
  for (BattlePartyMember& p : copy->party) p.bodyColor = 0;
  for (BattleEnemy& e : copy->enemies) e.bodyColor = 0;
  const auto* bytes = reinterpret_cast<const uint8_t*>(copy.get());
  // Padding bytes are compared too, so clearing field by field is not enough to pass.
  for (size_t i = 0; i < sizeof(BattleRecordFields); ++i) ASSERT_EQ(bytes[i], 0) << "byte " << i;
}

TEST(BattleSceneEntity, ConstructedAndResetToTheIdleState) {
  auto b = std::make_unique<BattleSceneEntity>();
  ExpectIdle(*b);

  b->actionPhase = kPhaseImpact1;
  b->turnOrder[10] = {7, 99};
  b->enemyAi[5][7].percent = 7;
  b->partyAttributes[4].resistBits = 0xBF0000;
  b->effectEmitters[1].trailZ[3][96] = 5;
  b->party[2].bodyColor = 0x11223344;
  b->enemies[5].absent = 1;
  b->enemies[5].bodyColor = 0x00FFFFFF;
  b->roundFinished = 1;
  b->Reset();
  ExpectIdle(*b);

  EXPECT_EQ(b->GetEffectEmitters(), b->effectEmitters);
  EXPECT_EQ(b->GetParty(), b->party);
  EXPECT_EQ(b->GetEnemies(), b->enemies);
  EXPECT_EQ(b->GetPartyAttributes(), b->partyAttributes);
  EXPECT_EQ(b->GetEnemyAttributes(), b->enemyAttributes);
}

}  // namespace
