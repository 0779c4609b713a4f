// One SDL event pump serves the window, the keyboard and the pad: the window takes the events
// and hands every one of them to the listeners registered here.
#pragma once
#include <SDL.h>

#include <functional>

namespace os {

using SdlListener = std::function<void(const SDL_Event&)>;
void AddSdlListener(const void* owner, SdlListener listener);
void RemoveSdlListener(const void* owner);
void DispatchSdlEvent(const SDL_Event& event);
bool InitSdl();  // video, events and game controllers; once per process

}  // namespace os
