/*
 * Converts both texts to UTF-8, writes them to standard error first, then shows a parentless SDL
 * box that waits for dismissal.
 */
#include "os/message_box.h"

#include <SDL.h>

#include <cstdio>

#include "os/utf.h"

namespace os {

void SdlMessageBox::Show(std::u16string_view text, std::u16string_view caption) {
  std::string t = ToUtf8(text), c = ToUtf8(caption);
  std::fprintf(stderr, "%s: %s\n", c.c_str(), t.c_str());
  SDL_ShowSimpleMessageBox(0, c.c_str(), t.c_str(), nullptr);  // fails quietly without a display
}

}  // namespace os
