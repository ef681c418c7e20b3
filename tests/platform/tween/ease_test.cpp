// Every ease against the classic equations (expected values computed independently, in double precision).
#include <gtest/gtest.h>

#include <array>
#include <cmath>

#include "tests/platform/tween/tween_fixture.h"
#include "platform/tween/animation_curve.h"
#include "platform/tween/ease.h"

namespace sm::test {
namespace {

// Checks the easing functions against fixed numbers, the animation curves against the Hermite
// formula, and the names of two enums against their stored numbers. Each row of the table pairs
// one ease with its values at eleven evenly spaced times, and a single loop runs the rows through
// EaseValue. The tests after it cover what those points miss, such as the extra parameter and the
// slopes at the keys. Only the tween eased by a curve needs a world and an engine, stepped in
// frames of 0.125 seconds.
struct EaseRow {
  EaseType ease;
  std::array<double, 11> at;  // t = 0, 0.1, ..., 1
};

const EaseRow EASE_TABLE[] = {
    {EaseType::Linear, {0, 0.1, 0.2, 0.3, 0.4, 0.5, 0.6, 0.7, 0.8, 0.9, 1}},
    {EaseType::EaseOutQuad, {0, 0.19, 0.36, 0.51, 0.64, 0.75, 0.84, 0.91, 0.96, 0.99, 1}},
    {EaseType::EaseInQuad, {0, 0.01, 0.04, 0.09, 0.16, 0.25, 0.36, 0.49, 0.64, 0.81, 1}},
    {EaseType::EaseInOutQuad, {0, 0.02, 0.08, 0.18, 0.32, 0.5, 0.68, 0.82, 0.92, 0.98, 1}},
    {EaseType::EaseInCubic, {0, 0.001, 0.008, 0.027, 0.064, 0.125, 0.216, 0.343, 0.512, 0.729, 1}},
    {EaseType::EaseOutCubic, {0, 0.271, 0.488, 0.657, 0.784, 0.875, 0.936, 0.973, 0.992, 0.999, 1}},
    {EaseType::EaseInOutCubic, {0, 0.004, 0.032, 0.108, 0.256, 0.5, 0.744, 0.892, 0.968, 0.996, 1}},
    {EaseType::EaseInQuart, {0, 0.0001, 0.0016, 0.0081, 0.0256, 0.0625, 0.1296, 0.2401, 0.4096, 0.6561, 1}},
    {EaseType::EaseOutQuart, {0, 0.3439, 0.5904, 0.7599, 0.8704, 0.9375, 0.9744, 0.9919, 0.9984, 0.9999, 1}},
    {EaseType::EaseInOutQuart, {0, 0.0008, 0.0128, 0.0648, 0.2048, 0.5, 0.7952, 0.9352, 0.9872, 0.9992, 1}},
    {EaseType::EaseInQuint, {0, 1e-05, 0.00032, 0.00243, 0.01024, 0.03125, 0.07776, 0.16807, 0.32768, 0.59049, 1}},
    {EaseType::EaseOutQuint, {0, 0.40951, 0.67232, 0.83193, 0.92224, 0.96875, 0.98976, 0.99757, 0.99968, 0.99999, 1}},
    {EaseType::EaseInOutQuint, {0, 0.00016, 0.00512, 0.03888, 0.16384, 0.5, 0.83616, 0.96112, 0.99488, 0.99984, 1}},
    {EaseType::EaseInSine, {0, 0.0123116594, 0.0489434837, 0.108993476, 0.190983006, 0.292893219, 0.412214748, 0.5460095, 0.690983006, 0.843565535, 1}},
    {EaseType::EaseOutSine, {0, 0.156434465, 0.309016994, 0.4539905, 0.587785252, 0.707106781, 0.809016994, 0.891006524, 0.951056516, 0.987688341, 1}},
    {EaseType::EaseInOutSine, {-0, 0.0244717419, 0.0954915028, 0.206107374, 0.345491503, 0.5, 0.654508497, 0.793892626, 0.904508497, 0.975528258, 1}},
    {EaseType::EaseInExpo, {0, 0.001953125, 0.00390625, 0.0078125, 0.015625, 0.03125, 0.0625, 0.125, 0.25, 0.5, 1}},
    {EaseType::EaseOutExpo, {0, 0.5, 0.75, 0.875, 0.9375, 0.96875, 0.984375, 0.9921875, 0.99609375, 0.998046875, 1}},
    {EaseType::EaseInOutExpo, {0, 0.001953125, 0.0078125, 0.03125, 0.125, 0.5, 0.875, 0.96875, 0.9921875, 0.998046875, 1}},
    {EaseType::EaseInCirc, {0, 0.00501256289, 0.0202041029, 0.0460607986, 0.083484861, 0.133974596, 0.2, 0.285857157, 0.4, 0.564110106, 1}},
    {EaseType::EaseOutCirc, {0, 0.435889894, 0.6, 0.714142843, 0.8, 0.866025404, 0.916515139, 0.953939201, 0.979795897, 0.994987437, 1}},
    {EaseType::EaseInOutCirc, {0, 0.0101020514, 0.0417424305, 0.1, 0.2, 0.5, 0.8, 0.9, 0.958257569, 0.989897949, 1}},
    {EaseType::EaseInBounce, {0, 0.011875, 0.06, 0.069375, 0.2275, 0.234375, 0.09, 0.319375, 0.6975, 0.924375, 1}},
    {EaseType::EaseOutBounce, {0, 0.075625, 0.3025, 0.680625, 0.91, 0.765625, 0.7725, 0.930625, 0.94, 0.988125, 1}},
    {EaseType::EaseInOutBounce, {0, 0.03, 0.11375, 0.045, 0.34875, 0.5, 0.65125, 0.955, 0.88625, 0.97, 1}},
    {EaseType::EaseInBack, {0, -0.01431422, -0.04645056, -0.08019954, -0.09935168, -0.0876975, -0.02902752, 0.09286774, 0.29419776, 0.59117202, 1}},
    {EaseType::EaseOutBack, {2.22044605e-16, 0.40882798, 0.70580224, 0.90713226, 1.02902752, 1.0876975, 1.09935168, 1.08019954, 1.04645056, 1.01431422, 1}},
    {EaseType::EaseInOutBack, {-0, -0.037518552, -0.092555656, -0.078833484, 0.089925792, 0.5, 0.910074208, 1.07883348, 1.09255566, 1.03751855, 1}},
    {EaseType::EaseInElastic, {0, 0.001953125, -0.001953125, -0.00390625, 0.015625, -0.015625, -0.03125, 0.125, -0.125, -0.25, 1}},
    {EaseType::EaseOutElastic, {0, 1.25, 1.125, 0.875, 1.03125, 1.015625, 0.984375, 1.00390625, 1.00195312, 0.998046875, 1}},
    {EaseType::EaseInOutElastic, {0, 0.000339156597, -0.00390625, 0.0239388888, -0.117461578, 0.5, 1.11746158, 0.976061111, 1.00390625, 0.999660843, 1}},
    {EaseType::Spring, {0, 0.312876642, 0.557299926, 0.7614199, 0.932375503, 1.0510158, 1.08210548, 1.02207998, 0.972357631, 1.00421815, 1}},
    {EaseType::Shake, {0, 0.352, 0.896, 0.944, 0.568, 0, -0.568, -0.944, -0.896, -0.352, 0}},
    {EaseType::Punch, {0, 0.997630423, 0.373968311, -0.226823247, -0.222601436, -3.47708448e-17, 0.0818904919, 0.0306971883, -0.0186187859, -0.0182722386, -5.7083295e-18}},
};

// The ease's number also indexes the name table in the failure message, so that table must keep
// the enum's order, starting at 0 and without gaps.
TEST(Ease, EveryCurveMatchesItsEquationAtElevenPoints) {
  for (const EaseRow& row : EASE_TABLE)
    for (int i = 0; i <= 10; ++i)
      EXPECT_NEAR(EaseValue(row.ease, float(i) / 10.0f), row.at[size_t(i)], 2e-5)
          << EnumNames<EaseType>::items[int(row.ease)].name << " at t=" << i / 10.0;
}

TEST(Ease, LoopKindsAndNotUsedAreLinear) {
  for (EaseType e : {EaseType::NotUsed, EaseType::Once, EaseType::Clamp, EaseType::PingPong})
    for (float t : {0.0f, 0.3f, 1.0f}) EXPECT_FLOAT_EQ(EaseValue(e, t), t);
}

TEST(Ease, OvershootScalesBackAndIsTheElasticAmplitude) {
  // The third argument multiplies the back ease's constant: s = 3.40316, and t = 0.3 gives 0.09 *
  // (4.40316 * 0.3 - 3.40316), about -0.187, against -0.080 in the table, where the factor is 1.
  float s = 1.70158f * 2.0f;
  float t = 0.3f;
  EXPECT_NEAR(EaseValue(EaseType::EaseInBack, t, 2.0f), t * t * ((s + 1) * t - s), 1e-6);
  // Amplitude 2: the out-elastic's first swing goes further past 1 than with amplitude 1.
  float peak1 = 0, peak2 = 0;
  // The peak is searched for in steps of 0.01, so the test need not know where it lies. The
  // table's 1.25 at t = 0.1 is one of the samples, so peak1 is at least about that.
  for (int i = 1; i < 100; ++i) {
    peak1 = std::fmax(peak1, EaseValue(EaseType::EaseOutElastic, i / 100.0f, 1.0f));
    peak2 = std::fmax(peak2, EaseValue(EaseType::EaseOutElastic, i / 100.0f, 2.0f));
  }
  EXPECT_GT(peak2, peak1 + 0.2f);
}

TEST(Ease, ShakeSwingsOutOverAndBackWithFlatKeys) {
  EXPECT_FLOAT_EQ(EaseValue(EaseType::Shake, 0.25f), 1.0f);
  EXPECT_FLOAT_EQ(EaseValue(EaseType::Shake, 0.75f), -1.0f);
  EXPECT_FLOAT_EQ(EaseValue(EaseType::Shake, 1.0f), 0.0f);
  // Flat tangents at the keys: tiny steps either side change the value only to second order.
  EXPECT_NEAR(EaseValue(EaseType::Shake, 0.251f), 1.0f, 1e-4);
  // With flat tangents, 0.001 before the key costs about 3 * 0.004 * 0.004 = 4.8e-5, inside 1e-4;
  // a straight ramp from 0 to 1 over a quarter would be off by 0.004.
  EXPECT_NEAR(EaseValue(EaseType::Shake, 0.249f), 1.0f, 1e-4);
}

TEST(Ease, AnimationCurveIsCubicHermiteAndClampsOutsideItsKeys) {
  // A key holds time, value, in tangent and out tangent. Between two keys only the first one's out
  // tangent (2) and the second one's in tangent (0.5) matter; at the middle they give 0.25 + 0.5 -
  // 0.0625 = 0.6875. The keys are one unit apart, so the tangents need no scaling by the interval.
  AnimationCurve c{{0, 0, 0, 2}, {1, 1, 0.5f, 0}};
  float s = 0.5f;
  float expect = (s * s * s - 2 * s * s + s) * 2 + (-2 * s * s * s + 3 * s * s) * 1 + (s * s * s - s * s) * 0.5f;
  EXPECT_FLOAT_EQ(c.Evaluate(0.5f), expect);
  EXPECT_FLOAT_EQ(c.Evaluate(-1), 0);
  EXPECT_FLOAT_EQ(c.Evaluate(2), 1);
  EXPECT_FLOAT_EQ(AnimationCurve{}.Evaluate(0.5f), 0);
  AnimationCurve unsorted{{1, 1, 0, 0}, {0, 0, 0, 0}};
  unsorted.SortKeys();
  EXPECT_FLOAT_EQ(unsorted.Evaluate(0.5f), 0.5f);
}

class EaseTween : public TweenWorld {};

TEST_F(EaseTween, ATweenEasedByACurveFollowsIt) {
  float seen = -1;
  AnimationCurve curve = AnimationCurve::EaseInOut(0, 0, 1, 1);
  engine().Value(nullptr, 0.0f, 10.0f, 1.0f).SetEase(curve).SetOnUpdate([&](float v) { seen = v; });
  Frames(2);  // t = 0.25
  EXPECT_NEAR(seen, 10 * curve.Evaluate(0.25f), 1e-5);
}

TEST(Ease, ContentNamesResolveToTheStoredValues) {
  const EnumInfo& info = ValueTraits<EaseType>::Info();
  int v = -1;
  // Names are found with a capital or a small first letter. The exact numbers matter as well: a
  // value inserted early in the enum would shift those after it and fail here.
  ASSERT_TRUE(info.Find("EaseOutQuad", v));
  EXPECT_EQ(v, 2);
  ASSERT_TRUE(info.Find("easeInOutElastic", v));
  EXPECT_EQ(v, 31);
  EXPECT_STREQ(info.NameOf(38), "AnimationCurve");
  EXPECT_STREQ(info.NameOf(33), "Shake");
  EXPECT_FALSE(info.Find("easeSideways", v));
  // Every number below the count needs a name, so a gap in the name table fails here.
  for (int i = 0; i < EASE_TYPE_COUNT; ++i) EXPECT_NE(info.NameOf(i), nullptr) << i;

  const EnumInfo& props = ValueTraits<TweenProp>::Info();
  ASSERT_TRUE(props.Find("localZ", v));
  EXPECT_EQ(v, 7);
  EXPECT_STREQ(props.NameOf(9), "color");
}

}  // namespace
}  // namespace sm::test
