/*
 * Forwards deferred calls and routines to the scene, which holds them; nothing pending is stored
 * here.
 */
#include "engine/core/Behaviour.h"

#include "engine/core/Scene.h"

namespace tl {

// The last argument is the repeat interval, and -1 marks a single call.
void Behaviour::Invoke(std::string_view op, float delay) { scene().AddCall(*this, op, delay, 0, -1.f); }
void Behaviour::Invoke(std::string_view op, float delay, int arg) { scene().AddCall(*this, op, delay, arg, -1.f); }
void Behaviour::InvokeRepeating(std::string_view op, float delay, float interval) {
  // A zero or negative interval becomes 0.0001, so it can't be mistaken for a single call's -1.
  scene().AddCall(*this, op, delay, 0, interval > 0 ? interval : 0.0001f);
}
void Behaviour::CancelInvoke(std::string_view op) { scene().CancelCalls(*this, op); }
// An empty name stands for every operation.
void Behaviour::CancelInvoke() { scene().CancelCalls(*this, {}); }
bool Behaviour::IsInvoking(std::string_view op) const { return scene().HasCall(*this, op); }
bool Behaviour::IsInvoking() const { return scene().HasCall(*this, {}); }

RoutineHandle Behaviour::StartRoutine(Routine routine) { return scene().StartRoutine(*this, std::move(routine)); }
void Behaviour::StopRoutine(RoutineHandle h) { scene().StopRoutine(h); }
void Behaviour::StopAllRoutines() { scene().StopRoutines(*this); }

}  // namespace tl
