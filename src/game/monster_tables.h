// The built-in monster tables: base data of monsters 0..84 and their action patterns.
#pragma once
#include <cstdint>

#include "game/monster_base.h"

constexpr int kBuiltInMonsters = 85;  // records 85..351 stay zero

// Writes records 0..84 of both tables and zeroes the rest (352 records each).
void WriteMonsterTables(MonsterBaseRecord* base, MonsterActionRecord* actions);
