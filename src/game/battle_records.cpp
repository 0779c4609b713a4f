/*
 * Puts the battle record into its idle state and seeds battlers with values from the character and
 * monster records. The copy functions leave HP, MP, EN, speed and ailments alone, so their caller
 * has to set those.
 */
#include "game/battle_records.h"

#include <cstring>
#include <type_traits>

#include "game/character_records.h"

BattleSceneEntity::BattleSceneEntity() { Reset(); }

BattleSceneEntity::~BattleSceneEntity() = default;

void BattleSceneEntity::Reset() {
  // The raw clear below is only valid while the fields stay trivially copyable; a std::string
  // member, say, would stop the build here.
  static_assert(std::is_trivially_copyable_v<BattleRecordFields>);
  // Clears the base part only, so the virtual table pointer of the derived object survives.
  std::memset(static_cast<void*>(static_cast<BattleRecordFields*>(this)), 0,
              sizeof(BattleRecordFields));
  cursorColor = 0x7FFFFFFFu;
  for (BattlePartyMember& p : party) p.bodyColor = 0xFFFFFFFFu;
  for (BattleEnemy& e : enemies) e.bodyColor = 0xFFFFFFFFu;
}

void CopyMonsterCombatValues(BattleEnemy& e, const MonsterRecord& r) {
  e.magicAccuracy = r.magicAccuracy;
  e.magicEvasion = r.magicEvasion;
  e.accuracy = r.accuracy;
  e.evasion = r.evasion;
  e.criticalRate = r.criticalRate;
  e.power = e.powerBase = r.power;
  e.defence = e.defenceBase = r.defence;
  e.magicPower = e.magicPowerBase = r.magicPower;
  e.magicDefence = e.magicDefenceBase = r.magicDefence;
  e.actionAttribute = e.attackAttribute = r.attackAttribute;
  e.weakAttribute = r.weakAttribute;
  e.resistAttribute = r.resistAttribute;
  e.immuneAttribute = r.immuneAttribute;
}

void CopyCharacterCombatValues(BattlePartyMember& p, const CharacterRecord& c) {
  p.power = p.powerBase = c.power;
  p.defence = p.defenceBase = c.defence;
  p.evasion = c.evasion;
  p.accuracy = c.accuracy;
  p.magicPower = p.magicPowerBase = c.magicPower;
  p.magicDefence = p.magicDefenceBase = c.magicDefence;
  p.magicEvasion = c.magicEvasion;
  p.magicAccuracy = c.magicAccuracy;
  p.criticalRate = c.criticalRate;
  p.actionAttribute = c.attributeCodes[0];
  // Codes 1..12 are four groups of three: code 6 has i = 5 and lands in armourAttributes[1][2].
  for (int32_t i = 0; i < 12; ++i) p.armourAttributes[i / 3][i % 3] = c.attributeCodes[1 + i];
}
