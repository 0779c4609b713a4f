// The battle menu's item and magic descriptions: a typewriter page read from unit 6 of the
// entry, like every other page of text.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "battle_view_support.h"
#include "menu/battle_menu.h"

namespace {

void Put(char16_t* slot, std::u16string_view text) { std::copy(text.begin(), text.end(), slot); }

TEST(BattleMenuDescription, PageStartsAfterTheHiddenLeadingLineAndEndsWithTheEntry) {
  for (int kind : {0, 1}) {
    battle_view_test::BattleFixture f;
    f.sys.runtime.fontChoice = 1;
    TextProgress& t = f.m.textProgress;
    t.descriptionIndex = 22;
    Put(kind == 0 ? f.m.itemDescriptions[22] : f.m.magicDescriptions[22], u"0021\r\nabc");
    for (int frame = 0; frame < 10; ++frame) CMenuVoDXBtl().DrawTypewriterText(420, 480, kind);
    EXPECT_EQ(std::u16string(f.m.typewriterBuffer, 3), u"abc") << kind;
    EXPECT_EQ(t.charsShown, 3) << kind;
    EXPECT_EQ(t.pageDone, 1) << kind;
  }
}

}  // namespace
