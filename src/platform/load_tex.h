// CLoadTex: reads a palette PNG into a 512 x 512 bitmap and uploads it into a texture slot.
#pragma once
#include <cstdint>
#include <string_view>

class CDx_Gr;

class CLoadTex {
 public:
  CLoadTex();                              // the renderer of g_game
  explicit CLoadTex(CDx_Gr* graphics);
  virtual ~CLoadTex();

  // False after a message box (a file that cannot be decoded, a texture that cannot be made).
  bool LoadPng(int32_t slot, std::u16string_view path);

  CDx_Gr* graphics = nullptr;
  int32_t bitDepth = 16;
};
