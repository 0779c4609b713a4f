// The story's events, map by map.
#include <array>

#include "game/state_records.h"
#include "scenes/event_tables.h"

namespace {

using K = StoryEventKind;

// The Shop rows hold spans over these lists, not copies, so the arrays must live as long as
// kEvents. The shop step copies the ids in this order into shopItems and zeroes the rest; keep a
// list within kShopItemCapacity.
constexpr std::array<int32_t, 15> kGoods904Arms = {21, 22, 23, 31, 32, 33, 41, 42, 43, 51, 52, 53, 61, 62, 63};
// Sold by object 35 of map 904, whose row in kEvents waits for flag 22; object 32 keeps selling
// the first list.
constexpr std::array<int32_t, 15> kGoods904ArmsLater = {24, 25, 26, 34, 35, 36, 44, 45, 46,
                                                       54, 55, 56, 64, 65, 66};
constexpr std::array<int32_t, 12> kGoods904Armour = {71, 72, 73, 81, 82, 83, 91, 92, 93, 101, 102, 103};
constexpr std::array<int32_t, 12> kGoods904ArmourLater = {74, 75, 76, 84, 85, 86, 94, 95, 96, 104, 105, 106};
constexpr std::array<int32_t, 10> kGoods907 = {1, 2, 3, 6, 7, 8, 9, 15, 17, 19};

// With flag -1 the talk has no condition; otherwise it can start only while that story flag equals
// value.
StoryEvent Talk(int32_t map, int32_t object, int32_t message, int32_t pages = 1, int32_t flag = -1,
                int32_t value = 0) {
  StoryEvent e{K::Talk, map, object};
  e.message = message;
  e.pages = pages;
  e.flag = flag;
  e.flagValue = value;
  return e;
}

// The same flag is condition and result: the chest answers while it is 0 and sets it when opened,
// so each chest needs its own valid flag. Gold counts only when item is 0: Chest(910, 37, 95, 71,
// 0, 3000) shows message 71, adds 3000 gold and sets flag 95.
StoryEvent Chest(int32_t map, int32_t object, int32_t flag, int32_t message, int32_t item, int32_t gold = 0) {
  StoryEvent e{K::Chest, map, object};
  e.flag = flag;
  e.flagValue = 0;
  e.setFlag = flag;
  e.message = message;
  e.item = item;
  e.gold = gold;
  return e;
}

StoryEvent Shop(int32_t map, int32_t object, int32_t greeting, std::span<const int32_t> goods, int32_t flag = -1,
                int32_t value = 0) {
  StoryEvent e{K::Shop, map, object};
  e.message = greeting;
  e.goods = goods;
  e.flag = flag;
  e.flagValue = value;
  return e;
}

// The boss is object 1 of its map. Its flag is set only after a victory, so the question can be
// asked again after an escape.
StoryEvent Boss(int32_t map, int32_t flag, int32_t question, int32_t kind, int32_t formation, int32_t victory,
                int32_t defeat, int32_t item) {
  StoryEvent e{K::Boss, map, 1};
  e.flag = flag;
  e.flagValue = 0;
  e.setFlag = flag;
  e.message = question;
  e.battleKind = kind;
  e.formation = formation;
  e.victoryMessage = victory;
  e.defeatMessage = defeat;
  e.item = item;
  return e;
}

// Flag 22 is set only on answer 1; after a refusal the question can be asked again.
StoryEvent Join() {
  StoryEvent e{K::Join, 911, 1};
  e.flag = 22;
  e.flagValue = 0;
  e.setFlag = 22;
  e.message = 92;
  e.pages = 2;
  e.victoryMessage = 94;  // answered 1
  e.defeatMessage = 95;   // answered 0
  return e;
}

StoryEvent Inn() {
  StoryEvent e{K::Inn, 902, 32};
  e.message = kInnQuestion;
  return e;
}

// Flag 19 is set by winning the boss battle on map 913, which makes this event available on map
// 901.
StoryEvent Ending() {
  StoryEvent e{K::Ending, 901, 9};
  e.flag = 19;
  e.flagValue = 1;
  e.message = 81;
  return e;
}

// An object listed here must not also lie in a kExits range of the same map: exits are stepped
// first, so its event would never start.
const std::array kEvents = {
    // Plain talks.
    Talk(901, 1, 19), Talk(901, 2, 29), Talk(901, 3, 18), Talk(901, 4, 22), Talk(901, 5, 57), Talk(901, 6, 58),
    Talk(901, 7, 80, 1, 19, 1), Talk(901, 8, 80, 1, 19, 1), Talk(904, 5, 97, 1, 22, 1), Talk(905, 2, 26),
    Talk(905, 3, 24, 2), Talk(905, 4, 23), Talk(905, 32, 27), Talk(911, 2, 91, 1, 22, 0),
    // Chests.
    Chest(910, 36, 94, 70, 23), Chest(910, 37, 95, 71, 0, 3000), Chest(911, 34, 96, 72, 33),
    Chest(911, 35, 97, 73, 75), Chest(912, 34, 99, 74, 0, 20000), Chest(912, 35, 98, 75, 87),
    Chest(913, 33, 100, 78, 29), Chest(913, 34, 101, 79, 69), Chest(914, 34, 102, 83, 118),
    Chest(914, 35, 103, 84, 108), Chest(915, 34, 104, 85, 98), Chest(915, 35, 105, 86, 78),
    Chest(916, 34, 106, 87, 39), Chest(916, 35, 107, 88, 49), Chest(916, 36, 108, 89, 59),
    // Shops.
    Shop(904, 32, 2, kGoods904Arms), Shop(904, 35, 2, kGoods904ArmsLater, 22, 1), Shop(904, 33, 3, kGoods904Armour),
    Shop(904, 36, 3, kGoods904ArmourLater, 22, 1), Shop(907, 32, 5, kGoods907),
    // The inn, the party-join question, the bosses and the ending.
    Inn(), Join(), Boss(913, 19, 76, 3, 80, 77, 82, 147), Boss(916, 20, 98, 2, 81, 99, 100, 30), Ending(),
};

// Object ranges include both ends: objects 38 to 42 of map 900 all lead to map 901 at 2208, 2928.
// A previousMap of -1 leaves the stored one unchanged on arrival.
constexpr MapExit kExits[] = {
    {900, 38, 42, 901, 2208, 2928},
    {900, 43, 44, 917, 2112, 960},
    {900, 32, 34, 906, 1056, 2160},
    {901, 40, 44, 900, 1056, 96, false, 900},
    {901, 37, 37, 902, 1296, 1536, false, -1, true},
    {901, 38, 38, 905, 1632, 1248, false, -1, true},
    {901, 39, 39, 904, 912, 1248, false, -1, true},
    {901, 50, 50, 907, 528, 1248, false, -1, true},
    {902, 37, 37, 901, 1440, 1536},
    {902, 38, 38, 903, 1728, 720},
    {903, 46, 46, 902, 1728, 864},
    {904, 34, 34, 901, 2976, 1872},
    {905, 43, 43, 901, 3408, 1104},
    {906, 32, 34, 900, 3744, 96},
    {906, 35, 37, 910, 1488, 3120},
    {907, 33, 33, 901, 960, 2352},
    {910, 32, 34, 906, 1056, 240},
    {910, 35, 35, 911, 384, 576},
    {911, 32, 32, 910, 384, 864},
    {911, 33, 33, 912, 2880, 2544},
    {912, 32, 32, 911, 2640, 2160},
    {912, 33, 33, 913, 2880, 2544},
    {913, 32, 32, 912, 912, 1344},
    {914, 32, 32, 917, 1104, 624, true},
    {914, 33, 33, 915, 2880, 2448},
    {915, 32, 32, 914, 2880, 2592},
    {915, 33, 33, 916, 816, 2448},
    {916, 32, 32, 915, 816, 1104},
    {917, 32, 33, 900, 96, 960},
    {917, 34, 34, 914, 96, 384, true},
};

// A flag number out of range reads as 0, so it never counts as set.
int32_t Flag(const MapSceneEntity& m, int32_t f) { return f >= 0 && f < kStoryFlagCount ? m.storyFlags[f] : 0; }

// An invalid objectPage falls back to page 0, but object is not checked: callers must pass a valid
// index into mapObjects.
ObjectPage& Page(MapSceneEntity& m, int32_t object) {
  const int32_t p = m.objectPage >= 0 && m.objectPage < kObjectPageCount ? m.objectPage : 0;
  return m.mapObjects[object].pages[p];
}

// graphic, eventEnabled, touchTrigger, shadow.
void Set(MapSceneEntity& m, int32_t object, int32_t g, int32_t e, int32_t t, int32_t s) {
  ObjectPage& p = Page(m, object);
  p.graphicId = g;
  p.eventEnabled = e;
  p.touchTrigger = t;
  p.shadowMode = s;
}
// With eventEnabled 0 no story event can start from the object. Exits don't test that field, so
// hiding an exit object would not close the exit.
void Hide(MapSceneEntity& m, int32_t object) { Set(m, object, 1, 0, 1, 1); }
void Move(MapSceneEntity& m, int32_t object, int32_t mode) { Page(m, object).movementMode = mode; }

}  // namespace

