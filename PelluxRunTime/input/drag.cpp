#include "PelluxRunTime/input/drag.h"

#include <algorithm>

#include "platform/core/log.h"
#include "platform/core/time.h"
#include "platform/core/world.h"
#include "platform/input/input.h"

namespace sm::GameInput {

void Drag::Reflect(TypeBuilder<Drag>& t) {
  t.Field<&Drag::moveFactor>("moveFactor");
  t.Field<&Drag::keyboardMoveSpeed>("keyboardMoveSpeed");
  t.Field<&Drag::slideRatio>("slideRatio");
}

Drag* Drag::instance() {
  if (Drag* d = _instance.get()) return d;
  World* w = World::Current();
  if (!w) {
    LogError("input", "GameInput::Drag: there is no world to create the drag in");
    return nullptr;
  }
  Object* o = w->CreateObject("~Drag");
  Drag* d = o->AddComponent<Drag>();  // Awake registers it
  o->transform()->SetPosition(Vec3(0));
  _instance = d;
  d->Update();
  return d;
}

Vec2 Drag::ratio() {
  Drag* d = instance();
  return d ? d->slideRatio : Vec2(0.5f);
}

float Drag::GetX(Vec2 r) {
  return std::clamp(r.x + (r.y - r.x) * x(), std::min(r.x, r.y), std::max(r.x, r.y));
}

float Drag::GetY(Vec2 r) {
  return std::clamp(r.x + (r.y - r.x) * y(), std::min(r.x, r.y), std::max(r.x, r.y));
}

void Drag::ResetRatio() {
  if (Drag* d = instance()) d->slideRatio = d->startRatio = Vec2(0.5f);
}

void Drag::SetMoveFactor(float value) {
  if (Drag* d = instance()) d->moveFactor = value;
}

Vec2 Drag::mousePos() const { return Input::mousePosition(); }

void Drag::Awake() { _instance = this; }

void Drag::Update() {
  // Pointer: measured from the press, so the ratio follows the finger however many frames the drag lasts.
  bool pressed = Input::GetMouseButtonDown(0);
  if (pressed) {
    mouseStartPos = mousePos();
    startRatio = slideRatio;
  }
  if (pressed || Input::GetMouseButton(0)) {
    float width = float(std::max(1, Screen::width()));
    deltaRatio = (mousePos() - mouseStartPos) / width * moveFactor;
    slideRatio = glm::clamp(startRatio + deltaRatio, Vec2(0), Vec2(1));
    // Past an edge the start follows the finger, so dragging back leaves the edge at once (no dead stretch).
    startRatio = slideRatio - deltaRatio;
    return;
  }
  // Axes and shoulder: toward the end the stick points at, at a fixed speed whatever the deflection.
  float step = keyboardMoveSpeed * Time::deltaTime();
  axisH = Input::GetAxis(HorizontalStr);
  axisV = Input::GetAxis(VerticalStr);
  if (axisH != 0 || axisV != 0) {
    if (axisH != 0) slideRatio.x = math::MoveTowards(slideRatio.x, axisH > 0 ? 1.0f : 0.0f, step);
    if (axisV != 0) slideRatio.y = math::MoveTowards(slideRatio.y, axisV > 0 ? 1.0f : 0.0f, step);
    return;
  }
  axisShoulder = Input::GetAxis(ShoulderStr);
  if (axisShoulder != 0) slideRatio.x = math::MoveTowards(slideRatio.x, axisShoulder > 0 ? 1.0f : 0.0f, step);
}

}  // namespace sm::GameInput
