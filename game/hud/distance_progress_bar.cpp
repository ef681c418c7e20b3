/*
 * Draws progress values as a filled image and as a marker that slides along world x.
 * DistanceProgressManager is the link: in each physics step it reads the trackers and pushes their
 * values into the displays that are set. The bar uses a value as it comes, while the indicator
 * maps it onto places cached by ReadPlaces, so that read must come before the first value.
 */
#include "game/hud/distance_progress_bar.h"

#include "game/hud/distance_progress.h"
#include "platform/core/object.h"
#include "platform/core/transform.h"
#include "platform/render/render_scene.h"
#include "platform/render/ui/shape_image.h"
#include "platform/render/ui/rect_transform.h"

namespace sm::TarvelGUI {

void DistanceProgressBar::Reflect(TypeBuilder<DistanceProgressBar>& t) {
  t.Field<&DistanceProgressBar::fillBar>("fillBar");
  t.Field<&DistanceProgressBar::rightNode>("rightNode");
  t.Field<&DistanceProgressBar::fill>("fill");
  t.Method<&DistanceProgressBar::OnProgressChange>("OnProgressChange");
}

void DistanceProgressBar::SetProgress(float _value) {
  fill = _value;
  OnProgressChange();
}

// Works from the stored fill, so code that writes fill directly, as DistanceProgressManager does,
// must call this afterwards.
void DistanceProgressBar::OnProgressChange() {
  if (ShapeImageBase* img = fillBar.get()) img->SetFillAmount(fill);
  CheckRightNode();
}

void DistanceProgressBar::CheckRightNode() {
  // The trackers give 1 only when the object is practically on the end point; at 0.99 the node is
  // still hidden.
  if (Object* node = rightNode.get()) node->SetActive(fill >= 1);
}

void DistanceIndicator::Reflect(TypeBuilder<DistanceIndicator>& t) {
  t.Field<&DistanceIndicator::indicator>("indicator");
  t.Field<&DistanceIndicator::xMin>("xMin");
  t.Field<&DistanceIndicator::xMax>("xMax");
  t.Method<&DistanceIndicator::OnProgressChange>("OnProgressChange");
}

void DistanceIndicator::ReadPlaces() {
  // UI markers are placed by the layout pass, which has not run yet in the first frame: lay the UI out now so that
  // the world places read are those the player sees.
  if (const Transform* t = indicator.get(); t && t->gameObject()->GetComponent<RectTransform>())
    RenderScene::Of(world()).UpdateUi();
  // A missing point keeps the value read before, or 0 if there was none.
  if (const Transform* t = xMin.get()) _xMin = t->position().x;
  if (const Transform* t = xMax.get()) _xMax = t->position().x;
  if (const Transform* t = indicator.get()) indicatorPos = t->position();
}

void DistanceIndicator::SetProgress(float _value) {
  progress = _value;
  // With _xMin -2 and _xMax 6, a value of 0.25 gives x = -2 + 8 * 0.25 = 0. If _xMin is the larger
  // one, the marker simply runs the other way.
  const float x = _xMin + (_xMax - _xMin) * math::Clamp01(_value);
  indicatorPos.x = x;
  // Writes y and z back as ReadPlaces found them, so a marker moved by other code returns to its
  // old line.
  if (Transform* t = indicator.get()) t->SetPosition(indicatorPos);
}

void DistanceIndicator::OnProgressChange() {
  ReadPlaces();
  // Uses the progress last set, so the marker keeps its share of the way between the moved points.
  SetProgress(progress);
}

void DistanceProgressManager::Reflect(TypeBuilder<DistanceProgressManager>& t) {
  t.Field<&DistanceProgressManager::progressBar>("progressBar");
  t.Field<&DistanceProgressManager::progressIndicator>("progressIndicator");
  t.Field<&DistanceProgressManager::nearEndIndicator>("nearEndIndicator");
  t.Field<&DistanceProgressManager::distanceProgress>("distanceProgress");
  t.Field<&DistanceProgressManager::nearEndProgress>("nearEndProgress");
}

void DistanceProgressManager::FixedUpdate() {
  // Each display needs its own tracker: without distanceProgress the bar and progressIndicator
  // keep what they last showed, while nearEndIndicator still follows nearEndProgress. If this runs
  // before the trackers in a step, the displays are one step behind.
  const DistanceProgress* dp = distanceProgress.get();
  if (DistanceProgressBar* bar = progressBar.get(); bar && dp) {
    bar->fill = dp->progress;
    bar->OnProgressChange();
  }
  if (DistanceIndicator* ind = progressIndicator.get(); ind && dp) ind->SetProgress(dp->progress);
  if (DistanceIndicator* ind = nearEndIndicator.get())
    if (const NearEndProgress* ne = nearEndProgress.get()) ind->SetProgress(ne->progress);
}

}  // namespace sm::TarvelGUI
