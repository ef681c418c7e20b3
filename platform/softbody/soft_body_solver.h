#pragma once
/// The particle soft-body solver: squashy balls as surface particles held by shape matching and a volume constraint,
/// stepped with extended position-based dynamics in substeps. See soft_body_step.cpp for the design note.
///
/// Data-oriented and independent of scene objects: bodies live in flat arrays and are addressed by BodyId handles.
/// Colliders are plain shapes handed to every Step(); they are treated as static or kinematic (never pushed back).
/// Contacts are collected during a step and read after it; no user code runs inside the solver.
/// Deterministic: the same calls in the same order give bit-identical results, whatever the thread count. Step()
/// spreads its work (per body, per body pair, per body against its colliders) over the solver's own worker threads
/// and returns only when all of it is done, so callers see one thread; no solver call may overlap another.
/// Every capacity is reserved at construction, so a step allocates nothing.
#include <array>
#include <atomic>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "platform/softbody/ball_shape.h"
#include "platform/softbody/soft_body_store.h"
#include "platform/softbody/soft_body_types.h"

namespace sm::softbody {

struct PreparedCollider;
class WorkerPool;

class SoftBodySolver {
 public:
  /// Makes a solver with `settings` (validated: bad values are logged and replaced by the default).
  explicit SoftBodySolver(const SoftBodySolverSettings& settings = {});
  ~SoftBodySolver();
  SoftBodySolver(const SoftBodySolver&) = delete;
  SoftBodySolver& operator=(const SoftBodySolver&) = delete;

  /// The settings in force (after validation).
  [[nodiscard]] const SoftBodySolverSettings& Settings() const { return settings_; }
  /// Threads a step runs on (the caller's included): the `threads` setting resolved for this machine.
  [[nodiscard]] int Threads() const;
  /// The instructions this build's per-body loops are made of ("SSE2", "AVX2 + FMA", "wasm SIMD128"); results are
  /// bit-identical between machines for one build, not between builds of different vector code.
  [[nodiscard]] static const char* VectorCode();
  /// Changes gravity (units/s^2); wakes every body.
  void SetGravity(glm::vec3 gravity);
  /// Selects the collider layers bodies collide with (bit k = layer k); wakes every body.
  void SetCollisionMask(uint32_t mask);

  /// The rest shape of a body of `particleCount` particles, as CreateBody builds it: unit-sphere points in the order
  /// of the body's particles. Empty for counts it refuses. Not cheap (O(n^2)): callers keep the result.
  [[nodiscard]] static BallShape BuildRestShape(int particleCount);
  /// The radius CreateBody gives every particle of a body of `blueprint` with rest shape `shape` at `scale` (world
  /// units): the blueprint's own radius, or (0 = automatic) half the rest spacing, so neighbours just touch; in
  /// both cases at most half the ball's radius. Particles sit that far inside the surface, so the skin is at
  /// `blueprint.radius`.
  [[nodiscard]] static float ParticleRadiusFor(const BallBlueprint& blueprint, const BallShape& shape,
                                               glm::vec3 scale);
  /// The rest offsets CreateBody gives the particles of such a body (body frame, world units, centred on the centre
  /// of mass), index for index with `shape.points`; `out` must hold that many.
  static void RestOffsets(const BallBlueprint& blueprint, const BallShape& shape, glm::vec3 scale,
                          std::span<glm::vec3> out);

  /// Creates a ball at rest in its rest shape at `def`'s pose. Returns none (and logs) when a capacity is full or the
  /// blueprint is invalid. Invalidates particle spans.
  [[nodiscard]] BodyId CreateBody(const BallBlueprint& blueprint, const BodyDef& def);
  /// Removes a body and frees its particles; wakes the bodies around it. Invalid ids are ignored.
  /// Invalidates particle spans.
  void RemoveBody(BodyId id);
  /// True while `id` names a live body.
  [[nodiscard]] bool IsValid(BodyId id) const;
  /// Number of live bodies.
  [[nodiscard]] int BodyCount() const;
  /// The live body at dense position `index` (0..BodyCount()-1, creation order); for iteration.
  [[nodiscard]] BodyId BodyAt(int index) const;

  /// Advances the simulation by `dt` seconds against `colliders` (copied; only colliders on the mask's layers count).
  /// Contact reports of the previous step are replaced.
  void Step(float dt, std::span<const Collider> colliders);

