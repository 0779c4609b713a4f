/*
 * Wraps the engine and draws bounded integers by discarding the uneven top of the 32-bit range.
 */
#include "os/random.h"

#include <sys/syscall.h>
#include <unistd.h>

#include <ctime>

namespace os {

uint32_t DefaultSeed() {
  return static_cast<uint32_t>(std::time(nullptr)) + static_cast<uint32_t>(getpid()) +
         static_cast<uint32_t>(syscall(SYS_gettid));
}

Random::Random() : engine_(DefaultSeed()) {}
Random::Random(uint32_t seed) : engine_(seed) {}
void Random::Seed(uint32_t seed) { engine_.seed(seed); }
uint32_t Random::Next() { return static_cast<uint32_t>(engine_()); }

int32_t Random::Uniform(int32_t lo, int32_t hi) {
  if (hi <= lo) return lo;
  // Needs 64 bits: the full int32_t span gives 2^32. For 1 to 6, range is 6 and limit 4294967292,
  // so the top four values are drawn again.
  const uint64_t range = static_cast<uint64_t>(static_cast<int64_t>(hi) - lo) + 1;
  // Rejection sampling keeps the draw exactly uniform.
  const uint64_t limit = (uint64_t{1} << 32) - ((uint64_t{1} << 32) % range);
  uint64_t r;
  do {
    r = Next();
  } while (r >= limit);
  return static_cast<int32_t>(lo + static_cast<int64_t>(r % range));
}

}  // namespace os
