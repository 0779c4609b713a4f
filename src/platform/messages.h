// Message boxes of the game: UTF-16 text and caption through the host's message box, and the
// ending that follows a failure the player has been shown.
#pragma once
#include <string>
#include <string_view>

void ShowMessage(std::u16string_view text, std::u16string_view caption = u"Message");
// The missing-file message: the path (as the file system names it) and "ファイルが見つかりません"
// joined by "%s %s".
void ShowMissingFile(std::u16string_view path);
// "%s %s" of a path (as the file system names it) and a reason, caption "Message".
void ShowPathMessage(std::u16string_view path, std::u16string_view reason);

// Ends the game after a failure the player has been told of: the window goes, so the main loop
// ends in its normal order (the settings are written), and the program exits with a failure.
void EndAfterFailure();
