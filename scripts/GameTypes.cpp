#include "scripts/GameTypes.h"

#include "cycling/VantrelGlobalController.h"
#include "engine/EngineTypes.h"
#include "engine/ai/NavMeshObstacle.h"
#include "engine/core/TypeBuilder.h"
#include "scripts/AntitankController.h"
#include "scripts/AreaDamager.h"
#include "scripts/AreaDamagerEnemy.h"
#include "scripts/AutoDisable.h"
#include "scripts/BulletControllerEnemy.h"
#include "scripts/BulletControllerPlayer.h"
#include "scripts/BulletManagerEnemy.h"
#include "scripts/BulletManagerPlayer.h"
#include "scripts/CarNavigationWithoutRigidbody.h"
#include "scripts/CamCam.h"
#include "scripts/CameraFitsWidget.h"
#include "scripts/CameraMinimap.h"
#include "scripts/CutoutMaskUI.h"
#include "scripts/DamageDirectionMarker.h"
#include "scripts/DebugSpawner.h"
#include "scripts/DesktopControls.h"
#include "scripts/DeviceHint.h"
#include "scripts/Enabler.h"
#include "scripts/EnemySpawner.h"
#include "scripts/EnemySpawnerUnlimmited.h"
#include "scripts/FlameThrower.h"
#include "scripts/FlameThrowerSensor.h"
#include "scripts/GameManager.h"
#include "scripts/HealthControllerEnemy.h"
#include "scripts/HealthControllerPlayer.h"
#include "scripts/HummerControllerEnemy.h"
#include "scripts/HummerSensorEnemy.h"
#include "scripts/InfantryMix.h"
#include "scripts/JoystickManager.h"
#include "scripts/LevelLoader.h"
#include "scripts/LookAtCamera.h"
#include "scripts/MachineGunController.h"
#include "scripts/MachineGunSensor.h"
#include "scripts/OccluderHider.h"
#include "scripts/PieceController.h"
#include "scripts/PriceButton.h"
#include "scripts/PropController.h"
#include "scripts/RangeMarker.h"
#include "scripts/RagdollManager.h"
#include "scripts/Rotator.h"
#include "scripts/ShellManager.h"
#include "scripts/ShowWhileActive.h"
#include "scripts/TankAvoidSensor.h"
#include "scripts/TankController.h"
#include "scripts/TankShell.h"
#include "scripts/TurretSensor.h"
#include "scripts/TutZone.h"
#include "scripts/forces/FlameDamagerEnemy.h"
#include "scripts/forces/HelicopterControllerEnemy.h"
#include "scripts/forces/sensors/HelicopterSensorEnemy.h"
#include "scripts/forces/APCcontrollerEnemy.h"
#include "scripts/forces/RiflemanControllerEnemy.h"
#include "scripts/forces/RocketmanControllerEnemy.h"
#include "scripts/forces/TowermanControllerEnemy.h"
#include "scripts/forces/sensors/APCsensorEnemy.h"
#include "scripts/forces/sensors/TowermanEnemySensor.h"
#include "scripts/superinit.h"
#include "scripts/CustomizedLists.h"
#include "scripts/FlagController.h"
#include "scripts/LaserLineFollower.h"
#include "scripts/LaserSensor.h"
#include "scripts/MobileUtileScript.h"
#include "scripts/OJig.h"
#include "scripts/ScreamManager.h"
#include "scripts/ShownWithDebugOverlay.h"
#include "scripts/StayInside.h"
#include "scripts/TestCanvas.h"

