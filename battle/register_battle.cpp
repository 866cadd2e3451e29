#include "battle/register_battle.h"

#include "battle/projectiles/bullet_container.h"

void RegisterBattleComponents() { BulletContainer::Register(); }
