// The battle records: BattleSceneEntity (the battle in progress) and its battler records.
#pragma once
#include <cstdint>

#include "game/monster_base.h"

constexpr int kBattlePartySize = 5;
constexpr int kBattleEnemySlots = 6;
constexpr int kBattlers = 11;  // 0..4 party positions, 5..10 enemy slots
constexpr int kActionSlots = 8;
constexpr int kTrailPoints = 97;

// One particle emitter of the action effect animation.
struct EffectEmitter {
  int32_t particleParams[6][4];
  int32_t trailX[4][kTrailPoints];
  int32_t trailY[4][kTrailPoints];
  int32_t trailZ[4][kTrailPoints];
  int32_t orbitAngle;
  int32_t centreY;
  int32_t centreX;
};

struct TurnOrderEntry {
  int32_t battler;
  int32_t initiative;
};

// Four AttributeBits sets.
struct BattleAttributes {
  uint32_t attackBits;
  uint32_t weakBits;
  uint32_t resistBits;
  uint32_t immuneBits;
};

enum BattlePhase : int32_t {
  kPhaseStart = 0,
  kPhaseLeadIn1 = 1,
  kPhaseLeadIn2 = 2,
  kPhaseLeadIn3 = 3,
  kPhaseStrike1 = 4,
  kPhaseStrike2 = 5,
  kPhaseImpact1 = 6,
  kPhaseImpact2 = 7,
  kPhasePopups1 = 8,
  kPhasePopups2 = 9,
  kPhaseEnemiesFade = 10,
  kPhaseKnockOuts = 11,
  kPhaseOver = 12,
};

enum BattleCommand : int32_t {
  kCommandAttack = 0,
  kCommandMagic = 1,
  kCommandDefend = 2,
  kCommandItem = 3,
  kCommandChangeRow = 4,
  kCommandEscape = 5,
  kCommandNone = 6,
};

// Placement of the action effect animation.
enum EffectTargetMode : int32_t {
  kEffectOnTargets = 0,
  kEffectMiddle = 1,  // once, in the middle of the play area
  kEffectBottom = 2,  // once, at its bottom middle
};

enum BoostStat : int32_t {
  kBoostPower = 0,
  kBoostDefence = 1,
  kBoostSpeed = 2,
  kBoostMagicPower = 3,
  kBoostMagicDefence = 4,
};

struct BattlePartyMember {
  int32_t hitPose;
  int32_t knockedOut;
  int32_t escaped;
  int32_t lowHp;
  int32_t backRow;
  int32_t offsetX;
  int32_t bodyFlip;
  int32_t animCounter;
  int32_t wasHit;
  int32_t connected;
  int32_t criticalHit;
  int32_t poisonDamage;
  int32_t poisonApplied;
  int32_t shakeX;
  int32_t weaponCellColumn;
  int32_t weaponCellRow;
  int32_t weaponSubCellColumn;
  int32_t weaponSubCellRow;
  int32_t weaponSheet;
  int32_t weaponSubSheet;
  int32_t targetCursor;
  int32_t commandCursor;
  int32_t targetEnemy[kActionSlots];
  int32_t targetMember[kActionSlots];
  int32_t screenX;
  int32_t screenY;
  int32_t targetOwnSide[kActionSlots];
  int32_t targetAll[kActionSlots];
  int32_t damage;  // positive = lost, negative = gained
  int32_t magicBarrier;
  int32_t magicReflect;
  int32_t absent;
  int32_t maxHp, hp, maxEn, en, maxMp, mp;
  int32_t speed;
  int32_t speedBase;
  int32_t raisedStats[5];   // by BoostStat
  int32_t loweredStats[5];  // by BoostStat
  int32_t power, defence, powerBase, defenceBase;
  int32_t evasion, accuracy;
  int32_t magicPower, magicDefence, magicPowerBase, magicDefenceBase;
  int32_t magicEvasion, magicAccuracy, criticalRate;
  int32_t actionAttribute;
  int32_t armourAttributes[4][3];  // per armour piece: weak, resist, immune
  int32_t poisoned, paralysed, asleep, confused, stoned, silenced, down;
  int32_t weaponItem;
  int32_t armourItems[4];
  int32_t magicId[kActionSlots];
  int32_t itemId[kActionSlots];
  int32_t inventorySlot;
  uint32_t bodyColor;
};

