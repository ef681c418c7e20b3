/*
 * Draws a smooth curve through a list of transforms. Start parents the string to the shared
 * holder, makes sure there is a line renderer and sizes the sample array; from then on Update
 * turns the points into a Bezier path, that into a vertex path, and evenly timed samples of it
 * into line positions.
 */
#include "PelluxRunTime/spawn/string_renderer.h"

#include <algorithm>
#include <memory>

#include "platform/core/log.h"
#include "platform/core/object.h"
#include "platform/core/world.h"
#include "platform/render/line_renderer.h"
#include "platform/render/material.h"

namespace sm {

// ---- StringHolder -------------------------------------------------------------------------------------------------

StringHolder* StringHolder::Live() {
  StringHolder* h = _instance.get();
  // An object being destroyed may still resolve through the reference, so both the component and
  // its object are checked.
  if (!h || h->isDestroying() || h->gameObject()->isDestroying()) return nullptr;
  // A holder left in another world is refused too, which makes CheckInstance replace it.
  if (&h->gameObject()->world() != World::Current()) return nullptr;
  return h;
}

void StringHolder::CheckInstance() {
  if (Live()) return;
  World* w = World::Current();
  if (!w) return;
  Object* o = w->CreateObject("StringHolder");
  o->transform()->SetPosition(Vec3(0.0f));
  _instance = o->AddComponent<StringHolder>();
}

void StringHolder::AddString(Transform* _tf) {
  if (!_tf) return;
  CheckInstance();
  // Asked again because CheckInstance creates nothing without a current world.
  StringHolder* h = Live();
  if (!h) return;
  _tf->SetParent(h->transform(), true);
  _tf->SetPosition(Vec3(0.0f));
}

// ---- StringRenderer -----------------------------------------------------------------------------------------------

void StringRenderer::Reflect(TypeBuilder<StringRenderer>& t) {
  t.Field<&StringRenderer::lineRenderer>("lineRenderer");
  t.Field<&StringRenderer::samplePoints>("samplePoints");
  t.Field<&StringRenderer::sampleCount>("sampleCount");
  t.Method<&StringRenderer::ShowString>("ShowString");
  t.Method<&StringRenderer::HideString>("HideString");
  t.Method<&StringRenderer::SetAlpha>("SetAlpha");
}

void StringRenderer::CheckComponents() {
  // A renderer that is already assigned keeps its own width and material.
  if (lineRenderer) return;
  LineRenderer* l = gameObject()->AddComponent<LineRenderer>();
  l->startWidth = l->endWidth = 0.2f;
  l->SetSharedMaterial(std::make_shared<Material>("String", "Sprites/Default"));
  lineRenderer = l;
}

void StringRenderer::Start() {
  StringHolder::AddString(transform());
  CheckComponents();
  // One sample would divide its time by zero, none or fewer would size the arrays negatively.
  if (sampleCount < MIN_SAMPLES) {
    LogWarning("spawn", Str("'", gameObject()->name, "': StringRenderer.sampleCount must be at least ", MIN_SAMPLES,
                            " (got ", sampleCount, "); ", MIN_SAMPLES, " used"));
    sampleCount = MIN_SAMPLES;
  }
  // Six samples give a divisor of 5 and times 0, 0.2 up to 1, so the last sample falls on the
  // path's end. Both this and the array size are fixed here; changing sampleCount later has no
  // effect on them.
  sampleCountF = float(sampleCount - 1);
  posArray.assign(size_t(sampleCount), Vec3(0.0f));
  anchors_.reserve(samplePoints.size());
  if (LineRenderer* l = lineRenderer.get()) {
    l->SetPositionCount(sampleCount);
    colorGradient = l->colorGradient;
  }
}

void StringRenderer::Update() {
  LineRenderer* l = lineRenderer.get();
  if (l && l->enabled()) UpdatePath();
}

void StringRenderer::UpdatePath() {
  if (posArray.size() < size_t(MIN_SAMPLES)) return;  // not started yet
  anchors_.clear();
  for (const Ref<Transform>& p : samplePoints)
    if (const Transform* t = p.get()) anchors_.push_back(transform()->InverseTransformPoint(t->position()));
  // Without a live point the line keeps its last shape.
  if (anchors_.empty()) return;
  // The same number of anchors as last frame: move them (no allocation); otherwise a new path.
  if (bezierPath.numAnchors() == int(anchors_.size()) && !bezierPath.isClosed() && anchors_.size() >= 2) {
    // Anchors sit at every third control point, with two handles between neighbours: anchor 2 is
    // point 6.
    for (size_t i = 0; i < anchors_.size(); ++i) bezierPath.MovePoint(int(i) * 3, anchors_[i]);
  } else {
    bezierPath = BezierPath(anchors_, false);
  }
  // The anchors are in the string's local space; this matrix takes the vertices back to world
  // space, which is why the renderer is set to world positions below.
  vertexPath.Rebuild(bezierPath, 0.3f, 0.0f, transform()->localToWorldMatrix());
  for (int i = 0; i < int(posArray.size()); ++i)
    posArray[size_t(i)] = vertexPath.GetPointAtTime(float(i) / sampleCountF, END_STOP);
  if (LineRenderer* l = lineRenderer.get()) {
    l->useWorldSpace = true;
    l->SetPositions(posArray);
  }
}

void StringRenderer::ShowString() {
  if (LineRenderer* l = lineRenderer.get()) l->SetEnabled(true);
}

void StringRenderer::HideString() {
  if (LineRenderer* l = lineRenderer.get()) l->SetEnabled(false);
}

void StringRenderer::SetColor(Color _color) {
  if (LineRenderer* l = lineRenderer.get()) l->SetColors(_color, _color);
}

void StringRenderer::SetAlpha(float _alpha) {
  if (colorGradient.alphaKeys.size() < 2) return;
  // Changes the stored copy, then assigns the gradient whole, colour keys included.
  colorGradient.alphaKeys[0].alpha = _alpha;
  colorGradient.alphaKeys[1].alpha = _alpha;
  if (LineRenderer* l = lineRenderer.get()) l->colorGradient = colorGradient;
}

}  // namespace sm
