#include "platform/messages.h"

#include "os/host.h"

void ShowMessage(std::u16string_view text, std::u16string_view caption) {
  if (g_host && g_host->messageBox) g_host->messageBox->Show(text, caption);
}

void ShowPathMessage(std::u16string_view path, std::u16string_view reason) {
  std::u16string text(path);
  text += u' ';
  text += reason;
  ShowMessage(text, u"Message");
}

void ShowMissingFile(std::u16string_view path) { ShowPathMessage(path, u"ファイルが見つかりません"); }
