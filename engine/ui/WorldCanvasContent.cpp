/*
 * Fills the record of one walk over a world canvas. Nodes, components, children and items go into
 * flat lists, and a node refers to its components and children by first index and count, so a list
 * that grows breaks no link. The record counts as complete only once EndRecording follows
 * BeginRecording and the additions.
 */
#include "engine/ui/WorldCanvasContent.h"

#include "engine/core/Component.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"

namespace tl {

WorldCanvasContent::WorldCanvasContent() {
  // An enemy's bar or chevron: three nodes of three or four components each, two or three items.
  nodes.reserve(4);
  components.reserve(16);
  children.reserve(8);
  items.reserve(4);
}

void WorldCanvasContent::Clear() {
  nodes.clear();
  components.clear();
  children.clear();
  items.clear();
  recorded_ = false;
  keepable_ = true;
}

void WorldCanvasContent::BeginRecording() { Clear(); }

// The returned reference holds only until the next AddNode, which may move the list.
WorldCanvasContent::Node& WorldCanvasContent::AddNode(SceneObject& object, int parent) {
  Node n;
  n.object = &object;
  n.parent = parent;
  n.firstComponent = uint32_t(components.size());
  for (const auto& owned : object.components())
    components.push_back({owned.get(), &owned->Type()});
  n.componentCount = uint32_t(components.size()) - n.firstComponent;
  n.firstChild = uint32_t(children.size());
  for (const Transform* child : object.transform().children())
    children.push_back({child, child->object().activeInHierarchy() && !child->object().IsBeingDestroyed()});
  n.childCount = uint32_t(children.size()) - n.firstChild;
  nodes.push_back(n);
  return nodes.back();
}

void WorldCanvasContent::AddItem(const UiDrawItem& drawn, int node, bool tinted, int firstItemIndex) {
  Item it{drawn, node, tinted};
  // With firstItemIndex 10, a mask at item 12 is stored as 2; a negative index stays as it is.
  if (it.drawn.enclosingMask >= 0) it.drawn.enclosingMask -= firstItemIndex;
  items.push_back(it);
}

}  // namespace tl