  // Per-body queries. An invalid id gives a zero value (and logs).
  /// Mass-weighted mean of the particle positions, world units.
  [[nodiscard]] glm::vec3 CenterOfMass(BodyId id) const;
  /// Best-fit rotation of the body relative to its rest shape (from shape matching), world frame.
  [[nodiscard]] glm::quat Rotation(BodyId id) const;
  /// Mass-weighted mean particle velocity, units/s.
  [[nodiscard]] glm::vec3 LinearVelocity(BodyId id) const;
  /// Enclosed volume of the particle centres now, and at rest (units^3). Their ratio is the squash.
  [[nodiscard]] float Volume(BodyId id) const;
  [[nodiscard]] float RestVolume(BodyId id) const;
  /// Total mass (density * ball volume).
  [[nodiscard]] float Mass(BodyId id) const;
  /// Radius of every particle of the body, world units.
  [[nodiscard]] float ParticleRadius(BodyId id) const;
  /// Surface particle centres, world units. Transient: valid until the next Step, CreateBody or RemoveBody.
  [[nodiscard]] std::span<const glm::vec3> ParticlePositions(BodyId id) const;
  /// Rest offsets of the particles in the body's frame (scaled), matching ParticlePositions() index for index.
  [[nodiscard]] std::span<const glm::vec3> RestPositions(BodyId id) const;
  /// Surface triangles over the body's particles (indices into ParticlePositions()). Lives as long as the solver.
  [[nodiscard]] std::span<const Triangle> Triangles(BodyId id) const;
  /// The body's collision phase.
  [[nodiscard]] int Phase(BodyId id) const;
  /// True while the body sleeps (not simulated until something wakes it).
  [[nodiscard]] bool IsSleeping(BodyId id) const;

  // Per-body commands (between steps). Each one wakes the body.
  /// Velocity-change mode: every particle's velocity changes by `dv` (units/s), whatever the body's mass.
  void AddVelocity(BodyId id, glm::vec3 dv);
  /// Sets the collision phase: bodies of equal phase pass through each other.
  void SetPhase(BodyId id, int phase);
  /// Rebuilds the body in its rest shape, centred at `position` with `rotation`; velocity per `mode`.
  void Teleport(BodyId id, glm::vec3 position, glm::quat rotation, TeleportVelocity mode = TeleportVelocity::Zero);
  /// Wakes a sleeping body (restarting its rest timer).
  void Wake(BodyId id);
  /// Wakes every body.
  void WakeAll();

  /// Collider contacts of the last step, one per (particle, collider), at its deepest moment, body by body in body
  /// order (within a body: first touched first); sleeping bodies report none. Transient until next Step.
  [[nodiscard]] std::span<const ContactReport> Contacts() const { return contacts_; }
  /// Pairs of bodies that were within contact reach during the last step. Transient until next Step.
  [[nodiscard]] std::span<const BodyContact> BodyContacts() const { return bodyContacts_; }
  /// Counters and overflow flags of the last step.
  [[nodiscard]] const StepStats& LastStepStats() const { return stats_; }
  /// Checks the id slot map between steps: each slot free (on the free chain once) or pointing at the body that
  /// points back at it, and the particle ranges of the dense bodies in order. The first broken invariant found, or
  /// empty.
  [[nodiscard]] std::string ValidateSlots() const;

 private:
  struct Body;
  struct Slot {
    uint32_t generation = 1;
    int32_t dense = -1;  // index into bodies_, -1 when free
    int32_t nextFree = -1;
  };
  struct BodyPair {
    uint32_t a, b;  // dense body indices, a < b
  };
  struct ParticlePair {
    uint32_t i, j;  // global particle indices, i in body a, j in body b
  };
  struct PairParams {
    float ka, kb;        // share of a correction taken by each side (inverse-mass weights)
    float radiusSum;
    float friction;
    uint32_t a, b;       // dense body indices
    uint32_t begin, end;  // this body pair's particle pairs: particlePairs_[begin, end)
    uint32_t stageA, stageB;  // tasks on body a (b) that come before this pair's in a pass (see BuildSchedule)
  };
  struct ColliderContact {
    uint32_t particle;
    float vnBefore;
    float restitution;
    glm::vec3 normal;
    glm::vec3 velocity;  // collider velocity
  };
  /// Per awake body, the step's slice of the contact stores and its place in a pass's schedule.
  struct BodyStep {
    uint32_t reportBegin = 0;  // reports_ and colliderContacts_ [reportBegin, reportBegin + reportCap)
    uint32_t reportCap = 0;
    uint32_t reportCount = 0;  // reports of this step so far
    uint32_t bounceCount = 0;  // colliderContacts_ of the last recorded pass
    uint32_t collideStage = 0;  // tasks on the body before its collider task
    bool reportsDropped = false;
  };
  /// FindParticlePairs' scratch, one per thread.
  struct PairScratch {
    Store<uint32_t> nearA, nearB;
    Store<float> x, y, z, d2;  // nearB's positions, one axis each, and distances
    Store<ParticlePair> out;
  };
  /// FindBodyPairs' scratch, one per thread: the pairs of the sweep rows it ran, and one row's overlaps.
  struct alignas(64) SweepScratch {
    Store<BodyPair> out;
    Store<uint32_t> found;
    uint32_t used = 0;
  };
  struct SweepRun {  // a run of sweep rows, [row, end): its pairs in sweepScratch_[thread].out[offset, + count)
    uint32_t thread, offset, count, end;
  };
  struct alignas(64) StageCounter {  // a line each: the bodies' counters are written by different threads
    std::atomic<uint32_t> done{0};
  };

