/*
 * Builds the demo tray entirely in code and reports where its key pieces ended up. BuildDemoScene
 * sets up camera and light first, then tray, ball materials and canvas, then the balls, whose
 * labels need both the camera and the canvas. Small helpers make the materials, boxes and texts,
 * and two local components keep the scene moving: one pins labels to balls, the other scrolls the
 * aim line's dashes. Several positions and colour indices are repeated by hand between related
 * pieces, so moving or recolouring one means changing its partners too.
 */
#include "apps/demo/demo_scene.h"

#include <cmath>
#include <memory>
#include <string>

#include "platform/core/time.h"
#include "platform/core/world.h"
#include "platform/render/camera.h"
#include "platform/render/lighting.h"
#include "platform/render/material_library.h"
#include "platform/render/particle_presets.h"
#include "platform/render/particle_system.h"
#include "platform/render/renderer.h"
#include "platform/render/shapes.h"
#include "platform/render/text.h"
#include "platform/render/ui/canvas.h"
#include "platform/render/ui/graphic.h"
#include "platform/render/ui/rect_transform.h"

namespace sm {
namespace {

/// Keeps a UI label over a world point, sized with the ball it names (as the game's scene labels will).
class DemoLabel final : public Component {
  SM_COMPONENT(DemoLabel, Component)
  Ref<Transform> target;
  // In world units; makeBall replaces the default with the ball's real radius.
  float radius = 0.3f;
  void LateUpdate() override { Place(); }
  // Projects the ball's centre and a point one radius along the camera's up axis, which lies
  // parallel to the screen, so their distance is the radius in pixels. Dividing by the label's
  // world scale turns pixels into canvas units. A radius of 80 pixels at scale 2 gives 40 * 0.95 =
  // 38; smaller results are raised to 36. Without a camera, target or text the label stays as it
  // was.
  void Place() {
    Camera* cam = Camera::main();
    Transform* t = target.get();
    auto* text = gameObject()->GetComponent<Text>();
    if (!cam || !t || !text) return;
    Vec3 c = t->position();
    Vec3 p = cam->WorldToScreenPoint(c);
    Vec3 top = cam->WorldToScreenPoint(c + cam->transform()->up() * radius);
    transform()->SetPosition(p);
    float scale = transform()->lossyScale().x;
    text->fontSize = std::max(36.0f, glm::length(Vec2(top - p)) / scale * 0.95f);
    text->outlineWidth = text->fontSize * 0.09f;
  }
};

/// Scrolls the dashed line's dashes, so the demo is alive.
class DemoMotion final : public Component {
  SM_COMPONENT(DemoMotion, Component)
  Ref<LineShape> line;
  // The fractional part of the time climbs from 0 towards 1 once a second, so 12.25 s gives 0.25
  // and the offset stays small however long the demo runs.
  void Update() override {
    if (LineShape* l = line.get()) l->dashOffset = std::fmod(Time::time(), 1.0f);
  }
};

// Takes 0xRRGGBB and scales each byte to 0..1 with no gamma conversion: 0xB3E5FC gives about 0.70,
// 0.90, 0.99. Alpha is passed apart.
Color Hex(uint32_t rgb, float a = 1) {
  return {float((rgb >> 16) & 255) / 255.0f, float((rgb >> 8) & 255) / 255.0f, float(rgb & 255) / 255.0f, a};
}

// Adds the material to the world's library and returns the same pointer, so several objects can
// share it, as the four glass walls do.
std::shared_ptr<Material> MakeMaterial(World& w, const char* name, const char* shader, Color c, float smooth,
                                       float rim) {
  auto m = std::make_shared<Material>(name, shader);
  m->SetColor(BASE_COLOR, c);
  m->SetFloat(SMOOTHNESS, smooth);
  m->SetFloat(RIM, rim);
  MaterialLibrary::Of(w).Add(m);
  return m;
}

// The size becomes the local scale, so callers count on a box mesh of side 1 around its centre:
// the floor, 0.2 high at y -0.1, has its top at 0.
Object* Box(World& w, const char* name, Vec3 pos, Vec3 size, const std::shared_ptr<Material>& m,
            bool transparent) {
  Object* o = w.CreateObject(name);
  o->transform()->SetPosition(pos);
  o->transform()->SetLocalScale(size);
  auto* r = o->AddComponent<MeshRenderer>();
  r->mesh = MeshKind::Box;
  r->transparent = transparent;
  r->castShadows = false;
  r->SetSharedMaterial(m);
  return o;
}

// One value serves as both anchors and as the pivot, so `pos` is measured from that point of the
// canvas to the same point of the text box. Anchor {0, 1} with {48, -72} puts the box's top left
// corner 48 right of and 72 below the canvas corner.
Text* UiText(World& w, Transform* canvas, const char* name, const std::string& s, float size, bool bold,
             Vec2 anchor, Vec2 pos, TextAlignment align, Color color) {
  Object* o = w.CreateObject(name, canvas);
  auto* rt = o->AddComponent<RectTransform>();
  rt->SetAnchorMin(anchor);
  rt->SetAnchorMax(anchor);
  rt->SetPivot(anchor);
  rt->SetSizeDelta({900, size * 1.4f});
  rt->SetAnchoredPosition(pos);
  auto* t = o->AddComponent<Text>();
  t->text = s;
  t->fontSize = size;
  t->bold = bold;
  t->alignment = align;
  t->color = color;
  return t;
}

}  // namespace

DemoLayout BuildDemoScene(World& w) {
  DemoLayout out;
  // Both components are local to this file, so they are registered here, before the scene adds
  // them to objects.
  TypeRegistry::Register<DemoLabel>();
  TypeRegistry::Register<DemoMotion>();

  // Camera behind and above the launcher, looking forward and down at 40 degrees.
  Object* camObj = w.CreateObject("Main Camera");
  camObj->tag = "MainCamera";
  camObj->transform()->SetPosition({0, 6.6f, -4.9f});
  camObj->transform()->SetEulerAngles({42, 0, 0});
  auto* cam = camObj->AddComponent<Camera>();
  cam->fieldOfView = 52;

  Object* lightObj = w.CreateObject("Key Light");
  lightObj->transform()->SetRotation(math::LookRotation(DEFAULT_LIGHT_DIRECTION));
  lightObj->AddComponent<Light>()->intensity = 1.0f;
  auto* settings = w.CreateObject("Render Settings")->AddComponent<RenderSettings>();
  // Matches the top of the floor box below.
  settings->shadowPlaneHeight = 0;

  // The tray: a pale floor with low glass walls.
  auto floorMat = MakeMaterial(w, "Tray Floor", "Lit", Hex(0xD2E6F6), 0.15f, 0.1f);
  auto glassMat = MakeMaterial(w, "Tray Glass", "Glass", Hex(0xB3E5FC, 0.18f), 0.9f, 0.9f);
  auto rimMat = MakeMaterial(w, "Tray Rim", "Lit", Hex(0xE1F5FE), 0.5f, 0.4f);
  // Width, depth, wall height, wall thickness and near edge: the tray covers x -2.2..2.2 and z
  // 0.4..6.0.
  const float W = 4.4f, D = 5.6f, H = 0.5f, T = 0.08f, Z0 = 0.4f;
  Box(w, "Floor", {0, -0.1f, Z0 + D / 2}, {W + 0.3f, 0.2f, D + 0.3f}, floorMat, false);
  Box(w, "Wall Back", {0, H / 2, Z0 + D}, {W, H, T}, glassMat, true);
  Box(w, "Wall Left", {-W / 2, H / 2, Z0 + D / 2}, {T, H, D}, glassMat, true);
  Box(w, "Wall Right", {W / 2, H / 2, Z0 + D / 2}, {T, H, D}, glassMat, true);
  // Lower than the other walls at 0.35, and centred at half that height so that it still stands on
  // the floor.
  Box(w, "Wall Entry", {0, H * 0.35f, Z0}, {W, H * 0.7f, T}, glassMat, true);
  Box(w, "Rim Back", {0, H, Z0 + D}, {W, 0.03f, T * 1.4f}, rimMat, false);

  // Balls: size step, position.
  struct BallDef {
    // Must be 1 to 6, because step - 1 picks the material.
    int step;
    Vec3 at;
  } balls[] = {{5, {0.15f, 0, 3.2f}}, {1, {-1.3f, 0, 2.2f}}, {2, {1.25f, 0, 1.6f}},
               {3, {-0.9f, 0, 4.6f}}, {1, {1.45f, 0, 4.3f}}, {4, {0.9f, 0, 5.2f}}};
  const uint32_t colors[] = {0x4FC3F7, 0x66BB6A, 0xFFCA28, 0xFF7043, 0xEC407A, 0xAB47BC};
  std::shared_ptr<Material> ballMats[6];
  for (int i = 0; i < 6; ++i)
    ballMats[i] =
        MakeMaterial(w, ("Ball" + std::to_string(i + 1)).c_str(), "Lit", Hex(colors[i]), 0.85f, 0.6f);

  Object* canvasObj = w.CreateObject("HUD");
  canvasObj->AddComponent<Canvas>();
  canvasObj->AddComponent<CanvasScaler>();
  Transform* canvas = canvasObj->transform();

  // `at` is the point the ball rests on; the centre is raised by the radius. Radii grow by 8% a
  // step from 0.375, so step 5 has about 0.51. The label shows 2 to the power of the step, here
  // 32.
  auto makeBall = [&](int step, Vec3 at, const char* name) {
    float r = 0.3f * std::pow(1.08f, float(step - 1)) * 1.25f;
    Object* b = w.CreateObject(name);
    b->transform()->SetPosition(at + Vec3(0, r, 0));
    b->transform()->SetLocalScale(Vec3(2 * r));
    auto* mr = b->AddComponent<MeshRenderer>();
    mr->SetSharedMaterial(ballMats[step - 1]);
    Text* label = UiText(w, canvas, "Label", std::to_string(1 << step), 40, true, {0.5f, 0.5f}, {0, 0},
                         TextAlignment::MiddleCenter, Color::White());
    // Collapses UiText's wide box to a point, so the centred number sits right where Place puts
    // it.
    label->gameObject()->GetComponent<RectTransform>()->SetSizeDelta({0, 0});
    auto* follow = label->gameObject()->AddComponent<DemoLabel>();
    follow->target = b->transform();
    follow->radius = r;
    // Placed at once, so the label is right before its first LateUpdate; target and radius have to
    // be set by now.
    follow->Place();
    return std::pair{b, r};
  };
  for (const BallDef& d : balls) {
    auto [b, r] = makeBall(d.step, d.at, "Ball");
    // Step 5 occurs once in the table. Its centre is read back from the transform and so includes
    // the raise by the radius; colors[4] is the entry its material was made from.
    if (d.step == 5) {
      out.ballCentre = b->transform()->position();
      out.ballRadius = r;
      out.ballColor = Hex(colors[4]);
    }
  }

  // The launcher with its preview ball, and the dashed aim line in the preview's colour.
  Object* launcher = w.CreateObject("Launcher");
  launcher->transform()->SetPosition({0, 0.05f, -0.5f});
  launcher->transform()->SetLocalScale({0.9f, 0.05f, 0.9f});
  auto* lr = launcher->AddComponent<MeshRenderer>();
  lr->mesh = MeshKind::Cylinder;
  lr->castShadows = false;
  lr->SetSharedMaterial(MakeMaterial(w, "Launcher", "Lit", Hex(0xFFFFFF), 0.4f, 0.3f));
  // Step 2 uses colors[1], the same entry as the aim line below.
  makeBall(2, {0, 0.1f, -0.5f}, "Preview");
  Object* aim = w.CreateObject("Aim Line");
  auto* line = aim->AddComponent<LineShape>();
  line->start = {0, 0.35f, -0.1f};
  line->end = {-0.55f, 0.35f, 2.9f};
  line->thickness = 0.09f;
  line->dashed = true;
  line->dashSize = 0.22f;
  line->dashSpacing = 0.16f;
  line->color = Hex(colors[1]);
  out.lineStart = line->start;
  out.lineEnd = line->end;
  out.lineColor = line->color;

  // A white ring blip around a freshly merged ball.
  Object* blip = w.CreateObject("Blip");
  // Repeats the x and z of the step 2 ball in the table, whose centre is about 0.405 high. The
  // splash repeats them too, so the three move together.
  Vec3 ringAt = Vec3(1.25f, 0.41f, 1.6f);
  blip->transform()->SetPosition(ringAt);
  auto* ring = blip->AddComponent<DiscShape>();
  ring->billboard = true;
  ring->type = DiscType::Ring;
  ring->radius = 0.62f;
  ring->thickness = 0.09f;
  ring->depthTest = false;  // a blip shows whole, over the floor and the ball's lower half
  ring->color = Color::White();
  out.ringCentre = ringAt;
  out.ringRadius = ring->radius;
  auto* motion = w.CreateObject("Demo Motion")->AddComponent<DemoMotion>();
  motion->line = line;

  // A splash of the merged ball's colour.
  Object* splashObj = w.CreateObject("Splash");
  splashObj->transform()->SetPosition({1.25f, 0.45f, 1.6f});
  auto* splash = splashObj->AddComponent<ParticleSystem>();
  // The preset goes first, so that the loop, duration and colour set after it are the ones that
  // stay.
  ApplySplashPreset(*splash);
  splash->looping = true;
  splash->duration = 1.2f;
  splash->SetStartColor(Hex(colors[1]));

  // The goal preview above the tray, and the HUD texts.
  Object* goal = makeBall(6, {0, 1.55f, 6.9f}, "Goal").first;
  goal->GetComponent<MeshRenderer>()->castShadows = false;
  // A string literal, so the pointer in the layout stays valid after the return.
  out.caption = "MAKE 64";
  UiText(w, canvas, "Caption", out.caption, 54, true, {0.5f, 1}, {0, -330}, TextAlignment::MiddleCenter,
         Color::White())
      ->outlineWidth = 5;
  UiText(w, canvas, "Level", "LEVEL 3", 58, true, {0, 1}, {48, -72}, TextAlignment::MiddleLeft,
         Hex(0x5E4B8B));
  // The two escapes are the UTF-8 bytes of a middle dot. The space after them also ends the hex
  // escape.
  UiText(w, canvas, "Hint", "Drag to aim \xC2\xB7 Release to shoot", 44, false, {0.5f, 0}, {0, 120},
         TextAlignment::MiddleCenter, Hex(0x5E4B8B, 0.85f));
  return out;
}

}  // namespace sm
