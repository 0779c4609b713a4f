/*
 * Copies a constant table of levels and magic ids into the character records; records it does not
 * name are left untouched.
 */
#include "game/learning_lists.h"

#include <algorithm>
#include <initializer_list>

namespace {

// levels[i] belongs to magicIds[i], so a row needs both lists equally long: character 40 gets
// magic 2 at level 4.
struct LearningList {
  int32_t character;
  std::initializer_list<int32_t> levels;
  std::initializer_list<int32_t> magicIds;
};

const LearningList kLearningLists[] = {
    {40, {1, 2, 4, 7, 9, 10}, {1, 11, 2, 7, 3, 17}},
    {41,
     {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20, 21, 22, 23, 24},
     {47, 43, 59, 11, 35, 12, 48, 44, 60, 13, 34, 14, 33, 15, 16, 24, 17, 31, 49, 61, 45, 39, 32,
      40}},
    {42,
     {3, 4, 5, 8, 9, 10, 11, 12, 13, 16, 17, 18, 19, 20, 21},
     {19, 27, 20, 21, 28, 22, 36, 37, 38, 29, 23, 41, 42, 25, 18}},
    {43, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11}, {1, 51, 89, 2, 35, 52, 34, 33, 3, 80, 53}},
    {44, {1, 1}, {17, 30}},
};

}  // namespace

void WriteBuiltInLearningLists(CharacterRecord* characters) {
  for (const LearningList& list : kLearningLists) {
    CharacterRecord& c = characters[list.character];
    // The destination arrays must hold the longest row, 24 entries; slots past a shorter row keep
    // their values.
    std::copy(list.levels.begin(), list.levels.end(), c.learnLevels);
    std::copy(list.magicIds.begin(), list.magicIds.end(), c.learnMagicIds);
  }
}
