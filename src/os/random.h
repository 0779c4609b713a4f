// The game's one random source: a 32-bit Mersenne Twister seeded once, with a uniform draw of
// our own so that every library gives the same sequence for the same seed.
#pragma once
#include <cstdint>
#include <random>

namespace os {

class Random {
 public:
  Random();                         // seeded from the time in seconds + process and thread ids
  explicit Random(uint32_t seed);
  void Seed(uint32_t seed);
  uint32_t Next();                  // raw 32-bit draw
  int32_t Uniform(int32_t lo, int32_t hi);  // inclusive; hi < lo gives lo

 private:
  std::mt19937 engine_;
};

uint32_t DefaultSeed();

}  // namespace os
