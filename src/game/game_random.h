// The game's draws: every random number of the field and the battle comes from the host's one
// generator (seeded once; tests seed it through g_host->random).
#pragma once
#include <cstdint>

// A uniform draw from lo..hi inclusive; hi below lo gives lo.
int32_t GameRandom(int32_t lo, int32_t hi);

// A chance of `percent`: a draw from 0..99 below it.
bool GameChance(int32_t percent);
