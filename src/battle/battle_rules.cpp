/*
 * Turns attribute codes into bit sets through one table, and varies amounts a little with a single
 * random draw.
 */
#include "battle/battle_rules.h"

namespace {

constexpr uint32_t kCodeBits[26] = {
    0,       0,       0x1,      0x2,      0x8,      0x10,     0x20,     0x40,     0x80,
    0x21,    0x4,     0x1A,     0x3B,     0xFB,     0x10000,  0x20000,  0x40000,  0x80000,
    0x100000, 0x200000, 0x800000, 0x30000, 0x50000, 0x60000, 0x70000, 0xBF0000,
};

}  // namespace

uint32_t AttributeBits(int32_t code) { return code >= 0 && code <= 25 ? kCodeBits[code] : 0; }

// On false, bits is left untouched, so the caller must test the result.
bool AttackAttributeBits(int32_t code, uint32_t* bits) {
  if (code < 0 || code > 20) return false;
  *bits = kCodeBits[code];
  return true;
}

int32_t SpreadAmount(int32_t d) {
  if (d < 1) return d;
  const int32_t r = GameRandom(0, d - 1);
  // Integer division leaves amounts up to 32 unchanged; 100 becomes 99 to 102, from r/32 of 0 to 3
  // less 1.
  return d + r / 32 - d / 64;
}
