/*
 * Implements the Window interface over a single SDL window, owned from Create until Destroy or the
 * destructor. Translate and CheckResizeEnd feed queue_ from SDL, and PollEvent empties it from the
 * front.
 */
#pragma once
#include <SDL.h>

#include <deque>

#include "os/window.h"

namespace os {

class SdlWindow final : public Window {
 public:
  SdlWindow();
  ~SdlWindow() override;
  bool Create(std::u16string_view title, int32_t clientWidth, int32_t clientHeight) override;
  bool Exists() const override { return window_ != nullptr; }
  bool PollEvent(WindowEvent& event) override;
  void Show() override;
  void ShowCursor() override;
  void Minimize() override;
  void Destroy() override;
  bool SetBorderless(bool on) override;
  Rect GetRect() const override;
  void SetRect(const Rect& client) override;
  void GetDrawableSize(int32_t& w, int32_t& h) const override;
  void InhibitScreenSaver(bool inhibit) override;
  void* NativeHandle() const override { return window_; }

 private:
  void Translate(const SDL_Event& e);
  void CheckResizeEnd();

  SDL_Window* window_ = nullptr;
  std::deque<WindowEvent> queue_;
  bool borderless_ = false;
  Rect windowed_{};            // placement kept while full screen
  Rect stable_{};              // client rectangle before the current resize
  bool resizing_ = false;
  // SDL_GetTicks value of the latest size change; it has meaning only while resizing_ is true.
  uint32_t lastResizeMs_ = 0;
  bool screenSaverWasOn_ = true;
  // While true, screenSaverWasOn_ holds the state to go back to.
  bool inhibited_ = false;
};

}  // namespace os
