// Little-endian field access for file records (many offsets are unaligned).
#pragma once
#include <cstdint>
#include <cstring>
#include <span>

namespace le {

// A byte past the end reads as 0, so a field cut off by the end keeps its low bytes: U32 over 01
// 02 03 gives 0x00030201.
inline uint8_t U8(std::span<const uint8_t> b, size_t at) { return at < b.size() ? b[at] : 0; }
inline uint16_t U16(std::span<const uint8_t> b, size_t at) {
  return static_cast<uint16_t>(U8(b, at) | (U8(b, at + 1) << 8));
}
inline uint32_t U32(std::span<const uint8_t> b, size_t at) {
  // The high half is widened before the shift, since shifting it as a signed int could reach the
  // sign bit.
  return static_cast<uint32_t>(U16(b, at)) | (static_cast<uint32_t>(U16(b, at + 2)) << 16);
}
inline int16_t I16(std::span<const uint8_t> b, size_t at) { return static_cast<int16_t>(U16(b, at)); }
inline int32_t I32(std::span<const uint8_t> b, size_t at) { return static_cast<int32_t>(U32(b, at)); }
inline float F32(std::span<const uint8_t> b, size_t at) {
  uint32_t u = U32(b, at);
  float f;
  // Copies the bit pattern; a cast would convert the number instead.
  std::memcpy(&f, &u, 4);
  return f;
}

inline void PutU8(std::span<uint8_t> b, size_t at, uint8_t v) {
  // Bytes past the end are dropped, so a wider Put at the edge still writes the bytes that fit.
  if (at < b.size()) b[at] = v;
}
inline void PutU16(std::span<uint8_t> b, size_t at, uint16_t v) {
  PutU8(b, at, static_cast<uint8_t>(v));
  PutU8(b, at + 1, static_cast<uint8_t>(v >> 8));
}
inline void PutU32(std::span<uint8_t> b, size_t at, uint32_t v) {
  PutU16(b, at, static_cast<uint16_t>(v));
  PutU16(b, at + 2, static_cast<uint16_t>(v >> 16));
}
inline void PutI16(std::span<uint8_t> b, size_t at, int16_t v) { PutU16(b, at, static_cast<uint16_t>(v)); }
inline void PutI32(std::span<uint8_t> b, size_t at, int32_t v) { PutU32(b, at, static_cast<uint32_t>(v)); }
inline void PutF32(std::span<uint8_t> b, size_t at, float f) {
  uint32_t u;
  std::memcpy(&u, &f, 4);
  PutU32(b, at, u);
}

}  // namespace le
