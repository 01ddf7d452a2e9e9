// The HUD's damage-direction marker: a blow to the tank lights the arc on the side it came from,
// as seen from the view in use, and the arc fades out over a second; blows the tank's health
// ignores light nothing.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/ui/Image.h"
#include "scripts/DamageDirectionMarker.h"
#include "scripts/HealthControllerPlayer.h"
#include "tests/scripts/CombatScene.h"

namespace tl {
namespace damage_marker_test {

// The tank at the origin, a view camera above it looking along `viewYaw`, and a marker of three dots.
struct Hud {
  CombatScene s;
  GameManager* gm = nullptr;
  HealthControllerPlayer* health = nullptr;
  DamageDirectionMarker* marker = nullptr;
  std::vector<Image*> dots;
  SceneObject* attacker = nullptr;

  explicit Hud(float viewYaw) {
    gm = &s.Manager();
    SceneObject& tank = s.Object("Tank");
    tank.tag = "Soldier";
    health = &tank.AddComponent<HealthControllerPlayer>();
    SceneObject& hidden = s.Object("HiddenView");
    hidden.transform().SetRotation(math::Euler(0, viewYaw + 90, 0));
    hidden.SetActive(false);  // not in use: it must not count
    SceneObject& view = s.Object("View", {0, 5, 0});
    view.transform().SetRotation(math::Euler(15, viewYaw, 0));
    SceneObject& root = s.Object("Marker");
    for (int i = 0; i < 3; ++i) dots.push_back(&s.Object("Dot" + std::to_string(i), {0, 0, 0}, &root.transform()).AddComponent<Image>());
    marker = &root.AddComponent<DamageDirectionMarker>();
    marker->health = health;
    marker->cameras = {&hidden.transform(), &view.transform()};
    for (auto* d : dots) marker->segments.push_back(d);
    attacker = &s.Object("Attacker");
  }
  void BlowFrom(Vec3 at) {
    attacker->transform().SetPosition(at);
    health->ReduceHealth(10, attacker->transform(), false);
  }
  float Alpha() const { return dots[1]->color.a; }
};

struct BearingCase {
  const char* side;
  float viewYaw;
  Vec3 from;
  float bearing;
};

class DamageMarkerBearing : public ::testing::TestWithParam<BearingCase> {};

TEST_P(DamageMarkerBearing, TheArcIsOnTheSideTheBlowCameFromAsTheViewSeesIt) {
  const BearingCase& c = GetParam();
  Hud h(c.viewYaw);
  h.s.Frame();
  h.BlowFrom(c.from);
  h.s.Frame();
  EXPECT_NEAR(h.marker->bearing, c.bearing, 0.01f);
  EXPECT_NEAR(h.Alpha(), h.marker->color.a, 0.02f) << "at full strength just after the blow";
}

INSTANTIATE_TEST_SUITE_P(Sides, DamageMarkerBearing,
                         ::testing::Values(BearingCase{"ahead", 0, {0, 1, 20}, 0.f},
                                           BearingCase{"right", 0, {20, 3, 0}, 90.f},
                                           BearingCase{"left", 0, {-20, 0, 0}, -90.f},
                                           BearingCase{"behind", 0, {0.001f, 0, -20}, 180.f},
                                           BearingCase{"aheadOfATurnedView", 90, {20, 0, 0}, 0.f},
                                           BearingCase{"leftOfATurnedView", 90, {0, 0, 20}, -90.f}),
                         [](const auto& info) { return std::string(info.param.side); });

TEST(DamageMarker, FadesOutOverASecondAndHides) {
  Hud h(0);
  h.s.Frame();
  EXPECT_FLOAT_EQ(h.Alpha(), 0.f) << "hidden before any blow";
  h.BlowFrom({0, 0, 20});
  h.s.Frame();
  double shown = h.s.Now();
  h.s.Until(shown + 0.5);
  EXPECT_NEAR(h.Alpha(), h.marker->color.a * 0.5f, 0.03f);
  h.s.Until(shown + 1.05);
  EXPECT_FLOAT_EQ(h.Alpha(), 0.f);
  EXPECT_LT(h.marker->shownFor, 0.f);
}

TEST(DamageMarker, ABlowTheHealthIgnoresShowsNothing) {
  Hud h(0);
  h.s.Frame();
  h.gm->mainGameIsRunning = false;
  h.BlowFrom({20, 0, 0});
  h.s.Frames(3);
  EXPECT_FLOAT_EQ(h.Alpha(), 0.f);
  EXPECT_FLOAT_EQ(h.health->healthAmount, 1.f);
}

}  // namespace damage_marker_test
}  // namespace tl
