/*
 * Builds message texts and passes them to the host's message box, with ShowMessage as the common
 * last step; without a host or box the text is dropped silently.
 */
#include "platform/messages.h"

#include "game/game.h"
#include "os/host.h"
#include "os/utf.h"
#include "platform/system_record.h"

namespace {

// A path as the file system names it: '/' separators, and an existing file's own spelling.
std::u16string NativePath(std::u16string_view path) {
  std::string native = g_host && g_host->files ? g_host->files->Resolve(path) : std::string();
  // An empty result from Resolve falls back to the converted path, so the message can still name a
  // file that was not found.
  if (native.empty()) native = os::Files::Native(path);
  return os::FromUtf8(native);
}

}  // namespace

void ShowMessage(std::u16string_view text, std::u16string_view caption) {
  if (g_host && g_host->messageBox) g_host->messageBox->Show(text, caption);
}

void ShowPathMessage(std::u16string_view path, std::u16string_view reason) {
  std::u16string text = NativePath(path);
  text += u' ';
  text += reason;
  ShowMessage(text, u"Message");
}

void ShowMissingFile(std::u16string_view path) { ShowPathMessage(path, u"ファイルが見つかりません"); }

void EndAfterFailure() {
  // Set before the window goes, so code that runs during Destroy already sees the failure.
  if (g_game && g_game->system) g_game->system->runtime.endedOnFailure = 1;
  if (g_host && g_host->window && g_host->window->Exists()) g_host->window->Destroy();
}
