// The deformers judged by geometry: where a bend puts the far end, what a twist or a squash keeps, which writes
// are limited, and that no field value, however odd, makes a vertex NaN.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>

#include "platform/core/world.h"
#include "platform/services/deformable.h"
#include "platform/services/deformers_axial.h"
#include "platform/services/deformers_shape.h"
#include "platform/services/deformers_wave.h"
#include "platform/services/mesh_generators.h"

namespace sm {
namespace {

// Calls the deformers directly, without a Deformable. Several can share the one object without
// mixing, because a check runs just the deformer it names.
struct DeformerGeometry : ::testing::Test {
  World world{WorldSettings{.inMemorySettings = true}};
  Object* obj = world.CreateObject("deformed");

  template <class D>
  D* Make() {
    return obj->AddComponent<D>();
  }
  // Takes the point by value and lets Deform overwrite that copy through a span of one, so the
  // caller's point stays as it was.
  static Vec3 Run(const Deformer& d, Vec3 p) {
    d.Deform(std::span<Vec3>(&p, 1));
    return p;
  }
};

::testing::AssertionResult Near(Vec3 a, Vec3 b, float tol = 1e-4f) {
  // The tolerance holds per component, not for the distance. A NaN compares false and so ends up
  // in the failure branch, and the message prints both points.
  if (glm::all(glm::lessThanEqual(glm::abs(a - b), Vec3(tol)))) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "(" << a.x << ", " << a.y << ", " << a.z << ") is not (" << b.x << ", "
                                       << b.y << ", " << b.z << ")";
}

// Signed volume of a closed mesh (divergence theorem); positive when its faces wind the engine's way.
float Volume(const Mesh& m) {
  // Sums in double because the terms of a closed mesh largely cancel, and float rounding would
  // build up over many triangles.
  double v = 0;
  for (size_t t = 0; t + 2 < m.indices.size(); t += 3) {
    Vec3 a = m.positions[m.indices[t]], b = m.positions[m.indices[t + 1]], c = m.positions[m.indices[t + 2]];
    v -= double(glm::dot(a, glm::cross(b, c)));  // into-the-surface cross by the winding rule
  }
  // A term is six times the signed volume of the tetrahedron between a triangle and the origin,
  // hence the division. On a closed mesh the parts outside the surface cancel, wherever the origin
  // lies.
  return float(v / 6);
}

TEST_F(DeformerGeometry, ANinetyDegreeBendLaysTheRodOnAQuarterCircleAndCarriesTheRestStraight) {
  auto* bend = Make<BendDeformer>();
  bend->bottom = 0;
  bend->top = 1;
  bend->angle = 90;
  const float r = 2 / PI;  // a unit length on a quarter circle
  EXPECT_TRUE(Near(Run(*bend, {0, 0, 0}), {0, 0, 0}));
  EXPECT_TRUE(Near(Run(*bend, {0, 1, 0}), {r, r, 0}));
  // The top of the arc is at (r, r) and has turned from +y to +x, so the remaining 0.5 of the rod
  // is added to x alone.
  EXPECT_TRUE(Near(Run(*bend, {0, 1.5f, 0}), {r + 0.5f, r, 0})) << "beyond the top the rod points along +x";
  EXPECT_TRUE(Near(Run(*bend, {0, -0.5f, 0}), {0, -0.5f, 0})) << "below the bend's bottom nothing turns";
  // A point off the axis keeps its distance from the bent axis (the rod keeps its thickness).
  Vec3 inner = Run(*bend, {0.1f, 1, 0});
  EXPECT_NEAR(glm::length(inner - Vec3(r, r, 0)), 0.1f, 1e-4f);
  // The axis keeps its length.
  float length = 0;
  Vec3 prev = Run(*bend, {0, 0, 0});
  // Adds up 200 chords. A chord falls short of its arc by a few millionths of its length, so the
  // tolerance of 1e-4 leaves room for rounding but not for a stretched axis.
  for (int i = 1; i <= 200; ++i) {
    Vec3 p = Run(*bend, {0, float(i) / 200, 0});
    length += glm::length(p - prev);
    prev = p;
  }
  EXPECT_NEAR(length, 1.0f, 1e-4f);
  bend->angle = -90;
  EXPECT_TRUE(Near(Run(*bend, {0, 1, 0}), {-r, r, 0})) << "a negative angle bends the other way";
  bend->angle = 90;
  bend->factor = 0.5f;
  // The factor blends positions, not angles: halfway between (0, 1) and (0.637, 0.637) is (0.318,
  // 0.818). A true 45 degree bend would end at about (0.373, 0.900).
  EXPECT_TRUE(Near(Run(*bend, {0, 1, 0}), {r * 0.5f, (1 + r) * 0.5f, 0})) << "half the factor, half the way";
}

TEST(DeformerMath, SinCosMatchesTheLibraryAcrossManyTurns) {
  float worst = 0;
  for (int i = -200000; i <= 200000; ++i) {
    float a = float(i) * 0.0037f;  // ±740 rad, off the quarter-turn grid
    float s, c;
    SinCos(a, s, c);
    worst = std::max({worst, std::abs(s - std::sin(a)), std::abs(c - std::cos(a))});
  }
  EXPECT_LT(worst, 1e-6f);
}

TEST_F(DeformerGeometry, TheBoundedBendLeavesWhatLiesBelowItsBottomAndPivotsThere) {
  auto* bend = Make<BoundedBendDeformer>();
  bend->bottom = 1;
  bend->top = 2;
  bend->angle = 90;
  // The span from 1 to 2 is again one unit long, so the radius matches the plain bend's; the arc
  // just starts at height 1, which puts the tip at (r, 1 + r).
  const float r = 2 / PI;
  EXPECT_TRUE(Near(Run(*bend, {0.2f, 0.5f, 0}), {0.2f, 0.5f, 0}));
  EXPECT_TRUE(Near(Run(*bend, {0, 2, 0}), {r, 1 + r, 0}));
}

TEST_F(DeformerGeometry, ATwistTurnsEachSliceAboutTheAxisAndKeepsRadiiAndHeights) {
  auto* twist = Make<TwistDeformer>();
  twist->bottom = 0;
  twist->top = 1;
  twist->endAngle = 90;
  EXPECT_TRUE(Near(Run(*twist, {0.5f, 0, 0}), {0.5f, 0, 0}));
  // A positive turn about +y takes +x to −z, as the engine's rotations do (left-handed, y up).
  Vec3 expected = glm::angleAxis(glm::radians(90.0f), Vec3(0, 1, 0)) * Vec3(0.5f, 0, 0);
  // The slice at the top gets the full 90 degrees, which takes (0.5, 1, 0) to (0, 1, −0.5). The
  // slice at the bottom, checked above, gets none.
  EXPECT_TRUE(Near(Run(*twist, {0.5f, 1, 0}), {expected.x, 1, expected.z}));
  // 0.3 and 0.4 give a radius of exactly 0.5, so the check holds whatever angle the slice at half
  // height turns by.
  Vec3 mid = Run(*twist, {0.3f, 0.5f, 0.4f});
  EXPECT_NEAR(std::hypot(mid.x, mid.z), 0.5f, 1e-5f);
  EXPECT_NEAR(mid.y, 0.5f, 1e-6f);
}

TEST_F(DeformerGeometry, SquashAndStretchKeepsTheVolumeOfABoxAndTaperHalvesTheTopAtHalfFactor) {
  Mesh box = BuildSubdividedBox(Vec3(1), 6);
  // An assertion, because the volumes compared below mean nothing if the undeformed box already
  // measures wrong.
  ASSERT_NEAR(Volume(box), 1.0f, 1e-4f);
  auto* squash = Make<SquashAndStretchDeformer>();
  for (float stretch : {0.5f, -0.4f, 2.0f}) {
    squash->stretch = stretch;
    // Starts from the untouched box for each stretch; otherwise the stretches would pile up.
    Mesh m = box;
    squash->Deform(m.positions);
    EXPECT_NEAR(Volume(m), 1.0f, 1e-3f) << "stretch " << stretch;
    float top = -1e9f;
    for (Vec3 p : m.positions) top = std::max(top, p.y);
    // The box reaches from −0.5 to 0.5 and its height is scaled by 1 + stretch. With the bottom
    // fixed, the three tops are 1.0, 0.1 and 2.5.
    EXPECT_NEAR(top, -0.5f + (1 + stretch), 1e-4f) << "grows from the bottom";
  }
  auto* taper = Make<TaperDeformer>();
  taper->factor = 0.5f;
  // At the top x and z shrink by the factor and the height stays; the check below shows the bottom
  // keeping its full width.
  EXPECT_TRUE(Near(Run(*taper, {0.4f, 0.5f, 0.2f}), {0.2f, 0.5f, 0.1f}));
  EXPECT_TRUE(Near(Run(*taper, {0.4f, -0.5f, 0.2f}), {0.4f, -0.5f, 0.2f}));
}

TEST_F(DeformerGeometry, ShapesPullOntoTheirSurfaces) {
  auto* sphere = Make<SpherifyDeformer>();
  sphere->radius = 2;
  EXPECT_NEAR(glm::length(Run(*sphere, {0.3f, -0.2f, 0.1f})), 2.0f, 1e-5f);
  auto* cyl = Make<CylindrifyDeformer>();
  cyl->radius = 1;
  Vec3 c = Run(*cyl, {0.3f, 0.7f, 0.4f});
  EXPECT_NEAR(std::hypot(c.x, c.z), 1.0f, 1e-5f);
  EXPECT_FLOAT_EQ(c.y, 0.7f);
  auto* cube = Make<CubifyDeformer>();
  cube->width = 2;
  // The point moves out along its ray from the centre: 0.1 reaches the half width of 1, a scale of
  // 10, and the same scale takes 0.05 to 0.5.
  EXPECT_TRUE(Near(Run(*cube, {0.1f, 0.05f, 0}), {1, 0.5f, 0}));
}

TEST_F(DeformerGeometry, ARollingWaveCirclesEachVertexWithRadiusSteepnessOverK) {
  auto* wave = Make<WaveDeformer>();
  wave->waveLength = 2;
  wave->steepness = 0.5f;
  // The radius is steepness / k with k = 2π / wave length. Here k = π, so the radius is 0.5 / π ≈
  // 0.159.
  float a = 0.5f / (2 * PI / 2);
  // The x values lie at different phases of the wave, which may change the direction of the offset
  // but not its length.
  for (float x : {0.0f, 0.3f, 1.1f}) {
    Vec3 d = Run(*wave, {x, 0, 0}) - Vec3(x, 0, 0);
    EXPECT_NEAR(glm::length(d), a, 1e-5f) << x;
  }
}

// Setters apply the deformer's limits; the same value written into the field is stored as it is.
TEST_F(DeformerGeometry, SettersApplyTheLimitsAndFieldsTakeAnyValue) {
  // The row writes through the setter and reads the plain field, so what it compares is the value
  // actually stored.
  struct Case {
    const char* what;
    std::function<void(float)> set;
    std::function<float()> get;
    float written, kept;
  };
  auto* bend = Make<BendDeformer>();
  auto* bulge = Make<BulgeDeformer>();
  auto* wave = Make<WaveDeformer>();
  auto* ripple = Make<RippleDeformer>();
  auto* twirl = Make<TwirlDeformer>();
  auto* squash = Make<SquashAndStretchDeformer>();
  auto* melt = Make<MeltDeformer>();
  // The numbers in brackets are defaults of the opposite limit, which these rows rely on: changing
  // such a default changes the kept value. The two factor rows share one bend, which works because
  // each writes before it reads.
  const Case cases[] = {
      {"factor above 1", [&](float v) { bend->SetFactor(v); }, [&] { return bend->factor; }, 3, 1},
      {"factor below 0", [&](float v) { bend->SetFactor(v); }, [&] { return bend->factor; }, -1, 0},
      {"bend top under its bottom (0)", [&](float v) { bend->SetTop(v); }, [&] { return bend->top; }, -2, 0},
      {"bulge bottom over its top (0.5)", [&](float v) { bulge->SetBottom(v); }, [&] { return bulge->bottom; }, 4,
       0.5f},
      {"wave steepness", [&](float v) { wave->SetSteepness(v); }, [&] { return wave->steepness; }, 1.7f, 1},
      {"wave length", [&](float v) { wave->SetWaveLength(v); }, [&] { return wave->waveLength; }, -3, 0.001f},
      {"ripple inner past outer (2)", [&](float v) { ripple->SetInnerRadius(v); },
       [&] { return ripple->innerRadius; }, 5, 2},
      {"ripple falloff", [&](float v) { ripple->SetFalloff(v); }, [&] { return ripple->falloff; }, -1, 0},
      {"twirl outer under inner (0)", [&](float v) { twirl->SetOuter(v); }, [&] { return twirl->outer; }, -1, 0},
      {"squash curvature", [&](float v) { squash->SetCurvature(v); }, [&] { return squash->curvature; }, -2, 0},
      {"melt falloff", [&](float v) { melt->SetFalloff(v); }, [&] { return melt->falloff; }, -0.5f, 0},
  };
  for (const Case& c : cases) {
    c.set(c.written);
    EXPECT_FLOAT_EQ(c.get(), c.kept) << c.what;
  }
  // Steepness and factor were cut to their limits by the setters above. Writing the field directly
  // skips that step, so 1.7 and 3 stay.
  wave->steepness = 1.7f;
  bend->factor = 3;
  EXPECT_FLOAT_EQ(wave->steepness, 1.7f);
  EXPECT_FLOAT_EQ(bend->factor, 3.0f);
}

// Field writes are unchecked, so every kind must cope with zero spans, zero radii and points on its axis.
TEST_F(DeformerGeometry, DegenerateFieldValuesNeverMakeAVertexNaN) {
  std::vector<Deformer*> all;
  auto* bend = Make<BendDeformer>();
  bend->angle = 90;
  // With top equal to bottom the span is zero, so a plain position-over-span would be 0/0 for a
  // vertex at that height.
  bend->top = bend->bottom = 0.2f;
  all.push_back(bend);
  auto* bb = Make<BoundedBendDeformer>();
  bb->angle = 45;
  bb->top = -1;
  all.push_back(bb);
  auto* bulge = Make<BulgeDeformer>();
  bulge->top = bulge->bottom = 0;
  all.push_back(bulge);
  auto* cube = Make<CubifyDeformer>();
  cube->width = cube->height = cube->length = 0;
  all.push_back(cube);
  // These two keep their default fields. Their hard case is the vertex at the centre, which has no
  // direction to be pushed along.
  all.push_back(Make<CylindrifyDeformer>());
  all.push_back(Make<SpherifyDeformer>());
  auto* magnet = Make<MagnetDeformer>();
  magnet->radius = 0;
  all.push_back(magnet);
  auto* melt = Make<MeltDeformer>();
  melt->top = melt->bottom;
  all.push_back(melt);
  auto* lathe = Make<LatheDisplaceDeformer>();
  lathe->bias = -5;
  all.push_back(lathe);
  all.push_back(Make<RadialSkewDeformer>());
  auto* squash = Make<SquashAndStretchDeformer>();
  // Makes the height scale 1 + stretch = −2, for which a width taken from the square root of its
  // inverse would be NaN.
  squash->stretch = -3;
  squash->curvature = 2;
  all.push_back(squash);
  auto* taper = Make<TaperDeformer>();
  taper->top = taper->bottom = 0;
  all.push_back(taper);
  auto* twirl = Make<TwirlDeformer>();
  twirl->angle = 30;
  twirl->inner = twirl->outer = 0.2f;
  all.push_back(twirl);
  auto* ripple = Make<RippleDeformer>();
  ripple->innerRadius = ripple->outerRadius = 0.3f;
  all.push_back(ripple);
  auto* wave = Make<WaveDeformer>();
  // SetWaveLength stops at 0.001, but the field accepts 0, where 2π / wave length has no finite
  // value.
  wave->waveLength = 0;
  all.push_back(wave);
  auto* star = Make<StarDeformer>();
  all.push_back(star);
  for (Deformer* d : all) {
    // A new sphere for each deformer keeps one deformer's output from becoming the next one's
    // input.
    Mesh m = BuildSubdividedSphere(0.5f, 12, 8);
    m.positions.push_back(Vec3(0));  // the centre itself, on every axis
    d->Deform(m.positions);
    for (Vec3 p : m.positions)
      ASSERT_TRUE(std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z)) << d->GetType().name;
  }
}

TEST_F(DeformerGeometry, GeneratedMeshesAreClosedOutwardFacingAndFineEnough) {
  struct Case {
    const char* what;
    Mesh mesh;
    float volume;
  };
  const Case cases[] = {
      {"box", BuildSubdividedBox({1, 2, 3}, 8), 6},
      {"cylinder", BuildSubdividedCylinder(0.5f, 2, 64, 20, 3), PI * 0.25f * 2},
      {"sphere", BuildSubdividedSphere(0.5f, 64, 48), 4.0f / 3 * PI * 0.125f},
  };
  for (const Case& c : cases) {
    // The sign tests the winding, since a mesh facing inwards measures negative. The 1 % tests the
    // fineness: a circle cut into 64 sides loses about 0.16 % of its area, one cut into 20 would
    // lose 1.6 %.
    EXPECT_NEAR(Volume(c.mesh), c.volume, c.volume * 0.01f) << c.what;
    EXPECT_EQ(c.mesh.normals.size(), c.mesh.positions.size()) << c.what;
  }
  Mesh plane = BuildSubdividedPlane({2, 2}, 10, 4);
  // 10 by 4 cells need 11 · 5 = 55 vertices, and two triangles per cell make 80.
  EXPECT_EQ(plane.vertexCount(), 11u * 5u);
  EXPECT_EQ(plane.triangleCount(), 80u);
  // Crosses the edge to the third vertex with the edge to the second, matching the winding rule
  // used in Volume, so a positive y means the first triangle faces up.
  EXPECT_GT(glm::cross(plane.positions[plane.indices[2]] - plane.positions[plane.indices[0]],
                       plane.positions[plane.indices[1]] - plane.positions[plane.indices[0]])
                .y,
            0) << "the plane faces up";
}

}  // namespace
}  // namespace sm
