// A ring of pooled bullets shared by both sides' guns: each shot takes the next bullet, puts it at
// the shooter's muzzle, aims it once at a point `offset` above the target and sends it off with
// the shooter's damage. The ring is either the bullets placed in the scene or, with singleObject,
// copies of one inactive template made one per frame after creationDelay, so that start-up does
// not stall. Nothing is made or destroyed per shot.
#pragma once
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/TypeBuilder.h"

namespace tl {

class BulletControllerBase;

class BulletManagerBase : public Behaviour {
 public:
  int bulletIndex = 0;
  int totalBullets = 60;
  float offset = 5;
  float creationDelay = 0;
  bool singleObject = false;
  std::vector<Ref<SceneObject>> bullets;
  Vec3 bulletDir{0.f};
  Ref<SceneObject> theObject;

  void PlanAhead() override;
  void Start() override;
  // Fires the next bullet of the ring from `output` at `peopleTarget`. A slot that a template pool
  // has not filled yet (or an empty one) skips the shot and keeps its turn, so nothing is read
  // past the ring's end.
  void ShootWithTheDamage(Transform& peopleTarget, Transform& output, float theDamage);
  void SetOffset(float theOffset) { offset = theOffset; }
  std::string ValidateAuthoring() const override;

 protected:
  template <class T>
  static void DescribeManager(TypeBuilder<T>& t) {
    t.State("bulletIndex", &BulletManagerBase::bulletIndex)
        .Field("totalBullets", &BulletManagerBase::totalBullets)
        .Field("offset", &BulletManagerBase::offset)
        .Field("creationDelay", &BulletManagerBase::creationDelay)
        .Field("singleObject", &BulletManagerBase::singleObject)
        .Field("bullets", &BulletManagerBase::bullets)
        .State("bulletDir", &BulletManagerBase::bulletDir)
        .Field("theObject", &BulletManagerBase::theObject);
  }

 private:
  Routine CreateBullets();
};

}  // namespace tl
