// CLoadTex: reads a PNG into a texture slot. (Placeholder until the PNG loader lands.)
#pragma once
#include <cstdint>
#include <string_view>

class CLoadTex {
 public:
  CLoadTex() = default;
  virtual ~CLoadTex() = default;
  bool LoadPng(int32_t /*slot*/, std::u16string_view /*path*/) { return true; }
};
