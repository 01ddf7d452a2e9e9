// The scene's UI: lays out every active canvas, lets the primary pointer press buttons, and draws
// the canvases over the 3D view. World canvases come first, beneath every screen canvas, by
// sorting order and then from the farthest to the nearest; they are placed through the main
// camera (none shows without one), are never hit, and stay out of the views that cameras drawn
// after the main one put over part of the screen (the minimap), as they stay beneath the HUD.
//   BeginFrame (after input): layout, then the pointer is hit-tested against the raycast-target
//     graphics from the front-most (drawn last) backwards. A press selects the button it lands
//     on (EventSystem) and a release over that same button clicks it, so clicks happen here,
//     before the frame's physics and updates. F1 shows or hides the debug overlay.
//   Gui: layout again (behaviours moved things), then the canvases are drawn, by sorting order
//     and then scene order, each in hierarchy order; OnGUI labels (GuiLabel) follow on top.
//   EndFrame: the debug overlay, then everything goes to GL through Dear ImGui.
// Nothing is drawn without GL (headless runs): layout, hit-tests and clicks work the same.
// A layout works a widget out again only when something it depends on changed (see
// RectTransform), and a widget's rectangles read between layouts lay its canvas out first when
// they might be stale, so that a read never sees an older layout than a full one would give.
// A canvas whose nodes, parts and widgets are as its last walk found them is drawn again from
// that walk's record (see CanvasContent) without a walk: a health bar that only followed its
// enemy, a HUD whose bars only filled. The canvases are sorted again only when one comes or goes
// or a sorting order changes.
#pragma once
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/core/Ref.h"
#include "engine/core/SceneService.h"
#include "engine/math/Math.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Rect.h"
#include "engine/ui/TextAnchor.h"
#include "engine/ui/UiDrawItem.h"
#include "engine/ui/UiPainter.h"
#include "engine/ui/UncoveredArea.h"
#include "engine/ui/CanvasContent.h"

namespace tl {

class Camera;
class Button;
class HorizontalLayoutGroup;
class Image;
class Mask;
class RectTransform;
class Text;
struct TypeInfo;
class EventSystem;
class Scene;
class SceneObject;

class UiSystem : public SceneService {
 public:
  explicit UiSystem(Scene& scene);
  ~UiSystem() override;

  int Order() const override { return -50; }
  void BeginFrame(Scene& scene) override;
  void Gui(Scene& scene) override;
  void EndFrame(Scene& scene) override;

  // Is the pointer over a raycast-target widget (or the debug overlay) this frame?
  bool PointerOverUi() const { return pointerOverUi_; }
  // The centre of an active widget on an active canvas, screen pixels y up (lays out first); a
  // widget on a world canvas that the camera does not see has none.
  bool WidgetCentre(const std::string& objectPath, Vec2& out);
  // The front-most raycast-target graphic's object at a screen point, where it is drawn (a fill's
  // empty part and the outside of a mask are not hit). It reads the last layout, which the frame
  // drops at its end: between frames call Layout() first.
  SceneObject* Hit(Vec2 screenPoint) const;
  // Lays out every active canvas now and rebuilds the draw order.
  void Layout();
  // Makes the rectangles of a widget on an active canvas what a layout now would give: its
  // canvas is laid out again (without the draw order) unless nothing they depend on changed.
  // Does nothing during a layout, a hit-test, or for a widget on no active canvas.
  void MakeCurrent(RectTransform& widget);
  // Makes the next layout walk every canvas anew rather than place one again from what the
  // last walk found (see CanvasContent), and sort the world canvases without the last order:
  // a fresh layout to compare the kept one with.
  void ForgetCanvasContent();
  EventSystem* eventSystem() const { return eventSystem_.Get(); }
  const std::vector<UiDrawItem>& drawItems() const { return items_; }  // as Hit: after Layout()

  // Drawing happens when the engine's graphics device has GL; a test may say otherwise.
  void SetGlAvailable(bool on) { glOverride_ = on ? 1 : 0; }
  bool drawing() const;
  // GL texture of an Image's texture name (0: plain colour); by default the graphics device's.
  std::function<unsigned(const std::string&)> textureLookup;
  bool debugOverlayVisible = false;

  // Immediate labels of this frame's GUI pass, in GUI coordinates (see GuiLabel).
  struct Label {
    Rect rect;
    std::string text;
    int fontSize = 0;
    Color color;
    TextAnchor alignment = TextAnchor::UpperLeft;
  };
  void AddLabel(const Rect& guiRect, std::string_view text, int fontSize, Color color, TextAnchor alignment);
  size_t labelCount() const { return labelCount_; }
  const Label& label(size_t i) const { return labels_[i]; }

  // --- used by the components ---
  void Register(Canvas& c);
  void Unregister(Canvas& c);
  // Room in the lists for one more canvas, made ahead for a copy that will be spawned with one,
  // so that the frame it first shows in grows nothing.
  void ReserveCanvasRoom();
  void Register(EventSystem& e);
  void Unregister(EventSystem& e);