  [[nodiscard]] const Body* Find(BodyId id, const char* what) const;
  [[nodiscard]] Body* Find(BodyId id, const char* what);
  [[nodiscard]] int ShapeFor(int particleCount);
  void PlaceAtRest(Body& b, glm::vec3 position, glm::quat rotation);
  void WakeBody(Body& b);
  void WakeOverlapping(glm::vec3 lo, glm::vec3 hi);

  // Step phases (soft_body_step.cpp, soft_body_detect.cpp, soft_body_pairs.cpp, soft_body_collide.cpp,
  // soft_body_schedule.cpp).
  void ReserveStepScratch();
  void PrepareColliders(std::span<const Collider> colliders);
  void UpdateBounds(float dt);
  void FindBodyPairs();
  void UpdateSleep();
  void FindParticlePairs();
  /// The particle pairs of body pair `bp` within contact reach, written to `out` in (a's particle, b's particle)
  /// order, at most `cap` of them; sets `full` when there were more.
  uint32_t GatherParticlePairs(const BodyPair& bp, PairScratch& scratch, ParticlePair* out, uint32_t cap,
                               bool& full) const;
  void FindColliderCandidates();
  void BuildSchedule();
  /// One constraint pass and what rides on its tasks (see RunPasses).
  struct Pass {
    float h;
    int substep;
    bool first;   // the substep's first pass: integration
    bool last;    // its last: collider reports, then velocities
    bool finish;  // the step's last: the per-body figures of the step too
    bool sync;    // threads share the pass: tasks wait for the stage counters
    uint32_t base;  // stage counter value at the start of the pass (see RunPasses)
  };
  /// The step's substeps: every pass, in order, as one job of the workers (see soft_body_schedule.cpp).
  void RunPasses(int substeps);
  [[nodiscard]] bool TaskReady(uint32_t task, const Pass& pass) const;
  void RunTask(uint32_t task, const Pass& pass);
  void IntegrateAndMatch(Body& b, float h);
  void SolveVolume(Body& b, float h);
  void SolveSurface(const Body& b, float h);
  void SolveBodyPair(const PairParams& pr);
  void CollideBody(uint32_t body, float h, bool record);
  template <class Feature>
  void CollideParticles(const Body& b, BodyStep& bs, const PreparedCollider& c, uint32_t colliderIndex, float h,
                        bool record, Feature feature);
  void UpdateVelocities(const Body& b, float h);
  void ApplyRestitution(const BodyStep& bs);
  /// The end of the step for body `k`, after its last velocities: bounces, damping, rotation, volume, rest.
  void FinishBody(uint32_t k);
  void FinishStep();
  void GatherContacts();
  void UpdateRest(Body& b, float dt);
  void RecordContact(const Body& b, BodyStep& bs, uint32_t particle, uint32_t collider, float distance,
                     glm::vec3 normal, glm::vec3 point);
  [[nodiscard]] glm::quat FitRotation(const Body& b, glm::vec3 centre, int iterations) const;
  [[nodiscard]] float ComputeVolume(const Body& b, glm::vec3 centre);  // uses offset_
  [[nodiscard]] glm::vec3 MeanPosition(const Body& b) const;
  void FillRestLanes(const Body& b);

  SoftBodySolverSettings settings_;
  std::unique_ptr<WorkerPool> workers_;
  std::vector<BallShape> shapes_;