struct BattleEnemy {
  int32_t hp, maxHp, mp, maxMp, en, maxEn;
  int32_t hitPose;
  int32_t knockedOut;
  int32_t escaped;
  int32_t speed;
  int32_t speedBase;
  int32_t extraActions;
  int32_t raisedStats[5];
  int32_t loweredStats[5];
  int32_t offsetX;
  int32_t bodyFlip;
  int32_t power, defence, magicPower, magicDefence;
  int32_t powerBase, defenceBase, magicPowerBase, magicDefenceBase;
  int32_t wasHit, connected;
  int32_t magicEvasion, magicAccuracy;
  int32_t criticalHit;
  int32_t accuracy, evasion, criticalRate;
  int32_t actionAttribute;
  int32_t attackAttribute, weakAttribute, resistAttribute, immuneAttribute;
  int32_t poisonDamage, poisonApplied;
  int32_t attackFlags[kActionSlots];
  int32_t guardFlags[kActionSlots];
  int32_t magicFlags[kActionSlots];
  int32_t itemFlags[kActionSlots];
  int32_t escapeFlags[kActionSlots];
  int32_t noActionFlags[kActionSlots];
  int32_t poisoned, paralysed, asleep, confused, stoned, silenced, down;
  int32_t shakeX;
  int32_t targetCursor;
  int32_t targetMember[kActionSlots];
  int32_t targetEnemy[kActionSlots];
  int32_t screenX, screenY;
  int32_t targetOwnSide[kActionSlots];
  int32_t targetAll[kActionSlots];
  int32_t damage;
  int32_t magicBarrier, magicReflect;
  int32_t absent;
  int32_t weaponSheet, weaponCellColumn, weaponCellRow;
  int32_t weaponSubSheet, weaponSubCellColumn, weaponSubCellRow;
  int32_t weaponItem;
  int32_t drawOffsetX;
  int32_t downImmune;
  int32_t magicId[kActionSlots];
  int32_t itemId[kActionSlots];
  uint32_t bodyColor;
};

// Every field of the battle record; Reset clears it as one unit.
struct BattleRecordFields {
  EffectEmitter effectEmitters[2];
  int32_t actionPhase;  // BattlePhase
  int32_t phaseFrame;
  int32_t enemyAttackFrames;
  int32_t partyAttackFrames;
  int32_t enemyAllyAttackCount;
  int32_t partyAllyAttackCount;
  int32_t rowChangeFrames;
  int32_t escapeFrames;
  int32_t popupStep, popupTick;
  int32_t endCounter;
  int32_t swingFrame, swingTick;
  int32_t actorIndex;
  int32_t escapeRolled;
  int32_t actionSetUpDone;
  int32_t attackRolled, retargetAttackRolled;
  int32_t poseResetPartyOne, poseResetPartyAll, poseResetEnemyOne, poseResetEnemyAll;
  int32_t reflectToPartyCaster, reflectInPartyAllySpell, reflectToEnemyCaster,
      reflectInEnemyAllySpell;
  int32_t popupBounce;
  int32_t turnSetUpDone;
  int32_t turnIndex;
  int32_t turnBattler;
  int32_t turnEnemy;
  int32_t actor;
  int32_t actorEnemy;
  int32_t commandMenuLatches[12];
  int32_t commandMember;
  int32_t hpDrained, mpDrained, enDrained;
  int32_t effectTargetMode;  // EffectTargetMode
  int32_t itemRanOut;
  int32_t emptiedSlot[kBattlePartySize];
  int32_t notEnoughPower;
  int32_t silenceInflicted;
  int32_t reflectTarget;  // the battler that reflected, by its place on its own side
  int32_t reflectMode[kBattlers];
  uint32_t cursorColor;
  TurnOrderEntry turnOrder[kBattlers];
  int32_t poseCellWidth[kBattlers];
  int32_t poseCellX[kBattlers];
  int32_t poseCellY[kBattlers];
  int32_t roundFinished;
  int32_t resultTimer;
  int32_t partyDefeated;
  EnemyActionEntry enemyAi[kBattleEnemySlots][kEnemyActionCount];
  int32_t partySlot;
  int32_t enemySlot;
  BattlePartyMember party[kBattlePartySize];
  BattleEnemy enemies[kBattleEnemySlots];
  BattleAttributes partyAttributes[kBattlePartySize];
  BattleAttributes enemyAttributes[kBattleEnemySlots];
};

class BattleSceneEntity : public BattleRecordFields {
 public:
  BattleSceneEntity();  // the same state as Reset
  virtual ~BattleSceneEntity();

  BattleSceneEntity(const BattleSceneEntity&) = delete;
  BattleSceneEntity& operator=(const BattleSceneEntity&) = delete;

  // Back to the idle state: everything 0, cursorColor 0x7FFFFFFF, every bodyColor 0xFFFFFFFF.
  void Reset();

  EffectEmitter* GetEffectEmitters() { return effectEmitters; }
  BattlePartyMember* GetParty() { return party; }
  BattleEnemy* GetEnemies() { return enemies; }
  BattleAttributes* GetPartyAttributes() { return partyAttributes; }
  BattleAttributes* GetEnemyAttributes() { return enemyAttributes; }
};

struct MonsterRecord;
struct CharacterRecord;
// The strength, hit, evasion and attribute values of a party member from its character record
// (the base values of the raisable ones too).
void CopyCharacterCombatValues(BattlePartyMember& p, const CharacterRecord& c);
// The hit, evasion, strength and attribute values of an enemy from its monster record (the
// base values of the raisable ones too).
void CopyMonsterCombatValues(BattleEnemy& e, const MonsterRecord& r);
