// The enemies' bullet pool: rifle and rocket soldiers, armoured cars and anti-tank crews fire
// through it at the tank.
#pragma once
#include "scripts/BulletManagerBase.h"

namespace tl {

class BulletManagerEnemy : public BulletManagerBase {
 public:
  static void Describe(TypeBuilder<BulletManagerEnemy>& t) { DescribeManager(t); }
};

}  // namespace tl
