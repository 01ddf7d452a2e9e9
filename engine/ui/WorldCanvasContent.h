// What the last walk over a world canvas found: its nodes in walking order, each with the
// components and children it had then, and the draw items they gave. Frame to frame a health bar
// mostly only follows its enemy, so the UI places such a canvas again from this record instead of
// walking its nodes once more: it only checks that each node still has the same components and
// children, in the same states, and that no widget would be laid out differently, and works every
// rectangle out again from the transforms as they are now. Anything else takes a full walk, which
// records anew.
#pragma once
#include <cstdint>
#include <vector>

#include "engine/math/Math.h"
#include "engine/ui/Rect.h"
#include "engine/ui/UiDrawItem.h"

namespace tl {

class Button;
class Component;
class HorizontalLayoutGroup;
class Image;
class Mask;
class RectTransform;
class SceneObject;
class Text;
class Transform;
struct TypeInfo;

class WorldCanvasContent {
 public:
  // Which of a node's UI parts were active and enabled.
  enum LivePart : uint8_t { kRect = 1, kImage = 2, kText = 4, kMask = 8, kButton = 16, kGroup = 32 };

  struct Node {
    SceneObject* object = nullptr;
    // Its UI parts, each the first of its kind, as the walk found them.
    RectTransform* rect = nullptr;
    Image* image = nullptr;
    Text* text = nullptr;
    Mask* mask = nullptr;
    HorizontalLayoutGroup* group = nullptr;
    Button* button = nullptr;
    int parent = -1;  // index of the parent node; -1 for the canvas itself
    uint32_t firstComponent = 0, componentCount = 0;
    uint32_t firstChild = 0, childCount = 0;
    uint8_t liveParts = 0;
    // Worked out while the canvas is placed: the node's rectangle in its own units, its pivot
    // and scale on the screen, its screen rectangle.
    Rect local;
    Vec2 pivot{0.f};
    Vec2 scale{1.f};
    Rect world;
  };
  // A component's place and kind: a part destroyed since is no longer live (see liveParts), and
  // one added or removed changes the list.
  struct SeenComponent {
    const Component* component = nullptr;
    const TypeInfo* type = nullptr;
  };
  struct SeenChild {
    const Transform* transform = nullptr;
    bool visited = false;  // active and not being destroyed, so walked
  };
  struct Item {
    UiDrawItem drawn;  // its enclosingMask counted from the canvas's first item
    int node = 0;
    bool tinted = false;  // takes the node's button tint
  };

  WorldCanvasContent();

  // Forgets the record, keeping the room.
  void Clear();
  bool recorded() const { return recorded_; }
  // A record that may be placed again: a complete walk that met no row of widgets (a row
  // arranges its children at every layout).
  bool keepable() const { return recorded_ && keepable_; }

  // --- filled by the walk ---
  void BeginRecording();
  // Adds the node with its components and children as they are now; its parts are the caller's to fill.
  Node& AddNode(SceneObject& object, int parent);
  void AddItem(const UiDrawItem& drawn, int node, bool tinted, int firstItemIndex);
  void NotKeepable() { keepable_ = false; }
  void EndRecording() { recorded_ = true; }

  std::vector<Node> nodes;
  std::vector<SeenComponent> components;
  std::vector<SeenChild> children;
  std::vector<Item> items;

 private:
  bool recorded_ = false;
  bool keepable_ = true;
};

}  // namespace tl
