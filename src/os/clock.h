// Time for the frame loop: a wrapping millisecond counter, a performance counter, sleeps.
#pragma once
#include <cstdint>

namespace os {

class Clock {
 public:
  virtual ~Clock() = default;
  virtual uint32_t Milliseconds() = 0;     // wraps every 2^32 ms
  virtual uint64_t PerfCounter() = 0;
  virtual uint64_t PerfFrequency() = 0;
  virtual void SleepMs(uint32_t ms) = 0;   // SleepMs(0) yields the rest of the time slice
};

class SystemClock final : public Clock {
 public:
  uint32_t Milliseconds() override;
  uint64_t PerfCounter() override;
  uint64_t PerfFrequency() override;
  void SleepMs(uint32_t ms) override;
};

}  // namespace os
