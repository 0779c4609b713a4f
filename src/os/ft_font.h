// The FreeType font rasterizer. Font files are read whole through Files and kept in memory.
#pragma once
#include <memory>
#include <string>
#include <vector>

#include "os/files.h"
#include "os/font_rasterizer.h"

namespace os {

class FtFontRasterizer final : public FontRasterizer {
 public:
  explicit FtFontRasterizer(Files& files);
  ~FtFontRasterizer() override;
  int32_t AddFontFile(std::u16string_view path) override;
  bool RemoveFontFile(std::u16string_view path) override;
  std::unique_ptr<Font> CreateFont(std::u16string_view face, int32_t height, int32_t width,
                                   bool antialiased) override;

  struct Library;
  struct FaceRecord;

 private:
  Files& files_;
  std::shared_ptr<Library> library_;  // shared with every face, which fonts may keep alive
  std::vector<std::shared_ptr<FaceRecord>> faces_;
};

}  // namespace os
