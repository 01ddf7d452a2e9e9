// A per-scene system that the frame loop calls at its fixed stages: physics, rendering, the UI's
// event system, input, sound. Behaviours find one through Scene::Get<T>().
#pragma once

namespace tl {

class Scene;

class SceneService {
 public:
  virtual ~SceneService() = default;
  virtual void BeginFrame(Scene&) {}               // before anything else: input is sampled here
  virtual void PhysicsStep(Scene&, float dt) {}    // after FixedUpdate: simulate, then contact reports
  virtual void Render(Scene&) {}                   // after LateUpdate
  virtual void Gui(Scene&) {}                      // the GUI pass, before the behaviours' OnGUI
  virtual void EndFrame(Scene&) {}                 // after the GUI pass, before destroyed objects go
  virtual int Order() const { return 0; }          // services run in ascending order at each stage
};

}  // namespace tl
