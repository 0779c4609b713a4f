// The story's events by map: exits, doors, talks, chests, shops, the inn, the party-join
// question, the boss battles and the ending, and the page edits that follow the story flags.
#pragma once
#include <cstdint>
#include <span>

class MapSceneEntity;

enum class StoryEventKind { Talk, Chest, Shop, Inn, Join, Boss, Ending };

struct StoryEvent {
  StoryEventKind kind;
  int32_t map;
  int32_t object;
  int32_t flag = -1;       // the event runs only while storyFlags[flag] == flagValue
  int32_t flagValue = 0;
  int32_t message = 0;     // talk, chest, greeting, question
  int32_t pages = 1;
  int32_t item = 0;        // reward item (chest, boss)
  int32_t gold = 0;        // reward gold (chest)
  int32_t setFlag = -1;    // set by the chest or the boss victory
  std::span<const int32_t> goods = {};
  int32_t battleKind = 0;
  int32_t formation = 0;
  int32_t victoryMessage = 0;
  int32_t defeatMessage = 0;
};

struct MapExit {
  int32_t map;
  int32_t firstObject, lastObject;
  int32_t target;
  int32_t x, y;            // the player's position on the target map, pixels
  bool faceDown = false;
  int32_t previousMap = -1;  // written to previousMap when not -1
  bool door = false;       // a town door: opens before the cover
};

inline constexpr int32_t kInnPrice = 15;
inline constexpr int32_t kFarewellMessage = 4;
inline constexpr int32_t kInnQuestion = 1, kInnRest = 7, kInnDeclined = 8, kInnTooPoor = 9;

// The event of object `object` on map `map` whose flag condition holds, or null.
const StoryEvent* FindStoryEvent(const MapSceneEntity& m, int32_t map, int32_t object);
// The exit (or door) of object `object` on map `map`, or null.
const MapExit* FindMapExit(int32_t map, int32_t object);
// The page edits of the current map on the active page.
void ApplyStoryPageEdits(MapSceneEntity& m);
