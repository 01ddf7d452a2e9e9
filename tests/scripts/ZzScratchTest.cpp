/*
 * Casts a ray straight down onto a box from y 1.5 and then from y 1.0, running a frame before each
 * cast so the world takes in the new position. The results are printed to be read, not compared.
 */
#include <gtest/gtest.h>
#include "engine/EngineScene.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/PhysicsBody.h"
namespace tl {
TEST(ZzScratch, Ray) {
  auto s = MakeScene();
  auto& g = s->CreateObject("G");
  g.transform().SetPosition({0,-0.5f,0});
  // Half the height of 1 above the centre at -0.5 puts the top face at y 0.
  g.AddComponent<BoxCollider>().size = {20,1,20};
  auto& t = s->CreateObject("T");
  t.transform().SetPosition({0,1.5f,0});
  auto& b = t.AddComponent<PhysicsBody>(); b.useGravity=false;
  s->Frame(0.02f);
  RaycastHit hit;
  bool ok = s->Get<PhysicsWorld>()->Raycast(t.transform().position(), {0,-1,0}, 100, LayerMask{~0u}, hit);
  printf("hit %d point %.9g dist %.9g obj %s\n", ok, hit.point.y, hit.distance, ok && hit.object ? hit.object->name.c_str() : "-");
  t.transform().SetPosition({0,1.0f,0});
  s->Frame(0.02f);
  ok = s->Get<PhysicsWorld>()->Raycast(t.transform().position(), {0,-1,0}, 100, LayerMask{~0u}, hit);
  printf("hit %d point %.9g dist %.9g pos %.9g\n", ok, hit.point.y, hit.distance, t.transform().position().y);
}
}
