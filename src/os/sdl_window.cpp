/*
 * Wraps one SDL window and turns SDL's events into a queue of WindowEvent values. PollEvent drives
 * it: only when the queue is empty does it drain SDL, pass each event to DispatchSdlEvent and then
 * Translate, and let CheckResizeEnd see whether a resize has settled. stable_ holds the rectangle
 * a resize is measured from; SetRect records its own result there, so CheckResizeEnd can drop the
 * size change that call causes. Create has to succeed before the other window calls have anything
 * to act on.
 */
#include "os/sdl_window.h"

#include <SDL_syswm.h>
#if defined(SDL_VIDEO_DRIVER_X11)
#include <X11/Xutil.h>
#endif

#include <cstdio>
#include <cstring>

#include "os/sdl_events.h"
#include "os/utf.h"

namespace os {

namespace {

constexpr uint32_t kResizeSettleMs = 250;  // a resize counts as finished after this quiet time

// On X11 the window manager is asked to keep 16:9 while the user drags; the shell's aspect rule
// still corrects the size when a resize ends, for window managers that ignore the hint.
void HintAspect(SDL_Window* window) {
#if defined(SDL_VIDEO_DRIVER_X11)
  SDL_SysWMinfo info;
  // SDL_GetWindowWMInfo fails unless the caller has filled in the version first.
  SDL_VERSION(&info.version);
  if (!SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) return;
  XSizeHints* hints = XAllocSizeHints();
  if (!hints) return;
  long supplied = 0;
  // Setting the hints replaces the whole property, so the present ones are read first and only the
  // aspect is added.
  XGetWMNormalHints(info.info.x11.display, info.info.x11.window, hints, &supplied);
  hints->flags |= PAspect;
  // Equal minimum and maximum pin the ratio to exactly 16:9 instead of a range.
  hints->min_aspect.x = hints->max_aspect.x = 16;
  hints->min_aspect.y = hints->max_aspect.y = 9;
  XSetWMNormalHints(info.info.x11.display, info.info.x11.window, hints);
  XFree(hints);
#else
  (void)window;
#endif
}

}  // namespace

SdlWindow::SdlWindow() = default;

SdlWindow::~SdlWindow() {
  // The screen-saver setting belongs to SDL as a whole and would outlast the window, so it is put
  // back here.
  InhibitScreenSaver(false);
  if (window_) SDL_DestroyWindow(window_);
}

bool SdlWindow::Create(std::u16string_view title, int32_t w, int32_t h) {
  if (!InitSdl()) return false;
  // Only a real display: SDL falls back to drivers that show nothing when there is none.
  const char* driver = SDL_GetCurrentVideoDriver();
  if (!driver || std::strcmp(driver, "offscreen") == 0 || std::strcmp(driver, "dummy") == 0) {
    std::fprintf(stderr, "no display (video driver %s)\n", driver ? driver : "none");
    return false;
  }
  // SDL reads these attributes when it creates the window, so they have to come before
  // SDL_CreateWindow.
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
  SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
  SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 0);
  SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 0);
  SDL_GL_SetAttribute(SDL_GL_MULTISAMPLESAMPLES, 0);
  window_ = SDL_CreateWindow(ToUtf8(title).c_str(), SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_UNDEFINED,
                             w, h, SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_HIDDEN);
  if (!window_) return false;
  HintAspect(window_);
  stable_ = GetRect();
  return true;
}

void SdlWindow::Show() {
  if (!window_) return;
  SDL_ShowWindow(window_);
  SDL_RaiseWindow(window_);
  stable_ = GetRect();
}

void SdlWindow::Translate(const SDL_Event& e) {
  switch (e.type) {
    case SDL_QUIT:
      queue_.push_back({WindowEvent::Close});
      break;
    case SDL_WINDOWEVENT:
      // SDL reports events for every window of the process; after Destroy there is no window left
      // to match.
      if (!window_ || e.window.windowID != SDL_GetWindowID(window_)) break;
      switch (e.window.event) {
        case SDL_WINDOWEVENT_CLOSE: queue_.push_back({WindowEvent::Close}); break;
        case SDL_WINDOWEVENT_FOCUS_GAINED: queue_.push_back({WindowEvent::Activate, 1}); break;
        case SDL_WINDOWEVENT_FOCUS_LOST: queue_.push_back({WindowEvent::Activate, 0}); break;
        case SDL_WINDOWEVENT_SIZE_CHANGED:
          // Size changes during full screen are not a user's resize and must not start the settle
          // timer.
          if (!borderless_) {
            resizing_ = true;
            lastResizeMs_ = SDL_GetTicks();
          }
          break;
        default: break;
      }
      break;
    case SDL_KEYDOWN:
      // The two accelerators: Esc (no modifier) and Alt+Enter. Alt alone and F10 do nothing.
      if (e.key.repeat) break;
      if (e.key.keysym.sym == SDLK_ESCAPE && (e.key.keysym.mod & (KMOD_ALT | KMOD_CTRL | KMOD_SHIFT)) == 0)
        queue_.push_back({WindowEvent::Command, 40});
      else if ((e.key.keysym.sym == SDLK_RETURN || e.key.keysym.sym == SDLK_KP_ENTER) &&
               (e.key.keysym.mod & KMOD_ALT))
        queue_.push_back({WindowEvent::Command, 50});
      break;
    default: break;
  }
}