 private:
  // Where a node of a world canvas is drawn: its pivot on the screen and pixels per unit of its own.
  struct ScreenPlace {
    Vec2 pivot{0.f};
    Vec2 scale{1.f};
  };
  struct WorldCanvas {
    Canvas* canvas = nullptr;
    Canvas::Placement placement;
    int rank = 0;
    size_t slot = 0;  // its index in canvases_
  };
  // The UI components of a node, found in one look over its components.
  using NodeParts = CanvasContent::NodeParts;
  NodeParts PartsOf(const SceneObject& obj) const;
  void LayoutWorldCanvases();
  // Puts worldCanvases_ in drawing order.
  void OrderWorldCanvases();
  // Is what the last layout gave this widget and the widgets above it what a layout now gives?
  bool LaidOutChainHolds(const RectTransform& widget) const;
  bool ScreenCanvasHolds(const Canvas& canvas) const;
  // Lays one canvas out, without the draw order.
  void LayoutCanvas(Canvas& canvas);
  // The screen less the viewports of cameras that clear and draw over part of it after `main`.
  void FindViewsOver(const Camera& main);
  // `placed`: on a world canvas, where the parent node is drawn (the canvas's own place for the
  // root); null on a screen canvas.
  // `parentStamp`: the parent's RectTransform::worldStamp() on a screen canvas, 0 when unknown.
  void VisitNode(SceneObject& obj, const Rect& parentRect, bool canvasRoot, int depth, int enclosingMask,
                 const ScreenPlace* placed, uint64_t parentStamp);
  void SortCanvases();
  bool SortHolds() const;
  // Lays a canvas out and adds its draw items: again from its record when that still holds,
  // else by a walk over its nodes that records anew. `placed`: as for VisitNode.
  void WalkCanvas(Canvas& canvas, const Rect& canvasRect, const ScreenPlace* placed, uint64_t canvasStamp);
  // Lays a canvas out and draws it again from its record, when its nodes, their parts and their
  // children are as the record has them; false (nothing added) when the canvas needs a walk.
  bool PlaceKeptContent(CanvasContent& content, const Rect& canvasRect, const ScreenPlace* placed, uint64_t canvasStamp);
  // PlaceKeptContent's nodes on a world canvas and on a screen one; false when one does not hold.
  bool PlaceKeptWorldNodes(CanvasContent& content, const Rect& canvasRect, const ScreenPlace& placed);
  bool PlaceKeptScreenNodes(CanvasContent& content, const Rect& canvasRect, uint64_t canvasStamp);
  // Has the node the components, parts and children (and their states) the record has?
  bool NodeHolds(const CanvasContent::Node& n) const;
  static uint8_t LiveParts(const NodeParts& parts);
  Color ButtonTint(Button* button) const;
  int StencilAt(int maskItem, Vec2 p) const;
  Button* ButtonAt(Vec2 p) const;
  void Press(Vec2 p);
  void Release(Vec2 p);
  void ScreenSize(int& w, int& h) const;

  Scene& scene_;
  std::vector<Canvas*> canvases_;
  // The record the walk under way fills, the node it walks under and the index of its first item.
  CanvasContent* recording_ = nullptr;
  int recordingParent_ = -1;
  int recordingFirstItem_ = 0;
  std::vector<int> canvasRank_;  // scene order of each canvas, refreshed when the set changes
  std::vector<std::pair<const SceneObject*, size_t>> canvasesByObject_;  // storage for working the ranks out
  bool canvasesChanged_ = true;
  std::vector<int> sortedOrders_;  // each canvas's sorting order at the last sort
  std::vector<WorldCanvas> worldCanvases_;  // the ones on screen as of the last layout, in drawing order
  // Where each canvas (by its slot) was in that order, -1 for nowhere, while the slots hold;
  // and room to put this layout's canvases in that order first.
  std::vector<int> drawnAt_;
  bool drawnAtHolds_ = false;
  size_t lastDrawnCount_ = 0;
  std::vector<int> placedAt_;
  std::vector<WorldCanvas> worldCanvasesBefore_;
  UncoveredArea worldArea_;  // where world canvases may be drawn, as of the last layout
  std::vector<UiDrawItem> items_;
  bool collectItems_ = true;  // off while a canvas is laid out for a read
  // Set while the UI lays out or hit-tests: the reads it makes itself are of the layout at hand.
  mutable bool layoutHeld_ = false;
  // The component types a node is looked over for, found once.
  const TypeInfo* rectType_;
  const TypeInfo* imageType_;
  const TypeInfo* textType_;
  const TypeInfo* maskType_;
  const TypeInfo* buttonType_;
  const TypeInfo* groupType_;
  Ref<EventSystem> eventSystem_;
  Ref<Button> pressed_;
  bool pointerOverUi_ = false;
  int glOverride_ = -1;
  bool frameOpen_ = false;
  UiPainter painter_;
  std::vector<Label> labels_;
  size_t labelCount_ = 0;
};

}  // namespace tl
