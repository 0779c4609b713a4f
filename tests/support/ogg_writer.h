// Writes small Ogg Vorbis files for tests and benchmarks, with the data generator's encoder.
#pragma once

#include <ogg/ogg.h>

#include <cmath>
#include <cstdint>
#include <cstring>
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

// `links` copies of one Ogg file one after another: a chained stream whose every link has a serial
// number of its own (each page's checksum made right again).
inline std::vector<uint8_t> Chain(const std::vector<uint8_t>& link, int links) {
  std::vector<uint8_t> out;
  out.reserve(link.size() * static_cast<size_t>(links));
  for (int i = 0; i < links; ++i) {
    size_t page = out.size();
    out.insert(out.end(), link.begin(), link.end());
    while (page + 27 <= out.size()) {
      uint8_t* header = out.data() + page;
      const size_t headerBytes = 27 + size_t{header[26]};
      size_t bodyBytes = 0;
      for (size_t k = 27; k < headerBytes; ++k) bodyBytes += header[k];
      const uint32_t serial = 0x4C000000u + static_cast<uint32_t>(i);
      for (int b = 0; b < 4; ++b) header[14 + b] = static_cast<uint8_t>(serial >> (8 * b));
      ogg_page p{header, static_cast<long>(headerBytes), header + headerBytes, static_cast<long>(bodyBytes)};
      ogg_page_checksum_set(&p);
      page += headerBytes + bodyBytes;
    }
  }
  return out;
}

}  // namespace testogg
