// Everything of a spawned tree that the game can see, as text, so that two copies made in twin
// scenes (one from a prepared copy, one fresh) can be compared whole: each object's name, tag,
// layer, active flags and pose, each component's type, enabled flag and every declared field.
// A reference reads "in#k" when it points at the k-th thing of the copy itself (objects and
// components in tree order), else "out:" and the path and type of its target.
#pragma once
#include <cstdio>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/io/FieldCodec.h"

namespace tl::test {

class SpawnSignature {
 public:
  // The declared fields of one component, every reference as its target's path.
  static std::string Fields(const Component& c) {
    SpawnSignature s;
    std::string out;
    s.WriteFields(c, out);
    return out;
  }
  // `world`: also the world pose of every object (after frames have run).
  static std::string Of(const SceneObject& root, bool world = false) {
    SpawnSignature s;
    s.Collect(root);
    std::string out;
    for (const SceneObject* o : s.objects_) s.Write(*o, world, out);
    return out;
  }

 private:
  void Collect(const SceneObject& o) {
    objects_.push_back(&o);
    things_.push_back(&o);
    for (auto& c : o.components()) things_.push_back(c.get());
    for (Transform* child : o.transform().children()) Collect(child->object());
  }
  static std::string Num(float v) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.9g", double(v));
    return buf;
  }
  static std::string Vec(const Vec3& v) { return Num(v.x) + "," + Num(v.y) + "," + Num(v.z); }
  static std::string Rot(const Quat& q) { return Num(q.w) + "," + Num(q.x) + "," + Num(q.y) + "," + Num(q.z); }

  std::string Target(const Trackable* t) const {
    if (!t) return "null";
    for (size_t k = 0; k < things_.size(); ++k)
      if (things_[k] == t) return "in#" + std::to_string(k);
    if (auto* o = dynamic_cast<const SceneObject*>(t)) return "out:" + o->Path();
    if (auto* c = dynamic_cast<const Component*>(t)) return "out:" + c->object().Path() + ":" + c->Type().name;
    return "out:?";
  }
  std::string Value(const FieldType& type, void* value) const {
    switch (type.shape) {
      case FieldType::Shape::Ref: return Target(type.refGet(value));
      case FieldType::Shape::List: {
        std::string s = "[";
        for (size_t i = 0, n = type.listSize(value); i < n; ++i) s += Value(*type.element, type.listAt(value, i)) + ";";
        return s + "]";
      }
      case FieldType::Shape::Record: {
        std::string s = "{";
        for (const FieldInfo& f : type.record().fields) s += f.name + "=" + Value(*f.type, f.address(value)) + ";";
        return s + "}";
      }
      default: return WriteValue(type, value).dump();
    }
  }
  void Write(const SceneObject& o, bool world, std::string& out) const {
    const Transform& t = o.transform();
    out += o.Path() + " tag=" + o.tag + " layer=" + std::to_string(o.layer) + " self=" +
           std::to_string(o.activeSelf()) + " active=" + std::to_string(o.activeInHierarchy()) + " local=" +
           Vec(t.localPosition()) + "/" + Rot(t.localRotation()) + "/" + Vec(t.localScale());
    if (world) out += " world=" + Vec(t.position()) + "/" + Rot(t.rotation());
    out += "\n";
    for (auto& c : o.components()) {
      if (c.get() == &t) continue;
      WriteFields(*c, out);
    }
  }
  void WriteFields(const Component& c, std::string& out) const {
    out += "  " + c.Type().name + " enabled=" + std::to_string(c.enabled()) + "\n";
    for (const FieldInfo& f : c.Type().fields)
      out += "    " + f.name + "=" + Value(*f.type, f.address(const_cast<Component*>(&c))) + "\n";
  }

  std::vector<const SceneObject*> objects_;
  std::vector<const Trackable*> things_;
};

}  // namespace tl::test
