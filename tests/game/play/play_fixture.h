#pragma once
// Small play scenes made in code: a floor, the ball manager on the soft-body solver's object with ball templates of
// chosen sizes (each the full ball: body, skin, motion sampler, contact sphere on a child, overlap query, label
// agent), the merge feedback, and an event log that counts what the play announces.
#include <memory>
#include <string>
#include <vector>

#include "PelluxRunTime/effects/blip.h"
#include "PelluxRunTime/input/last_pos.h"
#include "PelluxRunTime/input/overlap_sphere.h"
#include "PelluxRunTime/tween/tween_ext.h"
#include "game/play/positive_feedback.h"
#include "game/play/scene_label.h"
#include "game/play/soft_ball.h"
#include "game/play/soft_ball_manager.h"
#include "platform/core/object.h"
#include "platform/core/world.h"
#include "platform/physics/collider.h"
#include "platform/render/material.h"
#include "platform/render/particle_system.h"
#include "platform/render/shapes.h"
#include "platform/render/soft_mesh_renderer.h"
#include "platform/softbody/soft_body_actor.h"
#include "platform/softbody/soft_body_skin.h"
#include "platform/softbody/solver_component.h"
#include "tests/support/headless.h"

namespace sm::test {

inline constexpr int BALL_LAYER = 8;
inline constexpr float DT = 1.0f / 60.0f;

/// Counts the game events the play dispatches and keeps the last merged ball.
struct EventLog : Component {
  SM_COMPONENT(EventLog, Component)
  int merged = 0;
  int complete = 0;
  Ref<SoftBall> lastMerged;
  void Awake() override {
    TweenExt::Add(this, GameEvent::BallMerged, &EventLog::OnMerged);
    TweenExt::Add(this, GameEvent::LevelComplete, &EventLog::OnComplete);
  }
  void OnMerged(GameEventArgs e) {
    ++merged;
    lastMerged = e.data.As<SoftBall>();
  }
  void OnComplete(GameEventArgs) { ++complete; }
};

/// Radius of the ball of `size` (the look sheet's gentle growth).
inline float RadiusOf(int size) { return 0.3f * std::pow(1.08f, float(size - 1)); }

inline Color ColorOf(int size) {
  static const Color table[] = {{0.31f, 0.76f, 0.97f}, {0.40f, 0.73f, 0.42f}, {1.0f, 0.79f, 0.16f},
                                {1.0f, 0.44f, 0.26f},  {0.93f, 0.25f, 0.48f}, {0.67f, 0.28f, 0.74f}};
  return table[size_t(size - 1) % 6];
}

struct PlayScene {
  World world;
  Object* floor = nullptr;
  Object* managerObject = nullptr;
  SoftBallManager* manager = nullptr;
  SoftBodySolverComponent* solver = nullptr;
  PositiveFeedback* feedback = nullptr;
  Object* blipObject = nullptr;
  EventLog* log = nullptr;
  std::vector<std::shared_ptr<Material>> materials;

  /// `templates` ball sizes 1..templates; gravity off keeps placed balls where they are put.
  explicit PlayScene(int templates, bool gravity = false, Vec3 managerAt = {0, 0, 0})
      : world(Headless()) {
    floor = world.CreateObject("Floor");
    floor->transform()->SetPosition({0, -0.5f, 0});
    floor->AddComponent<BoxCollider>()->SetSize({40, 1, 40});

    managerObject = world.CreateObject("Balls");
    managerObject->transform()->SetPosition(managerAt);
    solver = managerObject->AddComponent<SoftBodySolverComponent>();
    if (!gravity) solver->gravity = Vec3(0.0f);
    solver->allowSleeping = false;
    manager = managerObject->AddComponent<SoftBallManager>();

    blipObject = world.CreateObject("Blip");
    blipObject->AddComponent<DiscShape>();
    blipObject->AddComponent<Blip>();
    Object* splash = world.CreateTemplate("Splash");
    splash->AddComponent<ParticleSystem>()->playOnAwake = false;
    feedback = world.CreateObject("Feedback")->AddComponent<PositiveFeedback>();
    feedback->blipEffect = blipObject;
    feedback->blood = splash->GetComponent<ParticleSystem>();
    manager->positiveFB = feedback;

    for (int k = 1; k <= templates; ++k) manager->ballList.push_back(MakeTemplate(k));
    log = world.CreateObject("Log")->AddComponent<EventLog>();
  }

  SoftBall* MakeTemplate(int size) {
    Object* root = world.CreateTemplate("Ball " + std::to_string(size));
    auto* ball = root->AddComponent<SoftBall>();
    ball->ballSize = size;
    auto* actor = root->AddComponent<SoftBodyActor>();
    actor->radius = RadiusOf(size);
    actor->particleCount = 48;
    auto* skin = root->AddComponent<SoftMeshRenderer>();
    auto mat = std::make_shared<Material>("Ball" + std::to_string(size));
    mat->SetColor(ColorOf(size));
    materials.push_back(mat);
    skin->SetSharedMaterial(mat);
    root->AddComponent<SoftBodySkin>();
    auto* sampler = root->AddComponent<LastPos>();
    auto* query = root->AddComponent<OverlapSphere>();
    query->layerMask = 1 << BALL_LAYER;
    auto* agent = root->AddComponent<SceneLabelAgent>();
    Object* contact = world.CreateTemplate("Contact", root->transform());
    contact->SetLayer(BALL_LAYER);
    auto* sphere = contact->AddComponent<SphereCollider>();
    sphere->SetRadius(RadiusOf(size) * 1.05f);
    sphere->SetIsTrigger(true);
    contact->AddComponent<SoftBallCollider>();
    ball->mainRenderer = skin;
    ball->bodyActor = actor;
    ball->lastPos = sampler;
    ball->sphereCollider = sphere;
    ball->overlapSphere = query;
    ball->labelAgent = agent;
    return ball;
  }

  /// A ball of `size` at `at`, simulated unless `simulate` is false.
  SoftBall* Ball(int size, Vec3 at, bool simulate = true) {
    SoftBall* b = manager->SpawnBall(at, size);
    if (b && simulate) b->StartSimulation();
    return b;
  }

  void Frames(int n, float dt = DT) { Run(world, n, dt); }
  /// Steps frames until `done()` holds (at most `max` frames); true when it did.
  template <class F>
  bool FramesUntil(F done, int max = 600) {
    for (int i = 0; i < max; ++i) {
      if (done()) return true;
      world.Step(DT);
    }
    return done();
  }
  void Seconds(float s, float dt = DT) { Run(world, int(s / dt + 0.5f), dt); }

  /// Balls in play (under the manager), in child order.
  std::vector<SoftBall*> Simulated() const {
    std::vector<SoftBall*> out;
    for (Transform* c : managerObject->transform()->children())
      if (auto* b = c->gameObject()->GetComponent<SoftBall>(); b && !c->gameObject()->isDestroying()) out.push_back(b);
    return out;
  }
};

/// True when the ball is live (not destroyed and not being destroyed).
inline bool Alive(const Ref<SoftBall>& b) { return b && !b->gameObject()->isDestroying(); }

}  // namespace sm::test
