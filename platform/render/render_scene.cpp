/*
 * Carries out the parts of a frame that need no GPU: particle systems are stepped, then the UI is
 * laid out and flattened into one draw list. UpdateUi rebuilds that list from nothing on each
 * call, walking down from each root canvas and handing the parent rectangle, alpha and input flags
 * to the children. Between rebuilds, a graphic or canvas that leaves the scene is also taken out
 * of the draw list, so readers such as the event system find no stale pointer there.
 */
#include "platform/render/render_scene.h"

#include <algorithm>

#include "platform/core/world.h"
#include "platform/input/input.h"
#include "platform/render/particle_system.h"
#include "platform/render/ui/canvas.h"
#include "platform/render/ui/canvas_group.h"
#include "platform/render/ui/graphic.h"
#include "platform/render/ui/rect_transform.h"

namespace sm {

RenderScene::RenderScene(World& world) : world_(world) {
  // Sized up front for a busy scene (a tray of balls with their labels, splashes and the HUD), so that objects
  // enabled during play, pooled ones included, grow no list.
  renderers_.reserve(1024);
  shapes_.reserve(256);
  particles_.reserve(256);
  graphics_.reserve(1024);
  uiDraw_.reserve(1024);
}

RenderScene& RenderScene::Of(World& world) { return world.GetSystem<RenderScene>(); }

Vec2 RenderScene::screenSize() const {
  if (const InputSystem* in = world_.FindSystem<InputSystem>())
    return {float(in->screenWidth()), float(in->screenHeight())};
  return {1080, 1920};
}

void RenderScene::RemoveFromUi(Graphic* g) {
  for (size_t i = 0; i < uiDraw_.size(); ++i)
    if (uiDraw_[i].graphic == g) {
      uiDraw_.erase(uiDraw_.begin() + long(i));
      return;
    }
}

void RenderScene::ForgetCanvas(Canvas* c) {
  // Goes through graphics_, not just the draw list, because a graphic stores its canvas pointer
  // itself and would keep it after its draw item is gone.
  for (Graphic* g : graphics_)
    if (g->canvas() == c) g->SetLayoutCanvas(nullptr);
  std::erase_if(uiDraw_, [c](const UiDrawItem& it) { return it.canvas == c; });
}

namespace {

struct Walker {
  std::vector<UiDrawItem>& out;
  Canvas* canvas;

  void Graphics(Object* o, float alpha, bool interactable, bool blocks) {
    for (const auto& c : o->components()) {
      auto* g = Object::As<Graphic>(c.get());
      if (!g || !g->isActiveAndEnabled()) continue;
      g->SetLayoutCanvas(canvas);
      out.push_back({g, canvas, alpha, interactable, blocks});
    }
  }

  // Depth first, parent before children: a child's whole subtree is appended before its next
  // sibling, so later siblings draw over it. `size` and `min` are the parent's rectangle. Nested
  // canvases get no special treatment, so their graphics are listed under the root canvas.
  void Children(Transform* t, Vec2 size, Vec2 min, float alpha, bool interactable, bool blocks) {
    for (Transform* child : t->children()) {
      Object* o = child->gameObject();
      // Skipping an object here drops its whole subtree too.
      if (!o->activeSelf() || !o->isLive() || o->isDestroying()) continue;
      float a = alpha;
      bool i = interactable, b = blocks;
      if (const CanvasGroup* g = o->GetComponent<CanvasGroup>()) {
        // With 0.5 inherited and a group alpha of 0.5 the result is 0.25, or 0.5 when the group
        // ignores its parents. The flags combine the same way, so one false group turns off
        // everything below it until a group ignores its parents.
        a = (g->ignoreParentGroups ? 1.0f : a) * g->alpha;
        i = (g->ignoreParentGroups || i) && g->interactable;
        b = (g->ignoreParentGroups || b) && g->blocksRaycasts;
      }
      // An object without a RectTransform hands its children a zero-sized rectangle at the origin,
      // not its parent's.
      Vec2 csize(0), cmin(0);
      if (RectTransform* r = o->GetComponent<RectTransform>()) {
        r->Apply(size, min);
        UiRect rr = r->RectFor(size);
        csize = rr.size();
        cmin = rr.min();
      }
      Graphics(o, a, i, b);
      Children(child, csize, cmin, a, i, b);
    }
  }
};

}  // namespace

void RenderScene::UpdateUi() {
  // Graphics the walk does not reach, such as those under an inactive object, must end up with no
  // canvas.
  for (Graphic* g : graphics_) g->SetLayoutCanvas(nullptr);
  uiDraw_.clear();
  canvasScratch_.clear();
  for (Canvas* c : canvases_)
    if (c->isRootCanvas()) canvasScratch_.push_back(c);
  // Insertion sort: stable, in place (std::stable_sort may allocate), and canvases are few.
  for (size_t i = 1; i < canvasScratch_.size(); ++i)
    for (size_t j = i; j > 0 && canvasScratch_[j - 1]->sortingOrder > canvasScratch_[j]->sortingOrder; --j)
      std::swap(canvasScratch_[j - 1], canvasScratch_[j]);
  for (Canvas* c : canvasScratch_) {
    c->PlaceOnScreen();
    Object* o = c->gameObject();
    float alpha = 1;
    bool interactable = true, blocks = true;
    if (const CanvasGroup* g = o->GetComponent<CanvasGroup>()) {
      alpha = g->alpha;
      interactable = g->interactable;
      blocks = g->blocksRaycasts;
    }
    Walker w{uiDraw_, c};
    w.Graphics(o, alpha, interactable, blocks);
    Vec2 size = c->size();
    // The root rectangle is centred on the canvas origin: a size of 1080 x 1920 starts at (-540,
    // -960).
    w.Children(c->transform(), size, -0.5f * size, alpha, interactable, blocks);
  }
}

void RenderScene::StepParticles(float scaledDt, float unscaledDt) {
  for (ParticleSystem* ps : particles_) ps->Simulate(ps->useUnscaledTime ? unscaledDt : scaledDt);
}

void RenderScene::Render() {
  const Clock& clock = world_.clock();
  StepParticles(clock.deltaTime, clock.unscaledDeltaTime);
  UpdateUi();
}

}  // namespace sm
