#include "engine/ui/CanvasContent.h"

#include <algorithm>

#include "engine/core/Component.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"

namespace tl {

void CanvasContent::Reserve(size_t nodeCount, size_t componentCount, size_t childCount, size_t itemCount) {
  // An enemy's bar or chevron at the least: three nodes of three or four components, two or
  // three items; room to spare for a widget or two added in code.
  nodes.reserve(std::max<size_t>(nodeCount, 4));
  components.reserve(std::max<size_t>(componentCount, 16));
  children.reserve(std::max<size_t>(childCount, 8));
  items.reserve(std::max<size_t>(itemCount, 6));
}

void CanvasContent::Clear() {
  nodes.clear();
  components.clear();
  children.clear();
  items.clear();
  recorded_ = false;
}

void CanvasContent::BeginRecording(bool onWorldCanvas) {
  Clear();
  onWorldCanvas_ = onWorldCanvas;
}

CanvasContent::Node& CanvasContent::AddNode(SceneObject& object, int parent) {
  const auto& owned = object.components();
  const auto& kids = object.transform().children();
  Node n;
  n.object = &object;
  n.parent = parent;
  n.firstComponent = uint32_t(components.size());
  for (const auto& c : owned) components.push_back({c.get(), &c->Type()});
  n.componentCount = uint32_t(components.size()) - n.firstComponent;
  n.firstChild = uint32_t(children.size());
  for (const Transform* child : kids)
    children.push_back({child, child->object().activeInHierarchy() && !child->object().IsBeingDestroyed()});
  n.childCount = uint32_t(children.size()) - n.firstChild;
  nodes.push_back(n);
  return nodes.back();
}

void CanvasContent::AddItem(const UiDrawItem& drawn, int node, bool tinted, int firstItemIndex) {
  Item it{drawn, node, tinted};
  if (it.drawn.enclosingMask >= 0) it.drawn.enclosingMask -= firstItemIndex;
  items.push_back(it);
}

}  // namespace tl
