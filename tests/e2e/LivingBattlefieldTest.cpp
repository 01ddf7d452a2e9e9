// The real game scene played headless: the theme's sun drifts from day towards its weather state
// within a minute of play.
#include "tests/e2e/GameRun.h"

namespace tl::e2e {
namespace living_battlefield_test {

struct SunReading {
  double intensity = 0;
  nlohmann::json color;
};

// The sun after `seconds` of play of `level` (its theme decides the weather).
SunReading Sun(double seconds, int level) {
  GameRun run("sun-" + std::to_string(int(seconds)) + "-" + std::to_string(level));
  run.Veteran({{"currentLevel", level}}).Input("0.2 call GameManager.PlayBtn\n");
  run.Watch("Sun:Light.intensity").Watch("Sun:Light.color");
  run.Play(seconds);
  EXPECT_EQ(run.exitCode(), 0) << run.Output();
  return {run.watch("Sun:Light.intensity").get<double>(), run.watch("Sun:Light.color")};
}

TEST(LivingBattlefield, TheSunDriftsTowardsTheThemesWeatherWithinAMinute) {
  struct Case {
    int level;
    const char* theme;
  };
  for (Case c : {Case{1, "meadow dusk"}, Case{5, "winter snow squall"}}) {
    SunReading early = Sun(5, c.level), late = Sun(65, c.level);
    EXPECT_NEAR(early.intensity, 1.15, 1e-3) << c.theme << ": daylight while the day holds";
    EXPECT_LT(late.intensity, early.intensity - 0.3) << c.theme;
    EXPECT_GT(late.intensity, 0.45) << c.theme << ": not yet past the weather's own light";
    EXPECT_NE(early.color, late.color) << c.theme;
  }
}

}  // namespace living_battlefield_test
}  // namespace tl::e2e
