/*
 * Sways an object's local position, rotation and scale on sine waves around the pose it had at
 * Start. Each channel has its own switch, amount, frequency and running phase, while power scales
 * all three.
 */
#include "scripts/OJig.h"

#include <cmath>

#include "engine/core/Scene.h"

namespace tl {

void OJig::Start() {
  basePosition = transform().localPosition();
  baseRotation = transform().localRotation();
  baseScale = transform().localScale();
}

void OJig::Update() {
  const float dt = scene().time.deltaTime();
  // The phase is summed step by step, so changing a frequency midway alters the pace without a
  // jump. At frequency 2 a full swing takes 2 pi / 2, about 3.1 seconds.
  positionTime += dt * positionFrequency;
  rotationTime += dt * rotationFrequency;
  scaleTime += dt * scaleFrequency;
  Transform& t = transform();
  // Worked out from the base pose, not the current one, so the offsets never pile up; a position
  // set elsewhere is overwritten while jigPosition is on.
  if (jigPosition) t.SetLocalPosition(basePosition + power * positionJigAmount * std::sin(positionTime));
  if (jigRotation) t.SetLocalRotation(baseRotation * math::Euler(power * rotationJigAmount * std::sin(rotationTime)));
  if (jigScale) t.SetLocalScale(baseScale + power * scaleJigAmount * std::sin(scaleTime));
}

void OJig::Describe(TypeBuilder<OJig>& t) {
  t.Field("power", &OJig::power);
  t.Field("jigPosition", &OJig::jigPosition);
  t.Field("positionJigAmount", &OJig::positionJigAmount);
  t.Field("positionFrequency", &OJig::positionFrequency);
  t.State("positionTime", &OJig::positionTime);
  t.Field("jigRotation", &OJig::jigRotation);
  t.Field("rotationJigAmount", &OJig::rotationJigAmount);
  t.Field("rotationFrequency", &OJig::rotationFrequency);
  t.State("rotationTime", &OJig::rotationTime);
  t.Field("jigScale", &OJig::jigScale);
  t.Field("scaleJigAmount", &OJig::scaleJigAmount);
  t.Field("scaleFrequency", &OJig::scaleFrequency);
  t.State("scaleTime", &OJig::scaleTime);
  t.State("basePosition", &OJig::basePosition);
  t.State("baseRotation", &OJig::baseRotation);
  t.State("baseScale", &OJig::baseScale);
  t.Field("power1", &OJig::power1);
}

}  // namespace tl
