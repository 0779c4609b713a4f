/*
 * Brings the battle records to their starting state, at construction and again on each Reset, by
 * zeroing the plain fields and then setting the colours whose start is not zero.
 */
#include "battle/battle_records.h"

#include <cstring>
#include <type_traits>

BattleSceneEntity::BattleSceneEntity() { Reset(); }

BattleSceneEntity::~BattleSceneEntity() = default;

void BattleSceneEntity::Reset() {
  // Zeroing bytes is valid only for a trivially copyable type; a field such as a string added
  // there stops the build here.
  static_assert(std::is_trivially_copyable_v<BattleRecordFields>);
  std::memset(static_cast<void*>(static_cast<BattleRecordFields*>(this)), 0,
              sizeof(BattleRecordFields));
  cursorColor = 0x7FFFFFFFu;
  for (BattlePartyMember& p : party) p.bodyColor = 0xFFFFFFFFu;
  for (BattleEnemy& e : enemies) e.bodyColor = 0xFFFFFFFFu;
}
