// A texture set backend without a device: every picture "loads" (or, with fail set, none
// does), and the loads are recorded for the tests that look at them.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/texture_set.h"

namespace fake {

class RecordingTextures final : public TextureSetBackend {
 public:
  bool fail = false;
  std::vector<std::pair<int32_t, std::u16string>> loaded;
  void ReleaseTexture(int32_t) override {}
  bool HasTexture(int32_t) override { return !fail; }
  bool LoadPng(int32_t slot, std::u16string_view path) override {
    if (fail) return false;
    loaded.push_back({slot, std::u16string(path)});
    return true;
  }
  void RenderTextPage(int32_t) override {}
  void RenderAsciiAtlas(int32_t) override {}
  void Yield() override {}
};

}  // namespace fake
