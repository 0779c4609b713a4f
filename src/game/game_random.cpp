/*
 * Draws from the host's generator, or from a lasting local one without a host.
 */
#include "game/game_random.h"

#include "os/host.h"

namespace {

os::Random& Source() {
  if (g_host && g_host->random) return *g_host->random;
  static os::Random fallback;  // only before a host exists
  return fallback;
}

}  // namespace

int32_t GameRandom(int32_t lo, int32_t hi) { return Source().Uniform(lo, hi); }

// 0 never succeeds, 100 always does.
bool GameChance(int32_t percent) { return GameRandom(0, 99) < percent; }
