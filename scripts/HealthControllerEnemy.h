// The health of every enemy: takes the player's blows, draws a bar that faces the camera, and at
// death retags the enemy, counts the kill and lets the body go limp.
#pragma once
#include "engine/core/Behaviour.h"
#include "engine/core/TypeBuilder.h"

namespace tl {

class Image;
class Camera;
class GameManager;
class EnemySpawner;
class RagdollManager;

class HealthControllerEnemy : public Behaviour {
 public:
  float maxHealth = 1000;
  float healthAmount = 1;  // a fraction of full health
  bool isDead = false;
  bool hasHealthCanvas = true;
  Ref<Transform> attacker;  // the killing blow's dealer, set at death
  Ref<Image> healthLine;
  Ref<Camera> gameCamera;
  Ref<SceneObject> healthCanvas;
  Ref<SceneObject> dot;
  Ref<RagdollManager> ragdollManager;
  bool killCount = true;
  bool hittable = false;

  void Awake() override;
  void Start() override;
  void Update() override;
  void ReduceHealth(float damage, Transform& attackerT, bool itsExplosion);
  void Hit(Transform& hitter);
  float CurrentHealth() const { return healthAmount; }
  static void Describe(TypeBuilder<HealthControllerEnemy>& t);

 private:
  void Die(Transform& by, bool itsExplosion);
  Ref<GameManager> gameManager;
  Ref<EnemySpawner> spawner;
};

}  // namespace tl
