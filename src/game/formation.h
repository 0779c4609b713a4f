// One enemy formation of the current map.
#pragma once
#include <cstdint>

constexpr int kFormationCount = 200;
constexpr int kFormationSlots = 6;

struct Formation {
  int32_t slots[kFormationSlots];  // monster number per enemy slot (monster record + 1), 0 = empty
};
