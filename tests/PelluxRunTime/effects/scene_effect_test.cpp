// Blip, VisualFocus and the clone-at-a-point base they share.
#include <gtest/gtest.h>

#include "PelluxRunTime/effects/blip.h"
#include "PelluxRunTime/effects/effects_types.h"
#include "PelluxRunTime/effects/visual_focus.h"
#include "platform/core/log.h"
#include "platform/core/world.h"
#include "platform/render/shapes.h"

namespace sm {
namespace {

struct SceneEffects : ::testing::Test {
  World world{WorldSettings{.inMemorySettings = true}};
  // A frame of 1/16 s is a power of two, so summed times stay exact and a phase ends on the very
  // frame computed from its duration.
  float dt = 0.0625f;

  void Frames(int n) {
    for (int i = 0; i < n; ++i) world.Step(dt);
  }
  /// A blip with binary-exact times: opens in 2 frames, exit called at frame 6, gone 6 frames later.
  Blip* NewBlip(Vec3 at = Vec3(0), const char* name = "blip") {
    Object* o = world.CreateObject(name);
    o->transform()->SetPosition(at);
    o->AddComponent<DiscShape>();
    Blip* b = o->AddComponent<Blip>();
    b->showDuration = 0.125f;
    b->stayDuration = 0.25f;
    b->exitDuration = 0.375f;
    return b;
  }
  static float Radius(const Blip* b) { return b->disc()->radius; }
  static float Thick(const Blip* b) { return b->disc()->thickness; }
};

TEST_F(SceneEffects, BlipOpensHoldsThenWidensAndThinsAway) {
  Blip* b = NewBlip();
  // The first effect created takes the template role as the component is added, before a frame has
  // run.
  EXPECT_EQ(SceneEffectBehavior::firstClone.get(), b);
  Frames(1);  // starts and plays: halfway through the opening
  EXPECT_GT(Radius(b), 0.0f);
  EXPECT_LT(Radius(b), 1.0f);
  Frames(1);
  EXPECT_NEAR(Radius(b), 1.0f, 1e-5f);
  EXPECT_NEAR(Thick(b), 0.5f, 1e-5f);
  Frames(4);  // 0.375 s: the exit begins from the open pose
  EXPECT_NEAR(Radius(b), 1.0f, 1e-5f);
  EXPECT_NEAR(Thick(b), 0.5f, 1e-5f);
  Frames(3);
  EXPECT_GT(Radius(b), 1.0f);
  EXPECT_LT(Thick(b), 0.5f);
  Frames(3);
  EXPECT_NEAR(Radius(b), 1.5f, 1e-5f);
  EXPECT_NEAR(Thick(b), 0.0f, 1e-5f);
  Frames(10);
  EXPECT_NE(world.Find("blip"), nullptr) << "an effect in the scene never destroys itself";
}

TEST_F(SceneEffects, BlipWithItsDefaultsIsGoneBySixTenthsOfASecond) {
  // 0.02 is not exact in binary, so the last check is taken at 0.64 s rather than right on the end
  // at 0.6.
  dt = 0.02f;
  Object* o = world.CreateObject("blip");
  auto* disc = o->AddComponent<DiscShape>();
  o->AddComponent<Blip>();
  Frames(10);  // 0.2 s: held open
  EXPECT_NEAR(disc->radius, 1.0f, 1e-5f);
  EXPECT_NEAR(disc->thickness, 0.5f, 1e-5f);
  Frames(22);  // 0.64 s
  EXPECT_NEAR(disc->radius, 1.5f, 1e-5f);
  EXPECT_NEAR(disc->thickness, 0.0f, 1e-5f);
}

// Hide stops the running radius tween and zeroes the ring but leaves the already scheduled exit in
// place. That exit starts at frame 6 from the field `radius`, not from the disc's current 0, so
// the ring reappears at 1 and widens to 1.5.
TEST_F(SceneEffects, BlipHideCollapsesTheRingButTheScheduledExitStillRunsFromTheOpenRadius) {
  Blip* b = NewBlip();
  Frames(1);
  b->Hide();
  EXPECT_EQ(Radius(b), 0.0f);
  EXPECT_EQ(Thick(b), 0.0f);
  EXPECT_TRUE(b->radiusTween.isNotTweening());
  Frames(4);
  EXPECT_EQ(Radius(b), 0.0f) << "nothing reopens it";
  Frames(1);  // the exit: from `radius` outwards
  EXPECT_NEAR(Radius(b), 1.0f, 1e-5f);
  Frames(6);
  EXPECT_NEAR(Radius(b), 1.5f, 1e-5f);
}

TEST_F(SceneEffects, CloneAndPlayCopiesTheFirstEffectAtAPointAndTheCopyDestroysItself) {
  // With no effect created there is no template, and the call must be harmless: no object appears.
  SceneEffectBehavior::CloneAndPlay({1, 2, 3});  // nothing to clone yet
  EXPECT_EQ(world.objectCount(), 0u);

  Blip* tpl = NewBlip({0, 0, 0}, "template");
  // A turned template lets the test tell a copied rotation from a default one, while the position
  // comes from the argument.
  tpl->transform()->SetRotation(math::AngleAxis(30, math::UP));
  Frames(8);  // the template has played its own blip
  size_t before = world.objectCount();
  SceneEffectBehavior::CloneAndPlay({1, 2, 3});
  ASSERT_EQ(world.objectCount(), before + 1);
  std::vector<Blip*> blips;
  world.FindObjectsOfType(blips);
  ASSERT_EQ(blips.size(), 2u);
  // No order is assumed of the search, so the clone is picked as the one that is not the template.
  Blip* clone = blips[0] == tpl ? blips[1] : blips[0];
  EXPECT_TRUE(clone->destroyOnComplete);
  EXPECT_FALSE(tpl->destroyOnComplete);
  EXPECT_EQ(clone->transform()->position(), Vec3(1, 2, 3));
  EXPECT_LT(math::Angle(clone->transform()->rotation(), tpl->transform()->rotation()), 1e-3f);
  EXPECT_EQ(Radius(clone), 0.0f) << "opens from nothing at once";
  EXPECT_EQ(SceneEffectBehavior::firstClone.get(), tpl) << "the template stays the template";

  Ref<Blip> cloneRef(clone);
  // CloneAndPlay starts the clone at once, so its time line runs from here: open until frame 6,
  // exit done at 12, and gone by frame 13.
  Frames(6);
  ASSERT_TRUE(cloneRef);
  EXPECT_NEAR(Radius(clone), 1.0f, 1e-5f);
  Frames(7);
  EXPECT_FALSE(cloneRef) << "destroyed exitDuration after its exit began";
  EXPECT_EQ(tpl->transform()->position(), Vec3(0));
  EXPECT_NEAR(Radius(tpl), 1.5f, 1e-5f) << "the template is not played again";
}

TEST_F(SceneEffects, DestroyingTheTemplateHandsTheRoleToTheNextEffectCreated) {
  Blip* first = NewBlip({0, 0, 0}, "first");
  Blip* second = NewBlip({0, 0, 0}, "second");
  EXPECT_EQ(SceneEffectBehavior::firstClone.get(), first);
  world.Destroy(first->gameObject());
  Frames(1);
  EXPECT_FALSE(SceneEffectBehavior::firstClone) << "an existing effect does not take over";
  // With the role empty nothing is cloned, so the one Blip found is `second`.
  SceneEffectBehavior::CloneAndPlay({5, 0, 0});
  std::vector<Blip*> blips;
  world.FindObjectsOfType(blips);
  EXPECT_EQ(blips.size(), 1u);
  Blip* third = NewBlip({0, 0, 0}, "third");
  EXPECT_EQ(SceneEffectBehavior::firstClone.get(), third);
  (void)second;
}

TEST_F(SceneEffects, EffectsOnTemplatesDoNotPlayAndAMissingDiscIsReported) {
  // An effect on a template ignores Play: the radius stays at the 0.7 set here, and no tween
  // starts.
  Object* tplObj = world.CreateTemplate("tpl");
  tplObj->AddComponent<DiscShape>()->radius = 0.7f;
  Blip* tpl = tplObj->AddComponent<Blip>();
  tpl->Play();
  EXPECT_EQ(tpl->disc()->radius, 0.7f);
  EXPECT_FALSE(tpl->radiusTween.isTweening());

  LogCapture log;
  Object* bare = world.CreateObject("bare");
  bare->AddComponent<Blip>();
  bare->AddComponent<VisualFocus>();
  Frames(1);
  EXPECT_EQ(log.Count("effects: Blip on 'bare' has no DiscShape"), 1);
  EXPECT_EQ(log.Count("effects: VisualFocus on 'bare' has no DiscShape"), 1);
}

TEST_F(SceneEffects, BlipPreviewPosesTheTimeLine) {
  Object* o = world.CreateTemplate("tpl");
  auto* disc = o->AddComponent<DiscShape>();
  Blip* b = o->AddComponent<Blip>();
  b->radius = 2;
  b->thick = 0.4f;
  b->preview = 0.1f;
  // Puts the disc in the open pose and moves `preview` from 0.1 to 0.5, the point on the time line
  // where the ring is fully open.
  b->OnRaidusAndThick();
  EXPECT_EQ(disc->radius, 2.0f);
  EXPECT_EQ(disc->thickness, 0.4f);
  EXPECT_EQ(b->preview, 0.5f);
  // The first half opens the ring from nothing and the second half is the exit. At 0.75 the exit
  // is half done: the radius is midway from 2 to 2.4 and the thickness midway from 0.4 to 0.
  struct Pose {
    float p, radius, thick;
  } poses[] = {{0, 0, 0}, {0.25f, 1, 0.2f}, {0.5f, 2, 0.4f}, {0.75f, 2.2f, 0.2f}, {1, 2.4f, 0}};
  for (const Pose& pose : poses) {
    b->preview = pose.p;
    b->OnPreview();
    EXPECT_NEAR(disc->radius, pose.radius, 1e-5f) << pose.p;
    EXPECT_NEAR(disc->thickness, pose.thick, 1e-5f) << pose.p;
  }
}

TEST(EffectsTypes, ContentFindsTheEffectsAndTheirFieldsAndCallsByName) {
  RegisterEffectsTypes();
  struct Row {
    const char* type;
    const char* field;
    const char* method;
  } rows[] = {
      {"Blip", "exitDuration", "Play"},      {"Blip", "destroyOnComplete", "OnPreview"},
      {"VisualFocus", "easeType", "Hide"},   {"ScreenShake", "sourceHeavy", nullptr},
      {"DollyZoom", "width", "SetDistance"},
  };
  for (const Row& r : rows) {
    const TypeInfo* t = TypeRegistry::Find(r.type);
    ASSERT_NE(t, nullptr) << r.type;
    EXPECT_NE(t->FindField(r.field), nullptr) << r.type << "." << r.field;
    // A null method in a row means that just the field is checked.
    if (r.method) {
      EXPECT_NE(t->FindMethod(r.method), nullptr) << r.type << "." << r.method;
    }
  }
  EXPECT_STREQ(TypeRegistry::Find("DollyZoom")->FindMethod("SetDistance")->argType, "float");
}

// ---- visual focus -----------------------------------------------------------------------------------------

struct Focus : SceneEffects {
  DiscShape* disc = nullptr;
  VisualFocus* NewFocus() {
    Object* o = world.CreateObject("focus");
    disc = o->AddComponent<DiscShape>();
    // Three different colour channels make it visible if a fade touches more than alpha.
    disc->color = Color(0.2f, 0.4f, 0.6f, 1);
    return o->AddComponent<VisualFocus>();
  }
};

TEST_F(Focus, ClosesInWhileFadingInAndThickening) {
  VisualFocus* f = NewFocus();
  // Set before the first frame, when the ring starts to play; linear easing makes half the time
  // mean half the way, from 5 to 2.5.
  f->easeType = EaseType::Linear;
  Frames(4);  // half of 0.5 s
  EXPECT_NEAR(disc->radius, 2.5f, 1e-5f);
  EXPECT_NEAR(disc->thickness, 0.5f, 1e-5f);
  EXPECT_NEAR(disc->color.a, 0.5f, 1e-5f);
  EXPECT_FLOAT_EQ(disc->color.r, 0.2f);
  Frames(4);
  EXPECT_NEAR(disc->radius, 0.0f, 1e-5f);
  EXPECT_NEAR(disc->thickness, 1.0f, 1e-5f);
  EXPECT_NEAR(disc->color.a, 1.0f, 1e-5f);

  f->Play();  // restarts from the far end
  // One of eight frames in, linear easing puts the radius at 5 * 7/8 = 4.375.
  Frames(1);
  EXPECT_GT(disc->radius, 3.5f);
}

TEST_F(Focus, HideJumpsToTheEndPose) {
  VisualFocus* f = NewFocus();
  Frames(2);
  ASSERT_GT(disc->radius, 1.0f);
  f->Hide();
  EXPECT_NEAR(disc->radius, 0.0f, 1e-6f);
  EXPECT_NEAR(disc->thickness, 1.0f, 1e-6f);
  EXPECT_NEAR(disc->color.a, 1.0f, 1e-6f);
  EXPECT_TRUE(f->radiusTween.isNotTweening());
  EXPECT_TRUE(f->colorTween.isNotTweening());
  Frames(4);
  EXPECT_NEAR(disc->radius, 0.0f, 1e-6f) << "and stays there";
  EXPECT_NE(world.Find("focus"), nullptr) << "a focus ring never destroys itself";
}

TEST_F(Focus, PreviewInterpolatesRadiusAndClampsThicknessAndAlpha) {
  VisualFocus* f = NewFocus();
  // Ten frames are 0.625 s, longer than the 0.5 s tween, so it is no longer running to overwrite
  // the previewed pose.
  Frames(10);
  f->preview = 0.25f;
  f->OnPreview();
  EXPECT_NEAR(disc->radius, 3.75f, 1e-5f);
  EXPECT_NEAR(disc->thickness, 0.25f, 1e-5f);
  EXPECT_NEAR(disc->color.a, 0.25f, 1e-5f);
  EXPECT_FLOAT_EQ(disc->color.g, 0.4f);
}

}  // namespace
}  // namespace sm
