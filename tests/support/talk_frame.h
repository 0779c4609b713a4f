// Talk, shop and event tests: texts written into the records, and the field frame's steps
// that concern the events and their windows, in the field driver's order.
#pragma once
#include <string>

#include "game/game.h"
#include "game/state_records.h"
#include "menu/menu_vodx.h"
#include "menu/typewriter.h"
#include "platform/renderer.h"
#include "platform/system_record.h"
#include "scenes/event.h"

namespace talk_test {

// Writes a talk or description entry: units 0..5 are never shown, the page starts at unit 6.
inline void SetEntry(char16_t* slot, const std::u16string& text) {
  for (int i = 0; i < kTextEntryUnits; ++i) slot[i] = i < static_cast<int>(text.size()) ? text[i] : 0;
}
inline void SetTalk(MapSceneEntity& m, int n, const std::u16string& page) {
  SetEntry(m.talkTexts[n], u"NAME\r\n" + page);
}

inline void SetSystemString(MapSceneEntity& m, int k, const std::u16string& text) {
  for (int i = 0; i < kSystemStringWidth; ++i)
    m.systemStrings[(k + 1) * kSystemStringWidth + i] = i < static_cast<int>(text.size()) ? text[i] : 0;
  m.systemStringLengths[k + 1] = static_cast<int32_t>(text.size());
}

// One field frame as far as the events and their windows go.
inline int32_t FieldFrame(int32_t buttons, int32_t dirs = 0) {
  System& s = *g_game->system;
  MapSceneEntity& m = *g_game->mapScene;
  s.input.buttonBits = buttons;
  s.input.dirBits = dirs;
  g_game->graphics->ClearSpriteQueue();
  const int32_t result = CEvent001().Update();
  if (result == 0) return 0;
  CMenuVoDX view;
  int32_t& talk = m.menuState.windowState[kMenuSlotTalk];
  if (m.choiceRequest == 1 && m.textProgress.pageDone == 1 && m.textProgress.pagesLeft == 1) view.RunChoiceWindow();
  if ((buttons & (kButtonZ | kButtonX)) == 0 && talk == kWindowFinished) {
    talk = kWindowClosed;
    ReleaseTypewriterGlyphs();
  }
  if (talk >= kWindowOpening && talk <= kWindowFinished) view.DrawTalkWindow();
  if (m.shopRequest != 0) {
    view.UpdateShop();
    view.DrawShop();
  }
  g_game->UpdateScreenFade();
  g_game->UpdateScreenFade();
  return 1;
}

// Frames with the same input.
inline void FieldFrames(int n, int32_t buttons, int32_t dirs = 0) {
  for (int i = 0; i < n; ++i) FieldFrame(buttons, dirs);
}

// A press of one frame, then `idle` frames with nothing held.
inline void Tap(int32_t buttons, int idle = 12, int32_t dirs = 0) {
  FieldFrame(buttons, dirs);
  FieldFrames(idle, 0);
}

}  // namespace talk_test
