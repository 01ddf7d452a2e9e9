#include "scripts/BulletManagerBase.h"

#include "engine/core/Scene.h"
#include "engine/render/TrailRenderer.h"
#include "scripts/BulletControllerBase.h"

namespace tl {

void BulletManagerBase::PlanAhead() {
  // The ring's copies are made while the scene loads; filling it after creationDelay then takes
  // them one a frame, each brought up to date with the template as it is then.
  if (singleObject && theObject && totalBullets > 0) scene().PlanCopies(*theObject, totalBullets);
}

void BulletManagerBase::Start() {
  if (singleObject) {
    bullets.reserve(size_t(std::max(totalBullets, 0)));  // filling the ring later allocates nothing more
    transform().ReserveChildren(size_t(std::max(totalBullets, 0)));
    StartRoutine(CreateBullets());
  } else {
    totalBullets = int(bullets.size());
  }
}

Routine BulletManagerBase::CreateBullets() {
  co_await WaitSeconds{creationDelay};
  for (int n = 0; n < totalBullets; ++n) {
    if (theObject) {
      Transform& t = theObject->transform();
      SceneObject& copy = scene().Spawn(*theObject, t.position(), t.rotation());
      bullets.push_back(&copy);
      copy.transform().SetParent(&transform(), true);
    }
    co_await NextFrame{};
  }
}

void BulletManagerBase::ShootWithTheDamage(Transform& peopleTarget, Transform& output, float theDamage) {
  if (bulletIndex < 0 || size_t(bulletIndex) >= bullets.size()) return;
  SceneObject* bullet = bullets[size_t(bulletIndex)].Get();
  if (!bullet) return;
  Transform& t = bullet->transform();
  // A bullet still in flight is recalled to the muzzle: its trail starts afresh there instead of
  // streaking back from wherever the bullet had got to.
  if (bullet->activeSelf()) TrailRenderer::ClearAllIn(*bullet);
  t.SetPosition(output.position());
  bulletDir = (peopleTarget.position() + math::Up * offset) - t.position();
  t.SetRotation(math::LookRotation(bulletDir, math::Up));
  bullet->SetActive(true);
  if (auto* flight = bullet->GetComponent<BulletControllerBase>()) flight->damage = theDamage;
  bulletIndex += 1;
  if (bulletIndex > totalBullets - 1) bulletIndex = 0;
}

// A ring that can never hold a bullet would leave its shooters silently harmless.
std::string BulletManagerBase::ValidateAuthoring() const {
  if (creationDelay < 0) return "creationDelay must not be negative";
  if (singleObject) {
    if (!theObject) return "theObject is missing: a pool made from a template needs the bullet to copy";
    if (totalBullets < 1) return "totalBullets must be at least 1 for a pool made from a template";
    if (theObject->activeSelf()) return "theObject must be inactive: its copies wait in the pool as they are made";
    if (!theObject->GetComponent<BulletControllerBase>()) return "theObject carries no bullet controller";
    return {};
  }
  if (bullets.empty()) return "bullets is empty: the pool needs at least one bullet (or singleObject with a template)";
  for (size_t i = 0; i < bullets.size(); ++i) {
    if (!bullets[i]) return "bullets[" + std::to_string(i) + "] is empty";
    if (!bullets[i]->GetComponent<BulletControllerBase>())
      return "bullets[" + std::to_string(i) + "] (" + bullets[i]->name + ") carries no bullet controller";
  }
  return {};
}

}  // namespace tl
