/*
 * Holds the GameUtil helpers for transform records, objects, scenes, ranges, colours and the
 * physics step. Helpers that need a world fetch the current one on each call and, without one, log
 * through NoWorld and do nothing more. Colour changes go from RGB to hue, saturation and value and
 * back, while access to gradient keys passes through one index check. The range helpers share one
 * clamp, so they agree on which bound wins.
 */
#include "PelluxRunTime/motion/game_util.h"

#include <algorithm>
#include <cmath>

#include "platform/core/log.h"
#include "platform/core/time.h"
#include "platform/render/gradient.h"

namespace sm {
namespace {

// Hue, saturation, value in 0..1 (hue as a fraction of a turn).
struct Hsv {
  float h, s, v;
};

// The largest channel gives the value and the spread between largest and smallest gives the
// saturation. Black gets saturation 0 instead of a division by zero.
Hsv ToHsv(Color c) {
  float mx = std::max({c.r, c.g, c.b});
  float mn = std::min({c.r, c.g, c.b});
  float d = mx - mn;
  Hsv o{0, mx > 0 ? d / mx : 0, mx};
  // Greys have no spread and so no hue; returning here with hue 0 also keeps the divisions below
  // from dividing by zero.
  if (d <= 0) return o;
  if (mx == c.r) o.h = (c.g - c.b) / d;
  else if (mx == c.g) o.h = 2 + (c.b - c.r) / d;
  else o.h = 4 + (c.r - c.g) / d;
  o.h /= 6;
  // The hue is negative when red is largest and blue exceeds green: (1, 0, 0.5) gives -0.5 / 6 =
  // -0.083, which wraps to 0.917.
  if (o.h < 0) o.h += 1;
  return o;
}

Color FromHsv(Hsv x) {
  float h6 = x.h * 6;
  int sector = int(std::floor(h6));
  float f = h6 - float(sector);
  float p = x.v * (1 - x.s), q = x.v * (1 - x.s * f), t = x.v * (1 - x.s * (1 - f));
  // The double remainder brings any sector into 0..5, negative ones included. A hue of exactly 1
  // gives sector 6, which wraps to 0 and is red again.
  switch (((sector % 6) + 6) % 6) {
    case 0: return {x.v, t, p, 1};
    case 1: return {q, x.v, p, 1};
    case 2: return {p, x.v, t, 1};
    case 3: return {p, q, x.v, 1};
    case 4: return {t, p, x.v, 1};
    default: return {x.v, p, q, 1};
  }
}

// The engine's clamp order: the lower bound is tested first, whatever the bounds' order.
float ClampLowFirst(float v, float low, float high) { return v < low ? low : (v > high ? high : v); }

// An empty gradient fails for every index, so callers may index colorKeys straight after a true
// result.
bool KeyInRange(const Gradient& g, int idx, const char* what) {
  if (idx >= 0 && idx < int(g.colorKeys.size())) return true;
  LogWarning("motion", Str(what, ": gradient key ", idx, " is outside 0..", int(g.colorKeys.size()) - 1));
  return false;
}

}  // namespace

void GameUtil::NoWorld(const char* what) { LogError("motion", Str(what, ": there is no world")); }
void GameUtil::EmptyChoice() { LogWarning("motion", "Random: the collection is empty; returning a default value"); }

TransformData GameUtil::Copy(const Transform& t) {
  return {t.position(), t.rotation(), t.localPosition(), t.localRotation(), t.localScale()};
}

void GameUtil::RestoreLocal(Transform& t, const TransformData& d) {
  t.SetLocalPosition(d.localPosition);
  t.SetLocalRotation(d.localRotation);
  t.SetLocalScale(d.localScale);
}

void GameUtil::SetAsChild(Object& go, Transform* tf) {
  Transform* t = go.transform();
  // The parent comes first because the local values written next are relative to it; set earlier,
  // they could be changed by the reparenting.
  t->SetParent(tf);
  t->SetLocalPosition(Vec3(0));
  t->SetLocalEulerAngles(Vec3(0));
  t->SetLocalScale(Vec3(1));
}

void GameUtil::DestroyAllChildren(Transform& parentTF) {
  World& w = parentTF.world();
  // Counting down keeps the indices still to be visited valid, even if a destroyed child were to
  // leave the list at once.
  for (int i = parentTF.childCount() - 1; i >= 0; --i) w.Destroy(parentTF.GetChild(i)->gameObject());
}

Object* GameUtil::NewSingleton(std::string _name) {
  World* w = World::Current();
  if (!w) {
    NoWorld("NewSingleton");
    return nullptr;
  }
  Object* o = w->CreateObject(std::move(_name));
  o->transform()->SetPosition(Vec3(0));
  w->DontDestroyOnLoad(o);
  return o;
}

void GameUtil::OpenScene(std::string_view sceneName) {
  World* w = World::Current();
  if (!w) return NoWorld("OpenScene");
  w->LoadScene(sceneName);  // logs an unknown name and leaves the running scene alone
}

void GameUtil::ReloadScene() {
  World* w = World::Current();
  if (!w) return NoWorld("ReloadScene");
  OpenScene(w->activeSceneName());
}

float GameUtil::Lerp(Vec2 r, float percent) { return r.x + (r.y - r.x) * math::Clamp01(percent); }

float GameUtil::ClampLerp(Vec2 r, float ratio) { return ClampLowFirst(Lerp(r, ratio), r.x, r.y); }

float GameUtil::Remap(Vec2 r, float input, Vec2 to) {
  // Equal ends would divide by zero, so they give 0 and the result is to.x. A descending input
  // range works too: r = (10, 0) with input 2.5 gives -7.5 / -10 = 0.75.
  float t = r.x == r.y ? 0.0f : math::Clamp01((input - r.x) / (r.y - r.x));
  return ClampLowFirst(Lerp(to, t), to.x, to.y);
}

float GameUtil::Clamp(Vec2 r, float input) { return ClampLowFirst(input, r.x, r.y); }

float GameUtil::Random(Vec2 r) { return sm::Random::Range(r.x, r.y); }

bool GameUtil::IsNear(float input, float compare, float torrence) { return std::fabs(input - compare) < torrence; }

bool GameUtil::InRangeX(float input, float min, float max) { return min < input && input < max; }

// Comparing the squared length saves a square root; the limit of 1e-15 corresponds to a length of
// about 3.2e-8.
bool GameUtil::NotZeroMagnitue(Vec3 v) { return double(glm::dot(v, v)) > 1e-15; }
bool GameUtil::NotZeroMagnitue(Vec2 v) { return double(glm::dot(v, v)) > 1e-15; }

Color GameUtil::Negetive(Color color) {
  Hsv h = ToHsv(color);
  // Half a turn is 0.5, wrapped back below 1: hue 0.75 becomes 1.25, then 0.25. Red turns into
  // cyan, while a grey stays as it is because its saturation is 0.
  h.h += 0.5f;
  if (h.h >= 1) h.h -= 1;
  return FromHsv(h);  // alpha 1
}

Color GameUtil::GetColor(const Gradient& g, int idx) {
  if (!KeyInRange(g, idx, "GetColor")) return Color::White();
  return g.colorKeys[size_t(idx)].color;
}
Color GameUtil::GetStart(const Gradient& g) { return GetColor(g, 0); }
// With no keys the index is -1, which the range check turns into white and a warning.
Color GameUtil::GetEnd(const Gradient& g) { return GetColor(g, int(g.colorKeys.size()) - 1); }

void GameUtil::SetColor(Gradient& g, int idx, Color color) {
  if (!KeyInRange(g, idx, "SetColor")) return;
  g.colorKeys[size_t(idx)].color = color;
}
void GameUtil::SetStart(Gradient& g, Color color) { SetColor(g, 0, color); }
void GameUtil::SetEnd(Gradient& g, Color color) { SetColor(g, int(g.colorKeys.size()) - 1, color); }

void GameUtil::UpdatePhysicsTimeScale() {
  World* w = World::Current();
  if (!w) return NoWorld("UpdatePhysicsTimeScale");
  // The setter keeps a floor of 0.0001 s: a zero step (time scale 0) would let the fixed loop run empty steps
  // every frame; paused time adds nothing to the accumulator anyway, so the floor changes nothing else.
  Time::SetFixedDeltaTime(0.02f * Time::timeScale());
}

}  // namespace sm
