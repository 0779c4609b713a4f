// Frames the game drew, as the Gpu got them: the textures they use (handle, slot, size and, when
// kept, their texels) and every quad of each frame. A file is one gzip stream:
//   "LNRF", version 1
//   texture count; per texture: handle, slot, width, height, texels kept (0/1), [texels]
//   frame count; per frame: quad count, then per quad its GpuDraw and four GpuVertex, each quad's
//   bytes XORed with those of the same quad of the frame before (zero when it had none)
// Numbers are 32-bit and texels 16-bit, in the byte order of the machine that wrote them
// (little-endian). Written by tools/record_frames.
#pragma once
#include <zlib.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "os/gpu.h"

namespace game_frames {

struct Texture {
  uint32_t handle = 0;
  int32_t slot = 0, width = 0, height = 0;
  std::vector<uint16_t> texels;  // empty: not kept
};

struct Frame {
  std::vector<os::GpuDraw> draws;
  std::vector<os::GpuVertex> vertices;  // 4 per quad
};

struct FrameSet {
  std::vector<Texture> textures;
  std::vector<Frame> frames;
};

constexpr uint32_t kMagic = 0x46524E4Cu;  // "LNRF"
constexpr uint32_t kVersion = 1;
constexpr size_t kQuadBytes = sizeof(os::GpuDraw) + 4 * sizeof(os::GpuVertex);
static_assert(sizeof(os::GpuDraw) == 32);

// One quad's bytes: its draw, then its vertices.
inline void QuadBytes(const Frame& f, size_t q, uint8_t* out) {
  std::memcpy(out, &f.draws[q], sizeof(os::GpuDraw));
  std::memcpy(out + sizeof(os::GpuDraw), &f.vertices[4 * q], 4 * sizeof(os::GpuVertex));
}

inline bool Write(const std::string& path, const FrameSet& set) {
  gzFile z = gzopen(path.c_str(), "wb9");
  if (!z) return false;
  bool ok = true;
  const auto put = [&](const void* p, size_t n) {
    if (n > 0 && gzwrite(z, p, static_cast<unsigned>(n)) != static_cast<int>(n)) ok = false;
  };
  const auto u32 = [&](uint32_t v) { put(&v, 4); };
  u32(kMagic);
  u32(kVersion);
  u32(static_cast<uint32_t>(set.textures.size()));
  for (const Texture& t : set.textures) {
    u32(t.handle);
    u32(static_cast<uint32_t>(t.slot));
    u32(static_cast<uint32_t>(t.width));
    u32(static_cast<uint32_t>(t.height));
    u32(t.texels.empty() ? 0 : 1);
    put(t.texels.data(), t.texels.size() * 2);
  }
  u32(static_cast<uint32_t>(set.frames.size()));
  std::vector<uint8_t> previous, bytes;
  for (const Frame& f : set.frames) {
    const size_t n = f.draws.size();
    u32(static_cast<uint32_t>(n));
    bytes.assign(n * kQuadBytes, 0);
    for (size_t q = 0; q < n; ++q) QuadBytes(f, q, &bytes[q * kQuadBytes]);
    std::vector<uint8_t> delta = bytes;
    for (size_t i = 0; i < std::min(delta.size(), previous.size()); ++i) delta[i] ^= previous[i];
    put(delta.data(), delta.size());
    previous.swap(bytes);
  }
  return gzclose(z) == Z_OK && ok;
}

// False when the file cannot be read or is not one of these.
inline bool Read(const std::string& path, FrameSet& set) {
  set = {};
  gzFile z = gzopen(path.c_str(), "rb");
  if (!z) return false;
  bool ok = true;
  const auto get = [&](void* p, size_t n) {
    if (ok && n > 0 && gzread(z, p, static_cast<unsigned>(n)) != static_cast<int>(n)) ok = false;
    return ok;
  };
  const auto u32 = [&]() {
    uint32_t v = 0;
    get(&v, 4);
    return v;
  };
  ok = u32() == kMagic && u32() == kVersion;
  const uint32_t textures = ok ? u32() : 0;
  for (uint32_t i = 0; ok && i < textures; ++i) {
    Texture t;
    t.handle = u32();
    t.slot = static_cast<int32_t>(u32());
    t.width = static_cast<int32_t>(u32());
    t.height = static_cast<int32_t>(u32());
    if (t.width <= 0 || t.height <= 0 || t.width > 4096 || t.height > 4096) ok = false;
    if (ok && u32() == 1) {
      t.texels.resize(static_cast<size_t>(t.width) * t.height);
      get(t.texels.data(), t.texels.size() * 2);
    }
    set.textures.push_back(std::move(t));
  }
  const uint32_t frames = ok ? u32() : 0;
  std::vector<uint8_t> previous, bytes;
  for (uint32_t i = 0; ok && i < frames; ++i) {
    const uint32_t n = u32();
    if (n > 100000) ok = false;
    if (!ok) break;
    bytes.resize(n * kQuadBytes);
    get(bytes.data(), bytes.size());
    for (size_t b = 0; b < std::min(bytes.size(), previous.size()); ++b) bytes[b] ^= previous[b];
    Frame f;
    f.draws.resize(n);
    f.vertices.resize(4 * n);
    for (uint32_t q = 0; q < n; ++q) {
      std::memcpy(&f.draws[q], &bytes[q * kQuadBytes], sizeof(os::GpuDraw));
      std::memcpy(&f.vertices[4 * q], &bytes[q * kQuadBytes + sizeof(os::GpuDraw)], 4 * sizeof(os::GpuVertex));
    }
    set.frames.push_back(std::move(f));
    previous.swap(bytes);
  }
  gzclose(z);
  return ok;
}

}  // namespace game_frames
