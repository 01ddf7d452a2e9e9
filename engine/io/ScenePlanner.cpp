/*
 * Turns a scene file and the prefab files it uses into one flat ScenePlan, without creating a
 * scene object. Plan reads the scene and calls PlanObject for each top entry; that recurses into
 * children and hands entries with a "prefab" key to PlanInstance, which plans the prefab's
 * document through PlanObject again in a new scope and then lays the instance's own changes over
 * it. Object properties are decoded on the spot, while component fields are only noted as writes.
 * Their order matters, since a later write to a field replaces an earlier one. Problems are
 * collected in issues_ and planning goes on, so that Plan can throw them together at the end.
 */
#include "engine/io/ScenePlanner.h"

#include <algorithm>

#include "engine/core/Transform.h"
#include "engine/core/TypeBuilder.h"
#include "engine/io/FieldCodec.h"
#include "engine/io/JsonQuote.h"
#include "engine/io/NearestName.h"
#include "engine/io/ShortText.h"

namespace tl {

namespace {

using nlohmann::json;

// Serves only the messages: spelling hints, and spotting a prefab opened as a scene. What a plain
// object accepts is decided by PlanObject and ReadProperty.
const std::vector<std::string> kObjectKeys = {"id",    "name",     "tag",   "layer",      "active",   "position",
                                              "rotation", "scale", "components", "children", "prefab"};
// Unlike kObjectKeys this list decides: PlanInstance reports a key that is not in it.
const std::vector<std::string> kInstanceKeys = {"prefab",   "id",    "name",      "tag",       "layer",    "active",
                                                "position", "rotation", "scale", "overrides", "components", "children"};
const std::vector<std::string> kPropertyNames = {"name", "tag", "layer", "active", "position", "rotation", "scale"};
const std::vector<std::string> kSceneKeys = {"name", "settings", "objects"};
const char* const kStateField = "is run-time state, set by the game; a scene file cannot set it";

// Object properties hold no references; a reader that asks for one is a bug in this file.
class NoReferences : public LoadContext {
 public:
  SceneObject* ResolveObject(const json&) override { throw FieldError("a reference is not allowed here"); }
};

// Ids and names become parts of references ("#s1/head", "Tank/Turret"), so they may not hold the
// characters references are made of.
std::string BadId(const json& v) {
  // An empty result means the id is good. The ':' is barred because override keys use it to part
  // the object from the member, as in "#gun:Weapon.damage".
  if (!v.is_string()) return "expected an id string, got " + JsonQuote(v);
  auto s = v.get<std::string>();
  if (s.empty()) return "an id may not be empty";
  if (s.find_first_of("/#:") != std::string::npos) return "an id may not contain '/', '#' or ':', got \"" + ShortText(s) + "\"";
  return {};
}

std::string BadName(const json& v) {
  if (!v.is_string()) return "expected a name string, got " + JsonQuote(v);
  auto s = v.get<std::string>();
  if (s.empty()) return "a name may not be empty";
  if (s.find('/') != std::string::npos) return "a name may not contain '/' (paths are made of names), got \"" + ShortText(s) + "\"";
  return {};
}

std::string Index(const char* list, size_t i) { return std::string(list) + "[" + std::to_string(i) + "]"; }

// Sets one of an object's own properties; false when `key` is none of them.
bool ReadProperty(ScenePlan& plan, int object, const std::string& key, const json& v) {
  NoReferences ctx;
  PlannedObject& o = plan.objects[size_t(object)];
  if (key == "name") {
    if (auto bad = BadName(v); !bad.empty()) throw FieldError(bad);
    // Goes through Rename, not straight to o.name, or FindPath would go on finding the object
    // under its old name.
    plan.Rename(object, v.get<std::string>());
  } else if (key == "tag") {
    ReadValue(FieldTypeOf<std::string>(), &o.tag, v, ctx);
  } else if (key == "layer") {
    // Read into a local first, so that a number outside 0-31 never reaches the plan.
    int layer = 0;
    ReadValue(FieldTypeOf<int>(), &layer, v, ctx);
    if (layer < 0 || layer > 31) throw FieldError("expected a layer 0-31, got " + JsonQuote(v));
    o.layer = layer;
  } else if (key == "active") {
    ReadValue(FieldTypeOf<bool>(), &o.active, v, ctx);
  } else if (key == "position") {
    ReadValue(FieldTypeOf<Vec3>(), &o.position, v, ctx);
  } else if (key == "rotation") {
    ReadValue(FieldTypeOf<Quat>(), &o.rotation, v, ctx);
  } else if (key == "scale") {
    ReadValue(FieldTypeOf<Vec3>(), &o.scale, v, ctx);
  } else {
    // Left to the caller to report, since the right message differs between an object entry and an
    // override.
    return false;
  }
  return true;
}

}  // namespace

// Only records the problem. The caller must still return, skip the entry or carry on with a usable
// value.
void ScenePlanner::Fail(int file, std::string path, std::string field, std::string message) {
  issues_.Add(LoadIssue{FileName(file), std::move(path), std::move(field), std::move(message)});
}

// Names an entry that has no object yet: label "children[2]" under Tank gives "Tank/children[2]",
// and a top entry is just its label.
std::string ScenePlanner::LabelPath(int parent, const std::string& label) const {
  return parent < 0 ? label : plan_.PathOf(parent) + "/" + label;
}

int ScenePlanner::NewObject(int parent, std::string name) { return plan_.AddObject(parent, std::move(name)); }

// The first object to take an id keeps it; a second one is reported, and references go on finding
// the first.
void ScenePlanner::Register(int scope, const std::string& id, int object) {
  auto [it, fresh] = plan_.scopes[size_t(scope)].ids.emplace(id, object);
  if (!fresh)
    Fail(FileOf(scope), plan_.PathOf(object), "id", "duplicate id \"" + id + "\" (also used by " + plan_.PathOf(it->second) + ")");
}

ScenePlan ScenePlanner::Plan(const std::filesystem::path& file, const std::string& displayName) {
  plan_ = ScenePlan();
  prefabFiles_.clear();
  prefabStack_.clear();
  // The scene's file and scope must go in before anything else: index 0 stands for the scene in
  // both lists, and a default PlanScope already says file 0 with no root.
  plan_.files.push_back(std::make_unique<JsonFile>(JsonFile::Read(file, displayName)));
  plan_.scopes.push_back(PlanScope{});
  const json& doc = plan_.files[0]->doc;
  // The file's stem serves until a "name" is read: Game.json gives "Game".
  plan_.name = file.stem().string();
  if (!doc.is_object()) {
    Fail(0, "", "", "a scene file holds {\"name\": ..., \"objects\": [...]}, got " + std::string(doc.type_name()));
    // Stops here because the loop below asks for keys, which only a JSON object has.
    issues_.ThrowIfAny();
  }
  const json* objects = nullptr;
  for (auto it = doc.begin(); it != doc.end(); ++it) {
    const std::string& k = it.key();
    const json& v = it.value();
    if (k == "name") {
      if (v.is_string()) plan_.name = v.get<std::string>();
      else Fail(0, "", k, "expected a string, got " + JsonQuote(v));
    } else if (k == "settings") {
      // Points into the parsed document. The plan owns that JsonFile through a unique_ptr, so the
      // pointer holds when files grows and when the plan is moved out.
      if (v.is_object()) plan_.settings = &v;
      else Fail(0, "", k, "expected an object of time settings, got " + JsonQuote(v));
    } else if (k == "objects") {
      if (v.is_array()) objects = &v;
      else Fail(0, "", k, "expected a list of objects, got " + JsonQuote(v));
    } else {
      bool prefabLike = std::find(kObjectKeys.begin(), kObjectKeys.end(), k) != kObjectKeys.end();
      Fail(0, "", k, "unknown scene property" + DidYouMean(k, kSceneKeys) +
                         (prefabLike ? " (is this a prefab? a scene lists its objects under \"objects\")" : ""));
    }
  }
  // Asks for the key as well, because a list of the wrong type has already been reported in the
  // loop.
  if (!objects && doc.find("objects") == doc.end()) Fail(0, "", "objects", "a scene needs a list of \"objects\"");
  if (objects)
    for (size_t i = 0; i < objects->size(); ++i) PlanObject((*objects)[i], -1, 0, nullptr, Index("objects", i));
  plan_.scopes[0].end = int(plan_.objects.size());
  // Only the scene's own scope counts here. An object inside an instance gets an id such as
  // "s1/head" if the instance has the id s1, and stays without one if the instance has none.
  for (auto& [id, object] : plan_.scopes[0].ids) plan_.objects[size_t(object)].id = id;
  issues_.ThrowIfAny();
  return std::move(plan_);
}

// Plans one entry with all that hangs below it and returns its index, or -1 when no object was
// made. The object is added before its children are visited, which puts parents before children in
// the plan. A nameOverride comes from the instance around a prefab and beats the name in the
// prefab file.
int ScenePlanner::PlanObject(const json& e, int parent, int scope, const std::string* nameOverride,
                             const std::string& label) {
  int file = FileOf(scope);
  if (!e.is_object()) {
    Fail(file, LabelPath(parent, label), "", "an object entry must be a JSON object, got " + JsonQuote(e));
    return -1;
  }
  // Applies to the root of a prefab file too, so a prefab can itself be an instance of another one
  // with changes of its own.
  if (e.contains("prefab")) return PlanInstance(e, parent, scope, nameOverride, label);
  // An instance is planned through its prefab root, so each object counts once.
  if (depth_ >= kMaxObjectDepth) {
    Fail(file, LabelPath(parent, label), "",
         "objects are nested more than " + std::to_string(kMaxObjectDepth) +
             " deep (children and prefab instances together)");
    return -1;
  }
  // Lowers the depth on every way out, exceptions included, so that siblings start from the same
  // count.
  struct DepthGuard {
    int& depth;
    ~DepthGuard() { --depth; }
  } guard{++depth_};

  // Named first, so that every message below can name the object.
  std::string name = "Object";
  // Takes the first usable of name, id and "Object". A malformed name or id is passed over quietly
  // here and reported further down.
  if (auto n = e.find("name"); n != e.end() && BadName(*n).empty()) name = n->get<std::string>();
  else if (auto i = e.find("id"); i != e.end() && BadId(*i).empty()) name = i->get<std::string>();
  if (nameOverride) name = *nameOverride;
  int self = NewObject(parent, name);
  for (auto it = e.begin(); it != e.end(); ++it) {
    const std::string& k = it.key();
    if (k == "id" || k == "components" || k == "children") continue;
    try {
      // The prefab's own name is still checked but not applied, as that would undo the name the
      // instance gave.
      if (k == "name" && nameOverride) {
        if (auto bad = BadName(it.value()); !bad.empty()) throw FieldError(bad);
      } else if (!ReadProperty(plan_, self, k, it.value())) {
        Fail(file, plan_.PathOf(self), k,
             k == "overrides" ? "overrides belong to a prefab instance (an entry with \"prefab\")"
                              : "unknown object property" + DidYouMean(k, kObjectKeys));
      }
    } catch (const FieldError& err) {
      Fail(file, plan_.PathOf(self), k, err.what());
    }
  }
  if (auto id = e.find("id"); id != e.end()) {
    if (auto bad = BadId(*id); !bad.empty()) Fail(file, plan_.PathOf(self), "id", bad);
    else Register(scope, id->get<std::string>(), self);
  }
  if (auto cs = e.find("components"); cs != e.end()) {
    if (!cs->is_array()) Fail(file, plan_.PathOf(self), "components", "expected a list of components, got " + JsonQuote(*cs));
    else for (size_t i = 0; i < cs->size(); ++i) PlanComponent(self, (*cs)[i], scope, i);
  }
  if (auto ch = e.find("children"); ch != e.end()) {
    if (!ch->is_array()) Fail(file, plan_.PathOf(self), "children", "expected a list of objects, got " + JsonQuote(*ch));
    else for (size_t i = 0; i < ch->size(); ++i) PlanObject((*ch)[i], self, scope, nullptr, Index("children", i));
  }
  return self;
}

// Adds one component to the object and notes a write for each field given. Its type must be
// registered, creatable and not the Transform; otherwise the entry is reported and nothing is
// added.
void ScenePlanner::PlanComponent(int object, const json& c, int scope, size_t index) {
  int file = FileOf(scope);
  std::string path = plan_.PathOf(object);
  if (!c.is_object()) {
    Fail(file, path, Index("components", index),
         "a component entry is an object like {\"type\": \"PhysicsBody\", \"mass\": 5}, got " + JsonQuote(c));
    return;
  }
  auto t = c.find("type");
  if (t == c.end() || !t->is_string()) {
    Fail(file, path, Index("components", index), "a component entry needs a \"type\" string");
    return;
  }
  const std::string typeName = t->get<std::string>();
  const TypeInfo* type = TypeRegistry::Global().Find(typeName);
  // Tested before the unknown-type case and by name as well, so that Transform gets this message
  // whether or not it is registered.
  if ((type && type->type == typeid(Transform)) || typeName == TypeOf<Transform>().name) {
    Fail(file, path, typeName, "the transform is set by the object's position, rotation and scale");
    return;
  }
  if (!type) {
    std::vector<std::string> known;
    for (const TypeInfo* k : TypeRegistry::Global().All()) known.push_back(k->name);
    Fail(file, path, typeName, "unknown component type" + DidYouMean(typeName, known));
    return;
  }
  if (!type->addTo) {
    Fail(file, path, typeName, "cannot be created from a scene file (it has no default constructor)");
    return;
  }
  PlannedObject& o = plan_.objects[size_t(object)];
  o.components.push_back({type, file, true});
  // Writes name the component by its place in the list, since one object may have two of the same
  // type.
  int ci = int(o.components.size()) - 1;
  for (auto it = c.begin(); it != c.end(); ++it) {
    const std::string& k = it.key();
    if (k == "type") continue;
    // "enabled" is the component's own switch unless its type declares a field of that name; then
    // it is written like other fields.
    if (k == "enabled" && !type->Field("enabled")) {
      if (it.value().is_boolean()) o.components[size_t(ci)].enabled = it.value().get<bool>();
      else Fail(file, path, typeName + ".enabled", "expected true or false, got " + JsonQuote(it.value()));
      continue;
    }
    const FieldInfo* f = type->Field(k);
    if (!f) {
      std::vector<std::string> known;
      for (auto& fi : type->fields) known.push_back(fi.name);
      Fail(file, path, typeName + "." + k, "unknown field" + DidYouMean(k, known));
      continue;
    }
    // Both spellings lead to the same field, so without this check two writes would compete and
    // the later one would win unnoticed.
    if (!f->alias.empty() && k == f->alias && c.contains(f->name)) {
      Fail(file, path, typeName + "." + k, "\"" + f->name + "\" and its older name \"" + k + "\" are both given; keep one");
      continue;
    }
    if (f->state) {
      Fail(file, path, typeName + "." + k, kStateField);
      continue;
    }
    // The value is pointed at, not decoded, because it may refer to an object that has not been
    // planned yet.
    plan_.writes.push_back({object, ci, f, &it.value(), scope, file});
  }
}

// Returns the prefab's index in plan_.files, or -1 when it cannot be used. Each file is parsed
// once per plan: ten instances share one document, but each gets a scope of its own.
int ScenePlanner::LoadPrefab(const std::string& normalized, int scope, const std::string& where) {
  if (auto it = prefabFiles_.find(normalized); it != prefabFiles_.end()) return it->second;
  prefabFiles_[normalized] = -1;  // a broken prefab is reported once, however often it is used
  std::string why;
  std::filesystem::path path = assets_.Resolve(normalized, &why);
  std::error_code ec;
  // A path that Resolve refuses comes back empty, is no regular file either, and ends in the same
  // message.
  if (!std::filesystem::is_regular_file(path, ec)) {
    Fail(FileOf(scope), where, "prefab", "no such prefab file \"" + normalized + "\" in the assets folder");
    return -1;
  }
  std::unique_ptr<JsonFile> f;
  try {
    f = std::make_unique<JsonFile>(JsonFile::Read(path, normalized));
  } catch (const LoadError& e) {
    issues_.Add(e);
    return -1;
  }
  if (!f->doc.is_object()) {
    issues_.Add(LoadIssue{normalized, "", "", "a prefab file holds one object, got " + std::string(f->doc.type_name())});
    return -1;
  }
  int index = int(plan_.files.size());
  plan_.files.push_back(std::move(f));
  prefabFiles_[normalized] = index;
  return index;
}

// Expands one prefab instance in a fixed order: the prefab's own objects, then the root's
// properties, ids, overrides, and last the components and children added by the instance. Returns
// the index of the instance root, or -1.
int ScenePlanner::PlanInstance(const json& e, int parent, int scope, const std::string* nameOverride,
                               const std::string& label) {
  int file = FileOf(scope);
  std::string nameStore;
  if (nameOverride) {
    nameStore = *nameOverride;
  } else if (auto n = e.find("name"); n != e.end()) {
    if (auto bad = BadName(*n); !bad.empty()) Fail(file, LabelPath(parent, label), "name", bad);
    else nameStore = n->get<std::string>();
  }
  // Used in messages only: the name, else a valid id, else the label.
  std::string shown = nameStore;
  if (shown.empty())
    if (auto i = e.find("id"); i != e.end() && BadId(*i).empty()) shown = i->get<std::string>();
  const std::string where = LabelPath(parent, shown.empty() ? label : shown);

  for (auto it = e.begin(); it != e.end(); ++it)
    if (std::find(kInstanceKeys.begin(), kInstanceKeys.end(), it.key()) == kInstanceKeys.end())
      Fail(file, where, it.key(), "unknown prefab instance property" + DidYouMean(it.key(), kInstanceKeys));

  // Relies on PlanObject having seen the key, as operator[] on a const json must not be given a
  // missing one.
  const json& ref = e["prefab"];
  if (!ref.is_string()) {
    Fail(file, where, "prefab", "expected a prefab file such as \"prefabs/Soldier.json\", got " + JsonQuote(ref));
    return -1;
  }
  std::string why;
  std::string normalized = AssetRoot::Normalize(ref.get<std::string>(), &why);
  if (normalized.empty()) {
    Fail(file, where, "prefab", why);
    return -1;
  }
  // If A uses B and B uses A, the message reads "A -> B -> A". The depth limit would not catch
  // every loop: it counts plain objects, and a prefab whose root is an instance of itself never
  // makes one.
  if (auto at = std::find(prefabStack_.begin(), prefabStack_.end(), normalized); at != prefabStack_.end()) {
    std::string chain;
    for (auto i = at; i != prefabStack_.end(); ++i) chain += *i + " -> ";
    Fail(file, where, "prefab", "prefab loop: " + chain + normalized);
    return -1;
  }
  int prefabFile = LoadPrefab(normalized, scope, where);
  if (prefabFile < 0) return -1;

  // Kept as an index, because prefabs nested in this one add scopes and may move the vector.
  int inner = int(plan_.scopes.size());
  PlanScope s;
  s.file = prefabFile;
  s.begin = int(plan_.objects.size());
  plan_.scopes.push_back(std::move(s));
  prefabStack_.push_back(normalized);
  int root = PlanObject(plan_.files[size_t(prefabFile)]->doc, parent, inner, nameStore.empty() ? nullptr : &nameStore,
                        shown.empty() ? label : shown);
  prefabStack_.pop_back();
  if (root < 0) return -1;
  plan_.scopes[size_t(inner)].root = root;
  // Closed before the instance adds children. If begin is 5 and the prefab makes three objects,
  // end is 8, and an added child, numbered 8 or more, is out of reach of the prefab's paths.
  plan_.scopes[size_t(inner)].end = int(plan_.objects.size());

  // These replace the prefab root's values and are not combined with them. The name is absent
  // because PlanObject was already given it.
  for (const char* key : {"tag", "layer", "active", "position", "rotation", "scale"}) {
    auto v = e.find(key);
    if (v == e.end()) continue;
    try {
      ReadProperty(plan_, root, key, *v);
    } catch (const FieldError& err) {
      Fail(file, plan_.PathOf(root), key, err.what());
    }
  }
  // The instance's id names its root here, and scopes the prefab's own ids: "s1/head".
  if (auto id = e.find("id"); id != e.end()) {
    if (auto bad = BadId(*id); !bad.empty()) {
      Fail(file, plan_.PathOf(root), "id", bad);
    } else {
      std::string prefix = id->get<std::string>();
      Register(scope, prefix, root);
      std::vector<std::pair<std::string, int>> innerIds(plan_.scopes[size_t(inner)].ids.begin(),
                                                       plan_.scopes[size_t(inner)].ids.end());
      // An unordered_map has no fixed order; sorting makes clashes come out, and be settled, the
      // same way on every run.
      std::sort(innerIds.begin(), innerIds.end());
      // Prefixes add up with nesting: "t/head" inside the instance s1 becomes "s1/t/head". The
      // root is skipped, as it already goes by the instance's id.
      for (auto& [k, object] : innerIds)
        if (object != root) Register(scope, prefix + "/" + k, object);
    }
  }
  // Runs before the instance's own components are added, so an override can only reach components
  // that came with the prefab.
  if (auto ov = e.find("overrides"); ov != e.end()) PlanOverrides(*ov, root, scope, inner);
  if (auto cs = e.find("components"); cs != e.end()) {
    if (!cs->is_array()) Fail(file, plan_.PathOf(root), "components", "expected a list of components, got " + JsonQuote(*cs));
    else for (size_t i = 0; i < cs->size(); ++i) PlanComponent(root, (*cs)[i], scope, i);
  }
  if (auto ch = e.find("children"); ch != e.end()) {
    if (!ch->is_array()) Fail(file, plan_.PathOf(root), "children", "expected a list of objects, got " + JsonQuote(*ch));
    else for (size_t i = 0; i < ch->size(); ++i) PlanObject((*ch)[i], root, scope, nullptr, Index("children", i));
  }
  return root;
}

// Applies an instance's overrides. Targets are looked up in the inner scope, by the prefab's ids
// and paths, while the values belong to the outer file.
void ScenePlanner::PlanOverrides(const json& overrides, int root, int outer, int inner) {
  int file = FileOf(outer);
  if (!overrides.is_object()) {
    Fail(file, plan_.PathOf(root), "overrides",
         "expected an object of \"[path:]Type.field\": value, got " + JsonQuote(overrides));
    return;
  }
  // Every target is found before any value is applied, so the order of the keys cannot matter.
  struct Target {
    int object;
    std::string member;
    const json* value;
  };
  std::vector<Target> targets;
  for (auto it = overrides.begin(); it != overrides.end(); ++it) {
    const std::string& key = it.key();
    // Splits at the last colon: "Turret/Gun:Weapon.damage" gives the object Turret/Gun and the
    // member Weapon.damage. Without a colon the whole key is a member of the instance root.
    size_t colon = key.rfind(':');
    int object = root;
    if (colon != std::string::npos && colon > 0) {
      std::string why;
      object = plan_.FindRef(inner, key.substr(0, colon), &why);
      if (object < 0) {
        Fail(file, plan_.PathOf(root), "overrides \"" + key + "\"", why);
        continue;
      }
    }
    std::string member = colon == std::string::npos ? key : key.substr(colon + 1);
    if (member.empty()) {
      Fail(file, plan_.PathOf(root), "overrides \"" + key + "\"", "names no field or property");
      continue;
    }
    targets.push_back({object, std::move(member), &it.value()});
  }
  for (auto& t : targets) {
    std::string path = plan_.PathOf(t.object);
    // A dot marks a component field, Type.field; a member without one is a property of the object
    // itself.
    size_t dot = t.member.find('.');
    if (dot == std::string::npos) {
      if (t.member == "name" && t.object != root) {
        Fail(file, path, "name",
             "only the instance root can be renamed; inner objects keep their prefab names so that the "
             "prefab's own paths still find them");
        continue;
      }
      try {
        if (!ReadProperty(plan_, t.object, t.member, *t.value))
          Fail(file, path, t.member, "unknown object property" + DidYouMean(t.member, kPropertyNames));
      } catch (const FieldError& err) {
        Fail(file, path, t.member, err.what());
      }
      continue;
    }
    std::string typeName = t.member.substr(0, dot);
    std::string fieldName = t.member.substr(dot + 1);
    PlannedObject& o = plan_.objects[size_t(t.object)];
    int ci = -1;
    std::vector<std::string> present;
    for (size_t i = 0; i < o.components.size(); ++i) {
      present.push_back(o.components[i].type->name);
      // With several components of the type, the first one is overridden.
      if (ci < 0 && o.components[i].type->name == typeName) ci = int(i);
    }
    if (ci < 0) {
      Fail(file, path, typeName, "the object has no such component to override" + DidYouMean(typeName, present));
      continue;
    }
    const TypeInfo* type = o.components[size_t(ci)].type;
    if (fieldName == "enabled" && !type->Field("enabled")) {
      if (t.value->is_boolean()) o.components[size_t(ci)].enabled = t.value->get<bool>();
      else Fail(file, path, t.member, "expected true or false, got " + JsonQuote(*t.value));
      continue;
    }
    const FieldInfo* f = type->Field(fieldName);
    if (!f) {
      std::vector<std::string> known;
      for (auto& fi : type->fields) known.push_back(fi.name);
      Fail(file, path, t.member, "unknown field" + DidYouMean(fieldName, known));
      continue;
    }
    if (f->state) {
      Fail(file, path, t.member, kStateField);
      continue;
    }
    // Added after the prefab's own writes, so it has the later word. The outer scope makes a
    // reference in the value name an object of the file that wrote the override, not one of the
    // prefab's.
    plan_.writes.push_back({t.object, ci, f, t.value, outer, file});
  }
}

}  // namespace tl
