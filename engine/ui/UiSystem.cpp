#include "engine/ui/UiSystem.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <optional>

#include "engine/core/ComponentKind.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/input/Input.h"
#include "engine/render/Camera.h"
#include "engine/render/GpuResources.h"
#include "engine/render/GraphicsDevice.h"
#include "engine/render/RenderWorld.h"
#include "engine/store/PlayerSettings.h"
#include "engine/ui/Button.h"
#include "engine/ui/CameraProjection.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/DebugOverlay.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/HorizontalLayoutGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/Mask.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiContext.h"

namespace tl {

namespace {

template <class T>
T* Live(const SceneObject& obj) {
  T* c = obj.GetComponent<T>();
  return c && c->isActiveAndEnabled() ? c : nullptr;
}

// The material an ordinary graphic inside `depth` masks is drawn with.
UiMaterial Masked(const UiMaterial& m, int depth) {
  UiMaterial r = m;
  if (depth > 0) {
    if (r.stencilComp == UiMaterial::Always) r.stencilComp = UiMaterial::Equal;
    if (r.stencilRef == 0) r.stencilRef = depth;
  }
  return r;
}

// One of 256 bits for an object, from where it is in memory.
unsigned ObjectBit(const SceneObject* obj) {
  return unsigned(((uintptr_t(obj) >> 4) * 0x9E3779B97F4A7C15ull) >> 56);
}

// Holds a flag up for as long as it lives and then puts back what it was.
class FlagHeld {
 public:
  FlagHeld(bool& flag, bool value) : flag_(flag), before_(flag) { flag_ = value; }
  ~FlagHeld() { flag_ = before_; }
  FlagHeld(const FlagHeld&) = delete;
  FlagHeld& operator=(const FlagHeld&) = delete;

