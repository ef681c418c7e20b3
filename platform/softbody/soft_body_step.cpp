// The step of the soft-body solver.
//
// Design note
// -----------
// A ball is a shell of surface particles (no interior particles). What holds it together:
//  - shape matching: the best-fit rigid placement of the rest shape (centre + rotation from an iterated polar
//    decomposition, warm-started with the last rotation) is a goal each particle hangs on by a spring and a damper,
//    solved implicitly per substep (XPBD). `stiffness` is the spring's wobble frequency, so it means the same at
//    any step size; the damper works on velocity relative to the body's rigid motion, inside the position solve,
//    so it takes energy out of the squash itself and never brakes the body as a whole. Particles that touched a
//    collider count heavier in the fit: the world they lean on is immovable, and without this the whole weight of
//    a ball would pass through one or two particles per substep and a resting ball would sit visibly low;
//  - a volume constraint (XPBD, hard by default): a ball flattens under load but keeps its volume, so squash reads
//    as squash rather than deflation. Its gradient is gathered per particle around its one-ring (no scattered
//    writes); an optional stretch constraint on the surface edges makes a membrane for softer balloons;
//  - contacts: particle spheres against colliders and against particles of other bodies.
// One Step() runs collision detection once with a reach that covers the step's motion (bounds, body sweep, islands
// and sleeping, particle pair candidates, collider candidates), then substeps of at most `maxSubstep`. Small steps
// with a single constraint pass each converge better than many passes over one big step, and they keep the travel
// per substep well under the particle size. Collider contacts are planes taken from the particle's position at the
// start of the substep: the shape lies behind that plane, so a particle cannot cross a wall however thin or fast.
// Between two bodies, a particle pair whose order along the line between the body centres is reversed means one
// shell slipped through the other; it is set level along that line before the sphere test, so shells never
// interlock, even in head-on hits at 60 units/s. The squashed patch between two touching bodies is lossy: their
// speed towards or away from each other decays at a rate set by their deformation damping, shared by their masses
// (a whole-body shift each, applied before the body's collider contacts), so balls do not spring off each other's
// dents and stacks do not bounce on them.
// Velocities come from positions after each substep; restitution then sets the normal velocity of impacts, and the
// spin of the new velocities is taken down by spin damping and by rolling resistance (a loss bounded by the load the
// body's contacts carried that substep, so it holds a ball on a gentle slope and stops a roll, and does nothing in
// the air).
// Sleeping works on islands of bodies whose bounds overlap: an island sleeps when every one of its bodies has
// travelled less than `sleepSpeed * sleepTime` (root mean square over its particles) since its rest window began,
// `sleepTime` ago; a sleeper that an awake body comes near joins its island and wakes in the same step, so nothing is
// ever solved against a frozen neighbour.
// Threads: the bounds touch only their own body and run split over the solver's worker threads; the sweep's rows
// and the particle pair candidates of body pairs are found in parallel and listed in the one-thread order. A
// substep pass (each body's own constraints, particle pairs, colliders and their reports, then the body's
// velocities, and after the step's last pass the body's figures of the step) is a list of tasks whose order on
// every body is fixed, run by any number of threads without changing a bit (soft_body_schedule.cpp); all the
// passes of a step are one job of the threads, with no join between them. Islands stay on the calling thread.
// Collider reports are kept per body and listed in body order at the end of the step.
// Vectors: the per-body loops take four particles at a time in 4-float registers (soft_body_simd.h; SSE2 or AVX2
// with fused multiply-adds on x86-64 as the build chooses, wasm SIMD in the browser), x, y and z one register each,
// counted from the body's first particle so a body's bits never depend on where its particles sit; the particles
// left over run the same sums one by one. The particle arrays stay 12-byte points, as the coupling phases index
// them; what only the body's own loops read (rest offsets, the substep's offsets and velocities) is kept in lanes.
// Sums across lanes are combined in one fixed order.
// Determinism: fixed loop orders (dense body order, sweep order kept by insertion sort), no hashing of addresses;
// the same calls give the same bits, whatever the thread count.
#include <algorithm>
#include <cmath>

#include "platform/softbody/soft_body_internal.h"
#include "platform/softbody/soft_body_log.h"
#include "platform/softbody/soft_body_simd.h"
#include "platform/softbody/soft_body_workers.h"

namespace sm::softbody {

void SoftBodySolver::Step(float dt, std::span<const Collider> colliders) {
  contacts_.clear();
  bodyContacts_.clear();
  stats_ = {};
  if (!std::isfinite(dt) || dt < 0) {
    LogError("Step: dt %g is not a finite positive time; nothing simulated", double(dt));
    return;
  }
  if (dt == 0) return;

  stepDt_ = dt;
  PrepareColliders(colliders);
  UpdateBounds(dt);
  FindBodyPairs();
  UpdateSleep();
  FindParticlePairs();
  FindColliderCandidates();
  BuildSchedule();

  // Quality depends on the substep length (contact stiffness, sag under load), not on the caller's step.
  const int needed = int(std::ceil(dt / settings_.maxSubstep - 1e-3f));
  const int substeps = std::clamp(needed, settings_.substeps, 64);
  stepH_ = dt / float(substeps);
  stepLinearKeep_ = std::exp(-settings_.linearDamping * dt);
  RunPasses(substeps);
  FinishStep();
  GatherContacts();
  if (const uint32_t fresh = stats_.overflow & ~overflowLogged_) {
    // Once per limit and solver: dropped candidates mean missed contacts, so the limit must be raised.
    overflowLogged_ |= fresh;
    LogError("Step: capacity reached (%s%s%s%s); contacts were dropped, raise the limit",
             fresh & OVERFLOW_PARTICLE_PAIRS ? "maxParticlePairs " : "", fresh & OVERFLOW_BODY_PAIRS ? "maxBodyPairs " : "",
             fresh & OVERFLOW_CONTACTS ? "maxContacts " : "", fresh & OVERFLOW_COLLIDERS ? "maxColliders" : "");
  }
}

void SoftBodySolver::FinishBody(uint32_t k) {
  Body& b = bodies_[k];
  ApplyRestitution(bodyStep_[k]);  // the last substep's
  const glm::vec3 c = simd::MeanPoint(pos_.data() + b.first, b.count);
  b.diverged = !IsFinite(c);
  if (b.diverged) {
    anyDiverged_.store(true, std::memory_order_relaxed);
    return;
  }
  simd::ScalePoints(vel_.data() + b.first, b.count, stepLinearKeep_);
  b.rotation = FitRotation(b, c, 2);
  b.volume = ComputeVolume(b, c);
  UpdateRest(b, stepDt_);
}

void SoftBodySolver::FinishStep() {
  if (!anyDiverged_.exchange(false, std::memory_order_relaxed)) return;
  for (Body& b : bodies_) {
    if (b.sleeping || !b.diverged) continue;
    // Never expected; a body that blew up is put back whole where it last was rather than poisoning its
    // neighbours with NaN.
    LogError("Step: body in slot %u diverged; rebuilt at rest", b.slot);
    b.diverged = false;
    PlaceAtRest(b, b.centre, glm::quat(1, 0, 0, 0));
    for (uint32_t i = b.first; i < b.first + b.count; ++i) vel_[i] = glm::vec3(0);
  }
}

}  // namespace sm::softbody