// Each size change restarts the timer, so one long drag gives a single ResizeEnd, sent by the
// first poll after the quiet time.
void SdlWindow::CheckResizeEnd() {
  if (!resizing_ || !window_) return;
  // The unsigned difference stays right when the millisecond counter wraps: from 0xFFFFFFF0 to
  // 0x100 it is 272, which counts as settled.
  if (SDL_GetTicks() - lastResizeMs_ < kResizeSettleMs) return;
  resizing_ = false;
  WindowEvent ev{WindowEvent::ResizeEnd};
  ev.before = stable_;
  ev.after = GetRect();
  stable_ = ev.after;
  // A drag that ends on its starting rectangle, or a size already recorded by SetRect, sends
  // nothing.
  if (!(ev.before == ev.after)) queue_.push_back(ev);
}

bool SdlWindow::PollEvent(WindowEvent& event) {
  if (queue_.empty()) {
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
      DispatchSdlEvent(e);
      Translate(e);
    }
    CheckResizeEnd();
  }
  if (queue_.empty()) return false;
  event = queue_.front();
  queue_.pop_front();
  return true;
}

void SdlWindow::ShowCursor() { SDL_ShowCursor(SDL_ENABLE); }

void SdlWindow::Minimize() {
  if (window_) SDL_MinimizeWindow(window_);
}

void SdlWindow::Destroy() {
  if (window_) {
    SDL_DestroyWindow(window_);
    window_ = nullptr;
  }
  // Goes behind events already waiting, so those are still delivered first; it is queued even when
  // no window existed.
  queue_.push_back({WindowEvent::Quit});
}

bool SdlWindow::SetBorderless(bool on) {
  if (!window_) return false;
  if (on) {
    // Has to be read before the switch, when the window still has its windowed placement.
    windowed_ = GetRect();
    if (SDL_SetWindowFullscreen(window_, SDL_WINDOW_FULLSCREEN_DESKTOP) != 0) return false;
    borderless_ = true;
  } else {
    SDL_SetWindowFullscreen(window_, 0);
    borderless_ = false;
    // Also resets stable_ to the windowed rectangle, so the size change from leaving full screen
    // compares equal.
    SetRect(windowed_);
  }
  // Drops a resize that was still settling when the mode changed.
  resizing_ = false;
  return true;
}

Rect SdlWindow::GetRect() const {
  if (!window_) return {};
  int x = 0, y = 0, w = 0, h = 0;
  SDL_GetWindowPosition(window_, &x, &y);
  SDL_GetWindowSize(window_, &w, &h);
  // SDL gives position and size, Rect holds edges: 1280x720 at (100, 50) becomes {100, 50, 1380,
  // 770}.
  return {x, y, x + w, y + h};
}

void SdlWindow::SetRect(const Rect& r) {
  // An empty rectangle is ignored, which covers windowed_ while it still has its initial zeros.
  if (!window_ || r.Width() <= 0 || r.Height() <= 0) return;
  SDL_SetWindowSize(window_, r.Width(), r.Height());
  SDL_SetWindowPosition(window_, r.left, r.top);
  stable_ = r;
}

void SdlWindow::GetDrawableSize(int32_t& w, int32_t& h) const {
  int iw = 0, ih = 0;
  if (window_) SDL_GL_GetDrawableSize(window_, &iw, &ih);
  w = iw;
  h = ih;
}

void SdlWindow::InhibitScreenSaver(bool inhibit) {
  // A second request to inhibit must not get further, or it would record the already disabled
  // state as the one to restore.
  if (inhibit == inhibited_) return;
  if (inhibit) {
    screenSaverWasOn_ = SDL_IsScreenSaverEnabled() == SDL_TRUE;
    SDL_DisableScreenSaver();
  } else if (screenSaverWasOn_) {
    SDL_EnableScreenSaver();  // left as it was before the game
  }
  inhibited_ = inhibit;
}

}  // namespace os