 private:
  bool& flag_;
  bool before_;
};

}  // namespace

UiSystem::UiSystem(Scene& scene)
    : scene_(scene),
      rectType_(&TypeOf<RectTransform>()),
      imageType_(&TypeOf<Image>()),
      textType_(&TypeOf<Text>()),
      maskType_(&TypeOf<Mask>()),
      buttonType_(&TypeOf<Button>()),
      groupType_(&TypeOf<HorizontalLayoutGroup>()) {
  items_.reserve(256);
  // The game scene's own canvases and the two of each enemy in the busiest level, with room to
  // spare: a canvas that first shows in the middle of play then grows no list.
  canvases_.reserve(128);
  sortedOrders_.reserve(128);
  canvasRank_.reserve(128);
  canvasesByObject_.reserve(128);
  worldCanvases_.reserve(128);
  worldCanvasesBefore_.reserve(128);
  drawnAt_.reserve(128);
  placedAt_.reserve(128);
}

UiSystem::~UiSystem() = default;

bool UiSystem::drawing() const {
  if (glOverride_ >= 0) return glOverride_ == 1;
  GraphicsDevice* g = scene_.engine().graphics;
  return g && g->HasGl();
}

void UiSystem::ScreenSize(int& w, int& h) const {
  w = scene_.engine().screenWidth;
  h = scene_.engine().screenHeight;
}

// ---------------------------------------------------------------- registration

void UiSystem::Register(Canvas& c) {
  if (std::find(canvases_.begin(), canvases_.end(), &c) == canvases_.end()) canvases_.push_back(&c);
  canvasesChanged_ = true;
}

void UiSystem::Unregister(Canvas& c) {
  // What it recorded may point at objects that go while it is away: it starts again when back.
  if (CanvasContent* content = c.keptContent()) content->Clear();
  canvases_.erase(std::remove(canvases_.begin(), canvases_.end(), &c), canvases_.end());
  canvasesChanged_ = true;
}

void UiSystem::ReserveCanvasRoom() {
  if (canvases_.size() == canvases_.capacity()) {
    canvases_.reserve(canvases_.size() + 16);
    sortedOrders_.reserve(canvases_.capacity());
    canvasRank_.reserve(canvases_.capacity());
    canvasesByObject_.reserve(canvases_.capacity());
    worldCanvases_.reserve(canvases_.capacity());
    worldCanvasesBefore_.reserve(canvases_.capacity());
    drawnAt_.reserve(canvases_.capacity());
    placedAt_.reserve(canvases_.capacity());
  }
}

void UiSystem::ForgetCanvasContent() {
  drawnAtHolds_ = false;
  for (Canvas* c : canvases_)
    if (CanvasContent* content = c->keptContent()) content->Clear();
}

void UiSystem::Register(EventSystem& e) { eventSystem_ = &e; }

void UiSystem::Unregister(EventSystem& e) {
  if (eventSystem_.Get() == &e) eventSystem_.Reset();
}

// ---------------------------------------------------------------- layout

void UiSystem::SortCanvases() {
  if (canvasesChanged_) {
    // Scene order: the objects' order in the scene, which only new objects (at the end) change.
    // The canvases sorted by object let one walk over the scene's objects find each of them
    // (health bars come and go with their enemies, so this is redone often).
    canvasRank_.assign(canvases_.size(), 0);
    canvasesByObject_.clear();
    for (size_t k = 0; k < canvases_.size(); ++k) canvasesByObject_.push_back({&canvases_[k]->object(), k});
    std::sort(canvasesByObject_.begin(), canvasesByObject_.end());
    // A bit for each canvas's object, by a hash of where it is: most of the scene's objects
    // find theirs clear and need no search.
    uint64_t holdsCanvas[4] = {0, 0, 0, 0};
    for (const auto& [obj, k] : canvasesByObject_) {
      const unsigned bit = ObjectBit(obj);
      holdsCanvas[bit >> 6] |= uint64_t(1) << (bit & 63);
    }
    const auto& objects = scene_.objects();
    for (size_t i = 0; i < objects.size(); ++i) {
      const SceneObject* obj = objects[i].get();
      const unsigned bit = ObjectBit(obj);
      if (!(holdsCanvas[bit >> 6] & (uint64_t(1) << (bit & 63)))) continue;
      auto at = std::lower_bound(canvasesByObject_.begin(), canvasesByObject_.end(), std::pair<const SceneObject*, size_t>{obj, 0});
      for (; at != canvasesByObject_.end() && at->first == obj; ++at) canvasRank_[at->second] = int(i);
    }
    canvasesChanged_ = false;
  } else if (SortHolds()) {
    return;
  }
  drawnAtHolds_ = false;  // the canvases' slots may move
  // Insertion sort: a handful of canvases, mostly in order already, and no allocation.
  for (size_t i = 1; i < canvases_.size(); ++i)
    for (size_t k = i; k > 0; --k) {
      Canvas* a = canvases_[k - 1];
      Canvas* b = canvases_[k];
      bool after = a->sortingOrder > b->sortingOrder ||
                   (a->sortingOrder == b->sortingOrder && canvasRank_[k - 1] > canvasRank_[k]);
      if (!after) break;
      std::swap(canvases_[k - 1], canvases_[k]);
      std::swap(canvasRank_[k - 1], canvasRank_[k]);
    }
  sortedOrders_.clear();
  for (const Canvas* c : canvases_) sortedOrders_.push_back(c->sortingOrder);
}

bool UiSystem::SortHolds() const {
  // The same canvases as at the last sort (ranks included): only a changed sorting order moves one.
  if (sortedOrders_.size() != canvases_.size()) return false;
  for (size_t k = 0; k < canvases_.size(); ++k)
    if (canvases_[k]->sortingOrder != sortedOrders_[k]) return false;
  return true;
}

UiSystem::NodeParts UiSystem::PartsOf(const SceneObject& obj) const {
  // Every kind but Image is final, so its type record alone tells; an Image may be a subclass.
  NodeParts p;
  for (const auto& owned : obj.components()) {
    Component* c = owned.get();
    if (c->IsBeingDestroyed()) continue;
    const TypeInfo* type = &c->Type();
    if (type == rectType_) {
      if (!p.rect) p.rect = static_cast<RectTransform*>(c);
    } else if (type == textType_) {
      if (!p.text) p.text = static_cast<Text*>(c);
    } else if (type == buttonType_) {
      if (!p.button) p.button = static_cast<Button*>(c);
    } else if (type == maskType_) {
      if (!p.mask) p.mask = static_cast<Mask*>(c);
    } else if (type == groupType_) {
      if (!p.group) p.group = static_cast<HorizontalLayoutGroup*>(c);
    } else if (!p.image) {
      p.image = type == imageType_ ? static_cast<Image*>(c) : AsKind<Image>(c);
    }
  }
  return p;
}

void UiSystem::Layout() {
  FlagHeld held(layoutHeld_, true);
  FlagHeld collecting(collectItems_, true);
  items_.clear();
  const Preferences* prefs = scene_.engine().preferences;
  SortCanvases();
  LayoutWorldCanvases();
  int w = 0, h = 0;
  ScreenSize(w, h);
  for (size_t k = 0; k < canvases_.size(); ++k) {
    Canvas* c = canvases_[k];
    if (!c->isActiveAndEnabled() || c->worldSpace || c->UnderAnotherCanvas()) continue;
    if (prefs) c->userScale = prefs->hudScale;  // the player's HUD scale, when the game has preferences
    Rect r = c->ApplyScreen(w, h);
    WalkCanvas(*c, r, nullptr, c->screenStamp());
  }
}

void UiSystem::LayoutWorldCanvases() {
  worldCanvases_.clear();
  std::optional<CameraProjection> camera;
  bool cameraLooked = false;
  for (size_t k = 0; k < canvases_.size(); ++k) {
    Canvas* c = canvases_[k];
    if (!c->worldSpace || !c->isActiveAndEnabled() || c->UnderAnotherCanvas()) continue;
    if (!cameraLooked) {
      if (Camera* main = Camera::Main(scene_)) {
        camera.emplace(*main);
        FindViewsOver(*main);
      }
      cameraLooked = true;
    }
    if (!camera) return;
    WorldCanvas wc;
    wc.canvas = c;
    wc.rank = canvasRank_[k];
    wc.slot = k;
    if (c->ApplyWorld(*camera, wc.placement)) worldCanvases_.push_back(wc);
  }
  OrderWorldCanvases();
  for (const WorldCanvas& wc : worldCanvases_) {
    ScreenPlace root{wc.placement.pivot, wc.placement.scale};
    WalkCanvas(*wc.canvas, wc.placement.rect, &root, 0);
  }
}

void UiSystem::OrderWorldCanvases() {
  // The nearer bar covers the farther one, as the things they float over do. No two canvases
  // share a rank, so this is a strict order and every sort gives the same one.
  auto drawnBefore = [](const WorldCanvas& a, const WorldCanvas& b) {
    if (a.canvas->sortingOrder != b.canvas->sortingOrder) return a.canvas->sortingOrder < b.canvas->sortingOrder;
    if (a.placement.distance != b.placement.distance) return a.placement.distance > b.placement.distance;
    return a.rank < b.rank;
  };
  if (!drawnAtHolds_) {
    std::sort(worldCanvases_.begin(), worldCanvases_.end(), drawnBefore);
  } else {
    // From one layout to the next the bars seldom change places: starting from the last
    // layout's order (those shown then, then the new ones), an insertion sort mostly just looks
    // them over once.
    placedAt_.assign(lastDrawnCount_, -1);
    for (size_t i = 0; i < worldCanvases_.size(); ++i)
      if (int at = drawnAt_[worldCanvases_[i].slot]; at >= 0) placedAt_[size_t(at)] = int(i);
    worldCanvasesBefore_.clear();
    for (int i : placedAt_)
      if (i >= 0) worldCanvasesBefore_.push_back(worldCanvases_[size_t(i)]);
    for (const WorldCanvas& wc : worldCanvases_)
      if (drawnAt_[wc.slot] < 0) worldCanvasesBefore_.push_back(wc);
    worldCanvases_.swap(worldCanvasesBefore_);
    for (size_t i = 1; i < worldCanvases_.size(); ++i)
      for (size_t k = i; k > 0 && drawnBefore(worldCanvases_[k], worldCanvases_[k - 1]); --k)
        std::swap(worldCanvases_[k - 1], worldCanvases_[k]);
  }
  drawnAt_.assign(canvases_.size(), -1);
  for (size_t i = 0; i < worldCanvases_.size(); ++i) drawnAt_[worldCanvases_[i].slot] = int(i);
  lastDrawnCount_ = worldCanvases_.size();
  drawnAtHolds_ = true;
}

namespace {

// On a node the walk visits (active, not being destroyed): is the part there and enabled?
template <class Part>
uint8_t LivePart(const Part* part, uint8_t bit) {
  return part && part->enabled() && !part->IsBeingDestroyed() ? bit : 0;
}

}  // namespace

uint8_t UiSystem::LiveParts(const NodeParts& parts) {
  return LivePart(parts.rect, CanvasContent::kRect) | LivePart(parts.image, CanvasContent::kImage) |
         LivePart(parts.text, CanvasContent::kText) |
         LivePart(parts.mask, CanvasContent::kMask) | LivePart(parts.button, CanvasContent::kButton) |
         LivePart(parts.group, CanvasContent::kGroup);
}

Color UiSystem::ButtonTint(Button* button) const {
  Input* in = scene_.engine().input;
  return button->Tint(pressed_.Get() == button && in && in->GetPointer());
}

bool UiSystem::NodeHolds(const CanvasContent::Node& n) const {
  // The object's list of components and children, and their states, are what the walk found
  // while its parts version stays (see SceneObject::partsVersion).
  return n.object->partsVersion() == n.partsVersion;
}

bool UiSystem::PlaceKeptContent(CanvasContent& content, const Rect& canvasRect, const ScreenPlace* placed,
                                uint64_t canvasStamp) {
  if (!content.recorded() || content.onWorldCanvas() != (placed != nullptr)) return false;
  // Every node as the walk met it (see NodeHolds), each widget laid out and placed as the walk
  // does it, in the same order. A node that no longer holds hands the canvas to a walk, which
  // finds the nodes before it laid out already. A node is only looked at once its parent held
  // (the nodes come parent first), so a node or part destroyed since is never touched: marking
  // it for destruction changed its parent's parts version, or its own.
  if (placed) {
    if (!PlaceKeptWorldNodes(content, canvasRect, *placed)) return false;
  } else if (!PlaceKeptScreenNodes(content, canvasRect, canvasStamp)) {
    return false;
  }
  // The items as the walk gave them, drawn where the nodes are now.
  const int firstItem = int(items_.size());
  for (const CanvasContent::Item& kept : content.items) {
    items_.push_back(kept.drawn);
    UiDrawItem& it = items_.back();
    const CanvasContent::Node& n = content.nodes[size_t(kept.node)];
    it.rect = n.world;
    it.scale = n.drawnScale;
    if (it.enclosingMask >= 0) it.enclosingMask += firstItem;
    if (kept.tinted) it.tint = ButtonTint(n.button);
    if (it.kind == UiDrawItem::Kind::Graphic)
      it.material = it.graphic->MaterialForRendering(Masked(it.graphic->material, it.depth));
  }
  return true;
}

bool UiSystem::PlaceKeptWorldNodes(CanvasContent& content, const Rect& canvasRect, const ScreenPlace& placed) {
  // The nodes come parent first: the canvas, then each node under the one before it that holds.
  CanvasContent::Node* nodes = content.nodes.data();
  const size_t count = content.nodes.size();
  for (size_t i = 0; i < count; ++i) {
    CanvasContent::Node& n = nodes[i];
    if (!NodeHolds(n)) return false;
    if (n.parent < 0) {
      n.local = canvasRect;
      n.stamp = 0;
      n.pivot = placed.pivot;
      n.scale = placed.scale;
    } else {
      const CanvasContent::Node& up = nodes[size_t(n.parent)];
      if (n.rect) {
        // As the walk lays it out: nothing is done unless something it depends on changed.
        n.rect->LayoutInCanvasUnits(up.local);
        n.local = n.rect->laidOutRect();
        n.stamp = n.rect->worldStamp();
      } else {
        n.local = Rect{};
        n.stamp = 0;
      }
      const Transform& t = n.object->transform();
      n.pivot = up.pivot + up.scale * Vec2(t.localPosition());
      n.scale = up.scale * Vec2(t.localScale());
    }
    // As the walk works them out.
    if (n.rect) {
      n.rect->PlaceOnScreen(n.pivot, n.scale);
      n.world = n.rect->laidOutWorldRect();
    } else {
      n.world = {n.pivot.x + n.local.x * n.scale.x, n.pivot.y + n.local.y * n.scale.y, n.local.width * n.scale.x,
                 n.local.height * n.scale.y};
    }
    n.drawnScale = std::fabs(n.scale.y);
    // A row places its children before they are laid out, as in the walk.
    if (n.liveParts & CanvasContent::kGroup) n.group->Arrange(n.local);
  }
  return true;
}

bool UiSystem::PlaceKeptScreenNodes(CanvasContent& content, const Rect& canvasRect, uint64_t canvasStamp) {
  for (CanvasContent::Node& n : content.nodes) {
    if (!NodeHolds(n)) return false;
    const Transform& t = n.object->transform();
    if (n.parent < 0) {
      n.local = canvasRect;
      n.stamp = canvasStamp;
    } else {
      const CanvasContent::Node& up = content.nodes[size_t(n.parent)];
      if (n.rect) {
        // As the walk lays it out: nothing is done unless something it depends on changed.
        n.rect->Layout(up.local, up.stamp);
        n.local = n.rect->laidOutRect();
        n.stamp = n.rect->worldStamp();
      } else {
        n.local = Rect{};
        n.stamp = 0;
      }
    }
    // As the walk works them out.
    if (n.rect) {
      n.world = n.rect->laidOutWorldRect();
    } else {
      Vec3 p = t.position(), sc = t.lossyScale();
      n.world = {p.x + n.local.x * sc.x, p.y + n.local.y * sc.y, n.local.width * sc.x, n.local.height * sc.y};
    }
    n.drawnScale = std::fabs(t.lossyScale().y);
    // A row places its children before they are laid out, as in the walk.
    if (n.liveParts & CanvasContent::kGroup) n.group->Arrange(n.local);
  }
  return true;
}

void UiSystem::WalkCanvas(Canvas& canvas, const Rect& canvasRect, const ScreenPlace* placed, uint64_t canvasStamp) {
  CanvasContent* content = canvas.keptContent();
  if (content && PlaceKeptContent(*content, canvasRect, placed, canvasStamp)) return;
  if (content) {
    content->BeginRecording(placed != nullptr);
    recording_ = content;
    recordingParent_ = -1;
    recordingFirstItem_ = int(items_.size());
  }
  VisitNode(canvas.object(), canvasRect, true, 0, -1, placed, canvasStamp);
  if (recording_) {
    recording_->EndRecording();
    recording_ = nullptr;
  }
}

void UiSystem::FindViewsOver(const Camera& main) {
  int w = 0, h = 0;
  ScreenSize(w, h);
  worldArea_.Reset({0, 0, float(w), float(h)});
  RenderWorld* world = scene_.Get<RenderWorld>();
  if (!world) return;
  for (const Camera* c : world->cameras()) {
    if (c == &main || !c->isActiveAndEnabled() || c->depth <= main.depth) continue;
    // Only a view with a picture of its own hides what lies beneath it.
    if (c->clearFlags != Camera::ClearFlags::Skybox && c->clearFlags != Camera::ClearFlags::SolidColor) continue;
    const float x0 = math::Clamp01(c->rect.x), y0 = math::Clamp01(c->rect.y);
    const float x1 = math::Clamp01(c->rect.x + c->rect.z), y1 = math::Clamp01(c->rect.y + c->rect.w);
    if (x0 <= 0.f && y0 <= 0.f && x1 >= 1.f && y1 >= 1.f) continue;  // the whole screen: a view in its own right
    worldArea_.TakeOut({x0 * float(w), y0 * float(h), (x1 - x0) * float(w), (y1 - y0) * float(h)});
  }
}

void UiSystem::VisitNode(SceneObject& obj, const Rect& parentRect, bool canvasRoot, int depth, int enclosingMask,
                         const ScreenPlace* placed, uint64_t parentStamp) {
  const NodeParts parts = PartsOf(obj);
  RectTransform* rt = parts.rect;
  int node = -1;
  if (recording_) {
    CanvasContent::Node& n = recording_->AddNode(obj, recordingParent_);
    static_cast<NodeParts&>(n) = parts;
    n.liveParts = LiveParts(parts);
    node = int(recording_->nodes.size()) - 1;
  }
  Rect local{};
  // What the children are placed under: this widget's stamp (its own or, for the root, the one
  // the canvas gave it); 0 below a node without a RectTransform, so that they are always placed.
  uint64_t stamp = 0;
  if (canvasRoot) {
    local = parentRect;
    stamp = parentStamp;
  } else if (rt) {
    if (placed) rt->LayoutInCanvasUnits(parentRect);
    else rt->Layout(parentRect, parentStamp);
    local = rt->laidOutRect();
    stamp = rt->worldStamp();
  }
  Rect world;
  ScreenPlace here;
  float scale = 1.f;
  if (placed) {
    // A world canvas: the layout above wrote the local pose in canvas units; follow it down from
    // where the camera sees the canvas.
    if (canvasRoot) {
      here = *placed;
    } else {
      const Transform& t = obj.transform();
      here.pivot = placed->pivot + placed->scale * Vec2(t.localPosition());
      here.scale = placed->scale * Vec2(t.localScale());
    }
    if (rt) {
      rt->PlaceOnScreen(here.pivot, here.scale);
      world = rt->laidOutWorldRect();
    } else {
      world = {here.pivot.x + local.x * here.scale.x, here.pivot.y + local.y * here.scale.y, local.width * here.scale.x,
               local.height * here.scale.y};
    }
    scale = std::fabs(here.scale.y);
  } else if (collectItems_) {
    if (rt) {
      world = rt->laidOutWorldRect();
    } else {
      Vec3 p = obj.transform().position(), s = obj.transform().lossyScale();
      world = {p.x + local.x * s.x, p.y + local.y * s.y, local.width * s.x, local.height * s.y};
    }
    scale = std::fabs(obj.transform().lossyScale().y);
  }

  int childDepth = depth, childMask = enclosingMask;
  bool masking = false;
  if (collectItems_) {
    Image* image = parts.image && parts.image->isActiveAndEnabled() ? parts.image : nullptr;
    Text* text = parts.text && parts.text->isActiveAndEnabled() ? parts.text : nullptr;
    Mask* mask = parts.mask && parts.mask->isActiveAndEnabled() ? parts.mask : nullptr;
    Button* button = parts.button && parts.button->isActiveAndEnabled() ? parts.button : nullptr;
    Color tint{1, 1, 1, 1};
    if (button) {
      Input* in = scene_.engine().input;
      tint = button->Tint(pressed_.Get() == button && in && in->GetPointer());
    }

    masking = mask && image;
    if (masking) {
      UiDrawItem it;
      it.kind = UiDrawItem::Kind::MaskBegin;
      it.graphic = image;
      it.mask = mask;
      it.depth = depth;
      it.enclosingMask = enclosingMask;
      it.material.stencilComp = depth > 0 ? UiMaterial::Equal : UiMaterial::Always;
      it.material.stencilRef = depth;
      it.tint = tint;
      it.rect = world;
      it.scale = scale;
      it.worldSpace = placed != nullptr;
      childMask = int(items_.size());
      childDepth = depth + 1;
      items_.push_back(it);
      if (recording_) recording_->AddItem(it, node, button != nullptr, recordingFirstItem_);
    }
    auto addGraphic = [&](Graphic& g, Color t, bool tinted) {
      UiDrawItem it;
      it.graphic = &g;
      it.depth = depth;
      it.enclosingMask = enclosingMask;
      it.material = g.MaterialForRendering(Masked(g.material, depth));
      it.tint = t;
      it.rect = world;
      it.scale = scale;
      it.worldSpace = placed != nullptr;
      items_.push_back(it);
      if (recording_) recording_->AddItem(it, node, tinted, recordingFirstItem_);
    };
    if (image && !masking) addGraphic(*image, tint, button != nullptr);
    if (text) addGraphic(*text, Color{1, 1, 1, 1}, false);
  }

  if (parts.group && parts.group->isActiveAndEnabled()) parts.group->Arrange(local);
  const auto& children = obj.transform().children();
  const int recordingParentBefore = recordingParent_;
  recordingParent_ = node;
  for (size_t i = 0; i < children.size(); ++i) {
    SceneObject& child = children[i]->object();
    if (child.activeInHierarchy() && !child.IsBeingDestroyed())
      VisitNode(child, local, false, childDepth, childMask, placed ? &here : nullptr, stamp);
  }
  recordingParent_ = recordingParentBefore;

  if (masking) {
    UiDrawItem it = items_[size_t(childMask)];
    it.kind = UiDrawItem::Kind::MaskEnd;
    items_.push_back(it);
    if (recording_) recording_->AddItem(it, node, parts.button && parts.button->isActiveAndEnabled(), recordingFirstItem_);
  }
}

// ---------------------------------------------------------------- reads between layouts

void UiSystem::MakeCurrent(RectTransform& widget) {
  if (layoutHeld_ || !widget.object().activeInHierarchy() || LaidOutChainHolds(widget)) return;
  // The canvas whose layout places the widget: the outermost one above it.
  Canvas* root = nullptr;
  for (Transform* t = &widget.transform(); t; t = t->parent())
    if (Canvas* c = t->object().GetComponent<Canvas>()) root = c;
  if (root && root->isActiveAndEnabled()) LayoutCanvas(*root);
}

bool UiSystem::LaidOutChainHolds(const RectTransform& widget) const {
  if (Canvas* own = widget.GetComponent<Canvas>(); own && !own->UnderAnotherCanvas())
    return !own->worldSpace && ScreenCanvasHolds(*own);
  // Up from the widget to its canvas: each widget laid out in its parent's rectangle as it is
  // now, under the parent's placing as it is now, with nothing of its own changed.
  for (const RectTransform* node = &widget;;) {
    Transform* parent = node->transform().parent();
    if (!parent) return false;
    const SceneObject& above = parent->object();
    if (Canvas* canvas = above.GetComponent<Canvas>(); canvas && !canvas->UnderAnotherCanvas()) {
      // A world canvas follows the camera, which moves without telling: always laid out again.
      if (canvas->worldSpace || !ScreenCanvasHolds(*canvas)) return false;
      return node->LaidOutIn(canvas->appliedRect(), canvas->screenStamp());
    }
    NodeParts parts = PartsOf(above);
    if (!parts.rect) return false;  // a plain transform between: placed anew at every layout
    // A row places its children from all of their sizes.
    if (parts.group && parts.group->isActiveAndEnabled()) return false;
    if (!node->LaidOutIn(parts.rect->laidOutRect(), parts.rect->worldStamp())) return false;
    node = parts.rect;
  }
}

bool UiSystem::ScreenCanvasHolds(const Canvas& canvas) const {
  const Preferences* prefs = scene_.engine().preferences;
  if (prefs && canvas.userScale != prefs->hudScale) return false;
  int w = 0, h = 0;
  ScreenSize(w, h);
  return canvas.ScreenApplied(w, h);
}

void UiSystem::LayoutCanvas(Canvas& canvas) {
  FlagHeld held(layoutHeld_, true);
  FlagHeld collecting(collectItems_, false);
  if (!canvas.worldSpace) {
    if (const Preferences* prefs = scene_.engine().preferences) canvas.userScale = prefs->hudScale;
    int w = 0, h = 0;
    ScreenSize(w, h);
    Rect r = canvas.ApplyScreen(w, h);
    VisitNode(canvas.object(), r, true, 0, -1, nullptr, canvas.screenStamp());
    return;
  }
  Camera* main = Camera::Main(scene_);
  if (!main) return;
  CameraProjection camera(*main);
  Canvas::Placement placement;
  if (!canvas.ApplyWorld(camera, placement)) return;  // not seen: nothing of it shows
  ScreenPlace root{placement.pivot, placement.scale};
  VisitNode(canvas.object(), placement.rect, true, 0, -1, &root, 0);
}

bool UiSystem::WidgetCentre(const std::string& objectPath, Vec2& out) {
  SceneObject* obj = scene_.Find(objectPath);
  if (!obj || !obj->activeInHierarchy()) return false;
  Canvas* canvas = obj->GetComponentInParent<Canvas>();
  RectTransform* rt = obj->GetComponent<RectTransform>();
  if (!canvas || !canvas->isActiveAndEnabled() || !rt) return false;
  Layout();
  Canvas* root = canvas;
  for (Transform* t = canvas->transform().parent(); t; t = t->parent())
    if (Canvas* c = t->object().GetComponent<Canvas>()) root = c;
  if (root->worldSpace) {
    bool shown = false;
    for (const WorldCanvas& wc : worldCanvases_) shown = shown || wc.canvas == root;
    if (!shown) return false;
  }
  out = rt->laidOutWorldRect().center();
  return true;
}

// ---------------------------------------------------------------- pointer

int UiSystem::StencilAt(int maskItem, Vec2 p) const {
  // What the stencil holds at p for a graphic inside this mask: one count per enclosing mask,
  // up to the outermost one that p falls outside of.
  if (maskItem < 0) return 0;
  int stencil = items_[size_t(maskItem)].depth + 1;
  for (int m = maskItem; m >= 0; m = items_[size_t(m)].enclosingMask)
    if (!items_[size_t(m)].graphic->ContainsScreenPoint(p)) stencil = items_[size_t(m)].depth;
  return stencil;
}

SceneObject* UiSystem::Hit(Vec2 p) const {
  FlagHeld held(layoutHeld_, true);  // the graphics' shapes are read as the last layout left them
  for (size_t i = items_.size(); i-- > 0;) {
    const UiDrawItem& it = items_[i];
    if (it.kind == UiDrawItem::Kind::MaskEnd || it.worldSpace || !it.graphic->raycastTarget) continue;
    if (!it.graphic->ContainsScreenPoint(p)) continue;
    if (!it.material.StencilPasses(StencilAt(it.enclosingMask, p))) continue;  // drawn elsewhere
    return &it.graphic->object();
  }
  return nullptr;
}

Button* UiSystem::ButtonAt(Vec2 p) const {
  SceneObject* hit = Hit(p);
  for (Transform* t = hit ? &hit->transform() : nullptr; t; t = t->parent())
    if (Button* b = Live<Button>(t->object())) return b;
  return nullptr;
}

void UiSystem::Press(Vec2 p) {
  Button* b = ButtonAt(p);
  pressed_ = b;
  if (EventSystem* es = eventSystem()) es->SetSelectedGameObject(b && b->interactable ? &b->object() : nullptr);
}

void UiSystem::Release(Vec2 p) {
  Button* b = pressed_.Get();
  pressed_.Reset();
  if (b && b->interactable && b->isActiveAndEnabled() && ButtonAt(p) == b) b->Click();
}

void UiSystem::BeginFrame(Scene&) {
  Input* in = scene_.engine().input;
  if (in && in->GetKeyDown(SDLK_F1)) debugOverlayVisible = !debugOverlayVisible;
  Layout();
  if (!in) {
    pointerOverUi_ = false;
    return;
  }
  Vec2 p = in->pointerPosition();
  // The ImGui context exists only where something draws; a headless run never makes it.
  bool overlayHasPointer = scene_.paused;
  if (drawing()) {
    UiContext& ctx = UiContext::Get();
    overlayHasPointer = overlayHasPointer || ctx.overlayTakesPointer ||
                        ((debugOverlayVisible || ctx.overlay) && ctx.windowsWantPointer());
  }
  if (overlayHasPointer) {
    pressed_.Reset();
  } else if (in->GetPointerDown() && in->GetPointerUp()) {
    if (in->pointerUpBeforeDown()) {
      Release(p);
      Press(p);
    } else {
      Press(p);
      Release(p);
    }
  } else if (in->GetPointerDown()) {
    Press(p);
  } else if (in->GetPointerUp()) {
    Release(p);
  }
  pointerOverUi_ = overlayHasPointer || Hit(p) != nullptr;
}

// ---------------------------------------------------------------- drawing

void UiSystem::Gui(Scene&) {
  labelCount_ = 0;
  frameOpen_ = false;
  if (!drawing()) return;
  Layout();
  int w = 0, h = 0;
  ScreenSize(w, h);
  GraphicsDevice* device = scene_.engine().graphics;
  int fbw = device && device->HasGl() ? device->width() : w, fbh = device && device->HasGl() ? device->height() : h;
  Input* in = scene_.engine().input;
  Vec2 p = in ? in->pointerPosition() : Vec2(0.f);
  UiContext& ctx = UiContext::Get();
  if (!ctx.BeginFrame(w, h, fbw, fbh, scene_.time.unscaledDeltaTime, debugOverlayVisible || bool(ctx.overlay), p.x, p.y,
                      // A click quicker than a frame still holds the button for one, as ImGui needs.
                      in && (in->GetPointer() || in->GetPointerDown()))) {
    scene_.log().Error("UI: cannot draw with Dear ImGui's OpenGL renderer; the UI is not shown");
    glOverride_ = 0;
    return;
  }
  frameOpen_ = true;
  if (!textureLookup && device && device->gpu()) {
    GpuResources* gpu = device->gpu();
    textureLookup = [gpu](const std::string& name) { return unsigned(gpu->Texture(name)); };
  }
  painter_.Paint(*ctx.drawList(), ctx, float(h), items_, &textureLookup, &worldArea_);
}

void UiSystem::AddLabel(const Rect& guiRect, std::string_view text, int fontSize, Color color, TextAnchor alignment) {
  if (labelCount_ == labels_.size()) labels_.emplace_back();
  Label& l = labels_[labelCount_++];
  l.rect = guiRect;
  l.text.assign(text);  // reuses the string's room from earlier frames
  l.fontSize = fontSize;
  l.color = color;
  l.alignment = alignment;
  if (frameOpen_) {
    UiContext& ctx = UiContext::Get();
    if (ImDrawList* list = ctx.drawList()) painter_.PaintLabel(*list, ctx, guiRect, text, float(fontSize), color, alignment);
  }
}

void UiSystem::EndFrame(Scene&) {
  if (frameOpen_) {
    if (debugOverlayVisible) DebugOverlay::Draw(scene_);
    UiContext& ctx = UiContext::Get();
    if (ctx.overlay) ctx.overlay();
    ctx.Render();
    frameOpen_ = false;
  }
  // Destroyed graphics go at the end of the frame: nothing may keep pointing at them.
  items_.clear();
}

}  // namespace tl
