/*
 * Derives the times from one monotonic nanosecond count, so setting the wall clock does not move
 * them.
 */
#include "os/clock.h"

#include <sched.h>
#include <time.h>

namespace os {

static uint64_t MonotonicNs() {
  timespec ts{};
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return static_cast<uint64_t>(ts.tv_sec) * 1000000000ull + static_cast<uint64_t>(ts.tv_nsec);
}

uint32_t SystemClock::Milliseconds() { return static_cast<uint32_t>(MonotonicNs() / 1000000ull); }
uint64_t SystemClock::PerfCounter() { return MonotonicNs(); }
uint64_t SystemClock::PerfFrequency() { return 1000000000ull; }

void SystemClock::SleepMs(uint32_t ms) {
  if (ms == 0) {
    sched_yield();
    return;
  }
  timespec ts{static_cast<time_t>(ms / 1000), static_cast<long>(ms % 1000) * 1000000L};
  // An interrupted nanosleep writes the time left into ts, so each retry sleeps only the
  // remainder.
  while (nanosleep(&ts, &ts) != 0) {
  }
}

}  // namespace os
