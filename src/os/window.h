// The game's one window: 1280x720 client area titled "Lunor", borderless full screen and back,
// activation and close events, the two accelerators (Esc, Alt+Enter), the screen-saver inhibit.
#pragma once
#include <cstdint>
#include <string_view>

namespace os {

struct Rect {
  int32_t left = 0, top = 0, right = 0, bottom = 0;
  int32_t Width() const { return right - left; }
  int32_t Height() const { return bottom - top; }
  bool operator==(const Rect&) const = default;
};

// Which side or corner a resize moved (the values of the sizing edges the aspect rule takes).
enum class SizingEdge : int32_t {
  Left = 1, Right = 2, Top = 3, TopLeft = 4, TopRight = 5, Bottom = 6, BottomLeft = 7, BottomRight = 8
};

struct WindowEvent {
  enum Kind : int32_t {
    Quit,        // the window is gone: the loop ends
    Close,       // the window's close box or Esc (command 40)
    Activate,    // value 1 active, 0 inactive
    Command,     // value 40 close, 50 toggle borderless full screen
    ResizeEnd,   // a user resize finished: `before` and `after` are client rectangles
  };
  Kind kind = Quit;
  int32_t value = 0;
  Rect before{}, after{};
};

class Window {
 public:
  virtual ~Window() = default;
  virtual bool Create(std::u16string_view title, int32_t clientWidth, int32_t clientHeight) = 0;
  virtual bool Exists() const = 0;
  // Takes the next waiting event; false when none is waiting.
  virtual bool PollEvent(WindowEvent& event) = 0;
  virtual void Show() = 0;
  virtual void ShowCursor() = 0;
  virtual void Minimize() = 0;
  virtual void Destroy() = 0;  // a Quit event follows
  // Borderless full screen on the window's monitor; off restores the earlier place and size.
  virtual bool SetBorderless(bool on) = 0;
  virtual Rect GetRect() const = 0;              // client rectangle in screen coordinates
  virtual void SetRect(const Rect& client) = 0;  // moves and sizes the client area
  virtual void GetDrawableSize(int32_t& w, int32_t& h) const = 0;
  virtual void InhibitScreenSaver(bool inhibit) = 0;
  virtual void* NativeHandle() const = 0;        // SDL_Window* for the host layer's graphics
};

}  // namespace os
