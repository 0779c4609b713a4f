/*
 * Keeps one process-wide list of callbacks keyed by owner address and calls them in registration
 * order.
 */
#include "os/sdl_events.h"

#include <utility>
#include <vector>

namespace os {

namespace {
std::vector<std::pair<const void*, SdlListener>>& Listeners() {
  static std::vector<std::pair<const void*, SdlListener>> list;
  return list;
}
}  // namespace

void AddSdlListener(const void* owner, SdlListener listener) {
  Listeners().emplace_back(owner, std::move(listener));
}

void RemoveSdlListener(const void* owner) {
  auto& l = Listeners();
  std::erase_if(l, [owner](const auto& p) { return p.first == owner; });
}

void DispatchSdlEvent(const SDL_Event& event) {
  // A listener must not add or remove entries during this loop, as that would invalidate its
  // iterators.
  for (auto& [owner, fn] : Listeners()) fn(event);
}

bool InitSdl() {
  static bool done = false;
  // The first result is kept, so a failed start is not tried again.
  static bool ok = false;
  if (!done) {
    done = true;
    SDL_SetHint(SDL_HINT_VIDEO_ALLOW_SCREENSAVER, "0");
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    ok = SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) == 0;
    if (ok) SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER);  // no pad support is not fatal
  }
  return ok;
}

}  // namespace os
