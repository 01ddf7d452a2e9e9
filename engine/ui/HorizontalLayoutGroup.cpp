/*
 * Arranges the row in two passes over the children: the first adds up widths and gaps, the second
 * walks a left edge along and sets each child's anchors and anchored position. Both use the same
 * two lambdas, so the children measured are exactly those placed. The Transforms are not written
 * here; they follow when each child is laid out.
 */
#include "engine/ui/HorizontalLayoutGroup.h"

#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/core/TypeBuilder.h"
#include "engine/ui/RectTransform.h"

namespace tl {

void HorizontalLayoutGroup::Describe(TypeBuilder<HorizontalLayoutGroup>& t) {
  t.Field("spacing", &HorizontalLayoutGroup::spacing);
  t.Field("padding", &HorizontalLayoutGroup::padding);
  t.Field("childAlignment", &HorizontalLayoutGroup::childAlignment);
  t.Field("childScaleWidth", &HorizontalLayoutGroup::childScaleWidth);
  t.Field("childScaleHeight", &HorizontalLayoutGroup::childScaleHeight);
}

void HorizontalLayoutGroup::Arrange(const Rect& rect) {
  // Null for a child that is inactive, being destroyed or without a RectTransform; such a child
  // takes neither width nor a gap.
  auto laidOut = [](Transform* child) -> RectTransform* {
    SceneObject& o = child->object();
    if (!o.activeSelf() || o.IsBeingDestroyed()) return nullptr;
    return o.GetComponent<RectTransform>();
  };
  auto sizeOf = [this](RectTransform& rt) {
    Vec3 s = rt.transform().localScale();
    return Vec2(rt.sizeDelta.x * (childScaleWidth ? s.x : 1.f), rt.sizeDelta.y * (childScaleHeight ? s.y : 1.f));
  };

  float total = 0;
  int count = 0;
  for (Transform* child : transform().children())
    if (RectTransform* rt = laidOut(child)) {
      total += sizeOf(*rt).x;
      ++count;
    }
  if (count == 0) return;
  total += spacing * float(count - 1);

  float innerWidth = rect.width - padding.left - padding.right;
  float innerHeight = rect.height - padding.top - padding.bottom;
  // With an inner width of 200, two children 50 wide and spacing 10, the total is 110; a column
  // factor of 0.5 starts the row 45 past the left padding.
  float x = padding.left + (innerWidth - total) * AnchorColumn(childAlignment);
  for (Transform* child : transform().children()) {
    RectTransform* rt = laidOut(child);
    if (!rt) continue;
    Vec2 size = sizeOf(*rt);
    // A move made through the transform is taken first so that it cannot undo the placing.
    rt->TakeTransformMove(rect);
    float fromTop = padding.top + (innerHeight - size.y) * AnchorRow(childAlignment);
    rt->anchorMin = rt->anchorMax = Vec2(0.f, 1.f);
    // The anchors are the group's top-left corner, so y is negative going down. A 50 by 20 child
    // with a central pivot, at x 45 and fromTop 0, gets (70, -10).
    rt->anchoredPosition = {x + size.x * rt->pivot.x, -(fromTop + size.y * (1.f - rt->pivot.y))};
    x += size.x + spacing;
  }
}

}  // namespace tl
