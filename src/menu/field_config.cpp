// The configuration screen: screen mode, vertical sync, timer, frame skip, the two volumes, the
// pad buttons and the window skin.
#include <algorithm>

#include "menu/field_menu_frame.h"
#include "platform/sound.h"

using namespace field_menu;

namespace {

// Steps a cursor over eleven rows of settings, applies the chosen values and draws the screen.
// StepConfigCursor only changes the row and configValues; RunConfigScreen carries these over into
// the display, runtime, pad and skin settings and draws the frames; DrawConfigTexts adds the
// labels and volume bars. The value frames follow g_configCursor and the window skin, which are
// taken from the settings in effect and not from the values being edited.
constexpr int32_t kConfigValueCounts[11] = {2, 2, 4, 2, 21, 21, 10, 10, 10, 10, 10};

const char16_t* const kConfigValueLabels[9] = {
    u"      Window                 ", u"    FullScreen               ", u"       OFF                   ",
    u"       ON                    ", u"    timeGetTime              ", u"PerformanceCounter           ",
    u"      Sleep                  ", u"     No Wait                 ", u"0  1  2  3  4  5  6  7  8  9 ",
};

}  // namespace

namespace field_menu {

// Indexed like the rows: 0 to 3 for the first four settings, 6 to 9 for the pad buttons.
int32_t g_configCursor[10] = {};

void StepConfigCursor(FieldMenuFrame& f) {
  const int32_t held = f.Held();
  int32_t& row = f.ms.cursorY[2];
  const int32_t v = g_fieldListKeyRepeat.Step(f.ms.repeatY[2], held, kDirUp, kDirDown);
  if (v == kDirUp) row = row == 0 ? 10 : row - 1;
  if (v == kDirDown) row = row >= 10 ? 0 : row + 1;
  // Protects the two tables indexed by row below.
  if (!InRange(row, 0, 10)) return;
  const int32_t h = g_fieldMenuKeyRepeat.Step(f.ms.repeatX[2], held, kDirLeft, kDirRight);
  if (h == 0) return;
  int32_t& value = f.s.display.configValues[row];
  const int32_t n = kConfigValueCounts[row];
  // Without this, a step to the left from -1 would give -2 and miss the wrap test for -1 below.
  if (row == kConfigScreenMode) value = value != 0 ? 1 : 0;  // the main loop stores -1 for full screen
  // The volumes stop at 0 and 20, whereas the other rows wrap around: in a row of ten values,
  // right from 9 gives 0.
  if (row == kConfigBgmVolume || row == kConfigSeVolume) {
    value = std::clamp(value + (h == kDirRight ? 1 : -1), 0, 20);
  } else if (h == kDirRight) {
    value = (value + 1) % n;
  } else {
    value -= 1;
    if (value == -1) value = n - 1;
  }
}

// The settings follow the values the cursor changed; the frames and the value cursors.
void RunConfigScreen(FieldMenuFrame& f) {
  CMenuVoDX& view = f.view;
  MapSceneEntity& m = f.m;
  MenuState& ms = f.ms;
  DisplaySettings& d = view.system->display;
  ConfigValues& cv = d.configValues;
  InputState& in = view.system->input;
  RuntimeState& rt = view.system->runtime;
  const int32_t row = ms.cursorY[2];
  const bool sideways = (f.dirs & (kDirLeft | kDirRight)) != 0;
  // Read before the changes below are applied, so a new value moves its frame on the next call.
  g_configCursor[0] = d.fullscreen != 0 ? 1 : 0;
  g_configCursor[1] = d.vsync != 0 ? 1 : 0;
  if (InRange(d.timerMode, 0, 3)) g_configCursor[2] = d.timerMode;
  g_configCursor[3] = rt.frameSkip != 0 ? 1 : 0;
  for (int32_t k = 0; k < 4; ++k) g_configCursor[6 + k] = in.padButtonMap[k];
  // Only a request is raised here. Both sides are compared as yes or no, since the stored mode may
  // be -1.
  if (row == kConfigScreenMode && (cv[0] != 0) != (d.fullscreen != 0)) d.borderlessToggleRequest = 1;
  if ((row == kConfigVSync || cv[1] != d.vsync) && InRange(cv[1], 0, 1)) d.vsync = cv[1];
  // Values 1 to 3 take effect from any row, but 0 only while the cursor is on the timer row, so a
  // zero value does not reset the timer from elsewhere.
  if ((InRange(cv[2], 1, 3) && cv[2] != d.timerMode) ||
      (cv[2] == 0 && row == kConfigTimerMode && d.timerMode != 0)) {
    d.timerMode = cv[2];
    if (cv[2] == kTimerNoWait) d.vsync = 1;
  }
  if ((row == kConfigFrameSkip || cv[3] != rt.frameSkip) && InRange(cv[3], 0, 1)) rt.frameSkip = cv[3];
  if (row == kConfigBgmVolume) {
    // One step is 500, so the top value 20 gives 10000. The volume is written only on a sideways
    // press; merely resting on the row leaves it as it was.
    if (sideways && rt.bgmVolume <= 10000) rt.bgmVolume = 500 * cv[4];
    view.audio->ApplyBgmVolume();
  }
  if (row == kConfigSeVolume) {
    view.audio->RestartSe0();
    if (sideways && rt.seVolume <= 10000) rt.seVolume = 500 * cv[5];
    view.audio->ApplySeVolume();
  }
  if (InRange(row, 6, 9)) {
    const int32_t k = row - 6;
    if (sideways) in.padButtonMap[k] = static_cast<uint8_t>(cv[6 + k]);
    if (in.inputMode == 1) {
      view.input->PollPads();
      static constexpr uint16_t kPadFaces[4] = {0x1000, 0x2000, 0x4000, 0x8000};
      // A pad button held on this row is assigned directly. With several held the highest index
      // wins, and the value and its frame are updated too, so that a later sideways step continues
      // from it.
      for (int32_t b = 0; b < 4; ++b) {
        if (view.input->pads[0].padState.buttons & kPadFaces[b]) {
          in.padButtonMap[k] = static_cast<uint8_t>(b);
          cv[6 + k] = b;
          g_configCursor[6 + k] = b;
        }
      }
    }
  }
  if (row == kConfigWindowSkin && sideways) m.windowSkin = std::clamp(cv[10], 0, 9);

  view.DrawWindowFrameGrowing(304, 0, 879, 720, &ms.openStep[2]);
  // The four pad rows sit 24 pixels lower than the rest: row 6 is at 390, level with its value
  // frame, while row 10 is at 574.
  const int32_t rowY = InRange(row, 6, 9) ? 52 * row + 78 : 52 * row + 54;
  view.DrawCursorFrameOpening(356, rowY, 188, 20, &ms.openStep[2]);
  static constexpr int32_t kValueY[4] = {78, 130, 182, 234};
  for (int32_t r = 0; r < 4; ++r)
    view.DrawCursorFrameOpening(394 + 188 * g_configCursor[r], kValueY[r], 188, 20, &ms.openStep[2]);
  for (int32_t k = 0; k < 4; ++k)
    view.DrawCursorFrameOpening(576 + 30 * g_configCursor[6 + k], 390 + 52 * k, 30, 20, &ms.openStep[2]);
  view.DrawCursorFrameOpening(576 + 30 * m.windowSkin, 598, 30, 20, &ms.openStep[2]);
}

void DrawConfigTexts(FieldMenuFrame& f, Painter& paint) {
  CMenuVoDX& view = f.view;
  if (!f.ScreenText()) return;
  for (int32_t k = 0; k <= 6; ++k) paint.SystemString(60 + k, 358, 54 + 52 * k);
  for (int32_t k = 0; k < 4; ++k) paint.SystemString(69 + k, 398, 388 + 52 * k);
  paint.SystemString(73, 358, 574);
  const int32_t levels[2] = {view.system->runtime.bgmVolume / 500, view.system->runtime.seVolume / 500};
  for (int32_t b = 0; b < 2; ++b) {
    const int32_t y = b == 0 ? 284 : 336;
    // Each bar has 20 places, the last at x = 778. Level 7 draws 7 filled and 13 empty ones; level
    // 20 fills them all and ends at k = 20.
    for (int32_t k = 0;; ++k) {
      const int32_t x = 398 + 20 * k;
      if (k < levels[b]) {
        paint.SystemStringStacked(67, x, y);
      } else if (x <= 778) {
        paint.SystemStringStacked(68, x, y);
      } else {
        break;
      }
    }
  }
  // The off and on labels serve two rows each. In the digit label every value takes three
  // characters of 10 pixels, which matches the 30 pixel step of the value frames.
  const struct {
    int32_t label, x, y;
  } labels[] = {{0, 398, 76},  {1, 586, 76},  {2, 398, 128}, {3, 586, 128}, {4, 398, 180},
                {5, 586, 180}, {6, 774, 180}, {7, 962, 180}, {2, 398, 232}, {3, 586, 232},
                {8, 586, 388}, {8, 586, 440}, {8, 586, 492}, {8, 586, 544}, {8, 586, 596}};
  for (const auto& l : labels) paint.Ascii(kConfigValueLabels[l.label], l.x, l.y);
}

}  // namespace field_menu
