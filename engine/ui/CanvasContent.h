// What the last walk over a canvas found: its nodes in walking order, each with its UI parts and
// the object's parts version then (see SceneObject::partsVersion), and the draw items they gave.
// Frame to frame most canvases change in nothing but where they are (a health bar following its
// enemy) and what their graphics show (a fill, a text, a colour, read as they are drawn), so the
// UI draws such a canvas again from this record instead of walking its nodes once more: it checks
// that no node's components or children changed (nothing added, removed, enabled, disabled,
// shown, hidden or destroyed) and that no widget would be laid out differently, and takes every
// rectangle from the transforms and widgets as they are now. Anything else takes a full walk,
// which records anew.
#pragma once
#include <cstdint>
#include <vector>

#include "engine/math/Math.h"
#include "engine/ui/Rect.h"
#include "engine/ui/UiDrawItem.h"

namespace tl {

class Button;
class HorizontalLayoutGroup;
class Image;
class Mask;
class RectTransform;
class SceneObject;
class Text;

class CanvasContent {
 public:
  // Which of a node's UI parts were active and enabled.
  enum LivePart : uint8_t { kRect = 1, kImage = 2, kText = 4, kMask = 8, kButton = 16, kGroup = 32 };

  // The UI components of a node, each the first of its kind (as GetComponent gives it).
  struct NodeParts {
    RectTransform* rect = nullptr;
    Image* image = nullptr;
    Text* text = nullptr;
    Mask* mask = nullptr;
    Button* button = nullptr;
    HorizontalLayoutGroup* group = nullptr;
  };

  // A node with its UI parts as the walk found them.
  struct Node : NodeParts {
    SceneObject* object = nullptr;
    int parent = -1;  // index of the parent node; -1 for the canvas itself
    uint64_t partsVersion = 0;  // the object's, when the walk found it
    uint8_t liveParts = 0;
    // Worked out while the canvas is drawn again: the node's rectangle in its own units, and
    // its screen rectangle and the scale its text is drawn at. On a world canvas also its pivot
    // and scale on the screen; on a screen canvas the stamp its children are placed under.
    Rect local;
    Rect world;
    float drawnScale = 1.f;
    Vec2 pivot{0.f};
    Vec2 scale{1.f};
    uint64_t stamp = 0;
  };
  struct Item {
    UiDrawItem drawn;  // its enclosingMask counted from the canvas's first item
    int node = 0;
    bool tinted = false;  // takes the node's button tint
  };

  // Room for a canvas of this many nodes and draw items (at least an enemy's bar's), made ahead
  // so that a canvas shown in play records without allocating. A record that needs more grows
  // once and keeps the room.
  void Reserve(size_t nodeCount, size_t itemCount);

  // Forgets the record, keeping the room.
  void Clear();
  bool recorded() const { return recorded_; }
  // Made on a world canvas (its items drawn where the camera sees it, never hit)?
  bool onWorldCanvas() const { return onWorldCanvas_; }

  // --- filled by the walk ---
  void BeginRecording(bool onWorldCanvas);
  // Adds the node with its parts version as it is now; its parts are the caller's to fill.
  Node& AddNode(SceneObject& object, int parent);
  void AddItem(const UiDrawItem& drawn, int node, bool tinted, int firstItemIndex);
  void EndRecording() { recorded_ = true; }

  std::vector<Node> nodes;
  std::vector<Item> items;

 private:
  bool recorded_ = false;
  bool onWorldCanvas_ = false;
};

}  // namespace tl
