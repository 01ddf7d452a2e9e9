/*
 * Fills the type registry in one call, first with the engine's own types and then with the game's
 * behaviours, each under the name by which scene files refer to it.
 */
#include "scripts/GameTypes.h"

#include "engine/EngineTypes.h"
#include "engine/ai/NavMeshObstacle.h"
#include "engine/io/TypeBuilder.h"
#include "scripts/AreaDamager.h"
#include "scripts/AreaDamagerEnemy.h"
#include "scripts/AutoDisable.h"
#include "scripts/BulletControllerEnemy.h"
#include "scripts/BulletManagerEnemy.h"
#include "scripts/CamCam.h"
#include "scripts/CameraMinimap.h"
#include "scripts/CutoutMaskUI.h"
#include "scripts/DamageDirectionMarker.h"
#include "scripts/DebugSpawner.h"
#include "scripts/DesktopControls.h"
#include "scripts/Enabler.h"
#include "scripts/EnemySpawner.h"
#include "scripts/EnemySpawnerUnlimmited.h"
#include "scripts/GameManager.h"
#include "scripts/HealthControllerEnemy.h"
#include "scripts/HealthControllerPlayer.h"
#include "scripts/InfantryMix.h"
#include "scripts/JoystickManager.h"
#include "scripts/LevelLoader.h"
#include "scripts/LookAtCamera.h"
#include "scripts/PieceController.h"
#include "scripts/PropController.h"
#include "scripts/RagdollManager.h"
#include "scripts/Rotator.h"
#include "scripts/ShellManager.h"
#include "scripts/TankAvoidSensor.h"
#include "scripts/TankController.h"
#include "scripts/TankShell.h"
#include "scripts/TurretSensor.h"
#include "scripts/TutZone.h"
#include "scripts/WreckOnDeath.h"
#include "scripts/forces/RiflemanControllerEnemy.h"
#include "scripts/forces/RocketmanControllerEnemy.h"
#include "scripts/forces/TowermanControllerEnemy.h"
#include "scripts/forces/sensors/TowermanEnemySensor.h"
#include "scripts/superinit.h"

namespace tl {

// Has to run before a scene that names one of these behaviours is loaded. A new behaviour needs
// both its include above and a line here. The string is given separately from the type, so
// renaming a class in code need not change the name that scene files use, while changing the
// string breaks the scenes that still hold the old one.
void RegisterGameTypes() {
  RegisterEngineTypes();
  // Comes from engine/ai and not from scripts, but is registered here along with the game's own
  // behaviours.
  RegisterType<NavMeshObstacle>("NavMeshObstacle");
  RegisterType<AreaDamager>("AreaDamager");
  RegisterType<AreaDamagerEnemy>("AreaDamagerEnemy");
  RegisterType<AutoDisable>("AutoDisable");
  RegisterType<BulletControllerEnemy>("BulletControllerEnemy");
  RegisterType<BulletManagerEnemy>("BulletManagerEnemy");
  RegisterType<CamCam>("CamCam");
  RegisterType<CameraMinimap>("CameraMinimap");
  RegisterType<CutoutMaskUI>("CutoutMaskUI");
  RegisterType<DamageDirectionMarker>("DamageDirectionMarker");
  RegisterType<DebugSpawner>("DebugSpawner");
  RegisterType<DesktopControls>("DesktopControls");
  RegisterType<Enabler>("Enabler");
  RegisterType<EnemySpawner>("EnemySpawner");
  // The spelling is part of the name scene files must match, so correcting it here alone would
  // leave them pointing at an unknown type.
  RegisterType<EnemySpawnerUnlimmited>("EnemySpawnerUnlimmited");
  RegisterType<GameManager>("GameManager");
  RegisterType<HealthControllerEnemy>("HealthControllerEnemy");
  RegisterType<HealthControllerPlayer>("HealthControllerPlayer");
  RegisterType<InfantryMix>("InfantryMix");
  RegisterType<JoystickManager>("JoystickManager");
  RegisterType<LevelLoader>("LevelLoader");
  RegisterType<LookAtCamera>("LookAtCamera");
  RegisterType<PieceController>("PieceController");
  RegisterType<PropController>("PropController");
  RegisterType<RagdollManager>("RagdollManager");
  RegisterType<Rotator>("Rotator");
  RegisterType<ShellManager>("ShellManager");
  RegisterType<TankAvoidSensor>("TankAvoidSensor");
  RegisterType<TankController>("TankController");
  RegisterType<TankShell>("TankShell");
  RegisterType<TurretSensor>("TurretSensor");
  RegisterType<TutZone>("TutZone");
  RegisterType<WreckOnDeath>("WreckOnDeath");
  // The enemies are registered, but GroundEnemyMovement is not: it is a plain base class and no
  // Behaviour, and its fields are described as part of the enemy that inherits it.
  RegisterType<RiflemanControllerEnemy>("RiflemanControllerEnemy");
  RegisterType<RocketmanControllerEnemy>("RocketmanControllerEnemy");
  RegisterType<TowermanControllerEnemy>("TowermanControllerEnemy");
  RegisterType<TowermanEnemySensor>("TowermanEnemySensor");
  // Lower case in both the class and the string; the registered name has to keep it.
  RegisterType<superinit>("superinit");
}

}  // namespace tl
