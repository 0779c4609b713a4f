// Message boxes of the game: UTF-16 text and caption through the host's message box.
#pragma once
#include <string>
#include <string_view>

void ShowMessage(std::u16string_view text, std::u16string_view caption = u"Message");
// The missing-file message: the path (as the file system names it) and "ファイルが見つかりません"
// joined by "%s %s".
void ShowMissingFile(std::u16string_view path);
// "%s %s" of a path (as the file system names it) and a reason, caption "Message".
void ShowPathMessage(std::u16string_view path, std::u16string_view reason);
