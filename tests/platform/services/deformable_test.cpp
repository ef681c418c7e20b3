// The deformable mesh: it redoes its work only when something it depends on changed, draws the result through the
// object's renderer, keeps normals smooth across seams and hard on edges, and maps each deformer's own frame.
#include <gtest/gtest.h>

#include "platform/core/world.h"
#include "platform/render/renderer.h"
#include "platform/services/deformable.h"
#include "platform/services/deformers_axial.h"
#include "platform/services/deformers_wave.h"

namespace sm {
namespace {

struct DeformableTest : ::testing::Test {
  World world{WorldSettings{.inMemorySettings = true}};

  // Adds the renderer before the deformable and hands the owner back through obj. The test of a
  // late renderer builds its object by hand because it needs the opposite order.
  Deformable* MakeRod(Object*& obj) {
    obj = world.CreateObject("rod");
    obj->AddComponent<MeshRenderer>();
    auto* d = obj->AddComponent<Deformable>();
    d->source = DeformSource::Cylinder;
    d->size = {0.2f, 2, 0.2f};  // y from −1 to 1
    d->segments = 40;
    return d;
  }
  void Frame() { world.Step(1.0f / 60); }
  // The strict comparison keeps the first of several equally high vertices. An empty mesh gives
  // back the −1e9 start value, which fails a check for a real height.
  static Vec3 Highest(const Mesh& m) {
    Vec3 best(0, -1e9f, 0);
    for (Vec3 p : m.positions)
      if (p.y > best.y) best = p;
    return best;
  }
};

TEST_F(DeformableTest, APassRunsOnlyWhenADeformerChangesAndTheRendererDrawsTheCopy) {
  Object* obj;
  Deformable* d = MakeRod(obj);
  auto* bend = obj->AddComponent<BendDeformer>();
  bend->bottom = 0;
  bend->top = 1;
  Frame();
  // Compares addresses, not contents: the renderer has to point at the deformed copy itself, so
  // that later passes show up without another hand-over.
  EXPECT_EQ(obj->GetComponent<MeshRenderer>()->meshData(), d->deformable().mesh().get());
  // The baseline is read after the first frame, so the pass that builds the mesh is not counted
  // and the checks below compare differences.
  int passes = d->passCount();
  uint32_t version = d->deformable().mesh()->version;
  Frame();
  Frame();
  EXPECT_EQ(d->passCount(), passes) << "nothing changed, nothing redone (and nothing re-uploaded)";
  bend->angle = 90;  // a plain field write is noticed too
  Frame();
  EXPECT_EQ(d->passCount(), passes + 1);
  EXPECT_GT(d->deformable().mesh()->version, version);
  // The angle stays at 90 while the bend is disabled. If the stack still used it, the middle of
  // the rod's top would sit at 2/π ≈ 0.64 instead of 1.
  bend->SetEnabled(false);
  Frame();
  EXPECT_EQ(d->passCount(), passes + 2) << "a deformer leaving the stack is a change";
  EXPECT_NEAR(Highest(*d->deformable().mesh()).y, 1.0f, 1e-5f) << "and the rod is straight again";
}

TEST_F(DeformableTest, ARendererAddedAfterTheDeformableDrawsTheCopyToo) {
  Object* obj = world.CreateObject("late");
  auto* d = obj->AddComponent<Deformable>();
  d->source = DeformSource::Box;
  auto* r = obj->AddComponent<MeshRenderer>();
  Frame();
  EXPECT_EQ(r->meshData(), d->deformable().mesh().get());
}

TEST_F(DeformableTest, NormalsFollowTheBendAndTheSourceIsNeverTouched) {
  Object* obj;
  Deformable* d = MakeRod(obj);
  auto* bend = obj->AddComponent<BendDeformer>();
  bend->bottom = 0;
  bend->top = 1;
  bend->angle = 90;
  // Runs the pass at once, so the mesh can be read without stepping the world.
  d->ForceImmediateUpdate();
  const Mesh& m = *d->deformable().mesh();
  const Mesh& src = d->deformable().source();
  // The top cap has turned to face +x; the bottom cap, below the bend, still faces down.
  int top = 0, bottom = 0;
  for (size_t i = 0; i < m.positions.size(); ++i) {
    // Cap vertices are picked by their source normal, which works because both meshes share one
    // vertex order. A right normal adds 1 and a wrong one takes 1000: with one bad vertex among 40
    // the sum is 39 − 1000 = −961. Finding no cap vertex leaves 0, which fails as well.
    if (src.normals[i] == Vec3(0, 1, 0)) top += m.normals[i].x > 0.99f ? 1 : -1000;
    if (src.normals[i] == Vec3(0, -1, 0)) bottom += m.normals[i].y < -0.99f ? 1 : -1000;
  }
  EXPECT_GT(top, 0);
  EXPECT_GT(bottom, 0);
  // Had the pass written into the source, its top would have come down with the bend and this
  // maximum would no longer be 1.
  float srcTop = -1e9f;
  for (Vec3 p : src.positions) srcTop = std::max(srcTop, p.y);
  EXPECT_FLOAT_EQ(srcTop, 1.0f);
}

TEST_F(DeformableTest, SeamsStaySmoothAndHardEdgesStayHard) {
  Object* obj = world.CreateObject("ball");
  obj->AddComponent<MeshRenderer>();
  auto* d = obj->AddComponent<Deformable>();
  d->source = DeformSource::Sphere;
  auto* twist = obj->AddComponent<TwistDeformer>();
  twist->endAngle = 60;
  d->ForceImmediateUpdate();
  const Mesh& m = *d->deformable().mesh();
  // Vertices at one place on the sphere (the uv seam, the poles) share one normal.
  for (size_t i = 0; i < m.positions.size(); ++i)
    for (size_t j = i + 1; j < m.positions.size(); ++j) {
      // Compares deformed positions. Duplicates along a seam start at one place and go through the
      // same twist, so they still coincide here although their indices differ.
      if (glm::length(m.positions[i] - m.positions[j]) < 1e-6f) {
        ASSERT_LT(glm::length(m.normals[i] - m.normals[j]), 1e-5f) << i << " " << j;
      }
    }

  Object* cube = world.CreateObject("cube");
  cube->AddComponent<MeshRenderer>();
  auto* box = cube->AddComponent<Deformable>();
  box->source = DeformSource::Box;
  box->segments = 4;
  box->ForceImmediateUpdate();
  const Mesh& b = *box->deformable().mesh();
  // Faces of a box also have vertices at one place, but with different normals. Merging normals by
  // position alone would turn a corner's (0, 1, 0) into (1, 1, 1)/√3, about 0.92 away and far
  // outside the tolerance.
  for (size_t i = 0; i < b.positions.size(); ++i)
    EXPECT_NEAR(glm::length(b.normals[i] - box->deformable().source().normals[i]), 0, 1e-5f)
        << "an undeformed box keeps its flat faces";
}

TEST_F(DeformableTest, ADeformerOnAnotherObjectWorksInThatObjectsFrameAndAlongItsAxis) {
  Object* obj;
  Deformable* d = MakeRod(obj);
  Object* holder = world.CreateObject("bent");
  holder->transform()->SetPosition({0, -1, 0});  // the rod's foot is the bend's pivot
  auto* bend = holder->AddComponent<BendDeformer>();
  // The limits are heights in the holder's frame. With the holder at y = −1, the rod's foot at −1
  // becomes 0 and its tip at 1 becomes 2, so the bend spans the whole rod.
  bend->bottom = 0;
  bend->top = 2;
  bend->angle = 90;
  // The bend sits on another object, so it is named in the list instead of being picked up from
  // the rod's own components.
  d->deformers = {Ref<Deformer>(bend)};
  d->ForceImmediateUpdate();
  // An arc of length 2 over a quarter turn has radius 2 / (π/2) = 4/π ≈ 1.273. Back in the rod's
  // frame the tip is at (1.273, 0.273, 0).
  const float r = 2 * 2 / PI;
  // If no source vertex lies exactly at (0, 1, 0), tip stays at zero and the check on x fails.
  Vec3 tip(0);
  for (size_t i = 0; i < d->deformable().source().positions.size(); ++i)
    if (d->deformable().source().positions[i] == Vec3(0, 1, 0)) tip = d->deformable().mesh()->positions[i];
  EXPECT_NEAR(tip.x, r, 1e-4f);
  EXPECT_NEAR(tip.y, -1 + r, 1e-4f);

}

TEST_F(DeformableTest, AlongXTheBendCurlsARodLyingOnXTowardsZ) {
  Object* obj = world.CreateObject("beam");
  obj->AddComponent<MeshRenderer>();
  auto* d = obj->AddComponent<Deformable>();
  d->source = DeformSource::Box;
  d->size = {2, 0.2f, 0.2f};
  d->segments = 4;
  auto* bend = obj->AddComponent<BendDeformer>();
  bend->axis = DeformAxis::X;
  bend->bottom = 0;
  bend->top = 1;
  bend->angle = 90;
  d->ForceImmediateUpdate();
  // Half the beam, from x = 0 to 1, lies on the quarter circle, so the centre of its end face
  // moves from (1, 0, 0) to about (0.637, 0, 0.637).
  const float r = 2 / PI;
  // Counts the matches, so that a mesh without a vertex at the centre of the end face fails
  // instead of passing unchecked.
  int found = 0;
  for (size_t i = 0; i < d->deformable().source().positions.size(); ++i)
    if (glm::length(d->deformable().source().positions[i] - Vec3(1, 0, 0)) < 1e-6f) {
      Vec3 p = d->deformable().mesh()->positions[i];
      EXPECT_NEAR(p.x, r, 1e-4f);
      EXPECT_NEAR(p.y, 0, 1e-4f);
      EXPECT_NEAR(p.z, r, 1e-4f);
      ++found;
    }
  EXPECT_GT(found, 0);
}

TEST_F(DeformableTest, DeformersStackInOrderOfTheListOrElseOfTheComponents) {
  Object* obj;
  Deformable* d = MakeRod(obj);
  auto* skew = obj->AddComponent<SkewDeformer>();
  skew->bottom = -1;
  skew->top = 1;
  skew->skew = 0.5f;
  auto* taper = obj->AddComponent<TaperDeformer>();
  taper->bottom = -1;
  taper->top = 1;
  taper->factor = 0.5f;
  // Forces a pass on each call, so a change to the list made just before is already in the result.
  // The −99 fallback fails both checks if the tip vertex is missing.
  auto tipOf = [&] {
    d->ForceImmediateUpdate();
    for (size_t i = 0; i < d->deformable().source().positions.size(); ++i)
      if (d->deformable().source().positions[i] == Vec3(0, 1, 0)) return d->deformable().mesh()->positions[i];
    return Vec3(-99);
  };
  // Components in order: skew moves the tip to x = 0.5, then the taper halves its distance from the axis.
  EXPECT_NEAR(tipOf().x, 0.25f, 1e-5f);
  // The list was empty for the first check, which left the order to the components. Once filled,
  // it decides the order, here the reverse.
  d->deformers = {Ref<Deformer>(taper), Ref<Deformer>(skew)};
  EXPECT_NEAR(tipOf().x, 0.5f, 1e-5f) << "tapered first (the tip is on the axis), then skewed";
}

TEST_F(DeformableTest, ATravellingWaveMovesOnItsOwnAndAStoppedOneRestsAtItsPhase) {
  Object* obj = world.CreateObject("sea");
  obj->AddComponent<MeshRenderer>();
  auto* d = obj->AddComponent<Deformable>();
  d->source = DeformSource::Plane;
  d->size = {4, 1, 4};
  auto* wave = obj->AddComponent<WaveDeformer>();
  wave->speed = 0.5f;
  Frame();
  int passes = d->passCount();
  for (int i = 0; i < 30; ++i) Frame();
  EXPECT_EQ(d->passCount(), passes + 30);
  // The frame before the baseline moved the wave too, so 31 steps count, not 30: 0.5 · 31 / 60 ≈
  // 0.258.
  EXPECT_NEAR(wave->travelled(), 0.5f * 31 / 60, 1e-4f);
  wave->speed = 0;
  // Changing the speed may itself cost a pass, so one frame goes by before the new baseline is
  // read.
  Frame();
  passes = d->passCount();
  Frame();
  EXPECT_EQ(d->passCount(), passes);
}

}  // namespace
}  // namespace sm
