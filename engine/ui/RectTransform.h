// The rectangle of a UI widget, laid out inside its parent's rectangle in screen pixels (y up):
// anchors are fractions of the parent's rectangle, the pivot a fraction of this one, and the
// anchored position the pivot's offset from the anchors' reference point.
//
// The widget's Transform follows the layout: its position is the pivot in screen pixels (its
// local position is relative to the parent's pivot), so code that moves a widget through its
// Transform (a joystick knob following the finger) is also obeyed: the next layout takes the
// anchored position from the moved transform, even for a widget not shown until then. Rotation
// is not drawn; scale is.
//
// On a world canvas the local positions are written the same way (in canvas units, under the
// canvas's transform), and the screen rectangle comes from where the camera sees the canvas.
#pragma once
#include <cmath>
#include <cstdint>

#include "engine/core/Component.h"
#include "engine/core/SceneObject.h"
#include "engine/math/Math.h"
#include "engine/ui/Rect.h"

namespace tl {

template <class T> class TypeBuilder;

// Final, so that asking an object for one (the UI layout asks every widget) is one comparison.
class RectTransform final : public Component {
 public:
  RectTransform() = default;
  RectTransform(const RectTransform& o);
  // As the copy constructor, into a prepared copy that never woke (the scene's SpawnPool): the
  // authored part is written, the rest is left as it is.
  RectTransform& operator=(const RectTransform& o);

  Vec2 anchorMin{0.5f, 0.5f};
  Vec2 anchorMax{0.5f, 0.5f};
  Vec2 pivot{0.5f, 0.5f};
  Vec2 anchoredPosition{0.f, 0.f};
  Vec2 sizeDelta{100.f, 100.f};

  static void Describe(TypeBuilder<RectTransform>& t);
  void Awake() override;

  // This widget's rectangle in its own units, relative to its pivot.
  // Both rectangles are current whenever they are read: when anything they depend on changed
  // since the last layout (this widget's or a parent's fields, a move of a transform, the screen,
  // the canvas's scaling, the camera of a world canvas), the widget's canvas is laid out first.
  Rect rect() const;
  // The rectangle on screen in pixels (y up), with the scale of the whole parent chain (on a
  // world canvas: where the camera sees it).
  Rect worldRect() const;
  // Sets the width (or height) that the rectangle has inside the parent of the last layout.
  void SetSizeWithCurrentAnchors(bool horizontal, float size);

  // --- used by the layout ---
  // The rectangles as the last layout left them, without looking for changes.
  const Rect& laidOutRect() const { return rect_; }
  const Rect& laidOutWorldRect() const { return world_; }
  // Takes a move made through the Transform since the last layout into anchoredPosition.
  void TakeTransformMove(const Rect& parentRect);
  // Lays this widget out in its parent's rectangle (parent units, relative to the parent's pivot)
  // and moves the Transform to match. `parentStamp` is the parent's worldStamp() (0 when the
  // parent has none, which always places this widget again). Returns whether the screen
  // rectangle may have changed, so that the widgets under it are placed again too.
  bool Layout(const Rect& parentRect, uint64_t parentStamp);
  // The same without working out the screen rectangle from the Transform: on a world canvas
  // PlaceOnScreen gives it instead. Returns whether it had to be worked out again, which it
  // does only when something it depends on changed since the last time.
  bool LayoutInCanvasUnits(const Rect& parentRect) {
    // Nothing it depends on changed: the rectangle and the transform are what this would give.
    return !LaidOutInCanvasUnits(parentRect) && WorkOutInCanvasUnits(parentRect);
  }
  // The root of a canvas: the whole screen (in canvas units) with the canvas's transform, as
  // the canvas placed it under this stamp (see worldStamp).
  void SetAsCanvasRoot(const Rect& rect, uint64_t canvasStamp);
  // The root of a world canvas: its own size around its own pivot, the transform left alone.
  // Returns the rectangle in canvas units, relative to the pivot.
  Rect SetAsWorldCanvasRoot();
  // On a world canvas: the pivot is drawn at this screen point, scale screen pixels per unit.
  void PlaceOnScreen(Vec2 pivot, Vec2 scale) {
    float x0 = pivot.x + rect_.x * scale.x, x1 = pivot.x + (rect_.x + rect_.width) * scale.x;
    float y0 = pivot.y + rect_.y * scale.y, y1 = pivot.y + (rect_.y + rect_.height) * scale.y;
    world_ = {std::fmin(x0, x1), std::fmin(y0, y1), std::fabs(x1 - x0), std::fabs(y1 - y0)};
  }
  // Changes whenever the screen rectangle is worked out anew; the widgets under this one compare
  // it with the one they were placed under.
  uint64_t worldStamp() const { return worldStamp_; }
  // Would laying this widget out in `parentRect` now change nothing: its own fields and its
  // transform as the last layout left them, in the same parent rectangle, under the same
  // placing of the parent?
  bool LaidOutIn(const Rect& parentRect, uint64_t parentStamp) const;
  // A stamp never handed out before.
  static uint64_t NewStamp();

 private:
  // What a layout of this widget is worked out from besides its transform.
  struct LayoutInputs {
    Vec2 anchorMin{0.f}, anchorMax{0.f}, pivot{0.f}, anchoredPosition{0.f}, sizeDelta{0.f};
    Rect parentRect;
    const Transform* parent = nullptr;
    bool operator==(const LayoutInputs&) const = default;
  };
  LayoutInputs InputsIn(const Rect& parentRect) const;
  // Would LayoutInCanvasUnits(parentRect) now change nothing? Asked of every widget at every
  // layout, so it is worked out in place, field by field, the likeliest changes first.
  bool LaidOutInCanvasUnits(const Rect& parentRect) const {
    if (!laidOut_) return false;
    const Transform& t = object().transform();
    const LayoutInputs& f = laidOutFrom_;
    return t.version() == laidOutVersion_ && f.parent == t.parent() && f.parentRect == parentRect &&
           f.anchoredPosition == anchoredPosition && f.sizeDelta == sizeDelta && f.anchorMin == anchorMin &&
           f.anchorMax == anchorMax && f.pivot == pivot;
  }
  // Lays the widget out in canvas units, whatever the last layout was: true.
  bool WorkOutInCanvasUnits(const Rect& parentRect);
  Vec2 AnchorReference(const Rect& parentRect) const;
  void UpdateWorldRect();
  // Lays the widget's canvas out when the rectangles may be stale.
  void MakeCurrent() const;

  Rect rect_{-50.f, -50.f, 100.f, 100.f};
  Rect world_;
  Vec2 parentSize_{0.f};
  // The Transform's version when the layout last wrote or read it; a newer one is a move. It
  // starts at Awake, so that how a scene file placed the transform never counts as one.
  unsigned seenVersion_ = 0;
  bool copied_ = false;  // a Spawn copy: the placing of the copy counts as a move
  // The last layout: what it was worked out from, the Transform's version it left, and the
  // parent's worldStamp() it was placed under. A copy starts with none.
  bool laidOut_ = false;
  LayoutInputs laidOutFrom_;
  unsigned laidOutVersion_ = 0;
  uint64_t placedUnder_ = 0;
  uint64_t worldStamp_ = 0;
};

}  // namespace tl
