// The root of a UI. A screen canvas lays its widgets out in screen pixels (y up, origin at the
// bottom left) and is drawn over the 3D view in the GUI pass; a higher sorting order draws on top,
// equal orders draw in the order of the scene's objects. A world canvas (a health bar over an
// enemy) sits in the world where its transform is and is drawn where the main camera sees it,
// beneath every screen canvas.
#pragma once
#include <cstdint>
#include <memory>

#include "engine/core/Component.h"
#include "engine/math/Math.h"
#include "engine/physics/NotCopied.h"
#include "engine/ui/CanvasContent.h"
#include "engine/ui/Rect.h"

namespace tl {

struct CameraProjection;
template <class T> class TypeBuilder;

// Final, so that asking an object for one (the UI layout asks every widget) is one comparison.
class Canvas final : public Component {
 public:
  int sortingOrder = 0;
  // When both sides are above 0 the canvas is laid out for this screen size and scaled to the
  // real one: by the width at matchWidthOrHeight 0, by the height at 1, a geometric blend between.
  Vec2 referenceResolution{0.f, 0.f};
  float matchWidthOrHeight = 0.f;
  // The player's own enlargement of the whole canvas on top of the fit (a HUD-scale setting);
  // 1 is the authored size.
  float userScale = 1.f;
  float scaleFactor = 1.f;  // without a reference resolution: pixels per canvas unit
  // Laid out in its own canvas units (its RectTransform's size) and placed by its transform: the
  // position is the rectangle's pivot in the world and the lossy scale turns canvas units into
  // world units. It is drawn as a screen-aligned rectangle, since what is put on one faces the
  // camera anyway; it catches no presses, and the layout never moves its transform.
  bool worldSpace = false;

  static void Describe(TypeBuilder<Canvas>& t);

  float ScaleFor(int screenWidth, int screenHeight) const;  // the authored scale times userScale
  float AuthoredScaleFor(int screenWidth, int screenHeight) const;
  // Covers the screen: places and scales the canvas's transform and returns its rectangle in
  // canvas units, relative to its centre.
  Rect ApplyScreen(int screenWidth, int screenHeight);
  // Would ApplyScreen now leave the canvas as it is (scale, place and rectangle)?
  bool ScreenApplied(int screenWidth, int screenHeight) const;
  // The rectangle of the last ApplyScreen, and a stamp that changes whenever ApplyScreen places
  // or sizes the canvas anew (0 before the first): the widgets on it compare it with the one
  // they were placed under.
  const Rect& appliedRect() const { return appliedRect_; }
  uint64_t screenStamp() const { return screenStamp_; }

  // Where a world canvas shows on the screen.
  struct Placement {
    Rect rect;           // the canvas in canvas units, relative to its pivot
    Vec2 pivot{0.f};     // the pivot on the screen, pixels y up
    Vec2 scale{0.f};     // screen pixels per canvas unit along x and y
    float distance = 0;  // in front of the camera, along its forward axis
  };
  // Lays a world canvas's own rectangle out and sees where the camera puts it; false when its
  // pivot is behind the camera (or nearer than the near plane), and then nothing of it shows.
  bool ApplyWorld(const CameraProjection& camera, Placement& out);

  // Is there a Canvas on an object above this one (it is then laid out as part of that one)?
  // Asked of every canvas at every layout: what each object above was found to hold is kept
  // with its parts version (see SceneObject::partsVersion), and looked at again only when that
  // changes.
  bool UnderAnotherCanvas() const;

  // What the UI's last walk over the canvas found (see CanvasContent); null for none.
  CanvasContent* keptContent() const { return content_.value.get(); }

  // Room for the UI's record of the canvas as it is, and in the UI's lists, made ahead for a
  // scene file's canvas or a copy made ahead of its spawn, or as it wakes.
  void PlanAhead() override;
  void ReserveForWake() override;
  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;

 private:
  Rect appliedRect_;
  float appliedScale_ = 0.f;
  unsigned appliedVersion_ = 0;
  Mat4 appliedMatrix_{1.f};
  uint64_t screenStamp_ = 0;
  NotCopied<std::unique_ptr<CanvasContent>> content_;  // each copy makes its own
  // The objects above, nearest first, as UnderAnotherCanvas last found them.
  struct AboveSeen {
    const SceneObject* object = nullptr;
    uint64_t partsVersion = 0;
    bool holdsCanvas = false;
  };
  static constexpr int kAboveKept = 6;  // an enemy's bar sits two or three levels down
  mutable AboveSeen above_[kAboveKept];
  void MakeRoomForContent();
};

}  // namespace tl
