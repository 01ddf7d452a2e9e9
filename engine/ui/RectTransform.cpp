/*
 * Turns anchors, pivot and size into a rectangle in canvas units, writes the pivot's place to the
 * Transform, and derives the screen rectangle from the Transform's world position and scale.
 * Transform versions tell a move made elsewhere from the layout's own write; stamps tell whether
 * the parent was placed anew. A parent has to be laid out before its children, which depend on its
 * rectangle, stamp and Transform.
 */
#include "engine/ui/RectTransform.h"

#include <cmath>

#include "engine/core/Scene.h"
#include "engine/core/Transform.h"
#include "engine/core/TypeBuilder.h"
#include "engine/ui/UiSystem.h"

namespace tl {

void RectTransform::Describe(TypeBuilder<RectTransform>& t) {
  t.Field("anchorMin", &RectTransform::anchorMin);
  t.Field("anchorMax", &RectTransform::anchorMax);
  t.Field("pivot", &RectTransform::pivot);
  t.Field("anchoredPosition", &RectTransform::anchoredPosition);
  t.Field("sizeDelta", &RectTransform::sizeDelta);
}

// A copy belongs to a copied tree whose Transforms start at version 0 with the original's pose,
// so that a Spawn that places the copy moves the widget there.
RectTransform::RectTransform(const RectTransform& o)
    : Component(o),
      anchorMin(o.anchorMin),
      anchorMax(o.anchorMax),
      pivot(o.pivot),
      anchoredPosition(o.anchoredPosition),
      sizeDelta(o.sizeDelta),
      rect_(o.rect_),
      world_(o.world_),
      parentSize_(o.parentSize_),
      seenVersion_(0),
      copied_(true) {}

RectTransform& RectTransform::operator=(const RectTransform& o) {
  Component::operator=(o);
  anchorMin = o.anchorMin;
  anchorMax = o.anchorMax;
  pivot = o.pivot;
  anchoredPosition = o.anchoredPosition;
  sizeDelta = o.sizeDelta;
  rect_ = o.rect_;
  world_ = o.world_;
  parentSize_ = o.parentSize_;
  seenVersion_ = 0;
  copied_ = true;
  laidOut_ = false;  // the copy's transform and parent are its own: its first layout works it all out
  placedUnder_ = worldStamp_ = 0;
  return *this;
}

void RectTransform::Awake() {
  // A copy keeps 0, so whatever version its Transform has reached by the first layout counts as a
  // move.
  if (!copied_) seenVersion_ = transform().version();
}

Vec2 RectTransform::AnchorReference(const Rect& parent) const {
  // The pivot picks the point between the anchors: anchors 0 to 1 with pivot 0.25, in a parent
  // starting at -100 and 200 wide, give -50.
  Vec2 a = anchorMin + (anchorMax - anchorMin) * pivot;
  return parent.min() + a * parent.size();
}

void RectTransform::SetSizeWithCurrentAnchors(bool horizontal, float size) {
  int axis = horizontal ? 0 : 1;
  // Solves the layout's size formula for sizeDelta: a size of 150 in a parent 200 wide, with
  // anchors 0 to 1, gives -50. Before the first layout the parent size is 0, so sizeDelta becomes
  // the size itself.
  sizeDelta[axis] = size - parentSize_[axis] * (anchorMax[axis] - anchorMin[axis]);
}

Rect RectTransform::rect() const {
  MakeCurrent();
  return rect_;
}

Rect RectTransform::worldRect() const {
  MakeCurrent();
  return world_;
}

void RectTransform::MakeCurrent() const {
  // Reading a rectangle may run a layout that writes to this widget, hence the cast. Without a
  // UiSystem the last rectangles stand.
  if (UiSystem* ui = scene().Get<UiSystem>()) ui->MakeCurrent(const_cast<RectTransform&>(*this));
}

void RectTransform::TakeTransformMove(const Rect& parentRect) {
  Transform& t = transform();
  // The inverse of the placing in WorkOutInCanvasUnits: with the reference at -50, a Transform
  // moved to -30 gives an anchored position of 20.
  if (t.version() != seenVersion_) anchoredPosition = Vec2(t.localPosition()) - AnchorReference(parentRect);
  seenVersion_ = t.version();
}

RectTransform::LayoutInputs RectTransform::InputsIn(const Rect& parentRect) const {
  return {anchorMin, anchorMax, pivot, anchoredPosition, sizeDelta, parentRect, transform().parent()};
}

bool RectTransform::LaidOutIn(const Rect& parentRect, uint64_t parentStamp) const {
  return parentStamp != 0 && placedUnder_ == parentStamp && LaidOutInCanvasUnits(parentRect);
}

uint64_t RectTransform::NewStamp() {
  // One count for the whole program: a widget moved to another canvas cannot mistake its new
  // parent's stamp for the old one's.
  static uint64_t lastStamp = 0;
  return ++lastStamp;
}

bool RectTransform::Layout(const Rect& parent, uint64_t parentStamp) {
  bool laidOutAgain = LayoutInCanvasUnits(parent);
  // Unchanged inputs are not enough, as the parent may have moved on the screen; only an equal,
  // non-zero stamp rules that out.
  if (!laidOutAgain && parentStamp != 0 && parentStamp == placedUnder_) return false;
  UpdateWorldRect();
  placedUnder_ = parentStamp;
  // Children compare this with the stamp they were placed under, so a new one makes them place
  // themselves again.
  worldStamp_ = NewStamp();
  return true;
}

bool RectTransform::WorkOutInCanvasUnits(const Rect& parent) {
  Transform& t = transform();
  // Has to come before anchoredPosition is used; otherwise the write to the Transform below would
  // undo the move.
  TakeTransformMove(parent);
  parentSize_ = parent.size();
  Vec2 size = (anchorMax - anchorMin) * parent.size() + sizeDelta;
  // Relative to the pivot: 180 wide with pivot 0.5 runs from -90 to 90.
  rect_ = {-pivot.x * size.x, -pivot.y * size.y, size.x, size.y};
  Vec2 local = AnchorReference(parent) + anchoredPosition;
  Vec3 lp = t.localPosition();
  if (lp.x != local.x || lp.y != local.y) t.SetLocalPosition({local.x, local.y, lp.z});
  // Read after the write, so that the layout's own change is not taken for a move next time.
  seenVersion_ = laidOutVersion_ = t.version();
  laidOutFrom_ = InputsIn(parent);
  laidOut_ = true;
  return true;
}

void RectTransform::SetAsCanvasRoot(const Rect& rect, uint64_t canvasStamp) {
  anchorMin = anchorMax = pivot = Vec2(0.5f);
  anchoredPosition = Vec2(0.f);
  sizeDelta = rect.size();
  rect_ = rect;
  seenVersion_ = transform().version();
  laidOut_ = false;  // laid out by the canvas, not in a parent
  // The same stamp means the canvas has not been placed anew, so the screen rectangle still holds.
  if (canvasStamp == worldStamp_) return;
  UpdateWorldRect();
  worldStamp_ = canvasStamp;
}

Rect RectTransform::SetAsWorldCanvasRoot() {
  // There is no parent rectangle here, so anchors add nothing to the size. The screen rectangle is
  // left to PlaceOnScreen.
  parentSize_ = Vec2(0.f);
  rect_ = {-pivot.x * sizeDelta.x, -pivot.y * sizeDelta.y, sizeDelta.x, sizeDelta.y};
  seenVersion_ = transform().version();
  laidOut_ = false;
  return rect_;
}

void RectTransform::UpdateWorldRect() {
  Transform& t = transform();
  Vec3 p = t.position();
  Vec3 s = t.lossyScale();
  float x0 = p.x + rect_.x * s.x, x1 = p.x + (rect_.x + rect_.width) * s.x;
  float y0 = p.y + rect_.y * s.y, y1 = p.y + (rect_.y + rect_.height) * s.y;
  // A negative scale swaps the edges: -50 to 50 at scale -2 around 300 gives 400 and 200, stored
  // as x 200, width 200.
  world_ = {std::fmin(x0, x1), std::fmin(y0, y1), std::fabs(x1 - x0), std::fabs(y1 - y0)};
}

}  // namespace tl
