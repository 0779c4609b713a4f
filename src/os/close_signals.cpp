/*
 * The handler only sets a flag, which TakeCloseSignal polls and clears from normal code.
 */
#include "os/close_signals.h"

#include <signal.h>

namespace os {

namespace {

volatile sig_atomic_t g_closeSignal = 0;
struct sigaction g_previous[2];
bool g_caught = false;
constexpr int kSignals[2] = {SIGTERM, SIGINT};

void OnCloseSignal(int) { g_closeSignal = 1; }

}  // namespace

void CatchCloseSignals() {
  // A repeated call would save OnCloseSignal itself as the previous handler, and
  // ReleaseCloseSignals could then no longer bring back the earlier one.
  if (g_caught) return;
  struct sigaction sa{};
  sa.sa_handler = OnCloseSignal;
  sigemptyset(&sa.sa_mask);
  sa.sa_flags = SA_RESTART | SA_RESETHAND;  // the next one takes the default action
  for (int i = 0; i < 2; ++i) sigaction(kSignals[i], &sa, &g_previous[i]);
  g_closeSignal = 0;
  g_caught = true;
}

void ReleaseCloseSignals() {
  if (!g_caught) return;
  for (int i = 0; i < 2; ++i) sigaction(kSignals[i], &g_previous[i], nullptr);
  g_caught = false;
}

bool TakeCloseSignal() {
  if (!g_closeSignal) return false;
  g_closeSignal = 0;
  return true;
}

}  // namespace os
