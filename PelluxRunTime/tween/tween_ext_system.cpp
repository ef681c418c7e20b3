#include "PelluxRunTime/tween/tween_ext_system.h"

#include <algorithm>

#include "PelluxRunTime/tween/tween_ext.h"
#include "platform/core/time.h"
#include "platform/core/world.h"
#include "platform/physics/physics_world.h"
#include "platform/physics/rigidbody.h"
#include "platform/render/material.h"
#include "platform/render/renderer.h"
#include "platform/tween/tween_engine.h"

namespace sm {
namespace {

// Material tweens have no natural owner: they run on the tween engine's hidden object.
TweenEngine* MaterialEngine() { return TweenEngine::CurrentOrCreate(); }

// The material is held weakly: a tween outliving its material keeps running and writes nothing.
using WeakMaterial = std::weak_ptr<Material>;

TweenDescr MaterialColor(const std::shared_ptr<Material>& mat, int id, Color from, Color to) {
  TweenEngine* e = MaterialEngine();
  if (!e || !mat) return {};
  return e->Value(nullptr, from, to, TweenExtSystem::DEFAULT_TIME)
      .SetOnUpdateColor([w = WeakMaterial(mat), id](Color c) {
        if (auto m = w.lock()) m->SetColor(id, c);
      });
}

TweenDescr MaterialAlpha(const std::shared_ptr<Material>& mat, int id, float to) {
  if (!mat) return {};
  Color from = mat->GetColor(id);
  Color target = from;
  target.a = to;
  return MaterialColor(mat, id, from, target);
}

TweenDescr MaterialFloat(const std::shared_ptr<Material>& mat, int id, float from, float to) {
  TweenEngine* e = MaterialEngine();
  if (!e || !mat) return {};
  return e->Value(nullptr, from, to, TweenExtSystem::DEFAULT_TIME)
      .SetOnUpdate([w = WeakMaterial(mat), id](float v) {
        if (auto m = w.lock()) m->SetFloat(id, v);
      });
}

enum class TextureSide { Scale, Offset };

TweenDescr MaterialTexture(const std::shared_ptr<Material>& mat, int id, TextureSide side, Vec2 to) {
  TweenEngine* e = MaterialEngine();
  if (!e || !mat) return {};
  Vec2 from = side == TextureSide::Scale ? mat->GetTextureScale(id) : mat->GetTextureOffset(id);
  TweenDescr d = e->Value(nullptr, from, to, TweenExtSystem::DEFAULT_TIME);
  if (side == TextureSide::Scale)
    return d.SetOnUpdateVector2([w = WeakMaterial(mat), id](Vec2 v) {
      if (auto m = w.lock()) m->SetTextureScale(id, v);
    });
  return d.SetOnUpdateVector2([w = WeakMaterial(mat), id](Vec2 v) {
    if (auto m = w.lock()) m->SetTextureOffset(id, v);
  });
}

/// One step of a body move: the share of the way that this frame's time is of the duration, from wherever the
/// body is. Two frames can pass between physics steps; the engine keeps only the last move asked for before a
/// step, so a move not yet carried out is built on rather than overwritten (no share is lost between steps).
struct BodyMoveStep {
  Ref<Rigidbody> body;
  Vec3 direction{0};
  Vec3 pendingTarget{0};
  int pendingStep = -1;  // the physics step count when the pending move was asked for; -1 none
  float lastRatio = 0;   // linear progress at the previous step, to stop the last share short of overshooting

  void operator()(const TweenUpdate& u) {
    Rigidbody* rb = body.get();
    if (!rb) return;
    TweenDescr self = u.parameter->AsDescr();
    float duration = self.duration();
    float dt = 0;
    switch (self.clock()) {
      case TweenClock::Scaled:
        dt = Time::deltaTime();
        break;
      case TweenClock::Unscaled:
        dt = Time::unscaledDeltaTime();
        break;
      case TweenClock::Manual: {
        TweenEngine* e = TweenEngine::Current();
        dt = e ? e->manualStep() : 0.0f;
        break;
      }
    }
    float share = duration > 0 ? math::Clamp01(dt / duration) : 1.0f;
    // The pass's last step is given only the time that was left of it (frames rarely divide the duration).
    if (u.ratio >= 1.0f && lastRatio < 1.0f) share = std::min(share, 1.0f - lastRatio);
    lastRatio = u.ratio;

    const PhysicsWorld* physics = rb->world().FindSystem<PhysicsWorld>();
    int steps = physics ? physics->stepCount() : -1;
    Vec3 from = (pendingStep >= 0 && steps == pendingStep) ? pendingTarget : rb->position();
    pendingTarget = from + direction * share;
    pendingStep = steps;
    rb->MovePosition(pendingTarget);
  }
};

}  // namespace

// ---- materials --------------------------------------------------------------------------------------------

namespace {

// One material blend: the renderer, the material it starts from and the one it ends at.
struct MaterialBlend {
  Ref<Renderer> renderer;
  Material start;
  std::shared_ptr<const Material> to;
};

// The world's blends, reused once no tween holds them: tinting a ball on every merge allocates nothing once a few
// blends exist, and the tween's callback holds one pointer, which fits its inline storage.
class MaterialBlends final : public WorldSystem {
 public:
  explicit MaterialBlends(World&) {}
  std::shared_ptr<MaterialBlend> Take() {
    for (const auto& b : blends_)
      if (b.use_count() == 1) return b;
    return blends_.emplace_back(std::make_shared<MaterialBlend>());
  }
  void Reserve(size_t count) {
    blends_.reserve(count);
    while (blends_.size() < count) {
      auto b = std::make_shared<MaterialBlend>();
      b->start.ReserveProperties(8);  // the snapshot of a ball's material
      blends_.push_back(std::move(b));
    }
  }

