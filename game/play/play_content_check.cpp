/*
 * Checks the values of a loaded level against each other and reports what would spoil play.
 * CheckPlayContent gathers the live managers, goals and launchers, checks the ball templates of
 * each manager, then measures goals against the last manager and launchers against the last goal.
 * Findings go through one Report, which appends lines to the caller's list; the checks change
 * nothing in the scene and carry on after a fault, so one run can list several.
 */
#include "game/play/play_content_check.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "PelluxRunTime/input/last_pos.h"
#include "PelluxRunTime/input/overlap_sphere.h"
#include "game/play/aim_line.h"
#include "game/play/ball_launcher.h"
#include "game/play/ball_size_rule.h"
#include "game/play/scene_label.h"
#include "game/play/soft_ball.h"
#include "game/play/soft_ball_manager.h"
#include "game/play/unlock_goal.h"
#include "platform/core/log.h"
#include "platform/core/object.h"
#include "platform/core/world.h"
#include "platform/physics/collider.h"
#include "platform/render/renderer.h"
#include "platform/render/shapes.h"
#include "platform/render/text.h"
#include "platform/softbody/soft_body_actor.h"
#include "PelluxRunTime/input/ray_cast.h"

namespace sm {
namespace {

// Walks from the object up to its root and puts each parent's name in front, giving for example
// "Level/Balls/Ball3".
std::string PathOf(const Object* o) {
  std::string path = o->name;
  for (const Transform* p = o->transform()->parent(); p; p = p->parent()) path = p->gameObject()->name + "/" + path;
  return path;
}

// Keeps references to the file name and the output list, so both must outlive it; here they are
// the arguments of CheckPlayContent, which do.
class Report {
 public:
  Report(const std::string& file, std::vector<std::string>& out) : file_(file), out_(out) {}
  void Add(const Component* c, const char* field, const std::string& what) {
    out_.push_back(Str(file_, ": ", PathOf(c->gameObject()), ": ", c->GetType().name, ".", field, ": ", what));
  }

