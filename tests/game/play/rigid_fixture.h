#pragma once
// A headless world for the rigid-body plays: one physics step (0.02 s) per frame, gravity and project settings
// chosen per test, "Player" balls with a mesh on a child, and the confirm button.
#include <gtest/gtest.h>

#include "platform/core/object.h"
#include "platform/core/world.h"
#include "platform/input/input.h"
#include "platform/physics/collider.h"
#include "platform/physics/physics_settings.h"
#include "platform/physics/physics_world.h"
#include "platform/physics/rigidbody.h"
#include "platform/render/material.h"
#include "platform/render/renderer.h"
#include "tests/support/headless.h"

namespace sm::test {

class RigidPlay : public ::testing::Test {
 protected:
  static constexpr float DT = 0.02f;
  RigidPlay() { PhysicsSettings::SetProject(PhysicsSettings::Defaults()); }
  ~RigidPlay() override { PhysicsSettings::SetProject(PhysicsSettings::Defaults()); }

  World world{Headless()};

  void Frames(int n) { test::Run(world, n, DT); }
  void Seconds(float s) { Frames(int(s / DT + 0.5f)); }
  PhysicsWorld& physics() { return world.GetSystem<PhysicsWorld>(); }
  void NoGravity() { physics().SetGravity({0, 0, 0}); }

  /// A ball of radius 0.5 at `at`, tagged `tag`, with its body and a mesh child; returns the root.
  Object* BallObject(Vec3 at, const char* name, const char* tag = "Player") {
    Object* o = world.CreateObject(name);
    o->tag = tag;
    o->transform()->SetPosition(at);
    o->AddComponent<SphereCollider>()->SetRadius(0.5f);
    auto* rb = o->AddComponent<Rigidbody>();
    rb->SetAngularDrag(0);
    Object* mesh = world.CreateObject("Mesh", o->transform());
    auto* r = mesh->AddComponent<MeshRenderer>();
    r->SetSharedMaterial(std::make_shared<Material>("Ball", "Lit"));
    return o;
  }

  void Press() { Input().Feed({InputEventType::ButtonDown, {}, {}, 0, {}, 0, "Confirm"}); }
  void Release() { Input().Feed({InputEventType::ButtonUp, {}, {}, 0, {}, 0, "Confirm"}); }
  InputSystem& Input() { return world.GetSystem<InputSystem>(); }
};

inline void ExpectColor(const Color& a, const Color& b, float tol = 0.02f) {
  EXPECT_NEAR(a.r, b.r, tol);
  EXPECT_NEAR(a.g, b.g, tol);
  EXPECT_NEAR(a.b, b.b, tol);
}

}  // namespace sm::test
