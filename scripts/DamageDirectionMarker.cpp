/*
 * Compares the tank's blow count with the last one seen, once per frame in LateUpdate. A change
 * restarts the fade timer and stores a new bearing; otherwise the timer runs on until fadeTime
 * hides the arc. Show turns the stored bearing and the given alpha into each dot's colour and
 * place.
 */
#include "scripts/DamageDirectionMarker.h"

#include <cmath>

#include "engine/core/Scene.h"
#include "engine/ui/RectTransform.h"

namespace tl {

void DamageDirectionMarker::Start() {
  // Blows already counted before Start are taken as seen, so they raise no arc.
  if (health) blowsSeen = health->blowsTaken;
  Show(0);
}

float DamageDirectionMarker::ScreenBearing(const Vec3& viewForward, const Vec3& from, const Vec3& to) {
  Vec3 f{viewForward.x, 0, viewForward.z}, d{to.x - from.x, 0, to.z - from.z};
  // A view straight up or down, or a blow from the tank's own spot, has no flat direction; 0
  // avoids normalizing a near-zero vector.
  if (math::Length(f) < 1e-6f || math::Length(d) < 1e-6f) return 0;
  f = math::Normalized(f);
  d = math::Normalized(d);
  // Seen from above with z ahead and x right, a clockwise turn takes forward towards right.
  float cross = f.z * d.x - f.x * d.z;
  // Forward (0,0,1) with a blow from +x gives cross 1 and dot 0, so 90 degrees.
  return std::atan2(cross, math::Dot(f, d)) * math::Rad2Deg;
}

void DamageDirectionMarker::LateUpdate() {
  if (!health) return;
  if (health->blowsTaken != blowsSeen) {
    blowsSeen = health->blowsTaken;
    shownFor = 0;
    Transform* view = nullptr;
    for (auto& c : cameras)
      if (c && c->object().activeInHierarchy()) { view = c.Get(); break; }
    Vec3 forward = view ? view->forward() : health->transform().forward();
    // Fixed at the moment of the blow: turning the view during the fade does not move the arc.
    bearing = ScreenBearing(forward, health->transform().position(), health->lastBlowFrom);
  } else if (shownFor >= 0) {
    shownFor += scene().time.deltaTime();
  }
  if (shownFor < 0) return;
  if (shownFor >= fadeTime) {
    shownFor = -1;
    Show(0);
    return;
  }
  Show(1.f - shownFor / fadeTime);
}

void DamageDirectionMarker::Show(float alpha) {
  auto* area = GetComponent<RectTransform>();
  Vec2 size = area ? area->rect().size() : Vec2(0.f);
  size_t n = segments.size();
  for (size_t i = 0; i < n; ++i) {
    Image* dot = segments[i].Get();
    if (!dot) continue;
    dot->color = {color.r, color.g, color.b, color.a * alpha};
    if (alpha <= 0) continue;
    // With five dots and a 36 degree arc, the first sits at bearing - 18 and the last at bearing +
    // 18.
    float along = n > 1 ? float(i) / float(n - 1) - 0.5f : 0.f;  // -0.5 .. 0.5 across the arc
    float a = (bearing + along * arcDegrees) * math::Deg2Rad;
    if (auto* r = dot->GetComponent<RectTransform>())
      r->anchoredPosition = {std::sin(a) * size.x * edgeInset, std::cos(a) * size.y * edgeInset};
  }
}

std::string DamageDirectionMarker::ValidateAuthoring() const {
  if (!health) return "health is missing: the marker has no tank to watch";
  if (segments.empty()) return "segments is empty: the marker has no arc to show";
  if (!(fadeTime > 0)) return "fadeTime must be above 0";
  return {};
}

}  // namespace tl
