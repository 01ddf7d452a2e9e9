// Test kit of the core's tests: a scene service that keeps a journal of what happened in a scene,
// and a behaviour that writes every lifecycle hook it receives into it as "object.Hook".
#pragma once
#include <algorithm>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Scene.h"

namespace tl::test {

class Journal : public SceneService {
 public:
  std::vector<std::string> lines;
  bool everyHook = false;  // also FixedUpdate, LateUpdate and OnGUI, which are noise in most tests
  bool frameMarks = true;  // "|" at the start of every frame

  void BeginFrame(Scene&) override {
    if (frameMarks) lines.push_back("|");
  }
  void Add(std::string line) { lines.push_back(std::move(line)); }
  int Count(std::string_view line) const { return int(std::count(lines.begin(), lines.end(), line)); }
  // The journal as one line, so that a failed comparison shows the whole story.
  std::string Text() const {
    std::string out;
    for (auto& l : lines) out += (out.empty() ? "" : " ") + l;
    return out;
  }
  void Clear() { lines.clear(); }
};

inline Journal& AddJournal(Scene& scene) { return scene.AddService(std::make_unique<Journal>()); }

// Looks its journal up through the scene, so that it records even the Awake that runs inside
// AddComponent, before a test could hand it anything.
class Recorder : public Behaviour {
 public:
  void Awake() override { Note("Awake"); }
  void OnEnable() override { Note("OnEnable"); }
  void Start() override { Note("Start"); }
  void FixedUpdate() override { NoteEvery("FixedUpdate"); }
  void Update() override { Note("Update"); }
  void LateUpdate() override { NoteEvery("LateUpdate"); }
  void OnGUI() override { NoteEvery("OnGUI"); }
  void OnDisable() override { Note("OnDisable"); }
  void OnDestroy() override { Note("OnDestroy"); }

 protected:
  void Note(const char* hook) {
    if (auto* j = scene().Get<Journal>()) j->Add(object().name + "." + hook);
  }
  void NoteEvery(const char* hook) {
    if (auto* j = scene().Get<Journal>(); j && j->everyHook) j->Add(object().name + "." + hook);
  }
};

// Proves that a routine's frame was destroyed: a local of the routine holds one of these.
struct FrameGuard {
  int* destroyed;
  explicit FrameGuard(int* counter) : destroyed(counter) {}
  FrameGuard(const FrameGuard&) = delete;
  ~FrameGuard() { ++*destroyed; }
};

}  // namespace tl::test
