// The talk window as the story events use it.
#pragma once
#include <cstdint>

// Presses and releases of the current talk: even = waiting for a press, odd = waiting for the
// release of the press that was taken.
extern int32_t g_talkPressCount;

// One frame of the talk window through a CMenuVoDX built from g_game (see
// CMenuVoDX::UpdateTalkWindow).
void ShowEventMessage(int32_t messageIndex, int32_t pageCount, int32_t hasChoice, int32_t closeAtOnce);