 private:
  const std::string& file_;
  std::vector<std::string>& out_;
};

// Drops components that are being destroyed or whose object has a negative scene index, so that
// neither can stand in for the manager or goal the other checks rely on.
template <class T>
std::vector<T*> Live(World& world) {
  std::vector<T*> out;
  world.FindObjectsOfType(out, true);
  std::erase_if(out, [](T* t) { return t->isDestroying() || t->gameObject()->sceneIndex() < 0; });
  return out;
}

// Held to the size rule so that the numbers written in the templates cannot drift from it one by one.
void CheckSizeRule(const SoftBall& b, const std::string& at, Report& report) {
  const SoftBodyActor* body = b.bodyActor.get();
  // CheckTemplates reports both cases itself: a missing body by its own message, and a size below
  // 1 because it cannot equal the element's i + 1.
  if (!body || b.ballSize < 1) return;
  char buf[200];
  // By the rule quoted in the message below, size 3 wants 0.30 x 1.08^2, about 0.3499.
  const float want = BallRadiusOfSize(b.ballSize);
  if (std::fabs(body->radius - want) > BALL_RADIUS_TOLERANCE) {
    std::snprintf(buf, sizeof buf, "%s: radius %g does not follow the size rule 0.30 x 1.08^(size - 1) = %.4f",
                  at.c_str(), double(body->radius), double(want));
    report.Add(body, "radius", buf);
  }
  const SphereCollider* c = b.sphereCollider.get();
  // Measured from the body's actual radius, not from the rule's, so a wrong body radius with a
  // matching contact sphere gives one report instead of two.
  const float contact = body->radius * CONTACT_SPHERE_FACTOR;
  if (c && c->radius() > 0 && std::fabs(c->radius() - contact) > BALL_RADIUS_TOLERANCE) {
    std::snprintf(buf, sizeof buf, "%s: radius %g is not the body radius %g x %g = %.4f", at.c_str(),
                  double(c->radius()), double(body->radius), double(CONTACT_SPHERE_FACTOR), double(contact));
    report.Add(c, "radius", buf);
  }
}

void CheckTemplates(const SoftBallManager& m, Report& report) {
  if (m.ballList.empty()) report.Add(&m, "ballList", "no ball templates");
  for (size_t i = 0; i < m.ballList.size(); ++i) {
    const SoftBall* b = m.ballList[i].get();
    const std::string at = Str("element ", i, " (size ", i + 1, ")");
    if (!b) {
      report.Add(&m, "ballList", at + " is empty");
      // The checks below all read through b, so an empty element ends here with its single report.
      continue;
    }
    // Element i must hold size i + 1, because LargestDiameter finds a template by size - 1 and not
    // by its ballSize.
    if (b->ballSize != int(i) + 1)
      report.Add(&m, "ballList", Str(at, " carries ballSize ", b->ballSize, "; expected ", i + 1));
    if (!b->mainRenderer) report.Add(b, "mainRenderer", at + ": not set");
    if (!b->bodyActor) report.Add(b, "bodyActor", at + ": not set");
    if (!b->lastPos) report.Add(b, "lastPos", at + ": not set");
    if (!b->overlapSphere) report.Add(b, "overlapSphere", at + ": not set");
    if (!b->labelAgent) report.Add(b, "labelAgent", at + ": not set");
    // The collider tests form a chain that stops at the first fault: one on the wrong object gets
    // no message about its radius until it has been moved.
    const SphereCollider* c = b->sphereCollider.get();
    if (!c) {
      report.Add(b, "sphereCollider", at + ": not set");
    } else if (!c->transform()->parent() || c->transform()->parent() != b->transform()) {
      // The contact check finds a ball through the parent of the collider it hits.
      report.Add(b, "sphereCollider", at + ": must sit on a direct child of the ball");
    } else if (c->radius() <= 0) {
      report.Add(b, "sphereCollider", at + ": radius must be above 0");
    }
    CheckSizeRule(*b, at, report);
    if (const OverlapSphere* q = b->overlapSphere.get(); q && q->layerMask == 0)
      report.Add(b, "overlapSphere", at + ": layerMask is empty, so balls never meet");
  }
}

// Clamps the sizes to the templates that exist: from 0 to 5 with three templates visits sizes 1 to
// 3. A null manager, a reversed range or empty elements alone give 0.
float LargestDiameter(const SoftBallManager* m, int from, int to) {
  float d = 0;
  if (!m) return d;
  for (int s = std::max(from, 1); s <= std::min(to, int(m->ballList.size())); ++s)
    if (const SoftBall* b = m->ballList[size_t(s - 1)].get()) d = std::max(d, b->diameter());
  return d;
}

}  // namespace

void CheckPlayContent(World& world, const std::string& sceneFile, std::vector<std::string>& problems) {
  Report report(sceneFile, problems);
  const auto managers = Live<SoftBallManager>(world);
  const auto goals = Live<UnlockGoal>(world);
  const auto launchers = Live<BallLauncher>(world);
  if (managers.empty() && goals.empty() && launchers.empty()) return;

  for (const SoftBallManager* m : managers) CheckTemplates(*m, report);
  // With several managers the last one found stands for the scene in the checks below; the
  // templates of the others have still been checked above.
  const SoftBallManager* manager = managers.empty() ? nullptr : managers.back();
  const int templates = manager ? int(manager->ballList.size()) : 0;

  for (const UnlockGoal* g : goals) {
    if (!manager) report.Add(g, "targetGoal", "no SoftBallManager in the scene makes the balls");
    // The tests exclude each other, so a goal of 0 is reported only as below 1.
    if (g->targetGoal < 1)
      report.Add(g, "targetGoal", Str("goal ", g->targetGoal, " is below 1"));
    else if (manager && g->targetGoal > templates)
      report.Add(g, "targetGoal",
                 Str("goal ", g->targetGoal, " is larger than the largest ball template (", templates,
                     "): the level cannot be won"));
    const IntPair r = g->randomRange;
    if (r.x > r.y) report.Add(g, "randomRange", Str("x ", r.x, " is above y ", r.y, ": no size to hand out"));
    if (r.x < 1) report.Add(g, "randomRange", Str("x ", r.x, " is below 1"));
    if (manager && r.y > templates)
      report.Add(g, "randomRange",
                 Str("y ", r.y, " is beyond the ball templates (", templates, "): some turns get no ball"));
    // With a goal of 4, a range starting at 4 is reported and one starting at 3 passes. A goal
    // below 1 is left out, since it already has its own report above.
    if (r.x >= g->targetGoal && g->targetGoal >= 1)
      report.Add(g, "randomRange",
                 Str("x ", r.x, " is not below the goal ", g->targetGoal, ": no merge can make the goal"));
    if (!g->previewOrigin) report.Add(g, "previewOrigin", "not set");
    if (!g->textMesh) report.Add(g, "textMesh", "not set");
    if (!g->confetti) report.Add(g, "confetti", "not set");
  }

  const UnlockGoal* goal = goals.empty() ? nullptr : goals.back();
  for (const BallLauncher* l : launchers) {
    if (!goal) report.Add(l, "manager", "no UnlockGoal in the scene gives the sizes to hand out");
    if (!l->manager) report.Add(l, "manager", "not set");
    if (!l->targetCast) report.Add(l, "targetCast", "not set");
    if (!l->wallCast) report.Add(l, "wallCast", "not set");
    if (!l->target) report.Add(l, "target", "not set");
    if (!l->aimLine) report.Add(l, "aimLine", "not set");
    else if (!l->aimLine->line) report.Add(l->aimLine.get(), "line", "not set");
    if (l->force <= 0) {
      report.Add(l, "force", Str("speed ", l->force, " must be above 0: the flight would never end"));
      // The flight time is a distance divided by the force, so the cool-down cannot be judged
      // without a positive speed.
      continue;
    }
    // The launcher's own manager comes first, and the scene's is used when that is not set.
    // Without a goal there is no size range, so the diameter counts as 0.
    const SoftBallManager* m = l->manager ? l->manager.get() : manager;
    const float diameter = goal ? LargestDiameter(m, goal->randomRange.x, goal->randomRange.y) : 0.0f;
    const float flight = l->LongestFlight(diameter);
    // An equal cool-down is reported too: a wall distance of 19 plus a diameter of 1 at force 10
    // gives a flight of 2 s, so 2 fails and 2.1 passes.
    if (l->coolDown <= flight) {
      char buf[320];
      std::snprintf(buf, sizeof buf,
                    "%g s is not longer than the longest flight %.3g s ((maxWallDistance %g + diameter %g) / force "
                    "%g): a shot could go before the last one lands",
                    double(l->coolDown), double(flight), double(l->maxWallDistance), double(diameter),
                    double(l->force));
      report.Add(l, "coolDown", buf);
    }
  }
  // Runs outside the launcher loop, which has no turns when the scene lacks launchers and so could
  // not report it.
  if (goal && launchers.empty()) report.Add(goal, "targetGoal", "no BallLauncher in the scene hands out balls");
}

}  // namespace sm
