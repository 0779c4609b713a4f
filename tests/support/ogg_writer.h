// Writes small Ogg Vorbis files for tests and benchmarks, with the data generator's encoder.
#pragma once

#include <cmath>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "datagen/writers.h"

namespace testogg {

// `sample(frame, channel)` in -1..1. Returns the file's bytes.
inline std::vector<uint8_t> Encode(int channels, int rate, int64_t frames,
                                   const std::function<float(int64_t, int)>& sample,
                                   float quality = 0.3f) {
  std::vector<std::vector<float>> planes(static_cast<size_t>(channels), std::vector<float>(static_cast<size_t>(frames)));
  for (int c = 0; c < channels; ++c)
    for (int64_t f = 0; f < frames; ++f) planes[size_t(c)][size_t(f)] = sample(f, c);
  return datagen::EncodeVorbis(planes, rate, quality, 1);
}

// A sine tone of `hz` at half volume, on every channel.
inline std::vector<uint8_t> Tone(int channels, int rate, int64_t frames, double hz = 440.0) {
  return Encode(channels, rate, frames, [=](int64_t f, int) {
    return static_cast<float>(0.5 * std::sin(6.283185307179586 * hz * static_cast<double>(f) / rate));
  });
}

}  // namespace testogg
