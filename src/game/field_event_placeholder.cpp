/*
 * Reports success at once, without touching any game state.
 */
#include "game/field_event_placeholder.h"

int32_t CEvent001::Update() { return 1; }
