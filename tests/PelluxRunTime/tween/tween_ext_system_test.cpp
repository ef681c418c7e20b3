// Material, sprite and rigid-body tweens (TweenExtSystem).
#include "PelluxRunTime/tween/tween_ext_system.h"

#include <gtest/gtest.h>

#include "PelluxRunTime/tween/tween_ext.h"
#include "platform/core/world.h"
#include "platform/physics/collider.h"
#include "platform/physics/physics_settings.h"
#include "platform/physics/rigidbody.h"
#include "platform/render/material.h"
#include "platform/render/render_types.h"
#include "platform/render/renderer.h"
#include "platform/tween/tween_engine.h"

namespace sm {
namespace {

// Compares channel by channel, so a failure names the channel that is off. The failure is reported
// at these lines and not at the caller's, which matters where a test calls this several times.
void ExpectColor(const Color& got, const Color& want, float tol = 1e-4f) {
  EXPECT_NEAR(got.r, want.r, tol);
  EXPECT_NEAR(got.g, want.g, tol);
  EXPECT_NEAR(got.b, want.b, tol);
  EXPECT_NEAR(got.a, want.a, tol);
}

// Material tests use frames of 0.125 s, eight to a one-second tween. Tests with rigid bodies pass
// their own frame time, mostly 0.02 s to match the fixed step set here, so that each frame brings
// one physics step.
struct SystemTweens : ::testing::Test {
  World world{WorldSettings{.inMemorySettings = true, .fixedDeltaTime = 0.02f}};
  std::shared_ptr<Material> mat = std::make_shared<Material>("Ball");

