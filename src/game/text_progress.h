// Typewriter and talk state.
#pragma once
#include <cstdint>

struct TextProgress {
  int32_t pageDone;
  int32_t promptBlink;           // 0..47
  int32_t charsShown;
  int32_t talkPartner;           // MapObject being talked to
  int32_t talking;
  int32_t messageIndex;
  int32_t descriptionIndex;      // the record's int 0 plus 1
  int32_t lastDescriptionIndex;
  int32_t redrawPage;            // 1 = re-render the whole page at the next draw
  int32_t pagesLeft;
  int32_t cellWidth;             // 25
  int32_t cellHeight;            // 25
};
