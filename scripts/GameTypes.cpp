#include "scripts/GameTypes.h"

#include "engine/EngineTypes.h"
#include "engine/ai/NavMeshObstacle.h"
#include "engine/io/TypeBuilder.h"
#include "scripts/AreaDamager.h"
#include "scripts/AutoDisable.h"
#include "scripts/CamCam.h"
#include "scripts/CameraFitsWidget.h"
#include "scripts/CameraMinimap.h"
#include "scripts/CutoutMaskUI.h"
#include "scripts/DesktopControls.h"
#include "scripts/DeviceHint.h"
#include "scripts/Enabler.h"
#include "scripts/EnemySpawner.h"
#include "scripts/EnemySpawnerUnlimmited.h"
#include "scripts/GameManager.h"
#include "scripts/HealthControllerEnemy.h"
#include "scripts/HealthControllerPlayer.h"
#include "scripts/JoystickManager.h"
#include "scripts/LevelLoader.h"
#include "scripts/LookAtCamera.h"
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
#include "scripts/WreckOnDeath.h"
#include "scripts/superinit.h"

namespace tl {

void RegisterGameTypes() {
  RegisterEngineTypes();
  RegisterType<NavMeshObstacle>("NavMeshObstacle");
  RegisterType<AreaDamager>("AreaDamager");
  RegisterType<AutoDisable>("AutoDisable");
  RegisterType<CamCam>("CamCam");
  RegisterType<CameraFitsWidget>("CameraFitsWidget");
  RegisterType<CameraMinimap>("CameraMinimap");
  RegisterType<CutoutMaskUI>("CutoutMaskUI");
  RegisterType<DesktopControls>("DesktopControls");
  RegisterType<DeviceHint>("DeviceHint");
  RegisterType<Enabler>("Enabler");
  RegisterType<EnemySpawner>("EnemySpawner");
  RegisterType<EnemySpawnerUnlimmited>("EnemySpawnerUnlimmited");
  RegisterType<GameManager>("GameManager");
  RegisterType<HealthControllerEnemy>("HealthControllerEnemy");
  RegisterType<HealthControllerPlayer>("HealthControllerPlayer");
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
  RegisterType<WreckOnDeath>("WreckOnDeath");
  RegisterType<superinit>("superinit");
}

}  // namespace tl
