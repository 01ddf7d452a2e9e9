/*
 * Loads a scene in stages: plan the files, create the objects, read their fields, validate the
 * components. A Begin call resets the state and holds the scene's lifecycle, Step does a budgeted
 * amount of work, and Activate wakes the finished scene. Every object exists before the first
 * field is read, so a reference may point to one created later than its owner. Problems gather in
 * issues_ and are thrown at the error limit or at the end of a stage; a failure inside Step
 * destroys what was created and releases the hold.
 */
#include "engine/io/SceneLoader.h"

#include <climits>

#include "engine/core/Scene.h"
#include "engine/io/JsonQuote.h"
#include "engine/io/ScenePlanner.h"
#include "engine/core/TypeBuilder.h"
#include "engine/io/FieldCodec.h"

namespace tl {

namespace {

// The scene file's "settings": the clock's tuning, read like any record.
const TypeInfo& TimeSettings() {
  // Built on the first call and shared by later loads. The names given here are the keys that
  // "settings" accepts.
  static const TypeInfo info = [] {
    TypeInfo i;
    i.name = "the scene settings";
    TypeBuilder<Time> b(i);
    b.Field("fixedDeltaTime", &Time::fixedDeltaTime);
    b.Field("maximumDeltaTime", &Time::maximumDeltaTime);
    b.Field("maxStepsPerFrame", &Time::maxStepsPerFrame);
    b.Field("timeScale", &Time::timeScale);
    b.Field("targetFrameRate", &Time::targetFrameRate);
    return i;
  }();
  return info;
}

}  // namespace

SceneLoader::SceneLoader(std::filesystem::path assetsRoot) : assets_(std::move(assetsRoot)) {}

SceneLoader::~SceneLoader() = default;

void SceneLoader::LoadSceneFile(const std::filesystem::path& file, Scene& scene) {
  BeginFile(file, scene);
  // A budget this large runs all the stages in one call. A failed load throws here, so Activate is
  // not reached.
  Step(INT_MAX);
  Activate();
}

void SceneLoader::LoadSceneAsset(std::string_view assetPath, Scene& scene) {
  BeginAsset(assetPath, scene);
  Step(INT_MAX);
  Activate();
}

void SceneLoader::BeginFile(const std::filesystem::path& file, Scene& scene) {
  file_ = file;
  fileName_ = file.generic_string();
  refused_.clear();
  Begin(scene);
}

// A path that cannot be resolved does not throw here. The reason waits in refused_ and RunPlan
// throws it, so the caller meets it in Step like other load errors.
void SceneLoader::BeginAsset(std::string_view assetPath, Scene& scene) {
  std::string why;
  file_ = assets_.Resolve(assetPath, &why);
  std::string clean = AssetRoot::Normalize(assetPath, nullptr);
  fileName_ = clean.empty() ? std::string(assetPath) : clean;
  refused_ = file_.empty() ? why : std::string();
  Begin(scene);
}

void SceneLoader::Begin(Scene& scene) {
  // A load under way, or built but not activated, is torn down first: Abandon needs the old
  // scene_, plan_ and created_, which are replaced below.
  if (stage_ != Stage::Idle && stage_ != Stage::Active && stage_ != Stage::Failed) Abandon();
  scene_ = &scene;
  stage_ = Stage::Plan;
  issues_ = IssueList(maxErrors);
  plan_ = ScenePlan();
  created_.clear();
  components_.clear();
  next_ = nextComponent_ = 0;
  done_ = total_ = 0;
  // Paired with the WakeAll in Activate or Abandon.
  scene.HoldLifecycle();
}

// One unit of budget is the whole plan, one object with its components, one field, or one
// component's validation. Returns true once the scene is built; a budget of 0 only reports. With
// no load in progress it does nothing and returns false.
bool SceneLoader::Step(int budget) {
  try {
    while (budget-- > 0 && stage_ != Stage::Built) {
      switch (stage_) {
        case Stage::Plan: RunPlan(); break;
        case Stage::Create: CreateNext(); break;
        case Stage::Fields: ReadNext(); break;
        case Stage::Validate: ValidateNext(); break;
        default: return stage_ == Stage::Built;
      }
      Advance();
    }
  } catch (const LoadError&) {
    // Cleans up before the error leaves, so the caller does not receive a half-loaded scene.
    Abandon();
    throw;
  } catch (const std::exception& e) {
    // Not a problem the loader knows how to word; still a clear failure rather than a crash.
    Abandon();
    throw LoadError(LoadIssue{fileName_, "", "", std::string("could not be loaded: ") + e.what()});
  }
  return stage_ == Stage::Built;
}

// Moves on once a stage's work is done; a stage that found problems ends the load, so that
// references are never resolved against a half-planned scene nor data checked that failed to read.
void SceneLoader::Advance() {
  // Loops because a stage may have no work: a plan without objects or writes goes from Create to
  // Built in one call.
  for (;;) {
    if (stage_ == Stage::Create && next_ >= plan_.objects.size()) {
      stage_ = Stage::Fields;
      next_ = 0;
    } else if (stage_ == Stage::Fields && next_ >= plan_.writes.size()) {
      issues_.ThrowIfAny();
      stage_ = Stage::Validate;
      next_ = nextComponent_ = 0;
    } else if (stage_ == Stage::Validate && next_ >= plan_.objects.size()) {
      issues_.ThrowIfAny();
      stage_ = Stage::Built;
      ReleasePlan();
      scene_->PlanAhead();  // the copies its components will spawn, made before the scene wakes
    } else {
      return;
    }
  }
}

float SceneLoader::progress() const {
  switch (stage_) {
    case Stage::Idle:
    case Stage::Plan:
    case Stage::Failed: return 0.f;
    case Stage::Built:
    case Stage::Active: return 1.f;
    // Planning counts as the first tenth. With 40 of 80 units done this gives 0.1 + 0.9 * 0.5 =
    // 0.55.
    default: return total_ > 0 ? 0.1f + 0.9f * float(done_) / float(total_) : 0.1f;
  }
}

void SceneLoader::RunPlan() {
  if (!refused_.empty()) throw LoadError(LoadIssue{fileName_, "", "", refused_});
  ScenePlanner planner(assets_, issues_);
  plan_ = planner.Plan(file_, fileName_);
  scene_->name = plan_.name;
  ReadSettings();  // its problems are reported with the fields' below
  created_.assign(plan_.objects.size(), nullptr);
  components_.assign(plan_.objects.size(), {});
  // Must match the places that raise done_: once per object, per field write and per validated
  // component. 2 objects, 5 writes and 3 components make 10.
  total_ = int(plan_.objects.size() + plan_.writes.size()) + plan_.ComponentCount();
  stage_ = Stage::Create;
  next_ = 0;
}

void SceneLoader::ReadSettings() {
  if (!plan_.settings) return;
  // Values go straight into the scene's clock and are checked afterwards; keys that are left out
  // keep the clock's present values.
  Time& t = scene_->time;
  try {
    ReadRecord(TimeSettings(), &t, *plan_.settings, *this);
  } catch (const FieldError& e) {
    issues_.Add(LoadIssue{FileName(0), "", "settings", e.what()});
    return;
  }
  auto bad = [&](const char* field, const std::string& why) {
    issues_.Add(LoadIssue{FileName(0), "", std::string("settings.") + field, why});
  };
  // Written as !(x > 0) rather than x <= 0 so that NaN is refused too.
  if (!(t.fixedDeltaTime > 0)) bad("fixedDeltaTime", "must be above 0");
  if (!(t.maximumDeltaTime > 0)) bad("maximumDeltaTime", "must be above 0");
  if (t.maxStepsPerFrame < 1) bad("maxStepsPerFrame", "must be at least 1");
  if (!(t.timeScale >= 0)) bad("timeScale", "may not be negative");
}

void SceneLoader::CreateNext() {
  size_t i = next_++;
  const PlannedObject& p = plan_.objects[i];
  // The parent is taken from created_, so the plan has to list parents before their children. A
  // negative index means a top object.
  Transform* parent = p.parent >= 0 ? &created_[size_t(p.parent)]->transform() : nullptr;
  SceneObject& o = scene_->CreateObject(p.name, parent);
  created_[i] = &o;
  o.id = p.id;
  o.tag = p.tag;
  o.layer = p.layer;
  o.transform().SetLocalPosition(p.position);
  o.transform().SetLocalRotation(p.rotation);
  o.transform().SetLocalScale(p.scale);
  if (!p.active) o.SetActive(false);
  ++done_;
  for (auto& pc : p.components) {
    Component* c = nullptr;
    try {
      c = pc.type->addTo(o);
    } catch (const std::exception& e) {
      issues_.Add(LoadIssue{FileName(pc.file), plan_.PathOf(int(i)), pc.type->name,
                            std::string("could not be created: ") + e.what()});
      // Throws at once even below the error limit, because c is null here and is used next.
      issues_.ThrowIfAny();
    }
    if (!pc.enabled) c->SetEnabled(false);
    // Kept in plan order: ReadNext and ValidateNext find a component by its index in the plan.
    components_[i].push_back(c);
  }
}

void SceneLoader::ReadNext() {
  const FieldWrite& w = plan_.writes[next_++];
  ++done_;
  Component* c = components_[size_t(w.object)][size_t(w.component)];
  const std::string field = c->Type().name + "." + w.field->name;
  // Set before reading, because ReadField may call back into ResolveObject, which searches in this
  // scope.
  scope_ = w.scope;
  try {
    ReadField(*w.field, static_cast<void*>(c), *w.value, *this);
  } catch (const FieldError& e) {
    // Recorded, not rethrown, so the next Step unit goes on with the next field unless Add reaches
    // the limit.
    issues_.Add(LoadIssue{FileName(w.file), plan_.PathOf(w.object), field, e.what()});
  } catch (const std::exception& e) {
    issues_.Add(LoadIssue{FileName(w.file), plan_.PathOf(w.object), field,
                          "cannot read " + JsonQuote(*w.value) + " (" + e.what() + ")"});
  }
}

void SceneLoader::ValidateNext() {
  const auto& comps = components_[next_];
  if (nextComponent_ < comps.size()) {
    Component* c = comps[nextComponent_];
    const PlannedComponent& pc = plan_.objects[next_].components[nextComponent_];
    ++nextComponent_;
    ++done_;
    std::string why = c->ValidateAuthoring();
    if (!why.empty()) issues_.Add(LoadIssue{FileName(pc.file), plan_.PathOf(int(next_)), pc.type->name, why});
  }
  // Moves on in the same call as the last component. An object without components comes straight
  // here and uses a unit of budget without raising done_.
  if (nextComponent_ >= comps.size()) {
    ++next_;
    nextComponent_ = 0;
  }
}

SceneObject* SceneLoader::ResolveObject(const nlohmann::json& ref) {
  if (ref.is_null()) return nullptr;
  if (!ref.is_string() || plan_.scopes.empty())
    throw FieldError("expected a reference: null, \"#id\" or \"path/to/object\", got " + JsonQuote(ref));
  const std::string& text = ref.get_ref<const std::string&>();
  std::string why;
  int object = plan_.FindRef(scope_, text, &why);
  if (object < 0) throw FieldError("dangling reference \"" + text + "\": " + why);
  return created_[size_t(object)];
}

void SceneLoader::Activate() {
  if (stage_ != Stage::Built) return;
  // Set before waking, so that an Abandon or Begin reached from waking code does not destroy the
  // scene just handed over.
  stage_ = Stage::Active;
  scene_->PreparePlannedCopies();  // what a background load has not made yet
  scene_->WakeAll();
}

void SceneLoader::ReleasePlan() {
  // The parsed files and the plan read from them are the load's largest part, and a built scene
  // needs none of it: only which objects are the tops, should the load be abandoned.
  ScenePlan tops;
  // created_ is kept along with the roots, since Abandon uses both to destroy a scene that was
  // built but not activated.
  tops.roots = std::move(plan_.roots);
  plan_ = std::move(tops);
  components_ = {};
}

void SceneLoader::Abandon() {
  if (stage_ == Stage::Idle || stage_ == Stage::Active || stage_ == Stage::Failed) return;
  stage_ = Stage::Failed;
  // The plan may know more tops than exist: created_ is still empty if the settings hit the error
  // limit, and holds nulls for objects not yet reached in Create.
  for (int top : plan_.roots)
    if (size_t(top) < created_.size() && created_[size_t(top)]) scene_->Destroy(*created_[size_t(top)]);
  // Release the hold: the destroyed objects are skipped, so nothing of this load wakes.
  scene_->WakeAll();
}

}  // namespace tl
