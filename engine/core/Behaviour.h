// The base of the game's behaviours: a component that can defer calls of its own registered
// operations by name and run waiting routines. Both are dropped when the behaviour is destroyed;
// deactivating its object stops its routines but not its calls, which fire regardless.
#pragma once
#include <string_view>

#include "engine/core/Component.h"
#include "engine/core/Routine.h"

namespace tl {

class Behaviour : public Component {
 public:
  // Calls the registered operation `op` of this behaviour after `delay` scaled seconds
  // (on the first frame at or after that time, in the deferred-call pass).
  void Invoke(std::string_view op, float delay);
  void Invoke(std::string_view op, float delay, int arg);
  // As Invoke, then again every `interval` seconds until cancelled.
  void InvokeRepeating(std::string_view op, float delay, float interval);
  void CancelInvoke(std::string_view op);
  void CancelInvoke();
  bool IsInvoking(std::string_view op) const;
  bool IsInvoking() const;  // any call of this behaviour pending

  RoutineHandle StartRoutine(Routine routine);
  void StopRoutine(RoutineHandle h);
  void StopAllRoutines();
};

}  // namespace tl
