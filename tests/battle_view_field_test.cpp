// The battle field renderer: shadows and bodies of the battlers, the enemies' pictures, and the
// particles of an acting caster's effect on top of them.
#include <gtest/gtest.h>

#include "battle_view/battle_field.h"
#include "battle_view_support.h"

namespace {

using battle_view_test::BattleFixture;
using battle_view_test::CountTexture;
using battle_view_test::QuadX;
using battle_view_test::QuadY;

struct FieldFixture : BattleFixture {
  void Draw() {
    game->graphics->ClearSpriteQueue();
    CObjectVoDXBtl30 field;
    field.DrawBattleField();
  }
  int FirstOf(int texture) const {
    const CDx_Gr& g = *game->graphics;
    for (int i = 0; i < g.quadCount; ++i)
      if (g.quadTexture[i] == texture) return i;
    return -1;
  }
};

TEST(BattleField, BattlersThenTheCastersEffect) {
  FieldFixture f;
  f.m.battleTurnRunning = 1;
  f.b.actor = 1;
  f.m.partyCommands[1] = kCommandMagic;
  f.b.party[1].magicId[0] = 4;  // orbit, four particles with 96-point trails
  f.b.party[1].targetEnemy[0] = 1;
  f.b.party[1].offsetX = 16;    // back row
  f.b.actionPhase = 0;
  f.b.phaseFrame = 1;           // the emitters restart
  f.Draw();
  f.b.actionPhase = 2;
  f.b.phaseFrame = 3;
  f.Draw();
  const CDx_Gr& g = *f.game->graphics;

  // Three party shadows and six enemy shadows, one body per standing member, two pictures.
  EXPECT_EQ(CountTexture(g, 120), 3 + 6);
  for (int c = 40; c <= 42; ++c) EXPECT_EQ(CountTexture(g, 72 + c), 1) << c;
  EXPECT_EQ(CountTexture(g, 72 + 43), 0);  // absent
  EXPECT_EQ(CountTexture(g, 184), 2);
  const int body = f.FirstOf(72 + 41);
  EXPECT_EQ(QuadX(g, body), 3 * 16 + f.b.party[1].screenX);
  EXPECT_EQ(QuadY(g, body), f.b.party[1].screenY);
  EXPECT_EQ(QuadX(g, f.FirstOf(184)), f.b.enemies[0].screenX);

  // 4 particles x 96 trail points, queued after every battler.
  EXPECT_EQ(CountTexture(g, 129), 4 * 96);
  EXPECT_GT(f.FirstOf(129), f.FirstOf(184));
  EXPECT_EQ(g.quadTexture[g.quadCount - 1], 129);
  EXPECT_EQ(g.quadColor[g.quadCount - 1], 0x7EFFFFFFu);

  // An attack shows no particles, and nothing is drawn of the effect once the round is over.
  f.m.partyCommands[1] = kCommandAttack;
  f.Draw();
  EXPECT_EQ(CountTexture(g, 129), 0);
  f.m.partyCommands[1] = kCommandMagic;
  f.b.roundFinished = 1;
  f.Draw();
  EXPECT_EQ(CountTexture(g, 129), 0);
}

TEST(BattleField, DefeatedEnemyFadesFromPhase10ThenIsKnockedOut) {
  FieldFixture f;
  f.b.enemies[1].hp = 0;
  f.b.actionPhase = 9;
  f.Draw();
  EXPECT_EQ(f.b.enemies[1].bodyColor, 0xFFFFFFFFu);
  f.b.actionPhase = 10;
  int frames = 0;
  while (f.b.enemies[1].knockedOut == 0 && frames < 40) {
    f.Draw();
    ++frames;
  }
  EXPECT_EQ(frames, 16);  // 15 steps of 0x11 to clear, then the knock-out
  EXPECT_EQ(f.b.enemies[1].bodyColor, 0x00FFFFFFu);
  // A member at 0 HP falls only at phase 11.
  f.b.party[0].hp = 0;
  f.Draw();
  EXPECT_EQ(f.b.party[0].knockedOut, 0);
  f.b.actionPhase = 11;
  f.Draw();
  EXPECT_EQ(f.b.party[0].knockedOut, 1);
}

}  // namespace

namespace {

// The acting battler's weapon, for a party member and for an enemy drawn as a figure: a swung or
// bladed weapon is queued before the body, any other after it.
TEST(BattleField, WeaponAndBodyOrderOfAnActingBattler) {
  struct Case {
    bool enemy;
    int32_t weaponClass;
    bool weaponFirst;
  };
  const Case cases[] = {{false, 32, true}, {false, 48, true}, {false, 1, false},
                        {true, 32, true}, {true, 48, true}, {true, 1, false}};
  for (const Case& c : cases) {
    FieldFixture f;
    f.m.items[7].weaponClass = c.weaponClass;
    f.m.battleTurnRunning = 1;
    f.b.actionPhase = 2;
    int body;
    if (c.enemy) {
      f.b.actor = 5;
      f.b.actorEnemy = 0;
      f.b.enemySlot = 0;
      f.b.enemies[0].attackFlags[0] = 1;
      f.b.enemies[0].weaponItem = 7;
      f.m.formationFlags[f.m.currentFormation] = 1;  // enemies drawn as figures with weapons
      f.b.enemies[1].absent = 1;                     // no other figure next to the acting one
      body = 301;
    } else {
      f.b.actor = 0;
      f.m.partyCommands[0] = kCommandAttack;
      f.b.party[0].weaponItem = 7;
      body = 72 + 40;
    }
    f.Draw();
    const CDx_Gr& g = *f.game->graphics;
    ASSERT_EQ(CountTexture(g, 121), 1) << "enemy " << c.enemy << " class " << c.weaponClass;
    const int weapon = f.FirstOf(121);
    int acting = -1;
    for (int i = 0; i < g.quadCount; ++i)
      if (g.quadTexture[i] == body && std::abs(i - weapon) == 1) acting = i;
    ASSERT_GE(acting, 0) << "the body is queued next to its weapon";
    EXPECT_EQ(weapon < acting, c.weaponFirst) << "enemy " << c.enemy << " class " << c.weaponClass;
  }
}

}  // namespace
