// The built-in learning lists: the levels at which characters 40..44 learn their magic.
#pragma once

#include "game/character_records.h"

// Writes the learning lists of characters 40..44 (every other list stays empty).
void WriteBuiltInLearningLists(CharacterRecord* characters);
