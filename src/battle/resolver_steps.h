// The magic and item steps of the action resolver (steps 2-5, 7-10, 12-15 and 17-20).
#pragma once
#include <cstdint>

class CObjectVoDXBtl20;
class MapSceneEntity;
class BattleSceneEntity;

namespace battle {

struct StepContext {
  CObjectVoDXBtl20& view;
  MapSceneEntity& m;
  BattleSceneEntity& b;
};

// Magic: `target` is the working target of the target side, `own` the caster's own-side one.
void PartyMagicOneEnemy(StepContext& c, int32_t& target, int32_t& own);  // step 2
void PartyMagicAllEnemies(StepContext& c, int32_t& workMember);          // step 4
void PartyMagicOneMember(StepContext& c, int32_t& target);               // step 7
void PartyMagicAllMembers(StepContext& c);                               // step 9
void EnemyMagicOneMember(StepContext& c, int32_t& target, int32_t& own); // step 12
void EnemyMagicAllMembers(StepContext& c, int32_t& workEnemy);           // step 14
void EnemyMagicOneEnemy(StepContext& c, int32_t& target);                // step 17
void EnemyMagicAllEnemies(StepContext& c);                               // step 19

// Items.
void PartyItemOneEnemy(StepContext& c, int32_t& target);   // step 3
void PartyItemAllEnemies(StepContext& c);                  // step 5
void PartyItemOneMember(StepContext& c, int32_t& target);  // step 8
void PartyItemAllMembers(StepContext& c);                  // step 10
void EnemyItemOneMember(StepContext& c, int32_t& target);  // step 13
void EnemyItemAllMembers(StepContext& c);                  // step 15
void EnemyItemOneEnemy(StepContext& c, int32_t& target);   // step 18
void EnemyItemAllEnemies(StepContext& c);                  // step 20

}  // namespace battle