// The first matching row wins. The pointer leads into kEvents, so the running event can keep it
// across frames, even after its own flag changes.
const StoryEvent* FindStoryEvent(const MapSceneEntity& m, int32_t map, int32_t object) {
  for (const StoryEvent& e : kEvents) {
    if (e.map != map || e.object != object) continue;
    // Object 7 of map 901 wants flag 19 at 1: while it is 0 the row is skipped and the result is
    // null.
    if (e.flag >= 0 && Flag(m, e.flag) != e.flagValue) continue;
    return &e;
  }
  return nullptr;
}

const MapExit* FindMapExit(int32_t map, int32_t object) {
  for (const MapExit& x : kExits)
    if (x.map == map && object >= x.firstObject && object <= x.lastObject) return &x;
  return nullptr;
}

// Runs every field frame before exits and events, so a flag set by an event shows on the next
// frame, and the edits reach whichever page is then active.
void ApplyStoryPageEdits(MapSceneEntity& m) {
  const int32_t map = m.currentMap;
  // Every chest row lies on maps 910 to 916; a chest on another map needs this range widened to
  // stay open after a reload.
  if (map >= 910 && map <= 916) {
    for (const StoryEvent& e : kEvents)
      if (e.kind == K::Chest && e.map == map && Flag(m, e.flag) == 1) Page(m, e.object).animationMode = 1;
  }
  switch (map) {
    case 901:
      if (Flag(m, 19) == 1) {
        for (int32_t o : {5, 6}) Hide(m, o);  // the gate guards leave, shadows and all
        for (int32_t o : {7, 8}) Set(m, o, 86, 1, 0, 0), Move(m, o, 0);
        Set(m, 9, 15, 1, 0, 0);
        Move(m, 9, 0);
      } else {
        // Both states are written out in full, so the pages are right whichever way the flag
        // stands.
        for (int32_t o : {5, 6}) Set(m, o, 86, 1, 0, 0);
        for (int32_t o : {7, 8, 9}) Hide(m, o);
        for (int32_t o = 5; o <= 9; ++o) Move(m, o, 0);
      }
      break;
    case 913:  // the beaten moon guardian leaves his hall as the demon king's group does
      // The comma keeps both calls under the if; a semicolon would run Move whatever the flag.
      if (Flag(m, 19) == 1) Hide(m, 1), Move(m, 1, 0);
      break;
    case 916:
      if (Flag(m, 20) == 1)
        for (int32_t o : {1, 2, 3}) Hide(m, o), Move(m, o, 0);
      break;
    case 911:
      if (Flag(m, 22) == 1)
        for (int32_t o : {1, 2}) Hide(m, o);
      break;
    case 904:
      if (Flag(m, 22) == 1) {
        Set(m, 3, 64, 0, 1, 0), Move(m, 3, 0);
        Set(m, 4, 67, 0, 1, 0), Move(m, 4, 0);
        // Enabling object 5 goes with its talk row in kEvents, which also needs flag 22 at 1.
        Set(m, 5, 74, 1, 0, 0), Move(m, 5, 1);
        for (int32_t o : {35, 36}) Set(m, o, 128, 1, 0, 1), Move(m, o, 0), Page(m, o).pageFacing = 0;
      } else {
        // Unlike Hide, this leaves touchTrigger at 0.
        for (int32_t o : {3, 4}) Set(m, o, 1, 0, 0, 1), Move(m, o, 0);
        Hide(m, 5), Move(m, 5, 0);
        for (int32_t o : {35, 36}) Set(m, o, 1, 0, 0, 1), Move(m, o, 0);
      }
      break;
    default: break;
  }
}
