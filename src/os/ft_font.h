// The FreeType font rasterizer. A face reads its file through Files as it needs it, and keeps it
// open while it lives. A font file that cannot be read is replaced by the first system font that
// can, under the file's own name, and standard error says so.
#pragma once
#include <memory>
#include <string>
#include <vector>

#include "os/files.h"
#include "os/font_rasterizer.h"

namespace os {

class FtFontRasterizer final : public FontRasterizer {
 public:
  explicit FtFontRasterizer(Files& files);  // with DebianSystemFonts()
  // `systemFonts`: the files that stand in for one that cannot be read, in order.
  FtFontRasterizer(Files& files, std::vector<std::u16string> systemFonts);
  ~FtFontRasterizer() override;
  int32_t AddFontFile(std::u16string_view path) override;
  bool RemoveFontFile(std::u16string_view path) override;
  std::unique_ptr<Font> CreateFont(std::u16string_view face, int32_t height, int32_t width,
                                   bool antialiased) override;

  // Where the set-up puts VL Gothic (fonts-vlgothic), then the system's Japanese gothic.
  static std::vector<std::u16string> DebianSystemFonts();

  struct Library;
  struct FaceRecord;

 private:
  // The faces of one file, kept under `key`; how many.
  int32_t AddFaces(std::u16string_view path, const std::string& key);

  Files& files_;
  std::vector<std::u16string> systemFonts_;
  std::shared_ptr<Library> library_;  // shared with every face, which fonts may keep alive
  std::vector<std::shared_ptr<FaceRecord>> faces_;
};

}  // namespace os
