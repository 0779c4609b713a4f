// A modal message box with a UTF-16 text and caption; the text also goes to standard error.
#pragma once
#include <string_view>

namespace os {

class MessageBox {
 public:
  virtual ~MessageBox() = default;
  virtual void Show(std::u16string_view text, std::u16string_view caption) = 0;
};

class SdlMessageBox final : public MessageBox {
 public:
  void Show(std::u16string_view text, std::u16string_view caption) override;
};

}  // namespace os
