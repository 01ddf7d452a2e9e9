/*
 * Builds an ImGui window on each Draw: a line of frame figures, then the object tree, walked depth
 * first from the objects without a parent. ShowObject recurses through the Transform children and
 * hands each live component to ShowComponent, which prints its values as text. Objects being
 * destroyed are left out together with what is below them.
 */
#include "engine/ui/DebugOverlay.h"

#include <imgui.h>

#include <nlohmann/json.hpp>

#include "engine/core/Scene.h"
#include "engine/io/FieldCodec.h"

namespace tl {

namespace {

void ShowComponent(Component& c) {
  const TypeInfo& type = c.Type();
  // The component's address is the node's id, so two components of one type open separately. A
  // closed node pushes nothing, hence no TreePop on this return.
  if (!ImGui::TreeNode(&c, "%s%s", type.name.c_str(), c.enabled() ? "" : " (disabled)")) return;
  if (auto* t = dynamic_cast<Transform*>(&c)) {
    Vec3 p = t->localPosition(), e = t->localEulerAngles(), s = t->localScale();
    ImGui::Text("position %.2f %.2f %.2f", p.x, p.y, p.z);
    ImGui::Text("rotation %.1f %.1f %.1f", e.x, e.y, e.z);
    ImGui::Text("scale %.2f %.2f %.2f", s.x, s.y, s.z);
  }
  for (const FieldInfo& f : type.fields) {
    // The replace handler swaps invalid UTF-8 for a replacement character, where the default would
    // throw in the middle of the window.
    std::string value = WriteField(f, &c).dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
    ImGui::TextWrapped("%s: %s", f.name.c_str(), value.c_str());
  }
  ImGui::TreePop();
}

void ShowObject(SceneObject& obj) {
  if (obj.IsBeingDestroyed()) return;
  ImGui::PushStyleColor(ImGuiCol_Text, obj.activeInHierarchy() ? ImVec4(1, 1, 1, 1) : ImVec4(0.6f, 0.6f, 0.6f, 1));
  bool open = ImGui::TreeNode(&obj, "%s", obj.name.c_str());
  // Popped before the early return, so that the push is balanced for closed nodes too.
  ImGui::PopStyleColor();
  if (!open) return;
  ImGui::TextDisabled("tag %s, layer %d%s", obj.tag.c_str(), obj.layer, obj.activeSelf() ? "" : ", inactive");
  for (auto& c : obj.components())
    if (!c->IsBeingDestroyed()) ShowComponent(*c);
  for (Transform* child : obj.transform().children()) ShowObject(child->object());
  ImGui::TreePop();
}

}  // namespace

void DebugOverlay::Draw(Scene& scene) {
  ImGui::SetNextWindowPos(ImVec2(10, 10), ImGuiCond_FirstUseEver);
  ImGui::SetNextWindowSize(ImVec2(420, 520), ImGuiCond_FirstUseEver);
  ImGui::SetNextWindowBgAlpha(0.85f);
  if (ImGui::Begin("Debug (F1)")) {
    float dt = scene.time.unscaledDeltaTime;
    // A frame of 0.02 s reads 20.00 ms and 50 fps; a zero step shows 0 fps instead of dividing by
    // it.
    ImGui::Text("%s  frame %.2f ms (%.0f fps)  objects %zu", scene.name.c_str(), dt * 1000.f, dt > 0 ? 1.f / dt : 0.f,
                scene.objects().size());
    ImGui::Separator();
    for (auto& o : scene.objects())
      if (!o->transform().parent()) ShowObject(*o);
  }
  // ImGui wants End after every Begin, even one that returned false for a collapsed window.
  ImGui::End();
}

}  // namespace tl
