// Turning played through the harness at several frame rates: holding D for two seconds turns the
// hull (driving view) and the turret (gunner's view) by the same angle at 15, 30, 60 and 144
// frames per second, and at 60 the hull turns as it always has.
#include <cmath>

#include "tests/e2e/GameRun.h"

namespace tl::e2e {
namespace turn_rate_test {

constexpr double kHeld = 2.0;  // seconds the key is held

// An angle in degrees as a turn from straight ahead, -180 to 180.
double Signed(double degrees) { return std::remainder(degrees, 360.0); }

struct Turned {
  double hull, turret, rotSpeed;
};

Turned TurnFor(int fps) {
  Turned out{};
  {
    GameRun run("turn-hull-" + std::to_string(fps));
    run.Veteran().Input("0.2 call GameManager.PlayBtn\n1.0 key d down\n3.0 key d up\n");
    run.Watch("#TankController.rotation").Watch("TankController.rotSpeed");
    run.Play(3.5, "--scene=1", fps);
    EXPECT_EQ(run.exitCode(), 0) << run.Output();
    out.hull = Signed(run.watch("#TankController.rotation")[1].get<double>());
    out.rotSpeed = run.watch("TankController.rotSpeed").get<double>();
  }
  {
    GameRun run("turn-turret-" + std::to_string(fps));
    run.Veteran().Input("0.2 call GameManager.PlayBtn\n0.5 key v down\n0.6 key v up\n1.0 key d down\n3.0 key d up\n");
    run.Watch("Tank/Turret.rotation").Watch("#TankController.rotation");
    run.Play(3.5, "--scene=1", fps);
    EXPECT_EQ(run.exitCode(), 0) << run.Output();
    out.turret = Signed(run.watch("Tank/Turret.rotation")[1].get<double>() -
                       run.watch("#TankController.rotation")[1].get<double>());
  }
  return out;
}

TEST(TurnRate, TheHullAndTurretTurnTheSameAngleAtEveryFrameRate) {
  const Turned at60 = TurnFor(60);
  // At 60 frames per second the hull turns rotSpeed / 60 degrees in each of 50 physics steps a second.
  const double expectedHull = at60.rotSpeed / 60.0 * 50.0 * kHeld;
  EXPECT_NEAR(at60.hull, expectedHull, 0.02 * expectedHull);
  ASSERT_GT(at60.turret, 1.0) << "the turret did not turn";
  for (int fps : {15, 30, 144}) {
    const Turned t = TurnFor(fps);
    EXPECT_NEAR(t.hull, at60.hull, 0.02 * at60.hull) << fps << " frames per second";
    EXPECT_NEAR(t.turret, at60.turret, 0.02 * at60.turret) << fps << " frames per second";
  }
}

}  // namespace turn_rate_test
}  // namespace tl::e2e
