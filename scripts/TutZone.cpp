/*
 * Reacts to the first collider tagged "Soldier" by showing two objects and moving the tutorial
 * from state 0 to 1.
 */
#include "scripts/TutZone.h"

#include "engine/physics/Collider.h"
#include "scripts/GameManager.h"

namespace tl {

void TutZone::OnTriggerEnter(Collider& other) {
  // Other visitors do not use the zone up; it stays active for the next entry.
  if (!other.object().CompareTag("Soldier")) return;
  if (antitankTut) antitankTut->SetActive(true);
  if (gameManager) {
    gameManager->HandTutState(0, false);
    gameManager->HandTutState(1, true);
  }
  if (bottomPanel) bottomPanel->SetActive(true);
  object().SetActive(false);  // the step cannot repeat
}

void TutZone::Describe(TypeBuilder<TutZone>& t) {
  t.Field("antitankTut", &TutZone::antitankTut);
  t.Field("bottomPanel", &TutZone::bottomPanel);
  t.Field("gameManager", &TutZone::gameManager);
}

}  // namespace tl