 private:
  std::vector<std::shared_ptr<MaterialBlend>> blends_;
};

}  // namespace

void TweenExtSystem::ReserveMaterialTweens(World& world, int count) {
  world.GetSystem<MaterialBlends>().Reserve(size_t(std::max(0, count)));
}

TweenDescr TweenExtSystem::TweenMaterial(Renderer* mainRenderer, std::shared_ptr<const Material> toMaterial) {
  if (!mainRenderer || !toMaterial) return {};
  std::shared_ptr<MaterialBlend> blend = mainRenderer->world().GetSystem<MaterialBlends>().Take();
  blend->renderer = mainRenderer;
  // A snapshot, not the shared pointer: once the renderer has its own copy, "shared" names that very copy,
  // which this tween rewrites every step.
  blend->start = *mainRenderer->sharedMaterial();
  blend->to = std::move(toMaterial);
  return TweenExt::Tween(mainRenderer, 0.0f, 1.0f).SetOnUpdate([blend = std::move(blend)](float t) {
    if (Renderer* renderer = blend->renderer.get()) renderer->material()->Lerp(blend->start, *blend->to, t);
  });
}

TweenDescr TweenExtSystem::TweenColor(const std::shared_ptr<Material>& _mat, Color to) {
  return TweenColor(_mat, BASE_COLOR, to);
}

TweenDescr TweenExtSystem::TweenColor(const std::shared_ptr<Material>& _mat, std::string_view property,
                                      Color to) {
  if (!_mat) return {};
  int id = Material::PropertyToID(property);
  return MaterialColor(_mat, id, _mat->GetColor(id), to);
}

TweenDescr TweenExtSystem::TweenAlpha(const std::shared_ptr<Material>& _mat, float to) {
  return TweenAlpha(_mat, BASE_COLOR, to);
}

TweenDescr TweenExtSystem::TweenAlpha(const std::shared_ptr<Material>& _mat, Vec2 range) {
  return TweenAlpha(_mat, BASE_COLOR, range);
}

TweenDescr TweenExtSystem::TweenAlpha(const std::shared_ptr<Material>& _mat, std::string_view property,
                                      float to) {
  return MaterialAlpha(_mat, Material::PropertyToID(property), to);
}

TweenDescr TweenExtSystem::TweenAlpha(const std::shared_ptr<Material>& _mat, std::string_view property,
                                      Vec2 range) {
  return TweenExt::setFromAlpha(TweenAlpha(_mat, property, range.y), range.x).SetFirstStepShowsStart();
}

TweenDescr TweenExtSystem::TweenFloat(const std::shared_ptr<Material>& _mat, std::string_view property,
                                      float to) {
  if (!_mat) return {};
  int id = Material::PropertyToID(property);
  return MaterialFloat(_mat, id, _mat->GetFloat(id), to);
}

TweenDescr TweenExtSystem::TweenFloat(const std::shared_ptr<Material>& _mat, std::string_view property,
                                      Vec2 range) {
  return MaterialFloat(_mat, Material::PropertyToID(property), range.x, range.y).SetFirstStepShowsStart();
}

TweenDescr TweenExtSystem::TweenVector(const std::shared_ptr<Material>& _mat, std::string_view property,
                                       Vec2 to) {
  TweenEngine* e = MaterialEngine();
  if (!e || !_mat) return {};
  int id = Material::PropertyToID(property);
  Vec2 from(_mat->GetVector(id));
  return e->Value(nullptr, from, to, DEFAULT_TIME).SetOnUpdateVector2([w = WeakMaterial(_mat), id](Vec2 v) {
    if (auto m = w.lock()) {
      Vec4 cur = m->GetVector(id);
      m->SetVector(id, Vec4(v, cur.z, cur.w));
    }
  });
}

TweenDescr TweenExtSystem::TweenVector(const std::shared_ptr<Material>& _mat, std::string_view property,
                                       Vec3 to) {
  TweenEngine* e = MaterialEngine();
  if (!e || !_mat) return {};
  int id = Material::PropertyToID(property);
  Vec3 from(_mat->GetVector(id));
  return e->Value(nullptr, from, to, DEFAULT_TIME).SetOnUpdateVector3([w = WeakMaterial(_mat), id](Vec3 v) {
    if (auto m = w.lock()) m->SetVector(id, Vec4(v, m->GetVector(id).w));
  });
}

TweenDescr TweenExtSystem::TweenTextureScale(const std::shared_ptr<Material>& _mat, std::string_view property,
                                             Vec2 to) {
  return MaterialTexture(_mat, Material::PropertyToID(property), TextureSide::Scale, to);
}

TweenDescr TweenExtSystem::TweenTextureOffset(const std::shared_ptr<Material>& _mat,
                                              std::string_view property, Vec2 offset) {
  return MaterialTexture(_mat, Material::PropertyToID(property), TextureSide::Offset, offset);
}

TweenDescr TweenExtSystem::TweenTextureScale(const std::shared_ptr<Material>& _mat, Vec2 to) {
  return TweenTextureScale(_mat, MAIN_TEXTURE, to);
}

TweenDescr TweenExtSystem::TweenTextureOffset(const std::shared_ptr<Material>& _mat, Vec2 offset) {
  return TweenTextureOffset(_mat, MAIN_TEXTURE, offset);
}

// ---- sprites ----------------------------------------------------------------------------------------------

TweenDescr TweenExtSystem::TweenColor(SpriteRenderer* sprite, Color toColor) {
  if (!sprite) return {};
  return TweenEngine::Of(sprite->world()).Value(sprite->gameObject(), sprite->color, toColor, DEFAULT_TIME);
}

TweenDescr TweenExtSystem::TweenAlpha(SpriteRenderer* sprite, float to) {
  if (!sprite) return {};
  Color target = sprite->color;
  target.a = to;
  return TweenColor(sprite, target);
}

// ---- rigid bodies -----------------------------------------------------------------------------------------

TweenDescr TweenExtSystem::TweenMove(Rigidbody* rgBody, Vec3 to) {
  if (!rgBody) return {};
  Vec3 start = rgBody->position();
  TweenDescr d = TweenEngine::Of(rgBody->world()).Value(rgBody->gameObject(), start, to, DEFAULT_TIME);
  BodyMoveStep step;
  step.body = rgBody;
  step.direction = to - start;
  return TweenExt::setOnUpdateParmaSelf(d).SetOnUpdateRaw(UpdateFn(step), UpdateKind::Numeric);
}

namespace {
Vec3 WithAxis(Vec3 v, int axis, float value) {
  v[axis] = value;
  return v;
}
Vec3 OnAxis(int axis, float value) { return WithAxis(Vec3(0), axis, value); }
}  // namespace

TweenDescr TweenExtSystem::TweenMoveX(Rigidbody* rgBody, float to) {
  return rgBody ? TweenMove(rgBody, WithAxis(rgBody->transform()->position(), 0, to)) : TweenDescr();
}
TweenDescr TweenExtSystem::TweenMoveY(Rigidbody* rgBody, float to) {
  return rgBody ? TweenMove(rgBody, WithAxis(rgBody->transform()->position(), 1, to)) : TweenDescr();
}
TweenDescr TweenExtSystem::TweenMoveZ(Rigidbody* rgBody, float to) {
  return rgBody ? TweenMove(rgBody, WithAxis(rgBody->transform()->position(), 2, to)) : TweenDescr();
}

TweenDescr TweenExtSystem::TweenPosBy(Rigidbody* rgBody, Vec3 offset) {
  return rgBody ? TweenMove(rgBody, rgBody->transform()->position() + offset) : TweenDescr();
}
TweenDescr TweenExtSystem::TweenPosByX(Rigidbody* rgBody, float offset) {
  return TweenPosBy(rgBody, OnAxis(0, offset));
}
TweenDescr TweenExtSystem::TweenPosByY(Rigidbody* rgBody, float offset) {
  return TweenPosBy(rgBody, OnAxis(1, offset));
}
TweenDescr TweenExtSystem::TweenPosByZ(Rigidbody* rgBody, float offset) {
  return TweenPosBy(rgBody, OnAxis(2, offset));
}

TweenDescr TweenExtSystem::TweenLocalPosBy(Rigidbody* rgBody, Vec3 to) {
  if (!rgBody) return {};
  const Transform* tf = rgBody->transform();
  Quat axes = math::LookRotation(tf->forward(), tf->up());
  return TweenMove(rgBody, tf->position() + axes * to);
}
TweenDescr TweenExtSystem::TweenLocalPosByX(Rigidbody* rgBody, float offset) {
  return TweenLocalPosBy(rgBody, OnAxis(0, offset));
}
TweenDescr TweenExtSystem::TweenLocalPosByY(Rigidbody* rgBody, float offset) {
  return TweenLocalPosBy(rgBody, OnAxis(1, offset));
}
TweenDescr TweenExtSystem::TweenLocalPosByZ(Rigidbody* rgBody, float offset) {
  return TweenLocalPosBy(rgBody, OnAxis(2, offset));
}

}  // namespace sm
