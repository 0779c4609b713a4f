/*
 * Picks the source x of an item's icon from its effect type, and for types 14 and 15 also its
 * sub-kind; unmatched pairs, such as type 14 with sub-kind 4, fall through to 48.
 */
#include "menu/item_icon.h"

#include "game/character_records.h"

int32_t ItemIconX(const ItemRecord& item) {
  const int32_t t = item.effectType, k = item.subKind;
  if ((t >= 2 && t <= 13) || t == 19 || t == 20) return 64;
  if (t == 14) {
    if (k == 2 || k == 3 || (k >= 5 && k <= 7)) return 80;
    if (k == 8 || k == 9) return 96;
    if (k == 10 || k == 11) return 112;
    if (k == 12 || k == 13) return 128;
    if (k == 14 || k == 15) return 144;
  }
  if (t == 15 && k == 1) return 160;
  if (t == 15 && k == 2) return 176;
  if (t == 16) return 192;
  if (t == 17) return 208;
  if (t == 18) return 224;
  if (t == 1) return 240;
  return 48;
}
