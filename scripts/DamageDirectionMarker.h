// A red arc at the edge of the screen on the side a blow to the tank came from, fading out over
// about a second, so the player can tell where fire comes from. It reads the tank's health and
// the camera in use; it changes nothing in the fight. The arc is a row of dots laid on an
// ellipse inside the screen's edge, largest in the middle (widgets are drawn unrotated).
#pragma once
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/TypeBuilder.h"
#include "engine/ui/Image.h"
#include "scripts/HealthControllerPlayer.h"

namespace tl {

class DamageDirectionMarker : public Behaviour {
 public:
  Ref<HealthControllerPlayer> health;
  std::vector<Ref<Transform>> cameras;  // the views the player may be using; the first active one counts
  std::vector<Ref<Image>> segments;     // the arc's dots, from one end to the other
  float fadeTime = 1.f;                 // seconds from full to gone
  float arcDegrees = 36.f;              // the arc's span on screen
  float edgeInset = 0.44f;              // the ellipse's radii as fractions of the screen's size
  Color color{0.95f, 0.1f, 0.05f, 0.9f};
  float shownFor = -1;                  // seconds since the latest blow; below 0 while hidden
  float bearing = 0;                    // degrees clockwise from the top of the screen

  void Start() override;
  void LateUpdate() override;
  // The blow's bearing on screen: 0 straight ahead of the view (top), 90 to its right.
  static float ScreenBearing(const Vec3& viewForward, const Vec3& from, const Vec3& to);
  std::string ValidateAuthoring() const override;
  static void Describe(TypeBuilder<DamageDirectionMarker>& t) {
    t.Field("health", &DamageDirectionMarker::health)
        .Field("cameras", &DamageDirectionMarker::cameras)
        .Field("segments", &DamageDirectionMarker::segments)
        .Field("fadeTime", &DamageDirectionMarker::fadeTime)
        .Field("arcDegrees", &DamageDirectionMarker::arcDegrees)
        .Field("edgeInset", &DamageDirectionMarker::edgeInset)
        .Field("color", &DamageDirectionMarker::color)
        .State("shownFor", &DamageDirectionMarker::shownFor)
        .State("bearing", &DamageDirectionMarker::bearing)
        .State("blowsSeen", &DamageDirectionMarker::blowsSeen);
  }

 private:
  void Show(float alpha);
  int blowsSeen = 0;
};

}  // namespace tl