  // Particles, flat and dense: each body owns one contiguous range [first, first + count).
  std::vector<glm::vec3> pos_;
  std::vector<glm::vec3> prev_;  // position at the start of the substep
  std::vector<glm::vec3> vel_;
  std::vector<glm::vec3> rest_;  // rest offset in the body frame
  std::vector<glm::vec3> grad_;  // scratch: volume gradient
  std::vector<glm::vec4> offset_;  // scratch: position relative to the body's centre, padded for 16-byte loads
  // Per-body phases keep their operands in lanes: from a body's first particle on, each whole group of four holds
  // x0..x3 y0..y3 z0..z3 (and the tail particles x y z), a particle's worth of floats per particle.
  std::vector<std::array<float, 6>> lanes_;  // scratch: the substep's offsets (from the centre) and velocities
  std::vector<std::array<float, 3>> restLanes_;  // rest_ in lanes
  std::vector<glm::vec3> restAnchor_;  // position when the body's current rest window began
  std::vector<float> edgeRest_;  // rest length of every body's surface edges, in body order
  std::vector<int32_t> reportHead_;  // per particle: first contact report of this step, -1 none
  std::vector<uint8_t> grounded_;    // per particle: touched a collider in the last substep

  std::vector<Body> bodies_;  // dense, creation order
  std::vector<Slot> slots_;
  int32_t freeSlot_ = -1;

  // Per-step scratch, all reserved at construction.
  std::vector<PreparedCollider> colliders_;
  std::vector<PreparedCollider> previousColliders_;
  std::vector<uint32_t> sweepOrder_;
  std::vector<float> sweepBounds_;    // the bodies' boxes in sweep order: all lo.x, all hi.x, all lo.y, ...
  std::vector<int32_t> sweepPhase_;   // their phases
  std::vector<SweepScratch> sweepScratch_;  // per thread
  std::vector<SweepRun> sweepRuns_;        // per sweep row that begins a run
  std::vector<BodyPair> bodyPairs_;
  Store<ParticlePair> particlePairs_;  // storage of every body pair's candidates (sized maxParticlePairs)
  Store<uint32_t> pairSpan_;           // per body pair: begin, end into particlePairs_ (2 per pair)
  std::atomic<uint32_t> pairCursor_{0};      // particlePairs_ in use (may run past the end: then overflowed)
  std::vector<PairScratch> pairScratch_;
  std::vector<PairParams> pairParams_;       // in solve order (see BuildSchedule)
  std::vector<PairParams> pairFound_;        // in body pair order
  std::vector<uint64_t> colourMask_;         // per body: colours taken by its pairs
  std::vector<uint32_t> colourStart_;
  std::vector<BodyStep> bodyStep_;           // per body
  std::unique_ptr<StageCounter[]> stage_;    // per body: the running pass's base + tasks of it done on the body
  uint32_t passBase_ = 0;                    // grows by passStride_ a pass, so the counters need no reset
  uint32_t passStride_ = 1;                  // more than the tasks on any body in a pass of this step
  std::atomic<bool> anyDiverged_{false};     // a body of this step had a non-finite position (see FinishBody)
  std::vector<uint32_t> tasks_;              // one pass: kind << 30 | index, in an order every thread count keeps
  std::vector<uint32_t> taskChunks_;         // tasks_ split for claiming: chunk k is [taskChunks_[k], [k + 1])
  std::vector<uint32_t> taskOwner_;          // per chunk: the thread that takes it first
  std::vector<uint32_t> taskHome_;           // per task: the home thread of its bodies
  std::vector<uint32_t> homeOrder_;          // awake bodies in the order of their homes (see BuildSchedule)
  std::vector<uint32_t> homeThread_;         // per body: the thread its tasks are offered to first
  std::vector<uint32_t> homeCount_;          // scratch: pairs per home thread
  std::vector<uint16_t> colliderRefs_;
  std::vector<uint32_t> islandParent_;
  std::vector<float> islandTimer_;
  Store<ColliderContact> colliderContacts_;  // per awake body's slice (see BodyStep), sized
  Store<ContactReport> reports_;             // per awake body's slice, sized
  Store<int32_t> reportNext_;                // per report: the particle's next report, -1 none
  Store<uint32_t> reportCollider_;           // per report: the collider
  std::vector<ContactReport> contacts_;
  std::vector<BodyContact> bodyContacts_;
  StepStats stats_;
  float stepDt_ = 0;  // length of the current step
  float stepH_ = 0;   // substep length of the current step
  float stepLinearKeep_ = 1;  // velocity kept by linear damping over the current step
  bool warnedInvalidCollider_ = false;  // one line per solver, not one per step
  uint32_t overflowLogged_ = 0;         // OverflowFlags already logged
};

}  // namespace sm::softbody
