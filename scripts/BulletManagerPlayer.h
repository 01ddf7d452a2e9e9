// The bullet pool of the tank's machine guns; it works as the enemies' pool does, with the
// player's bullets in its ring.
#pragma once
#include "scripts/BulletManagerBase.h"

namespace tl {

class BulletManagerPlayer : public BulletManagerBase {
 public:
  static void Describe(TypeBuilder<BulletManagerPlayer>& t) { DescribeManager(t); }
};

}  // namespace tl
