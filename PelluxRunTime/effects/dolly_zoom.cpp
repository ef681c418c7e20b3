/*
 * Solves the framing triangle for whichever of lens angle, camera distance or framed width is
 * unknown. ChangeFOV takes the angle and derives the distance, ChangeDistance does the reverse,
 * and StoreWidth reads both from the camera to set the width that the other two hold. Each of
 * these three checks Rig before it touches a field or the camera.
 */
#include "PelluxRunTime/effects/dolly_zoom.h"

#include <cmath>

#include "platform/core/log.h"
#include "platform/core/object.h"
#include "platform/rig/virtual_camera.h"

namespace sm {
namespace {

constexpr float HALF_DEGREES_TO_RADIANS = 0.008726646f;  // half an angle in degrees, in radians
constexpr float DEGREES_TO_RADIANS = 0.017453292f;

// Half the width divided by the tangent of half the angle: width 5 at 90 degrees gives 2.5. The
// angle must lie strictly between 0 and 180.
float DistanceFor(float width, float fovDegrees) {
  return width / (2 * std::tan(fovDegrees * HALF_DEGREES_TO_RADIANS));
}

}  // namespace

void DollyZoom::Reflect(TypeBuilder<DollyZoom>& t) {
  t.Field<&DollyZoom::fieldOfView>("fieldOfView");
  t.Field<&DollyZoom::distance>("distance");
  t.Field<&DollyZoom::width>("width");
  t.Method<&DollyZoom::ChangeFOV>("ChangeFOV");
  t.Method<&DollyZoom::ChangeDistance>("ChangeDistance");
  t.Method<&DollyZoom::SetFieldOfView>("SetFieldOfView");
  t.Method<&DollyZoom::SetDistance>("SetDistance");
  t.Method<&DollyZoom::StoreWidth>("StoreWidth");
}

VirtualCamera* DollyZoom::virtualCam() const { return gameObject()->GetComponent<VirtualCamera>(); }

FramingStage* DollyZoom::framingStage() const {
  VirtualCamera* cam = virtualCam();
  return cam ? cam->framingStage() : nullptr;
}

float DollyZoom::_fieldOfView() const {
  VirtualCamera* cam = virtualCam();
  return cam ? cam->fieldOfView() : 0.0f;
}

void DollyZoom::Set_fieldOfView(float degrees) {
  if (VirtualCamera* cam = virtualCam()) cam->SetFieldOfView(degrees);
}

float DollyZoom::_distance() const {
  FramingStage* stage = framingStage();
  return stage ? stage->cameraDistance : 0.0f;
}

void DollyZoom::Set_distance(float d) {
  // Ignored without a log when there is no framing stage; the Change methods have already reported
  // that through Rig.
  if (VirtualCamera* cam = virtualCam(); cam && cam->framingStage()) cam->SetCameraDistance(d);
}

VirtualCamera* DollyZoom::Rig(const char* operation) const {
  VirtualCamera* cam = virtualCam();
  if (cam && cam->framingStage()) return cam;
  LogError("effects", Str("DollyZoom.", operation, " on '", gameObject()->name, "': ",
                          cam ? "the virtual camera has no framing stage" : "no VirtualCamera on this object",
                          "; nothing changed"));
  return nullptr;
}

void DollyZoom::ChangeFOV() {
  if (!Rig("ChangeFOV")) return;
  Set_fieldOfView(fieldOfView);
  // The lens keeps its field of view within 1..179: derive the distance from what it took.
  float f = _fieldOfView();
  // Written back so that the field shows the angle in use: an input of 200 becomes 179, and width
  // 5 then gives a distance of about 0.022.
  fieldOfView = f;
  distance = DistanceFor(width, f);
  Set_distance(distance);
}

void DollyZoom::ChangeDistance() {
  if (!Rig("ChangeDistance")) return;
  // The inverse of DistanceFor: width 5 at distance 2.5 gives 2 · atan(1), which is 90 degrees. A
  // distance of zero or less skips the division and takes 180, which the limit below catches.
  float f = distance > 0 ? 2 * std::atan(0.5f * width / distance) / DEGREES_TO_RADIANS : 180.0f;
  if (f > MAX_FIELD_OF_VIEW) {
    // At distance 0 the view would have to be 180 degrees wide, which no lens takes.
    float raised = DistanceFor(width, MAX_FIELD_OF_VIEW);
    LogWarning("effects",
               Str("DollyZoom on '", gameObject()->name, "': distance ", distance, " would need a field of",
                   " view beyond ", MAX_FIELD_OF_VIEW, " degrees; distance raised to ", raised));
    f = MAX_FIELD_OF_VIEW;
    distance = raised;
  }
  Set_distance(distance);
  fieldOfView = f;
  Set_fieldOfView(f);
}

void DollyZoom::SetFieldOfView(float input) {
  fieldOfView = input;
  ChangeFOV();
}

void DollyZoom::SetDistance(float input) {
  distance = input;
  ChangeDistance();
}

void DollyZoom::StoreWidth() {
  if (!Rig("StoreWidth")) return;
  fieldOfView = _fieldOfView();
  distance = _distance();
  // Uses the pair just read, so a ChangeFOV straight afterwards derives the same distance again,
  // apart from rounding.
  width = distance * 2 * std::tan(fieldOfView * HALF_DEGREES_TO_RADIANS);
}

}  // namespace sm
