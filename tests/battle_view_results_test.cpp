// Pop-ups, the end of the round with poison, rewards with level-ups and learning, and the ways
// out of a battle (victory, defeat, a lost story battle, running from a boss).
#include <gtest/gtest.h>

#include <string>

#include "battle_view/battle_field.h"
#include "battle_view/battle_results.h"
#include "battle_view_support.h"
#include "scenes/event.h"
#include "game/inventory.h"
#include "menu/battle_menu.h"
#include "scenes/event.h"

namespace {

using battle_view_test::BattleFixture;
using battle_view_test::PopupTexts;
using battle_view_test::QuadX;
using battle_view_test::QuadY;

// Gives the base battle a small level table, so that rewards can be worked out by hand. Frame()
// runs the three views together, for tests that need button presses or the fading of beaten
// enemies. Results() runs the results view alone, which is enough for pop-ups, the end of a round
// and the granting of rewards.
struct ResultsFixture : BattleFixture {
  ResultsFixture() {
    // Total experience needed for a level: 0 for levels 0 and 1, 100 for level 2, 200 for level 3.
    // A member at 90 who gains the 25 points of both enemies has 115, so it rises one level and
    // lacks 85 for the next.
    for (int L = 0; L <= kMaxLevel; ++L) m.expTotals[L] = L == 0 ? 0 : 100 * (L - 1);
    // 40 to 44 are the character numbers that the base fixture puts in the five party places.
    for (int c = 40; c < 45; ++c) m.characters[c].level = 1;
  }
  // One battle frame of the views, in the driver's order.
  void Frame(int32_t buttons = 0) {
    sys.input.buttonBits = buttons;
    // The queue is emptied first because the helpers search it from quad 0 and must find only what
    // this frame drew.
    game->graphics->ClearSpriteQueue();
    // The view objects last for one call only, so what has to carry over between frames, such as
    // the result page or the fade, is set up and checked in the game's records.
    CMenuVoDXBtl menu;
    menu.UpdateBattleMenu();
    CObjectVoDXBtl30 field;
    field.DrawBattleField();
    CObjectVoDXBtl40 results;
    results.UpdateResults();
    menu.DrawBattleMenu();
    results.DrawAilmentMarks();
    field.DrawCriticalFlash();
  }
  void Results() {
    game->graphics->ClearSpriteQueue();
    CObjectVoDXBtl40 results;
    results.UpdateResults();
  }
};

TEST(BattlePopups, AttackShowsTheAmountOrAMiss) {
  struct Case {
    int32_t connected, wasHit;
    std::u16string text;
  };
  // Each flag is cleared in turn: the amount appears only when the member's blow connected and the
  // target was hit. The texts are padded on the left to nine characters, the length of a pop-up
  // line.
  for (const Case& c : {Case{1, 1, u"      123"}, Case{1, 0, u"   miss!!"}, Case{0, 1, u"   miss!!"}}) {
    ResultsFixture f;
    f.m.battleTurnRunning = 1;
    f.b.actor = 0;
    f.b.actionPhase = 6;
    f.m.partyCommands[0] = kCommandAttack;
    // The target is enemy 1, which stands at x 250, y 100. The pop-up places below are offsets
    // from there.
    f.b.party[0].targetEnemy[0] = 1;
    f.b.party[0].connected = c.connected;
    f.b.enemies[1].wasHit = c.wasHit;
    f.b.enemies[0].damage = 123;  // the enemy side's fixed cell
    f.Results();
    const CDx_Gr& g = *f.game->graphics;
    // This has to be an ASSERT, since the checks after it read quads 0 to 8 and mean nothing
    // unless a full line of nine was queued.
    ASSERT_EQ(PopupTexts(g), std::vector<std::u16string>{c.text});
    EXPECT_EQ(g.quadTexture[0], 7);
    EXPECT_EQ(QuadX(g, 0), 250 + 16);
    EXPECT_EQ(QuadY(g, 0), 100 + 200);
    // The ninth glyph: eight steps of 20 to the right of the first.
    EXPECT_EQ(QuadX(g, 8), 266 + 8 * 20);
    EXPECT_EQ(f.b.popupBounce, 2);  // rising in phase 6
  }
}

TEST(BattlePopups, HealingIsShownPositiveInGreen) {
  ResultsFixture f;
  f.m.battleTurnRunning = 1;
  f.b.actor = 1;
  f.m.partyCommands[1] = kCommandMagic;
  f.b.party[1].magicId[0] = 7;
  f.m.magic[7].effectType = 1;
  // The target flag for the own side turns the spell towards the party, and the member index then
  // picks place 2.
  f.b.party[1].targetOwnSide[0] = 1;
  f.b.party[1].targetMember[0] = 2;
  f.b.party[1].connected = 1;
  f.b.party[2].wasHit = 1;
  // The amount sits in the party's place 0 although place 2 is healed. Healing arrives as a
  // negative damage.
  f.b.party[0].damage = -30;
  // Two calls are needed, in this order. The one in phase 5, frame 1, turns -30 into 30 and sets
  // the colour; the one in phase 7 draws the line with both.
  f.b.actionPhase = 5;
  f.b.phaseFrame = 1;
  f.Results();
  EXPECT_EQ(f.b.party[0].damage, 30);
  EXPECT_EQ(g_popupColor, 0xFF00FF9Fu);
  f.b.actionPhase = 7;
  f.Results();
  const CDx_Gr& g = *f.game->graphics;
  ASSERT_EQ(PopupTexts(g), std::vector<std::u16string>{u"       30"});
  EXPECT_EQ(g.quadColor[0], 0xFF00FF9Fu);
  // The pop-up follows the healed member, not the caster: place 2 is at x 780, so the line starts
  // at 732.
  EXPECT_EQ(QuadX(g, 0), f.b.party[2].screenX - 48);
}

// The words of a member's spell on one enemy, by the spell's effect type and element.
TEST(BattlePopups, SpellWordsByEffectAndAilment) {
  // Nine zero characters, built by count because a literal would end at the first zero. PopupTexts
  // reads source cell 0 as character 0, so a pop-up that shows nothing still has to queue its nine
  // quads; with none queued the list would be empty and the comparison would fail.
  const std::u16string empty(9, u'\0');
  struct Case {
    const char* what;
    int32_t effectType, element;
    bool hit, targetAsleep;
    std::u16string text;
  };
  // For a Sleep spell the target's state decides, not the hit flag: a hit on an enemy that is
  // awake counts as a miss. Being asleep does not help a Poison-element spell either. The speed
  // word is one character short of nine, so its zero is added by hand.
  const Case cases[] = {
      {"an attack spell: its amount", 1, 0, true, false, u"       42"},
      {"an attack spell that missed", 1, 0, false, false, u"   miss!!"},
      {"a Sleep spell that took", 1, 16, true, true, u"    Sleep"},
      {"a Sleep spell that did not take", 1, 16, true, false, u"   miss!!"},
      {"a Poison-element spell on a sleeper", 1, 14, true, true, u"   miss!!"},
      {"power up", 14, 0, true, false, u"    PowUp"},
      {"speed up: eight characters", 16, 0, true, false, std::u16string(u"   SpdUp") + u'\0'},
      {"magic defence down", 31, 0, true, false, u" MgcDfDwn"},
      {"release", 20, 0, true, false, u" release!"},
      {"barrier", 21, 0, true, false, u" invalid!"},
      {"reflect", 22, 0, true, false, u" reflect!"},
      {"a cure shows nothing", 4, 0, true, false, empty},
  };
  for (const Case& c : cases) {
    ResultsFixture f;
    f.m.battleTurnRunning = 1;
    f.b.actor = 0;
    f.b.actionPhase = 7;
    f.m.partyCommands[0] = kCommandMagic;
    // The spell number only links the member's command to the record filled in below; the word
    // shown depends on that record's effect type and element.
    f.b.party[0].magicId[0] = 50;
    f.m.magic[50].effectType = c.effectType;
    f.m.magic[50].element = c.element;
    f.b.party[0].targetEnemy[0] = 1;
    f.b.party[0].connected = 1;
    f.b.enemies[1].wasHit = c.hit ? 1 : 0;
    f.b.enemies[1].asleep = c.targetAsleep ? 1 : 0;
    // The amount is present in every case, so a case that expects a word also shows that the word
    // replaces the number.
    f.b.enemies[0].damage = 42;
    f.Results();
    EXPECT_EQ(PopupTexts(*f.game->graphics), std::vector<std::u16string>{c.text}) << c.what;
  }
}

// An enemy that guards, runs, idles or is silenced says so, in white, at its place.
TEST(BattlePopups, EnemyActionWords) {
  struct Case {
    const char* what;
    void (*set)(BattleEnemy&);
    std::u16string text;
  };
  // The last case sets two flags at once to fix the order in which they are looked at: guard wins
  // over escape. The silence case needs both the magic flag and the ailment.
  const Case cases[] = {
      {"guard", [](BattleEnemy& e) { e.guardFlags[0] = 1; }, u"  guard!!"},
      {"escape", [](BattleEnemy& e) { e.escapeFlags[0] = 1; }, u" escape!!"},
      {"no action", [](BattleEnemy& e) { e.noActionFlags[0] = 1; }, u" NoAction"},
      {"magic while silenced", [](BattleEnemy& e) { e.magicFlags[0] = 1, e.silenced = 1; }, u"  Silence"},
      {"guard before escape", [](BattleEnemy& e) { e.guardFlags[0] = e.escapeFlags[0] = 1; }, u"  guard!!"},
  };
  for (const Case& c : cases) {
    ResultsFixture f;
    f.m.battleTurnRunning = 1;
    // Battlers are numbered with the five party places first, so enemy 1 is actor 5 + 1 = 6.
    f.b.actor = 5 + 1;
    f.b.actorEnemy = 1;
    f.b.enemySlot = 0;
    f.b.actionPhase = 8;
    c.set(f.b.enemies[1]);
    f.Results();
    const CDx_Gr& g = *f.game->graphics;
    const auto texts = PopupTexts(g);
    ASSERT_EQ(texts.size(), 1u) << c.what;
    EXPECT_EQ(texts[0], c.text) << c.what;
    // Quads of other textures may come before the pop-up, so its first glyph is searched for. The
    // size check above guarantees that the search ends.
    int first = 0;
    while (g.quadTexture[first] != 7) ++first;
    EXPECT_EQ(g.quadColor[first], 0xFFFFFFFFu) << c.what;
    EXPECT_EQ(QuadX(g, first), 250 + 16) << c.what;
    EXPECT_EQ(QuadY(g, first), 100 + 200) << c.what;
    EXPECT_EQ(f.b.popupBounce, -2) << c.what;  // sinking in phase 8
  }
}

TEST(BattleEndOfTurn, PoisonBitesOnceAndTheRoundEndsAfter96Frames) {
  ResultsFixture f;
  f.m.battleTurnRunning = 1;
  f.b.roundFinished = 1;
  f.b.turnSetUpDone = 1;
  // Five party places and six enemy places are numbered 0 to 10, so 11 means that nobody is left
  // to act.
  f.b.turnIndex = f.b.actorIndex = 11;
  f.m.battlerTurnFlags[0] = 1;
  f.b.party[1].poisoned = 1;
  // Poison takes a sixteenth of the maximum: 160 / 16 = 10, so this member falls from 100 to 90
  // although the round's end runs over many frames.
  f.b.party[1].maxHp = 160;
  f.b.enemies[0].poisoned = 1;
  f.b.enemies[0].maxHp = f.b.enemies[0].hp = 47;
  // Entries and quantities share their index. Entry 0 keeps a quantity of 0, so it is removed at
  // the end of the round and item 4 moves up to its place.
  f.m.inventoryCount = 2;
  f.m.inventoryEntries[0].itemId = 3;
  f.m.inventoryEntries[1].itemId = 4;
  f.m.itemQuantities[1] = 2;  // item 3 was used up this round
  bool shown = false;
  int frames = 0;
  // The limit of 200 lets a round that never ends fail at the frame count instead of hanging the
  // test.
  while (f.m.battleTurnRunning == 1 && frames < 200) {
    f.Results();
    ++frames;
    for (const auto& t : PopupTexts(*f.game->graphics)) shown |= t == u"       10";
  }
  EXPECT_EQ(frames, 96);
  EXPECT_TRUE(shown);
  EXPECT_EQ(f.b.party[1].hp, 90);
  EXPECT_EQ(f.b.party[1].poisonDamage, 10);
  // The division drops the remainder: 47 / 16 is 2, and 47 - 2 = 45.
  EXPECT_EQ(f.b.enemies[0].hp, 45);  // 47 / 16
  EXPECT_EQ(f.b.roundFinished, 0);
  EXPECT_EQ(f.b.turnSetUpDone, 0);
  EXPECT_EQ(f.b.turnIndex, 0);
  EXPECT_EQ(f.b.actorIndex, 0);
  EXPECT_EQ(f.m.battlerTurnFlags[0], 0);
  EXPECT_EQ(f.m.inventoryCount, 1);
  EXPECT_EQ(f.m.inventoryEntries[0].itemId, 4);

  // Without poison the next round's end is over in its opening frame.
  f.m.battleTurnRunning = 1;
  f.b.roundFinished = 1;
  // The pop-up counters go back to 0, so the second round's end begins at its first frame and not
  // where the poison pop-up stopped.
  f.b.popupStep = f.b.popupTick = 0;
  f.b.party[1].poisoned = f.b.enemies[0].poisoned = 0;
  f.b.party[1].poisonApplied = f.b.enemies[0].poisonApplied = 0;
  f.Results();
  EXPECT_EQ(f.m.battleTurnRunning, 0);
}

TEST(BattleRewards, ExperienceGoldDropsLevelUpsAndLearning) {
  ResultsFixture f;
  for (int e = 0; e < 2; ++e) {
    f.b.enemies[e].hp = 0;
    // With the enemies already marked as knocked out, the battle is decided in the very first
    // call, with no fading to wait for.
    f.b.enemies[e].knockedOut = 1;
  }
  f.m.monsters[10].dropItem = 5;
  // A chance of 100 makes the drop certain, so the result does not hang on a random draw.
  f.m.monsters[10].dropChance = 100;
  f.b.actionPhase = 11;
  f.m.gold = 100;
  CharacterRecord& low = f.m.characters[40];
  low.exp = 90;
  low.vitalityGrowth = 5;
  // Two spells come at level 2 and one at level 50. The rise to level 2 must take both of the
  // first and stop before the third, which leaves the next index at 2.
  low.learnLevels[0] = 2, low.learnMagicIds[0] = 7;
  low.learnLevels[1] = 2, low.learnMagicIds[1] = 9;
  low.learnLevels[2] = 50, low.learnMagicIds[2] = 11;
  CharacterRecord& top = f.m.characters[41];
  top.level = 99;
  // 20000 is well past 9800, the table's total for level 99, so a check of the totals alone would
  // still ask for a rise.
  top.exp = 20000;
  f.b.party[2].knockedOut = 1;
  f.m.characters[42].exp = 50;

  f.Results();
  EXPECT_EQ(f.b.endCounter, 1);
  EXPECT_EQ(f.m.menuState.windowState[kMenuSlot4], 1);
  // The gold of both enemies is added: 100 + 5 + 7.
  EXPECT_EQ(f.m.gold, 112);
  EXPECT_EQ(low.exp, 115);  // 10 + 15, not shared out
  EXPECT_EQ(low.level, 2);
  EXPECT_EQ(f.m.levelUpFlags[0], 1);
  EXPECT_EQ(low.expToNext, 200 - 115);
  EXPECT_EQ(low.maxHp, 40);
  EXPECT_EQ(f.m.learnedMagicCounts[40], 2);
  EXPECT_EQ(f.m.learnedMagic[40][0].magicId, 7);
  EXPECT_EQ(f.m.learnedMagic[40][1].magicId, 9);
  EXPECT_EQ(f.m.learnNoticeCounts[40], 2);
  EXPECT_EQ(f.m.learnNoticeMagicIds[40][1], 9);
  EXPECT_EQ(low.nextLearnIndex, 2);
  // Level 99 gives no more, and no next total is read past the table.
  EXPECT_EQ(top.level, 99);
  EXPECT_EQ(top.exp, 20025);
  EXPECT_EQ(f.m.levelUpFlags[1], 0);
  EXPECT_EQ(top.expToNext, 0);
  // A knocked-out member gains nothing.
  EXPECT_EQ(f.m.characters[42].exp, 50);
  EXPECT_EQ(f.m.itemDropFlags[0], 1);
  EXPECT_EQ(f.m.itemDropFlags[1], 0);
  ASSERT_EQ(f.m.inventoryCount, 1);
  EXPECT_EQ(f.m.inventoryEntries[0].itemId, 5);
  EXPECT_EQ(f.m.itemQuantities[0], 1);

  // Granted once: the next decided frame only counts on.
  f.Results();
  EXPECT_EQ(f.b.endCounter, 2);
  EXPECT_EQ(f.m.gold, 112);
  EXPECT_EQ(low.exp, 115);
}

TEST(BattleRewards, ADropTheBagCannotHoldIsLeftBehind) {
  ResultsFixture f;
  f.b.enemies[0].hp = 0;
  f.b.enemies[0].knockedOut = 1;
  f.b.enemies[1].absent = 1;
  f.m.monsters[10].dropItem = 5;
  f.m.monsters[10].dropChance = 100;
  f.b.actionPhase = 11;
  f.m.inventoryCount = 0;
  // Fills the bag with 303 different items. None has the number of the drop, so item 5 would need
  // an entry of its own.
  for (int32_t k = 0; k < 303; ++k) InventoryAdd(f.m, 1000 + k, 1);
  f.Results();
  EXPECT_EQ(f.b.endCounter, 1);
  EXPECT_EQ(f.m.itemDropFlags[0], 0) << "not listed as found";
  EXPECT_EQ(f.m.inventoryCount, 303);
}

// The result window after a victory with drops and two level-ups: the totals, one line per
// drop, one page per member that rose with its learned magic, five on the page and six on each
// sub-page, then the window closes. Checked by the places of the icons and lines, not the words.
TEST(BattleResults, PagesOfDropsLevelUpsAndLearnedMagic) {
  ResultsFixture f;
  const int32_t H = f.sys.display.viewHeight;
  for (int e = 0; e < 2; ++e) {
    f.b.enemies[e].hp = 0;
    f.b.enemies[e].knockedOut = 1;
  }
  f.m.monsters[10].dropItem = 5;
  f.m.monsters[11].dropItem = 6;
  f.m.monsters[10].dropChance = f.m.monsters[11].dropChance = 100;
  // The icon's source row follows the effect type: the checks below expect row 16 for these items
  // and row 64 for the spells of type 1.
  f.m.items[5].effectType = f.m.items[6].effectType = 2;
  f.b.actionPhase = 11;
  CharacterRecord& first = f.m.characters[40];  // rises to level 2 and learns seven spells
  first.exp = 90;
  // Seven spells are two more than the member's first page holds, which forces a sub-page.
  for (int n = 0; n < 7; ++n) first.learnLevels[n] = 2, first.learnMagicIds[n] = 1 + n;
  first.learnMagicIds[7] = 0;  // the list ends
  CharacterRecord& second = f.m.characters[41];  // rises and learns one
  second.exp = 90;
  second.learnLevels[0] = 2, second.learnMagicIds[0] = 20;
  second.learnMagicIds[1] = 0;
  f.m.characters[42].exp = 0;  // 25 is not enough for level 2
  for (int id = 1; id <= 20; ++id) f.m.magic[id].effectType = 1;

  // The icons in the party window's left column: their tops and source rows.
  auto icons = [&]() {
    const CDx_Gr& g = *f.game->graphics;
    std::vector<std::pair<int, int>> out;
    for (int i = 0; i < g.quadCount; ++i)
      if (g.quadTexture[i] == 120 && QuadX(g, i) == 466 && QuadY(g, i) >= H - 144)
        out.emplace_back(QuadY(g, i), battle_view_test::QuadV(g, i));
    return out;
  };
  auto asciiAt = [&](int x, int y) {
    const CDx_Gr& g = *f.game->graphics;
    for (int i = 0; i < g.quadCount; ++i)
      if (g.quadTexture[i] == 6 && QuadX(g, i) == x && QuadY(g, i) == y) return true;
    return false;
  };
  auto page = [&]() { return f.m.menuState.windowState[kMenuSlot4]; };
  auto sub = [&]() { return f.m.menuState.windowState[kMenuSlot5]; };
  // Presses Z for one frame, then releases it for one, so the next call counts as a new press. The
  // icons are read in between, because the second frame empties the queue.
  auto next = [&]() {
    f.Frame(kButtonZ);
    const auto shown = icons();
    f.Frame();
    return shown;
  };
  using Icons = std::vector<std::pair<int, int>>;

  f.Frame();
  ASSERT_EQ(page(), 1);
  EXPECT_EQ(f.m.levelUpFlags[0], 1);
  EXPECT_EQ(f.m.levelUpFlags[1], 1);
  EXPECT_EQ(f.m.levelUpFlags[2], 0);
  EXPECT_TRUE(icons().empty());
  EXPECT_TRUE(asciiAt(466 + 80, H - 136)) << "the experience total, \"%9d\" of 25 from x 466";
  EXPECT_TRUE(asciiAt(466 + 80, H - 116)) << "the gold total below it";

  // The drops, one line each.
  EXPECT_EQ(next(), (Icons{{H - 136 + 3, 16}, {H - 116 + 3, 16}}));
  EXPECT_EQ(page(), 2);

  // Member 40: its name line, then five of its seven spells.
  Icons firstPage;
  // The lines are 20 apart and the name takes the top one, so the spells start one line down.
  for (int i = 1; i <= 5; ++i) firstPage.emplace_back(H - 136 + 20 * i + 4, 64);
  EXPECT_EQ(next(), firstPage);
  EXPECT_EQ(page(), 3);
  EXPECT_EQ(sub(), 0);
  EXPECT_EQ(f.m.resultMember, 40);
  EXPECT_EQ(f.m.resultPage, 0);
  // Its sub-page: the sixth and seventh from the top line.
  EXPECT_EQ(next(), (Icons{{H - 136 + 4, 64}, {H - 116 + 4, 64}}));
  EXPECT_EQ(page(), 3);
  // The sub-page has its own counter: it goes to 1 while the main page stays at 3, and is back at
  // 0 for the next member.
  EXPECT_EQ(sub(), 1);
  EXPECT_EQ(f.m.resultMember, 40);

  // Member 41, the last page.
  EXPECT_EQ(next(), (Icons{{H - 136 + 20 + 4, 64}}));
  EXPECT_EQ(page(), 4);
  EXPECT_EQ(sub(), 0);
  EXPECT_EQ(f.m.resultMember, 41);
  EXPECT_EQ(f.m.resultPage, 2);
  EXPECT_EQ(f.m.levelUpMemberCount, 2);

  f.Frame(kButtonZ);
  EXPECT_EQ(page(), kWindowClosing);
}

// Pages through the result window and lets the cover fade finish.
void LeaveThroughResults(ResultsFixture& f) {
  // Z is pressed on odd frames and released on even ones. The loop ends as soon as the scene
  // changes; the limit of 40 turns a battle that cannot be left into a failed check.
  for (int i = 0; i < 40 && f.m.sceneId == kSceneBattle; ++i) {
    f.Frame(i % 2 ? kButtonZ : 0);
    // Sets the cover to full at once, so the test need not play the fade frame by frame.
    if (f.m.fadeCover == 1) f.m.fadeAlpha = 255;
  }
}

TEST(BattleOutcome, DefeatEndsTheGameExceptInTheTwoStoryBattles) {
  struct Case {
    int32_t formation, scene, storyLost, bgm, gold;
  };
  // Formation 3 stands for an ordinary defeat: title scene, no music, gold gone. Formations 80 and
  // 81 go on in the field with the gold kept.
  for (const Case& c : {Case{3, kSceneTitle, 0, 0, 0}, Case{80, kSceneField, 1, 7, 100},
                        Case{81, kSceneField, 1, 7, 100}}) {
    SCOPED_TRACE(c.formation);
    ResultsFixture f;
    f.m.currentFormation = c.formation;
    f.m.formations[c.formation].slots[0] = 11;
    f.m.gold = 100;
    // The remembered field track and the playing one differ, so the check can tell music that was
    // restored from music left running.
    f.sys.runtime.fieldBgmTrack = 7;
    f.sys.runtime.bgmTrack = 4;
    for (int k = 0; k < 3; ++k) f.b.party[k].hp = 0;
    f.b.actionPhase = 11;
    LeaveThroughResults(f);
    EXPECT_EQ(f.m.sceneId, c.scene);
    EXPECT_EQ(f.sys.runtime.bgmTrack.load(), c.bgm);
    EXPECT_EQ(f.m.storyBattleLost, c.storyLost);
    EXPECT_EQ(f.m.defeatContinues, c.storyLost);
    EXPECT_EQ(f.m.gold, c.gold);
    EXPECT_EQ(f.m.fadeUncover, 1);
    if (c.scene == kSceneField) {
      EXPECT_EQ(f.m.battleReturnFlag, 1);
    }
      EXPECT_EQ(f.b.endCounter, 0);  // the battle record was reset
  }
}

TEST(BattleOutcome, VictoryReturnsToTheFieldWithItsMusic) {
  ResultsFixture f;
  f.sys.runtime.fieldBgmTrack = 7;
  f.m.gold = 100;
  // Only the hit points are set here, unlike in the reward tests, so the views have to notice the
  // defeat and fade the enemies before the count starts.
  for (int e = 0; e < 2; ++e) f.b.enemies[e].hp = 0;
  f.b.actionPhase = 11;
  for (int i = 0; i < 30 && f.b.endCounter == 0; ++i) f.Frame();  // the enemies fade out first
  EXPECT_EQ(f.b.enemies[0].bodyColor, 0x00FFFFFFu);
  ASSERT_GT(f.b.endCounter, 0);
  EXPECT_EQ(std::u16string(f.m.partyStatusLines[1]), u"HP   100/  100");
  LeaveThroughResults(f);
  EXPECT_EQ(f.m.sceneId, kSceneField);
  // The leaving frame still writes the status lines, from the battle records just reset.
  EXPECT_EQ(std::u16string(f.m.partyStatusLines[1]), u"HP     0/    0");
  EXPECT_EQ(std::u16string(f.m.partyStatusLines[3 * 2 + 3]), u"MP     0/    0");
  EXPECT_EQ(std::u16string(f.m.partyStatusLines[3 * 3 + 1]), std::u16string(14, u' '));  // absent
  EXPECT_EQ(f.m.gold, 112);
  EXPECT_EQ(f.sys.runtime.bgmTrack.load(), 7);
  EXPECT_EQ(f.m.battleReturnFlag, 1);
  EXPECT_EQ(f.m.defeatContinues, 0);
  EXPECT_EQ(f.m.battleSetUpDone, 0);
}

TEST(BattleOutcome, RunningFromABossGivesNoRewardAndNoFlag) {
  ResultsFixture f;
  f.m.currentFormation = 120;
  f.m.formations[120].slots[0] = 11;
  f.m.gold = 100;
  // Ten points short of level 2, so a reward granted by mistake would show in the experience.
  f.m.characters[40].exp = 90;
  for (int k = 0; k < 3; ++k) f.b.party[k].escaped = 1;
  f.b.escapeFrames = 44;
  LeaveThroughResults(f);
  EXPECT_EQ(f.m.sceneId, kSceneField);
  // Running away has its own return value, distinct from the 1 that a victory leaves.
  EXPECT_EQ(f.m.battleReturnFlag, kBattleReturnEscaped);
  EXPECT_EQ(f.m.defeatContinues, 0);
  EXPECT_EQ(f.m.storyBattleLost, 0);
  EXPECT_EQ(f.m.gold, 100);
  EXPECT_EQ(f.m.characters[40].exp, 90);
  EXPECT_EQ(f.m.inventoryCount, 0);
  for (int32_t flag : f.m.storyFlags) ASSERT_EQ(flag, 0);
}

}  // namespace
