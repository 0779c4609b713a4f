// Test doubles of the host layer: a window that records requests, a clock the test advances,
// a message-box recorder, an instance lock that can be told it is held elsewhere, a recording Gpu.
#pragma once
#include <deque>
#include <memory>
#include <string>
#include <vector>

#include "os/host.h"
#include "support/recording_gpu.h"

namespace fake {

class Clock final : public os::Clock {
 public:
  uint32_t ms = 0;
  uint64_t counter = 0;              // microseconds
  uint64_t counterStepPerRead = 100;
  uint32_t sleepCalls = 0;
  uint32_t yields = 0;   // SleepMs(0) calls
  uint32_t sleptMs = 0;  // milliseconds asked of the other sleeps
  uint32_t Milliseconds() override { return ms; }
  uint64_t PerfCounter() override {
    counter += counterStepPerRead;
    return counter;
  }
  uint64_t PerfFrequency() override { return 1000000; }
  void SleepMs(uint32_t n) override {
    ++sleepCalls;
    if (n == 0) ++yields;
    sleptMs += n;
    Advance(n == 0 ? 1 : n);  // a yield still lets time pass
  }
  void Advance(uint32_t n) {
    ms += n;
    counter += uint64_t{n} * 1000;
  }
};

class MessageBox final : public os::MessageBox {
 public:
  struct Shown {
    std::u16string text, caption;
  };
  std::vector<Shown> shown;
  void Show(std::u16string_view text, std::u16string_view caption) override {
    shown.push_back({std::u16string(text), std::u16string(caption)});
  }
};

class InstanceLock final : public os::InstanceLock {
 public:
  bool heldElsewhere = false;
  bool Acquire(const std::string&) override { return !heldElsewhere; }
};

class Window final : public os::Window {
 public:
  bool created = false, exists = false, shown = false, borderless = false;
  bool failCreate = false;
  int createCalls = 0, destroyCalls = 0, minimizeCalls = 0, cursorShows = 0;
  bool screenSaverInhibited = false;
  std::u16string title;
  os::Rect rect{100, 100, 1380, 820};
  os::Rect savedRect{};
  std::deque<os::WindowEvent> events;

  bool Create(std::u16string_view t, int32_t w, int32_t h) override {
    ++createCalls;
    if (failCreate) return false;
    title = t;
    rect = {100, 100, 100 + w, 100 + h};
    created = exists = true;
    return true;
  }
  bool Exists() const override { return exists; }
  bool PollEvent(os::WindowEvent& e) override {
    if (events.empty()) return false;
    e = events.front();
    events.pop_front();
    return true;
  }
  void Show() override { shown = true; }
  void ShowCursor() override { ++cursorShows; }
  void Minimize() override { ++minimizeCalls; }
  void Destroy() override {
    ++destroyCalls;
    exists = false;
    events.push_back({os::WindowEvent::Quit});
  }
  bool SetBorderless(bool on) override {
    if (on) {
      savedRect = rect;
      rect = {0, 0, 1920, 1080};
    } else {
      rect = savedRect;
    }
    borderless = on;
    return true;
  }
  os::Rect GetRect() const override { return rect; }
  void SetRect(const os::Rect& r) override { rect = r; }
  void GetDrawableSize(int32_t& w, int32_t& h) const override {
    w = rect.Width();
    h = rect.Height();
  }
  void InhibitScreenSaver(bool on) override { screenSaverInhibited = on; }
  void* NativeHandle() const override { return nullptr; }
};

// A whole host of doubles; the real file system, in a temporary folder the test owns.
struct Host {
  Window window;
  Clock clock;
  MessageBox messageBox;
  InstanceLock instanceLock;
  os::Files files;
  os::Random random{12345};
  RecordingGpu gpu;  // drawn quads and uploaded textures
  os::Host host;
  os::Host* previous = nullptr;

  Host() {
    host.window = &window;
    host.clock = &clock;
    host.messageBox = &messageBox;
    host.instanceLock = &instanceLock;
    host.files = &files;
    host.random = &random;
    host.gpu = &gpu;
    previous = g_host;
    g_host = &host;
  }
  ~Host() { g_host = previous; }
};

}  // namespace fake
