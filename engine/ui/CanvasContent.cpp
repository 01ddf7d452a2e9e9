#include "engine/ui/CanvasContent.h"

#include <algorithm>

#include "engine/core/SceneObject.h"

namespace tl {

void CanvasContent::Reserve(size_t nodeCount, size_t itemCount) {
  // An enemy's bar or chevron at the least: three nodes, two or three items; room to spare for a
  // widget or two added in code.
  nodes.reserve(std::max<size_t>(nodeCount, 4));
  items.reserve(std::max<size_t>(itemCount, 6));
}

void CanvasContent::Clear() {
  nodes.clear();
  items.clear();
  recorded_ = false;
}

void CanvasContent::BeginRecording(bool onWorldCanvas) {
  Clear();
  onWorldCanvas_ = onWorldCanvas;
}

CanvasContent::Node& CanvasContent::AddNode(SceneObject& object, int parent) {
  Node n;
  n.object = &object;
  n.parent = parent;
  n.partsVersion = object.partsVersion();
  nodes.push_back(n);
  return nodes.back();
}

void CanvasContent::AddItem(const UiDrawItem& drawn, int node, bool tinted, int firstItemIndex) {
  Item it{drawn, node, tinted};
  if (it.drawn.enclosingMask >= 0) it.drawn.enclosingMask -= firstItemIndex;
  items.push_back(it);
}

}  // namespace tl
