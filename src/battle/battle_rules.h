// Shared rules of the battle engine: attribute bits, the in-the-fight test, the spread of amounts
// and the draws.
#pragma once
#include <cstdint>

#include "game/game_random.h"

// Element bits 0..7 and the ailment bits (16..21 Poison..Silence, 23 Down) of AttributeBits.
constexpr uint32_t kElementBits = 0xFFu;
constexpr uint32_t kAilmentBits = 0xBF0000u;
constexpr int kAilmentKinds = 7;
// The AttributeBits bit of ailment k (Ailment order).
constexpr uint32_t AilmentBit(int k) { return k == 6 ? 0x800000u : (0x10000u << k); }

// Bits of an attribute code in a weak, resist or immune set (every code; unknown codes 0).
uint32_t AttributeBits(int32_t code);
// Bits of a code in an attack set; false for the codes attack sets do not know (21 and above).
bool AttackAttributeBits(int32_t code, uint32_t* bits);

// D + r/32 - D/64 with r drawn from 0..D-1; a D below 1 is D itself with no draw.
int32_t SpreadAmount(int32_t d);

// A percent roll: a draw from 0..99.
inline int32_t PercentRoll() { return GameRandom(0, 99); }

// Knocked out, stoned, escaped and absent all 0.
template <class Battler>
bool InFight(const Battler& b) {
  return b.knockedOut == 0 && b.stoned == 0 && b.escaped == 0 && b.absent == 0;
}

// The seven ailment flags in Ailment order.
template <class Battler>
int32_t* AilmentFlag(Battler& b, int k) {
  int32_t* flags[kAilmentKinds] = {&b.poisoned, &b.paralysed, &b.asleep, &b.confused,
                                   &b.stoned,   &b.silenced,  &b.down};
  return flags[k];
}

// The stat of a BoostStat index and its base.
template <class Battler>
int32_t& BoostStatValue(Battler& b, int stat) {
  switch (stat) {
    case 0: return b.power;
    case 1: return b.defence;
    case 2: return b.speed;
    case 3: return b.magicPower;
    default: return b.magicDefence;
  }
}
template <class Battler>
int32_t BoostStatBase(const Battler& b, int stat) {
  switch (stat) {
    case 0: return b.powerBase;
    case 1: return b.defenceBase;
    case 2: return b.speedBase;
    case 3: return b.magicPowerBase;
    default: return b.magicDefenceBase;
  }
}

// A candidate list of one side (the targets that a re-chosen target is drawn from).
enum class CandidateList { kInFight, kStoned, kKnockedOut, kPresent };

// Draws a new target of `side` from the list: range = side count - flag total; with a range of
// 1 or more the i-th candidate (i drawn from 0..range-1), else the target stays as it was.
template <class Battler>
void ChooseCandidate(Battler* side, int32_t count, CandidateList list, int32_t& target) {
  int32_t candidates[8];
  int32_t n = 0;
  int32_t flags = 0;
  for (int32_t i = 0; i < count && i < 8; ++i) {
    const Battler& b = side[i];
    bool take = false;
    switch (list) {
      case CandidateList::kInFight:
        take = InFight(b);
        flags += b.knockedOut + b.stoned + b.escaped + b.absent;
        break;
      case CandidateList::kStoned:
        take = b.stoned == 1 && b.knockedOut == 0 && b.escaped == 0 && b.absent == 0;
        flags += b.knockedOut + (1 - b.stoned) + b.escaped + b.absent;
        break;
      case CandidateList::kKnockedOut:
        take = b.knockedOut == 1;
        flags += (1 - b.knockedOut) + b.stoned + b.escaped + b.absent;
        break;
      case CandidateList::kPresent:
        take = b.escaped == 0 && b.absent == 0;
        flags += b.escaped + b.absent;
        break;
    }
    if (take) candidates[n++] = i;
  }
  const int32_t range = count - flags;
  if (range < 1 || n < 1) return;
  const int32_t i = GameRandom(0, range - 1);
  target = candidates[i < n ? i : n - 1];
}

// A uniformly drawn battler of `side` in the fight; an empty list keeps the earlier target.
template <class Battler>
void DrawInFight(Battler* side, int32_t count, int32_t& target) {
  int32_t list[8];
  int32_t n = 0;
  for (int32_t i = 0; i < count && i < 8; ++i)
    if (InFight(side[i])) list[n++] = i;
  if (n > 0) target = list[GameRandom(0, n - 1)];
}
