/*
 * Steps a World of its own in fixed ticks and builds ready-made colliders and bodies in it for
 * tests to act on. The helpers build on each other: Ball adds a Rigidbody to what SphereAt makes,
 * and Frames then advances whatever has been placed.
 */
#pragma once
// A small headless world for physics tests: one fixed step (0.02 s) per frame, project settings reset.
#include <gtest/gtest.h>

#include "platform/core/object.h"
#include "platform/core/world.h"
#include "platform/physics/collider.h"
#include "platform/physics/physics_settings.h"
#include "platform/physics/physics_world.h"
#include "platform/physics/rigidbody.h"

namespace sm::test {

inline WorldSettings PhysicsWorldSettings() {
  WorldSettings s;
  s.inMemorySettings = true;
  s.fixedDeltaTime = 0.02f;
  return s;
}

class PhysicsFixture : public ::testing::Test {
 protected:
  PhysicsFixture() { PhysicsSettings::SetProject(PhysicsSettings::Defaults()); }
  // The member world is built before the constructor body runs, so a later test's world starts
  // from the settings this reset leaves behind.
  ~PhysicsFixture() override { PhysicsSettings::SetProject(PhysicsSettings::Defaults()); }

  // Must equal fixedDeltaTime above, or a count passed to Frames no longer means that many physics
  // steps; at 0.02, Frames(50) is 1 s.
  static constexpr float DT = 0.02f;
  World world{PhysicsWorldSettings()};

  void Frames(int n) {
    for (int i = 0; i < n; ++i) world.Step(DT);
  }
  PhysicsWorld& physics() { return world.GetSystem<PhysicsWorld>(); }

  Object* Floor(float y = 0) {
    Object* o = world.CreateObject("Floor");
    o->transform()->SetPosition({0, y, 0});
    o->AddComponent<PlaneCollider>();
    return o;
  }
  Object* BoxAt(Vec3 p, Vec3 size, const char* name = "Box") {
    Object* o = world.CreateObject(name);
    o->transform()->SetPosition(p);
    o->AddComponent<BoxCollider>()->SetSize(size);
    return o;
  }
  Object* SphereAt(Vec3 p, float radius = 0.5f, const char* name = "Sphere") {
    Object* o = world.CreateObject(name);
    o->transform()->SetPosition(p);
    o->AddComponent<SphereCollider>()->SetRadius(radius);
    return o;
  }
  Rigidbody* Ball(Vec3 p, float radius = 0.5f, float mass = 1.0f, const char* name = "Ball") {
    Object* o = SphereAt(p, radius, name);
    Rigidbody* rb = o->AddComponent<Rigidbody>();
    rb->SetMass(mass);
    return rb;
  }
};

}  // namespace sm::test
