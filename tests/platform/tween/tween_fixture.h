#pragma once
// A headless world stepped frame by frame, for the tween tests.
#include <gtest/gtest.h>

#include "platform/core/object.h"
#include "platform/core/world.h"
#include "platform/tween/tween_engine.h"

namespace sm::test {

/// A component that does nothing: something for tweens, events and handles to belong to.
class Probe final : public Component {
  SM_COMPONENT(Probe, Component)
  int calls = 0;
  void Hit(GameEventArgs) { ++calls; }
};

class TweenWorld : public ::testing::Test {
 protected:
  World world{WorldSettings{.inMemorySettings = true}};

  TweenEngine& engine() { return TweenEngine::Of(world); }
  Object* Obj(const char* name = "obj") { return world.CreateObject(name); }
  Probe* NewProbe(const char* name = "probe") { return Obj(name)->AddComponent<Probe>(); }
  /// Runs `n` frames of `dt` real seconds (binary-exact steps keep the counts in the tests exact).
  void Frames(int n, float dt = 0.125f) {
    for (int i = 0; i < n; ++i) world.Step(dt);
  }
};

}  // namespace sm::test
