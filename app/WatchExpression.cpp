/*
 * Turns the text of a watch into a kind plus object, type and member names, and later reads the
 * named value from a scene as JSON. Parse only looks at the text, so a well-formed name that
 * matches nothing is accepted and evaluates to null. Evaluate searches the scene again on each
 * call and keeps no pointers between calls, so objects may come and go. Objects and components
 * being destroyed count as absent.
 */
#include "app/WatchExpression.h"

#include "engine/core/Scene.h"
#include "engine/core/TypeBuilder.h"
#include "engine/io/FieldCodec.h"

namespace tl {

namespace {

bool IsProperty(std::string_view name) {
  return name == "active" || name == "position" || name == "rotation" || name == "tag";
}

Component* ComponentOn(const SceneObject& obj, std::string_view typeName) {
  for (auto& c : obj.components())
    if (!c->IsBeingDestroyed() && c->Type().name == typeName) return c.get();
  return nullptr;
}

std::optional<WatchExpression> Fail(std::string* error, std::string why) {
  if (error) *error = std::move(why);
  return std::nullopt;
}

}  // namespace

// Returns at the first match on an active object; the first match on an inactive one is remembered
// and used only when the loop finds no active one.
Component* WatchExpression::FirstOfType(const Scene& scene, std::string_view typeName) {
  Component* inactive = nullptr;
  for (auto& o : scene.objects()) {
    if (o->IsBeingDestroyed()) continue;
    Component* c = ComponentOn(*o, typeName);
    if (!c) continue;
    if (o->activeInHierarchy()) return c;
    if (!inactive) inactive = c;
  }
  return inactive;
}

std::optional<WatchExpression> WatchExpression::Parse(std::string_view text, std::string* error) {
  WatchExpression w;
  w.text_ = std::string(text);
  const char* forms = "expected Type.field, path/to/object:Type.field or path/to/object.active|position|rotation|tag";

  // The last colon ends the object and the first dot after it ends the type, so dots in the path
  // do no harm: "a.b/c:Gun.ammo" gives object "a.b/c", type "Gun", member "ammo".
  if (size_t colon = text.rfind(':'); colon != std::string_view::npos) {
    std::string_view object = text.substr(0, colon), rest = text.substr(colon + 1);
    size_t dot = rest.find('.');
    if (object.empty() || object == "#" || dot == std::string_view::npos || dot == 0 || dot + 1 == rest.size())
      return Fail(error, forms);
    w.kind_ = Kind::Field;
    w.object_ = std::string(object);
    w.type_ = std::string(rest.substr(0, dot));
    w.member_ = std::string(rest.substr(dot + 1));
    return w;
  }

  size_t dot = text.rfind('.');
  if (dot == std::string_view::npos || dot == 0 || dot + 1 == text.size()) return Fail(error, forms);
  std::string_view prefix = text.substr(0, dot), member = text.substr(dot + 1);
  w.member_ = std::string(member);
  // The check for dot == 0 above guarantees a non-empty prefix, so index 0 is valid.
  bool byType = prefix[0] == '#';
  if (byType || prefix.find('/') != std::string_view::npos) {
    if (prefix == "#") return Fail(error, forms);
    if (!IsProperty(member))
      return Fail(error,
                  "an object has .active, .position, .rotation and .tag; write object:Type.field for a "
                  "component's field");
    w.kind_ = Kind::Property;
    w.object_ = std::string(prefix);
    return w;
  }
  w.type_ = std::string(prefix);
  // Without a slash or '#', "Tank.position" may mean a component type or an object, so both names
  // are kept and Evaluate chooses; "Tank.ammo" can only be a field.
  if (IsProperty(member)) {
    w.kind_ = Kind::FieldOrProperty;
    w.object_ = std::string(prefix);
  } else {
    w.kind_ = Kind::Field;
  }
  return w;
}

SceneObject* WatchExpression::FindObject(const Scene& scene) const {
  if (object_.starts_with('#')) {
    Component* c = FirstOfType(scene, std::string_view(object_).substr(1));
    return c ? &c->object() : nullptr;
  }
  SceneObject* obj = scene.Find(object_);
  return obj && !obj->IsBeingDestroyed() ? obj : nullptr;
}

nlohmann::json WatchExpression::ReadField(const Scene& scene) const {
  Component* c = nullptr;
  // For FieldOrProperty, object_ holds the same name as type_ for ReadProperty's use, so here it
  // must not be taken as a path.
  if (object_.empty() || kind_ == Kind::FieldOrProperty) {
    c = FirstOfType(scene, type_);
  } else if (SceneObject* obj = FindObject(scene)) {
    c = ComponentOn(*obj, type_);
  }
  if (!c) return nullptr;
  if (const FieldInfo* f = c->Type().Field(member_)) return WriteField(*f, static_cast<void*>(c));
  // Every component can be switched on and off, authored field or not.
  if (member_ == "enabled") return c->enabled();
  return nullptr;
}

nlohmann::json WatchExpression::ReadProperty(const Scene& scene) const {
  SceneObject* obj = FindObject(scene);
  if (!obj) return nullptr;
  if (member_ == "active") return obj->activeInHierarchy();
  if (member_ == "tag") return obj->tag;
  if (member_ == "position") {
    Vec3 p = obj->transform().position();
    return WriteValue(FieldTypeOf<Vec3>(), &p);
  }
  Quat r = obj->transform().rotation();
  return WriteValue(FieldTypeOf<Quat>(), &r);
}

nlohmann::json WatchExpression::Evaluate(Scene& scene) const {
  switch (kind_) {
    case Kind::Field: return ReadField(scene);
    case Kind::Property: return ReadProperty(scene);
    case Kind::FieldOrProperty: {
      Component* c = FirstOfType(scene, type_);
      // Decided per scene: a missing component, or one without such a field, makes the name an
      // object path instead.
      if (c && c->Type().Field(member_)) return ReadField(scene);
      return ReadProperty(scene);
    }
  }
  return nullptr;
}

}  // namespace tl