namespace tl {

void RegisterGameTypes() {
  RegisterEngineTypes();
  RegisterType<NavMeshObstacle>("NavMeshObstacle");
  RegisterType<AntitankController>("AntitankController");
  RegisterType<APCcontrollerEnemy>("APCcontrollerEnemy");
  RegisterType<APCsensorEnemy>("APCsensorEnemy");
  RegisterType<AreaDamager>("AreaDamager");
  RegisterType<AreaDamagerEnemy>("AreaDamagerEnemy");
  RegisterType<AutoDisable>("AutoDisable");
  RegisterType<BulletControllerEnemy>("BulletControllerEnemy");
  RegisterType<BulletManagerEnemy>("BulletManagerEnemy");
  RegisterType<BulletControllerPlayer>("BulletControllerPlayer");
  RegisterType<BulletManagerPlayer>("BulletManagerPlayer");
  RegisterType<CamCam>("CamCam");
  RegisterType<CarNavigationWithoutRigidbody>("CarNavigationWithoutRigidbody");
  RegisterType<CameraFitsWidget>("CameraFitsWidget");
  RegisterType<CameraMinimap>("CameraMinimap");
  RegisterType<CutoutMaskUI>("CutoutMaskUI");
  RegisterType<DamageDirectionMarker>("DamageDirectionMarker");
  RegisterType<DebugSpawner>("DebugSpawner");
  RegisterType<DesktopControls>("DesktopControls");
  RegisterType<DeviceHint>("DeviceHint");
  RegisterType<Enabler>("Enabler");
  RegisterType<EnemySpawner>("EnemySpawner");
  RegisterType<EnemySpawnerUnlimmited>("EnemySpawnerUnlimmited");
  RegisterType<GameManager>("GameManager");
  RegisterType<HealthControllerEnemy>("HealthControllerEnemy");
  RegisterType<HealthControllerPlayer>("HealthControllerPlayer");
  RegisterType<HummerControllerEnemy>("HummerControllerEnemy");
  RegisterType<HummerSensorEnemy>("HummerSensorEnemy");
  RegisterType<InfantryMix>("InfantryMix");
  RegisterType<JoystickManager>("JoystickManager");
  RegisterType<LevelLoader>("LevelLoader");
  RegisterType<LookAtCamera>("LookAtCamera");
  RegisterType<OccluderHider>("OccluderHider");
  RegisterType<PieceController>("PieceController");
  RegisterType<PriceButton>("PriceButton");
  RegisterType<PropController>("PropController");
  RegisterType<RangeMarker>("RangeMarker");
  RegisterType<RagdollManager>("RagdollManager");
  RegisterType<Rotator>("Rotator");
  RegisterType<ShellManager>("ShellManager");
  RegisterType<ShowWhileActive>("ShowWhileActive");
  RegisterType<TankAvoidSensor>("TankAvoidSensor");
  RegisterType<TankController>("TankController");
  RegisterType<TankShell>("TankShell");
  RegisterType<TurretSensor>("TurretSensor");
  RegisterType<TutZone>("TutZone");
  RegisterType<RiflemanControllerEnemy>("RiflemanControllerEnemy");
  RegisterType<RocketmanControllerEnemy>("RocketmanControllerEnemy");
  RegisterType<TowermanControllerEnemy>("TowermanControllerEnemy");
  RegisterType<TowermanEnemySensor>("TowermanEnemySensor");
  RegisterType<superinit>("superinit");
  RegisterType<FlameDamagerEnemy>("FlameDamagerEnemy");
  RegisterType<FlameThrower>("FlameThrower");
  RegisterType<FlameThrowerSensor>("FlameThrowerSensor");
  RegisterType<MachineGunController>("MachineGunController");
  RegisterType<MachineGunSensor>("MachineGunSensor");
  RegisterType<HelicopterControllerEnemy>("HelicopterControllerEnemy");
  RegisterType<HelicopterSensorEnemy>("HelicopterSensorEnemy");
  RegisterType<VantrelGlobalController>("VantrelGlobalController");
  RegisterType<CustomizedLists>("CustomizedLists");
  RegisterType<FlagController>("FlagController");
  RegisterType<LaserLineFollower>("LaserLineFollower");
  RegisterType<LaserSensor>("LaserSensor");
  RegisterType<MobileUtileScript>("MobileUtileScript");
  RegisterType<OJig>("OJig");
  RegisterType<ScreamManager>("ScreamManager");
  RegisterType<ShownWithDebugOverlay>("ShownWithDebugOverlay");
  RegisterType<StayInside>("StayInside");
  RegisterType<TestCanvas>("TestCanvas");
}

}  // namespace tl