  void Frames(int n, float dt = 0.125f) {
    for (int i = 0; i < n; ++i) world.Step(dt);
  }
};

// ---- materials --------------------------------------------------------------------------------------------

TEST_F(SystemTweens, MaterialColourFloatAndVectorTweensRunOneSecondFromTheCurrentValue) {
  mat->SetColor(Color::White());
  mat->SetColor("EDGE_1", Color(0, 0, 0, 1));
  mat->SetFloat("_Rim", 2);
  // z and w hold values of their own because the target below is a Vec2: only x and y may move.
  mat->SetVector("TEXTURE_ROTATION", Vec4(1, 1, 7, 9));

  TweenDescr main = TweenExtSystem::TweenColor(mat, Color(1, 0, 0, 1));
  TweenExtSystem::TweenColor(mat, "EDGE_1", Color(0, 0, 1, 0));
  TweenExtSystem::TweenFloat(mat, "_Rim", 4.0f);
  // The range form needs no earlier value: `_Smoothness` is not set before and still reads 15
  // halfway from 10 to 20.
  TweenExtSystem::TweenFloat(mat, "_Smoothness", Vec2(10, 20));
  TweenExtSystem::TweenVector(mat, "TEXTURE_ROTATION", Vec2(3, 5));
  EXPECT_FLOAT_EQ(main.duration(), 1.0f);
  // A material belongs to no object, so its tweens run on the engine's hidden owner.
  EXPECT_EQ(main.owner(), TweenEngine::Of(world).HiddenOwner()->transform());

  // Halfway, `_Rim` has gone from 2 to 3, and the vector's x and y from (1, 1) towards (3, 5) to
  // (2, 3).
  Frames(4);  // 0.5 s, linear
  ExpectColor(mat->color(), Color(1, 0.5f, 0.5f, 1));
  ExpectColor(mat->GetColor("EDGE_1"), Color(0, 0, 0.5f, 0.5f));
  EXPECT_NEAR(mat->GetFloat("_Rim"), 3.0f, 1e-5f);
  EXPECT_NEAR(mat->GetFloat("_Smoothness"), 15.0f, 1e-5f);
  Vec4 v = mat->GetVector("TEXTURE_ROTATION");
  EXPECT_NEAR(v.x, 2, 1e-5f);
  EXPECT_NEAR(v.y, 3, 1e-5f);
  EXPECT_EQ(v.z, 7) << "components the target does not give are kept";
  EXPECT_EQ(v.w, 9);

  Frames(4);
  ExpectColor(mat->color(), Color(1, 0, 0, 1));
  EXPECT_FALSE(main.IsActive());
}

TEST_F(SystemTweens, AlphaTweensChangeOnlyTheAlphaAndTheRangeFormStartsFromItsLowEnd) {
  mat->SetColor(Color(0.2f, 0.4f, 0.6f, 0.4f));
  TweenDescr d = TweenExtSystem::TweenAlpha(mat, Vec2(0, 1));
  // Writes the start before any time has passed, replacing the alpha of 0.4 that the material had.
  d.UpdateNow();
  ExpectColor(mat->color(), Color(0.2f, 0.4f, 0.6f, 0));  // fully transparent whatever the alpha was
  Frames(4);
  ExpectColor(mat->color(), Color(0.2f, 0.4f, 0.6f, 0.5f));
  Frames(4);
  ExpectColor(mat->color(), Color(0.2f, 0.4f, 0.6f, 1));

  mat->SetColor("EDGE_2", Color(1, 1, 0, 1));
  TweenExtSystem::TweenAlpha(mat, "EDGE_2", 0.0f);
  // Two frames are a quarter of the one second, so the alpha has fallen from 1 to 0.75.
  Frames(2);
  ExpectColor(mat->GetColor("EDGE_2"), Color(1, 1, 0, 0.75f));
}

TEST_F(SystemTweens, TextureTweensGoToTheTargetNotByIt) {
  // The offset starts away from zero so that the two meanings differ: going to 0.5 ends at 0.5,
  // going by 0.5 would end at 0.75. The midpoint tells them apart too, 0.375 against 0.5.
  mat->SetTextureOffset(BASE_MAP, Vec2(0.25f, 0));
  mat->SetTextureScale("_Detail", Vec2(1, 1));
  TweenExtSystem::TweenTextureOffset(mat, Vec2(0.5f, 0));
  TweenExtSystem::TweenTextureScale(mat, "_Detail", Vec2(3, 2));
  Frames(4);
  EXPECT_NEAR(mat->GetTextureOffset(BASE_MAP).x, 0.375f, 1e-5f);
  Frames(4);
  EXPECT_NEAR(mat->GetTextureOffset(BASE_MAP).x, 0.5f, 1e-5f) << "not 0.75";
  EXPECT_NEAR(mat->GetTextureOffset(BASE_MAP).y, 0.0f, 1e-6f);
  EXPECT_NEAR(mat->GetTextureScale("_Detail").x, 3, 1e-5f);
  EXPECT_NEAR(mat->GetTextureScale("_Detail").y, 2, 1e-5f);
}

TEST_F(SystemTweens, AMaterialGoneBeforeTheEndLeavesTheTweenRunningUntilItIsBoundToAnObject) {
  TweenDescr loose = TweenExtSystem::TweenColor(mat, Color(1, 0, 0, 1));
  Object* ball = world.CreateObject("ball");
  // Binding moves the tween from the hidden owner to `ball`, so its life now depends on that
  // object instead.
  TweenDescr bound = TweenExt::bind(TweenExtSystem::TweenColor(mat, Color(0, 1, 0, 1)), ball);
  Frames(1);
  // This drops the test's reference while both tweens are still running. They must not write to
  // the material from here on, yet losing it does not end them.
  mat.reset();
  Frames(1);
  EXPECT_TRUE(loose.IsActive()) << "runs on the hidden owner and writes nothing";
  EXPECT_TRUE(bound.IsActive());
  world.Destroy(ball);
  Frames(1);
  EXPECT_FALSE(bound.IsActive()) << "ends with the object it was bound to";
  EXPECT_TRUE(loose.IsActive());
}

// The blend has to change what the renderer shows without touching the shared materials, which
// other renderers may use too.
TEST_F(SystemTweens, MaterialBlendWritesTheRenderersOwnCopyForHalfASecond) {
  auto from = std::make_shared<Material>("Ball1");
  from->SetColor(Color(0, 0, 0, 1));
  from->SetFloat("_Rim", 0);
  auto to = std::make_shared<Material>("Ball2");
  to->SetColor(Color(1, 1, 1, 1));
  to->SetFloat("_Rim", 1);
  auto* renderer = world.CreateObject("ball")->AddComponent<MeshRenderer>();
  // `from` is set as the shared material, so the renderer has no copy of its own until the blend
  // writes one.
  renderer->SetSharedMaterial(from);

  TweenDescr d = TweenExtSystem::TweenMaterial(renderer, to);
  EXPECT_FLOAT_EQ(d.duration(), 0.5f);
  EXPECT_EQ(d.owner(), renderer->transform());
  Frames(2);  // 0.25 of 0.5 s
  ASSERT_TRUE(renderer->hasOwnMaterial());
  ExpectColor(renderer->material()->color(), Color(0.5f, 0.5f, 0.5f, 1));
  EXPECT_NEAR(renderer->material()->GetFloat("_Rim"), 0.5f, 1e-5f);
  ExpectColor(from->color(), Color(0, 0, 0, 1));  // the shared material is never changed

  // A second blend starts from what the renderer showed at the call (grey), not from its own copy, which the
  // first blend (still running, started earlier, so overwritten) keeps changing.
  TweenExtSystem::TweenMaterial(renderer, from);
  // The first blend reaches white during these frames. The second is halfway from grey 0.5 to
  // black 0, and reading 0.25 shows that the blend started later wrote last.
  Frames(2);
  ExpectColor(renderer->material()->color(), Color(0.25f, 0.25f, 0.25f, 1));
  Frames(2);
  ExpectColor(renderer->material()->color(), Color(0, 0, 0, 1));
  EXPECT_FALSE(d.IsActive());
}

// ---- sprites ----------------------------------------------------------------------------------------------

TEST_F(SystemTweens, SpriteTweensAreColourTweensOnTheSpritesObject) {
  auto* sprite = world.CreateObject("sprite")->AddComponent<SpriteRenderer>();
  sprite->color = Color(0.2f, 0.4f, 0.6f, 1);
  TweenDescr d = TweenExtSystem::TweenAlpha(sprite, 0.25f);
  EXPECT_EQ(d.owner(), sprite->transform());
  EXPECT_FLOAT_EQ(d.duration(), 1.0f);
  ExpectColor(d.fromColor(), Color(0.2f, 0.4f, 0.6f, 1));
  ExpectColor(d.toColor(), Color(0.2f, 0.4f, 0.6f, 0.25f));
}

// ---- rigid bodies -----------------------------------------------------------------------------------------

struct BodyTweens : SystemTweens {
  // Places the object before the rigid body is added, and turns gravity off so that the tween is
  // the only thing that moves the body. The sphere's radius of 0.5 decides where it stops against
  // an obstacle.
  Rigidbody* Body(Vec3 at) {
    Object* o = world.CreateObject("body");
    o->transform()->SetPosition(at);
    o->AddComponent<SphereCollider>()->SetRadius(0.5f);
    auto* rb = o->AddComponent<Rigidbody>();
    rb->SetUseGravity(false);
    return rb;
  }
};

TEST_F(BodyTweens, MovesAtConstantSpeedWhateverTheEaseAndFrameRate) {
  struct Case {
    float dt;
    const char* what;
  } cases[] = {
      {0.02f, "one physics step per frame"},
      {0.01f, "two frames per physics step: no share lost"},
      {0.03f, "frames that do not divide the duration: no overshoot"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Rigidbody* rb = Body({0, 0, 0});
    Frames(1, 0.02f);  // into the simulation
    // The ease is set so that ignoring it can be seen: EaseOutQuad would be at 1 - 0.5 * 0.5 =
    // 0.75 of the way at half time.
    TweenDescr d = TweenExtSystem::TweenMove(rb, {2, 0, 0}).SetEase(EaseType::EaseOutQuad);
    float t = 0;
    // The small margin keeps rounding in `t` from adding a frame. With 0.03 s the loop stops at
    // 0.51 and not at 0.5, which is why the check below uses `t` itself.
    while (t < 0.5f - 1e-4f) {
      Frames(1, c.dt);
      t += c.dt;
    }
    Frames(2, 0.02f);  // the moves asked for so far are carried out (and one more share of 0.02 s)
    float half = rb->transform()->position().x;
    // At 2 units per second, t = 0.5 gives 2 * 0.52 = 1.04 and t = 0.51 gives 1.06. The tolerance
    // is a little over half of the 0.04 that the body covers in one physics step.
    EXPECT_NEAR(half, 2 * (t + 0.02f), 0.025f) << "linear in time, not eased (ease-out would be near 1.5)";
    while (d.IsActive()) Frames(1, c.dt);
    // The tween asks for moves and the physics step carries them out, so the last one needs more
    // frames after the tween has ended.
    Frames(2, 0.02f);
    EXPECT_NEAR(rb->transform()->position().x, 2.0f, 1e-3f);
    EXPECT_NEAR(rb->transform()->position().y, 0.0f, 1e-4f);
    // The next case starts its body at the same origin, so this one has to be out of the
    // simulation first; the frame after it lets that happen.
    world.Destroy(rb->gameObject());
    Frames(1, 0.02f);
  }
}

// The tween is driven by time and not by distance covered, so a body that cannot reach its target
// does not keep it alive.
TEST_F(BodyTweens, ABlockedBodyStaysWhereItWasStoppedAndTheTweenStillCompletesOnTime) {
  Object* wall = world.CreateObject("wall");
  wall->transform()->SetPosition({2, 0, 0});
  wall->AddComponent<BoxCollider>()->SetSize({1, 4, 4});  // face at x = 1.5
  Rigidbody* rb = Body({0, 0, 0});
  Frames(1, 0.02f);
  bool completed = false;
  TweenDescr d = TweenExtSystem::TweenMove(rb, {3, 0, 0}).SetOnComplete([&] { completed = true; });
  // 51 frames of 0.02 s are 1.02 s, one frame more than the second the move takes.
  Frames(51, 0.02f);
  EXPECT_TRUE(completed);
  EXPECT_FALSE(d.IsActive());
  // Further frames show that the distance lost to the wall is not caught up once the tween is
  // over. The centre stays at 1.5 - 0.5 = 1.0.
  Frames(10, 0.02f);
  EXPECT_NEAR(rb->transform()->position().x, 1.0f, 0.03f) << "one radius before the face; not made up later";
}

TEST_F(BodyTweens, AxisAndRelativeTargetsComeFromThePoseAtTheCall) {
  struct Case {
    const char* what;
    // The row lambdas capture nothing, so a plain function pointer is enough. The pose is read
    // when the loop calls it, after the body has been placed and turned.
    TweenDescr (*start)(Rigidbody*);
    Vec3 target;
  } cases[] = {
      {"MoveY keeps x and z", [](Rigidbody* rb) { return TweenExtSystem::TweenMoveY(rb, 3); }, {1, 3, 2}},
      {"PosByX", [](Rigidbody* rb) { return TweenExtSystem::TweenPosByX(rb, -1); }, {0, 0, 2}},
      {"PosBy",
       [](Rigidbody* rb) {
         return TweenExtSystem::TweenPosBy(rb, {1, 1, 1});
       },
       {2, 1, 3}},
      {"LocalPosByZ along the body's forward (turned to +x)",
       [](Rigidbody* rb) { return TweenExtSystem::TweenLocalPosByZ(rb, 2); },
       {3, 0, 2}},
      {"LocalPosBy in the body's axes",
       [](Rigidbody* rb) {
         return TweenExtSystem::TweenLocalPosBy(rb, {1, 0, 1});
       },
       {2, 0, 1}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Rigidbody* rb = Body({1, 0, 2});
    // The turn makes local and world axes differ. Two units along the local z axis lead from (1,
    // 0, 2) to (3, 0, 2). The local offset (1, 0, 1) adds right (0, 0, -1) and forward (1, 0, 0),
    // ending at (2, 0, 1).
    rb->transform()->SetRotation(math::AngleAxis(90, math::UP));  // forward = +x, right = -z
    Frames(1, 0.02f);
    TweenDescr d = c.start(rb);
    // 52 frames are 1.04 s: the one-second move plus two steps for the last requests to be carried
    // out.
    Frames(52, 0.02f);
    EXPECT_FALSE(d.IsActive());
    Vec3 p = rb->transform()->position();
    EXPECT_NEAR(glm::distance(p, c.target), 0, 2e-3f) << p.x << " " << p.y << " " << p.z;
    world.Destroy(rb->gameObject());
    Frames(1, 0.02f);
  }
}

// This test needs none of the fixture's members, so it is a plain TEST. GoogleTest does not allow
// TEST and TEST_F under one suite name, hence the separate one.
TEST(SystemTweensNull, NullTargetsGiveTheEmptyDescriptor) {
  World world{WorldSettings{.inMemorySettings = true}};
  // The empty pointers are given a type where one function name serves several kinds of target.
  EXPECT_EQ(TweenExtSystem::TweenColor(std::shared_ptr<Material>(), Color::White()).id(), -1);
  EXPECT_EQ(TweenExtSystem::TweenMaterial(nullptr, std::make_shared<Material>()).id(), -1);
  EXPECT_EQ(TweenExtSystem::TweenMove(nullptr, Vec3(1)).id(), -1);
  EXPECT_EQ(TweenExtSystem::TweenAlpha(static_cast<SpriteRenderer*>(nullptr), 0).id(), -1);
}

// ---- the colour bridge and range forms ---------------------------------------------------------------------

// The tween engine reaches sprite and material colours only through the bridge that the render module installs
// when it starts: the same call the executable makes at start-up.
TEST_F(SystemTweens, TheRenderModulesStartUpLetsTweensReadAndWriteSpriteAndMaterialColours) {
  // Has to come before the tweens below, which read and write sprite and material colours through
  // the bridge it installs.
  RegisterRenderTypes();
  auto* sprite = world.CreateObject("sprite")->AddComponent<SpriteRenderer>();
  sprite->color = Color(1, 1, 1, 1);
  TweenExtSystem::TweenColor(sprite, Color(0, 0, 1, 0));
  TweenExt::Tween(world.CreateObject("plain"), Color(1, 1, 1, 1), Color(0, 0, 0, 1));  // no sprite: no write

  auto red = std::make_shared<Material>("Red");
  red->SetColor(Color(1, 0, 0, 1));
  auto blue = std::make_shared<Material>("Blue");
  blue->SetColor(Color(0, 0, 1, 1));
  auto* follower = world.CreateObject("follower")->AddComponent<MeshRenderer>();
  // Both renderers are given shared materials, which the checks at the end expect to find
  // unchanged.
  follower->SetSharedMaterial(red);
  auto* target = world.CreateObject("target")->AddComponent<MeshRenderer>();
  target->SetSharedMaterial(blue);
  // With only a transform given, TweenColor reads the current colour and starts no tween.
  ExpectColor(TweenExt::TweenColor(follower->transform()), Color(1, 0, 0, 1));
  EXPECT_FALSE(follower->hasOwnMaterial()) << "reading makes no copy";
  TweenExt::FollowLinear(follower->transform(), target->transform(), TweenProp::color, 1);

  // Halfway, the sprite has gone from white to (0.5, 0.5, 1, 0.5), and the follower from red
  // towards the target's blue to (0.5, 0, 0.5).
  Frames(4);  // 0.5 s
  ExpectColor(sprite->color, Color(0.5f, 0.5f, 1, 0.5f));
  ASSERT_TRUE(follower->hasOwnMaterial()) << "the follow writes the renderer's own material";
  ExpectColor(follower->material()->color(), Color(0.5f, 0, 0.5f, 1));
  ExpectColor(TweenExt::TweenColor(follower->transform()), Color(0.5f, 0, 0.5f, 1));
  ExpectColor(red->color(), Color(1, 0, 0, 1));
  ExpectColor(blue->color(), Color(0, 0, 1, 1));
  // An object with neither sprite nor renderer has no colour to read, and white is returned in its
  // place.
  ExpectColor(TweenExt::TweenColor(world.CreateObject("bare")->transform()), Color::White());
}

TEST_F(SystemTweens, MaterialRangeFormsShowTheirStartAtTheFirstStep) {
  mat->SetColor(Color(0.2f, 0.4f, 0.6f, 0.4f));
  mat->SetColor("EDGE_2", Color(1, 1, 0, 1));
  // 7 lies outside the range 10..20, so the 10 read after one frame must come from the range and
  // not from the material.
  mat->SetFloat("_Rim", 7);
  TweenExtSystem::TweenAlpha(mat, Vec2(0, 1));
  TweenExtSystem::TweenAlpha(mat, "EDGE_2", Vec2(1, 0));
  TweenExtSystem::TweenFloat(mat, "_Rim", Vec2(10, 20));
  Frames(1);
  ExpectColor(mat->color(), Color(0.2f, 0.4f, 0.6f, 0));
  ExpectColor(mat->GetColor("EDGE_2"), Color(1, 1, 0, 1));
  EXPECT_FLOAT_EQ(mat->GetFloat("_Rim"), 10);
  // The first frame showed the start but still counted, so these three bring the total to four
  // frames, half of the second: `_Rim` stands at 15, and each alpha at 0.5.
  Frames(3);  // 0.5 s since the tweens started
  ExpectColor(mat->color(), Color(0.2f, 0.4f, 0.6f, 0.5f));
  ExpectColor(mat->GetColor("EDGE_2"), Color(1, 1, 0, 0.5f));
  EXPECT_NEAR(mat->GetFloat("_Rim"), 15, 1e-5f);
}

}  // namespace
}  // namespace sm
