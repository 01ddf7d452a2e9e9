// A prop's broken piece: 5 seconds after it first touches the ground it freezes and stops colliding.
#pragma once
#include "engine/core/Behaviour.h"
#include "engine/core/TypeBuilder.h"

namespace tl {

class PieceController : public Behaviour {
 public:
  void OnCollisionEnter(const Collision& collision) override;
  void FreezeIt();
  static void Describe(TypeBuilder<PieceController>& t) { t.Op("FreezeIt", &PieceController::FreezeIt); }
};

}  // namespace tl
