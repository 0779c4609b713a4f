// The battle field renderer: shadows and bodies of the battlers, the enemies' pictures, and the
// particles of an acting caster's effect on top of them.
#include <gtest/gtest.h>

#include "battle_view/battle_field.h"
#include "battle_view/effect_params.h"
#include "battle_view_support.h"

#include <vector>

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

namespace {

// Centre of a queued quad: the pivot of the effect sprites, whatever their rotation.
void QuadCentre(const CDx_Gr& g, int i, double& x, double& y) {
  x = y = 0;
  for (int k = 0; k < 4; ++k) {
    x += (g.vertices[4 * i + k].x + 1.0) * 640.0 / 4;
    y += (720.0 - g.vertices[4 * i + k].y / 1.38888e-3) * 0.5 / 4;
  }
}

struct EffectFixture : FieldFixture {
  // Member 1 casts; the emitters restart, then one frame of phase 2 is drawn.
  void PartyCasts(int32_t magicId, int32_t ownSide, int32_t target) {
    m.battleTurnRunning = 1;
    b.actor = 1;
    m.partyCommands[1] = kCommandMagic;
    BattlePartyMember& p = b.party[1];
    p.magicId[0] = magicId;
    p.targetOwnSide[0] = ownSide;
    (ownSide ? p.targetMember[0] : p.targetEnemy[0]) = target;
  }
  void EnemyCasts(int32_t magicId, int32_t ownSide, int32_t target) {
    m.battleTurnRunning = 1;
    b.actor = 5 + 1;
    b.actorEnemy = 1;
    b.enemySlot = 0;
    BattleEnemy& e = b.enemies[1];
    e.magicFlags[0] = 1;
    e.magicId[0] = magicId;
    e.targetOwnSide[0] = ownSide;
    (ownSide ? e.targetEnemy[0] : e.targetMember[0]) = target;
  }
  void Run(int32_t phase, int32_t frame) {
    b.actionPhase = phase;
    b.phaseFrame = frame;
    Draw();
  }
  // Centres of the four ring sprites (texture 129 from (64, 160)).
  std::vector<std::pair<int, int>> Rings() const {
    const CDx_Gr& g = *game->graphics;
    std::vector<std::pair<int, int>> out;
    for (int i = 0; i < g.quadCount; ++i) {
      if (g.quadTexture[i] != 129 || battle_view_test::QuadU(g, i) != 64 || battle_view_test::QuadV(g, i) != 160)
        continue;
      double x, y;
      QuadCentre(g, i, x, y);
      out.emplace_back(static_cast<int>(std::lround(x)), static_cast<int>(std::lround(y)));
    }
    return out;
  }
};

// A spell reflected back onto the caster's side: the ring stands at the battler that reflected
// it, named by its place on its own side.
TEST(BattleEffects, ReflectRingAtTheBattlerThatReflected) {
  struct Case {
    const char* what;
    bool enemyActor;
    int32_t mode;
    int32_t reflector;
    int32_t x, y;  // the ring's centre: anchor + the sprite's pivot (48, 48)
  };
  // Enemy e: (100 + 150e + 3 x 16, 100 + 3 x 32); member k: (740 + 20k + 48 [+ 3 x offsetX], 40 + 100k + 96).
  const Case cases[] = {
      {"party caster, enemy 0 reflected", false, 1, 0, 100 + 48 + 48, 100 + 96 + 48},
      {"party caster, enemy 5 reflected", false, 1, 5, 850 + 48 + 48, 100 + 96 + 48},
      {"party caster, member 2 reflected (no row offset)", false, 2, 2, 780 + 48 + 48, 240 + 96 + 48},
      {"enemy caster, member 2 reflected (row offset)", true, 1, 2, 780 + 48 + 48 + 3 * 16, 240 + 96 + 48},
      {"enemy caster, enemy 5 reflected", true, 2, 5, 850 + 48 + 48, 100 + 96 + 48},
      {"enemy caster, enemy 0 reflected", true, 2, 0, 100 + 48 + 48, 100 + 96 + 48},
  };
  for (const Case& c : cases) {
    EffectFixture f;
    f.b.party[2].offsetX = 16;
    if (c.enemyActor) f.EnemyCasts(4, 1, 1);
    else f.PartyCasts(4, 1, 0);
    f.b.reflectMode[0] = c.mode;
    f.b.reflectTarget = c.reflector;
    f.Run(0, 1);
    f.Run(2, 3);
    const auto rings = f.Rings();
    ASSERT_EQ(rings.size(), 4u) << c.what;
    for (const auto& [x, y] : rings) {
      EXPECT_EQ(x, c.x) << c.what;
      EXPECT_EQ(y, c.y) << c.what;
    }
    // The ring is queued before the particles.
    EXPECT_LT(f.FirstOf(129), f.game->graphics->quadCount - 4 * 96) << c.what;
  }
  // No reflection, no ring.
  EffectFixture f;
  f.PartyCasts(4, 1, 0);
  f.Run(0, 1);
  f.Run(2, 3);
  EXPECT_TRUE(f.Rings().empty());
}

// Where the particles stand: at the target for a line or orbit magic, at the caster for a homing
// one; a whole-side spell puts a ring at every reflecting battler of that side.
TEST(BattleEffects, ParticleAnchorsByTargetAndMotion) {
  {
    EffectFixture f;  // magic 11: line, one-point trail, four particles at enemy 1
    f.b.enemies[1].screenX = 400;
    f.m.formationSpriteSizes[f.m.currentFormation][1] = 3;  // (48, 72)
    f.PartyCasts(11, 0, 1);
    f.Run(0, 1);
    f.Run(2, 3);
    const CDx_Gr& g = *f.game->graphics;
    ASSERT_EQ(CountTexture(g, 129), 4);
    double x, y;
    QuadCentre(g, f.FirstOf(129), x, y);
    // The head: (x0 of the row turned, headRadius - centreY): near the anchor (400 + 144, 100 + 216).
    EXPECT_NEAR(x, 400 + 3 * 48 + 48, 80);
    EXPECT_NEAR(y, 100 + 3 * 72 + 48, 80);
  }
  {
    EffectFixture f;  // magic 4 on all enemies: enemy 1 reflects and gets a ring instead
    f.b.enemies[1].magicReflect = 1;
    f.PartyCasts(4, 0, 0);
    f.b.party[1].targetAll[0] = 1;
    f.Run(0, 1);
    f.Run(2, 3);
    const CDx_Gr& g = *f.game->graphics;
    EXPECT_EQ(CountTexture(g, 129), 4 * 96 + 4);
    const auto rings = f.Rings();
    ASSERT_EQ(rings.size(), 4u);
    EXPECT_EQ(rings[0], std::make_pair(250 + 48 + 48, 100 + 96 + 48));
  }
}

// A homing magic starts at the caster at phase 5 and flies about 32 pixels a frame toward its
// target: left for a member casting at an enemy, right for an enemy casting at a member.
TEST(BattleEffects, HomingParticlesFlyFromTheCasterTowardTheTarget) {
  for (bool enemyCaster : {false, true}) {
    EffectFixture f;
    int anchorX, anchorY;
    if (enemyCaster) {
      f.EnemyCasts(89, 0, 0);
      anchorX = 250 + 48, anchorY = 100 + 96;
    } else {
      f.PartyCasts(89, 0, 0);
      anchorX = 760 + 48, anchorY = 140 + 96;
    }
    const CDx_Gr& g = *f.game->graphics;
    f.Run(0, 1);
    f.Run(2, 3);
    // Before phase 5 the trail still lies far off screen.
    double x, y;
    ASSERT_EQ(CountTexture(g, 129), 2 * 10);
    QuadCentre(g, f.FirstOf(129) + 9, x, y);
    EXPECT_LT(x, 0) << enemyCaster;
    for (int frame = 0; frame < 4; ++frame) {
      f.Run(5, frame);
      QuadCentre(g, f.FirstOf(129) + 9, x, y);  // particle 0's head, point 10
      const double travelled = x - (anchorX + 48);
      const double expected = (enemyCaster ? 32.0 : -32.0) * (frame + 1);
      EXPECT_NEAR(travelled, expected, 1.5 * (frame + 1)) << enemyCaster << " frame " << frame;
      EXPECT_NEAR(y, anchorY + 48, 4.0 * (frame + 1)) << enemyCaster << " frame " << frame;
    }
  }
}

}  // namespace

