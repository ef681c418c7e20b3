// TweenField: a tween target for any component's float or Color field in one line.
#include <gtest/gtest.h>

#include "PelluxRunTime/tween/tween_field.h"
#include "tests/platform/tween/tween_fixture.h"

namespace sm::test {
namespace {

/// A component of a kind no starter knows: what a new tween target looks like.
class Glow final : public Component {
  SM_COMPONENT(Glow, Component)
  float strength = 2;
  Color tint{1, 0, 0, 1};
};

class Field : public TweenWorld {
 protected:
  Glow* glow = Obj("glow")->AddComponent<Glow>();
};

TEST_F(Field, TheFormsRunFromTheirStartOverHalfASecond) {
  TweenField::FloatTo<Glow, &Glow::strength>(glow, 4).SetEase(EaseType::Linear);
  Frames(2);  // half of the default 0.5 s
  EXPECT_NEAR(glow->strength, 3, 1e-4f);
  Frames(2);
  EXPECT_FLOAT_EQ(glow->strength, 4);

  TweenField::FloatRange<Glow, &Glow::strength>(glow, {10, 20}).SetEase(EaseType::Linear);
  Frames(2);
  EXPECT_NEAR(glow->strength, 15, 1e-4f) << "the range form does not read the field";

  TweenField::ColorTo<Glow, &Glow::tint>(glow, Color{0, 0, 1, 0}).SetEase(EaseType::Linear);
  Frames(4);
  EXPECT_EQ(glow->tint, (Color{0, 0, 1, 0}));
}

TEST_F(Field, AComponentThatGoesMidTweenIsNoLongerWrittenAndANullOneGivesNoTween) {
  Object* owner = glow->gameObject();
  TweenField::FloatTween<Glow, &Glow::strength>(glow, 0, 1);
  Frames(1);
  world.Destroy(glow);
  Frames(1);
  // A new component, perhaps where the old one was: the tween, still running on the owner, must not reach it.
  Glow* next = owner->AddComponent<Glow>();
  Frames(3);
  EXPECT_FLOAT_EQ(next->strength, 2);
  EXPECT_FALSE((TweenField::FloatTo<Glow, &Glow::strength>(nullptr, 1)));
}

}  // namespace
}  // namespace sm::test
