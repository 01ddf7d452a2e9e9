/*
 * Turns the text of a button's bound call into an operation on its target and runs it on a click.
 * Resolve does the lookup for both InvokeBoundCall, which goes on to run the result, and
 * ValidateAuthoring, which only reports the problem, so a check and a click judge a call by the
 * same rules.
 */
#include "engine/ui/Button.h"

#include <string_view>

#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneObject.h"
#include "engine/core/TypeBuilder.h"

namespace tl {

void Button::Describe(TypeBuilder<Button>& t) {
  t.Field("interactable", &Button::interactable);
  t.Field("target", &Button::target);
  t.Field("call", &Button::call);
  t.Field("argument", &Button::argument);
  t.Field("hasArgument", &Button::hasArgument);
  t.Field("normalColor", &Button::normalColor);
  t.Field("pressedColor", &Button::pressedColor);
  t.Field("disabledColor", &Button::disabledColor);
}

namespace {

// After a successful Resolve either setActive is true, or component and op are both set.
struct CallTarget {
  Component* component = nullptr;
  const OpInfo* op = nullptr;
  bool setActive = false;
};

// Finds what "Type.Operation" names on `obj`; describes the problem when there is none.
bool Resolve(const SceneObject* obj, std::string_view call, bool hasArgument, CallTarget& out, std::string* problem) {
  auto fail = [&](std::string why) {
    if (problem) *problem = std::move(why);
    return false;
  };
  // Split at the first dot: "Tank.Fire" gives type "Tank" and operation "Fire", while ".Fire" and
  // "Tank." are refused.
  size_t dot = call.find('.');
  if (dot == std::string_view::npos || dot == 0 || dot + 1 == call.size())
    return fail("call \"" + std::string(call) + "\" is not Type.Operation");
  if (!obj) return fail("call " + std::string(call) + " has no target");
  std::string_view type = call.substr(0, dot), op = call.substr(dot + 1);
  // Handled before the component search because it acts on the object itself.
  if (type == "SceneObject" && op == "SetActive") {
    if (!hasArgument) return fail("SceneObject.SetActive needs the argument 0 or 1");
    out.setActive = true;
    return true;
  }
  for (auto& c : obj->components()) {
    // The first live component of the type decides; if its operation is missing or the argument
    // does not fit, a second one of that type is not tried.
    if (c->IsBeingDestroyed() || c->Type().name != type) continue;
    const OpInfo* info = c->Type().Op(op);
    if (!info) return fail(std::string(type) + " has no operation \"" + std::string(op) + "\"");
    if (info->takesInt && !hasArgument) return fail(std::string(call) + " takes an integer: set hasArgument");
    if (!info->takesInt && hasArgument) return fail(std::string(call) + " takes no argument: clear hasArgument");
    out.component = c.get();
    out.op = info;
    return true;
  }
  return fail(obj->Path() + " has no " + std::string(type));
}

}  // namespace

bool Button::InvokeBoundCall(std::string* problem) const {
  // Looked up anew on each call, so no component pointer is kept between clicks.
  CallTarget t;
  if (!Resolve(target.Get(), call, hasArgument, t, problem)) return false;
  if (t.setActive) target->SetActive(argument != 0);
  else t.op->call(*t.component, argument);
  return true;
}

void Button::Click() {
  if (!call.empty()) {
    std::string problem;
    // A failed call is only logged; the listeners below still run.
    if (!InvokeBoundCall(&problem)) scene().log().Error("Button " + object().Path() + ": " + problem);
  }
  // By index: a listener may add listeners.
  for (size_t i = 0; i < onClick.size(); ++i)
    if (onClick[i]) onClick[i]();
}

std::string Button::ValidateAuthoring() const {
  if (call.empty()) return {};
  CallTarget t;
  std::string problem;
  if (!Resolve(target.Get(), call, hasArgument, t, &problem)) return problem;
  return {};
}

}  // namespace tl