namespace {

// A few rows of the effect table, written out by hand: every field, the render flag and the
// per-frame angle changes, which touch only the particles in use.
TEST(BattleEffects, ParameterRowsByMagicId) {
  struct Angles {
    int32_t set, add, value;  // add 1: += value, 0: = value
  };
  struct Case {
    const char* what;
    int32_t magicId;
    bool enemyCaster, item;
    EffectParams p;
    int32_t blend;  // -1: unchanged
    std::vector<Angles> angles;
  };
  const EffectParams defaults;
  auto row = [](int32_t n, int32_t L, int32_t orbit, int32_t line, int32_t fixed, int32_t skip, int32_t bob, int32_t r,
                int32_t x0, int32_t dx, int32_t dy, int32_t sx, int32_t sy, int32_t col, int32_t rowCell, int32_t flip) {
    return EffectParams{n, L, orbit, line, fixed, skip, bob, r, x0, dx, dy, sx, sy, col, rowCell, flip};
  };
  const Case cases[] = {
      {"1, orbit", 1, false, false, row(4, 5, 1, 1, 0, 0, 0, 12, 36, 0, 4, 3, 3, 0, 1, 0), 0,
       {{1, 1, 11}, {2, 0, 20}, {4, 1, 4}, {5, 0, 212}}},
      {"24, line with a wide scale", 24, false, false, row(4, 10, 0, 1, 0, 0, 0, 6, 18, 0, 0, 6, 4, 2, 4, 0), 0,
       {{1, 1, 13}, {2, 0, 0}, {5, 0, 20}}},
      {"51, destination-colour blend", 51, false, false, row(4, 96, 0, 1, 0, 0, 0, 6, 12, 0, 96, 2, 16, 3, 1, 0), 1,
       {{1, 1, 16}, {2, 0, 20}, {4, 1, 16}, {5, 0, 20}}},
      {"64, no third turn", 64, false, false, row(4, 96, 0, 1, 0, 1, 0, 24, 72, 0, 4, 2, 2, 3, 2, 0), 0,
       {{1, 1, 16}, {2, 0, 212}, {3, 1, 4}, {5, 0, 20}}},
      {"93, homing with bob", 93, false, false, row(2, 96, 0, 0, 0, 0, 1, 24, 72, 0, 0, 4, 4, 1, 7, 0), 0,
       {{2, 0, 20}, {3, 1, 11}, {5, 0, 20}}},
      {"93 cast by an enemy is flipped", 93, true, false, row(2, 96, 0, 0, 0, 0, 1, 24, 72, 0, 0, 4, 4, 1, 7, 1), 0,
       {{2, 0, 20}, {3, 1, 11}, {5, 0, 20}}},
      {"94, fixed direction", 94, false, false, row(2, 96, 0, 0, 1, 0, 0, 48, 144, 0, 0, 1, 32, 2, 1, 0), 0,
       {{1, 1, 11}, {2, 0, 20}, {4, 1, 11}, {5, 0, 20}}},
      {"116, grows with the counter from 6/4", 116, false, false, row(4, 2, 0, 1, 0, 0, 0, 48, 144, -2, 2, 6, 6, 1, 4, 0),
       0, {{2, 0, 20}, {3, 1, 5}, {5, 0, 20}}},
      {"103, the defaults: never homes, render flag kept", 103, false, false, defaults, -1, {}},
      {"an item", 0, false, true, row(4, 15, 1, 1, 0, 0, 0, 24, 72, 0, 2, 3, 3, 6, 0, 0), 0,
       {{1, 1, 11}, {2, 0, 20}, {4, 1, 4}, {5, 0, 212}}},
  };
  for (const Case& c : cases) {
    battle_view_test::BattleFixture f;
    f.b.actionPhase = 0;
    f.b.phaseFrame = 1;  // the counter starts at 0
    if (c.enemyCaster) {
      f.b.actor = 6;
      f.b.actorEnemy = 1;
      f.b.enemies[1].magicId[0] = c.magicId;
    } else {
      f.b.actor = 0;
      f.m.partyCommands[0] = c.item ? kCommandItem : kCommandMagic;
      f.b.party[0].magicId[0] = c.magicId;
      f.b.party[0].itemId[0] = c.item ? 3 : 0;
    }
    EffectEmitter& e = f.b.effectEmitters[0];
    for (auto& set : e.particleParams)
      for (int32_t& a : set) a = 100;
    g_effectRenderFlag1 = 7;
    const EffectParams p = ChooseEffectParams(f.m, f.b);
    const EffectParams& w = c.p;
    EXPECT_EQ(std::vector<int32_t>({p.particleCount, p.trailLength, p.orbitMode, p.lineMode, p.fixedDirection,
                                    p.skipThirdTurn, p.bob, p.headRadius, p.startX, p.stepX, p.stepY}),
              std::vector<int32_t>({w.particleCount, w.trailLength, w.orbitMode, w.lineMode, w.fixedDirection,
                                    w.skipThirdTurn, w.bob, w.headRadius, w.startX, w.stepX, w.stepY}))
        << c.what;
    EXPECT_EQ(std::vector<int32_t>({p.scaleX4, p.scaleY4, p.cellColumn, p.cellRow, p.flip}),
              std::vector<int32_t>({w.scaleX4, w.scaleY4, w.cellColumn, w.cellRow, w.flip}))
        << c.what;
    EXPECT_EQ(g_effectRenderFlag1, c.blend < 0 ? 7 : c.blend) << c.what;
    int32_t want[6] = {100, 100, 100, 100, 100, 100};
    for (const Angles& a : c.angles) want[a.set] = a.add ? want[a.set] + a.value : a.value;
    for (int set = 0; set < 6; ++set)
      for (int q = 0; q < 4; ++q)
        EXPECT_EQ(e.particleParams[set][q], q < w.particleCount ? want[set] : 100)
            << c.what << " set " << set << " particle " << q;
  }
  g_effectRenderFlag1 = 0;
}

// The counter of the growing and shrinking magic, and the rows that switch the effect off.
TEST(BattleEffects, CounterScaleAndTheEffectSwitchedOff) {
  battle_view_test::BattleFixture f;
  f.b.actor = 0;
  f.m.partyCommands[0] = kCommandMagic;
  f.b.party[0].magicId[0] = 95;
  auto scaleAt = [&](int32_t phase, int32_t frame) {
    f.b.actionPhase = phase;
    f.b.phaseFrame = frame;
    return ChooseEffectParams(f.m, f.b).scaleX4;
  };
  EXPECT_EQ(scaleAt(0, 1), 12);
  EXPECT_EQ(scaleAt(5, 3), 12);
  EXPECT_EQ(scaleAt(6, 1), 11);
  for (int32_t phase = 6; phase <= 11; ++phase)
    for (int32_t frame = phase == 6 ? 2 : 0; frame <= 5; ++frame) scaleAt(phase, frame);
  EXPECT_EQ(scaleAt(12, 0), 0);

  f.b.notEnoughPower = 1;
  EXPECT_EQ(ChooseEffectParams(f.m, f.b).particleCount, 0);
  f.b.notEnoughPower = 0;
  f.m.partyCommands[0] = kCommandItem;
  f.b.party[0].itemId[0] = 3;
  f.b.party[0].magicId[0] = 0;
  f.b.itemRanOut = 1;
  EXPECT_EQ(ChooseEffectParams(f.m, f.b).particleCount, 0);
}

}  // namespace
