// Body management and per-body queries and commands of the soft-body solver. The step itself is in
// soft_body_step.cpp (design note there) and soft_body_detect.cpp.
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <limits>

#include "platform/softbody/soft_body_internal.h"
#include "platform/softbody/soft_body_log.h"
#include "platform/softbody/soft_body_workers.h"

namespace sm::softbody {

namespace {

constexpr float PI = 3.14159265358979323846f;

// The isfinite test is there for infinity, which would pass v > 0; NaN fails either way.
bool Positive(float v) { return std::isfinite(v) && v > 0; }

// Replaces an invalid setting by its default with a log line; returns the value to use.
template <class T, class Ok>
T Checked(const char* name, T value, T fallback, Ok ok) {
  if (ok(value)) return value;
  LogError("setting %s is invalid; using the default", name);
  return fallback;
}

// Starts from a copy of the caller's settings, so fields without a check here, such as
// allowSleeping and collisionMask, pass through as given. A bad field falls back alone; the others
// keep the caller's values.
SoftBodySolverSettings Validate(const SoftBodySolverSettings& s) {
  const SoftBodySolverSettings d;
  SoftBodySolverSettings v = s;
  if (!IsFinite(s.gravity)) {
    LogError("setting gravity is not finite; using the default");
    v.gravity = d.gravity;
  }
  // Makes a predicate with both bounds included. The inner lambda captures lo and hi by value
  // because it outlives the call that made it.
  auto intRange = [](int lo, int hi) { return [lo, hi](int x) { return x >= lo && x <= hi; }; };
  v.substeps = Checked("substeps", s.substeps, d.substeps, intRange(1, 64));
  v.maxSubstep = Checked("maxSubstep", s.maxSubstep, d.maxSubstep, [](float x) { return std::isfinite(x) && x > 0; });
  v.iterations = Checked("iterations", s.iterations, d.iterations, intRange(1, 64));
  v.sleepSpeed = Checked("sleepSpeed", s.sleepSpeed, d.sleepSpeed, [](float x) { return std::isfinite(x) && x >= 0; });
  v.sleepTime = Checked("sleepTime", s.sleepTime, d.sleepTime, [](float x) { return std::isfinite(x) && x >= 0; });
  v.linearDamping =
      Checked("linearDamping", s.linearDamping, d.linearDamping, [](float x) { return std::isfinite(x) && x >= 0; });
  v.contactReportDistance = Checked("contactReportDistance", s.contactReportDistance, d.contactReportDistance,
                                    [](float x) { return std::isfinite(x) && x >= 0; });
  v.threads = Checked("threads", s.threads, d.threads, intRange(0, 64));
  v.maxBodies = Checked("maxBodies", s.maxBodies, d.maxBodies, intRange(1, 1 << 20));
  v.maxParticles = Checked("maxParticles", s.maxParticles, d.maxParticles, intRange(4, 1 << 26));
  // Collider indices are stored as uint16_t in colliderRefs_, so this bound must not grow without
  // widening that type.
  v.maxColliders = Checked("maxColliders", s.maxColliders, d.maxColliders, intRange(0, 65535));
  v.maxParticlePairs = Checked("maxParticlePairs", s.maxParticlePairs, d.maxParticlePairs, intRange(0, 1 << 28));
  v.maxBodyPairs = Checked("maxBodyPairs", s.maxBodyPairs, d.maxBodyPairs, intRange(0, 1 << 26));
  v.maxContacts = Checked("maxContacts", s.maxContacts, d.maxContacts, intRange(0, 1 << 26));
  return v;
}

// Enclosed volume of a closed triangle surface, offsets taken from `centre` for precision.
float HullVolume(const glm::vec3* p, const std::vector<Triangle>& tris, glm::vec3 centre) {
  // Each term is six times the signed volume of the tetrahedron from `centre` to one triangle, so
  // the division by 6 is done once at the end. The corners (1,0,0), (0,1,0), (0,0,1) seen from the
  // origin add 1, a volume of 1/6. The sign follows the winding, so all triangles must be wound
  // the same way.
  float v = 0;
  for (const Triangle& t : tris) {
    v += glm::dot(p[t[0]] - centre, glm::cross(p[t[1]] - centre, p[t[2]] - centre));
  }
  return v / 6.0f;
}

}  // namespace

const char* SoftBodySolver::VectorCode() {
#if defined(SM_SOFTBODY_FMA)
  // Tested before __SSE2__, which x86-64 compilers such as GCC and Clang define in this build as
  // well.
  return "AVX2 + FMA";
#elif defined(__wasm_simd128__)
  return "wasm SIMD128";
#elif defined(__SSE2__)
  return "SSE2";
#else
  return "scalar";
#endif
}

namespace {

// This file is built without the step's AVX2 flags, so that a build carried to a machine without them stops here
// with a message instead of on an illegal instruction somewhere in the first step.
[[maybe_unused]] bool MachineRunsVectorCode() {
#if defined(SM_SOFTBODY_FMA)
  __builtin_cpu_init();
  return __builtin_cpu_supports("avx2") && __builtin_cpu_supports("fma");
#else
  return true;
#endif
}

}  // namespace

// The thread count is read from settings_, not from the argument, so it is already validated. This
// relies on settings_ being declared before workers_, since members are initialised in declaration
// order.
SoftBodySolver::SoftBodySolver(const SoftBodySolverSettings& settings)
    : settings_(Validate(settings)), workers_(std::make_unique<WorkerPool>(ResolveThreadCount(settings_.threads))) {
  if (!MachineRunsVectorCode()) {
    LogError("this build's solver loops use AVX2 and FMA, which this machine lacks; build with -DSM_SOFTBODY_FMA=OFF");
    std::abort();
  }
  const auto np = size_t(settings_.maxParticles);
  const auto nb = size_t(settings_.maxBodies);
  const auto nc = size_t(settings_.maxColliders);
  // The per-particle arrays share one index and are reserved to maxParticles, the limit CreateBody
  // enforces, so adding bodies never reallocates them.
  pos_.reserve(np);
  prev_.reserve(np);
  vel_.reserve(np);
  rest_.reserve(np);
  grad_.reserve(np);
  offset_.reserve(np);
  lanes_.reserve(np);
  restLanes_.reserve(np);
  restAnchor_.reserve(np);
  // A closed triangle hull over n points has 3n - 6 edges (30 for 12 points), so three lengths per
  // particle are enough.
  edgeRest_.reserve(np * 3);
  reportHead_.reserve(np);
  grounded_.reserve(np);
  bodies_.reserve(nb);
  slots_.reserve(nb);
  colliders_.reserve(nc);
  previousColliders_.reserve(nc);
  sweepOrder_.reserve(nb);
  bodyPairs_.reserve(size_t(settings_.maxBodyPairs));
  bodyContacts_.reserve(size_t(settings_.maxBodyPairs));
  // Counts at most 64 colliders per body, so a large maxColliders does not multiply with
  // maxBodies: 100 bodies and 1000 colliders reserve 6401 entries, not 100001.
  colliderRefs_.reserve(nb * size_t(std::min(settings_.maxColliders, 64)) + 1);
  islandParent_.reserve(nb);
  islandTimer_.reserve(nb);
  contacts_.reserve(size_t(settings_.maxContacts));
  shapes_.reserve(16);
  ReserveStepScratch();
}

SoftBodySolver::~SoftBodySolver() = default;

int SoftBodySolver::Threads() const { return workers_->Threads(); }

void SoftBodySolver::SetGravity(glm::vec3 gravity) {
  if (!IsFinite(gravity)) {
    LogError("SetGravity: gravity is not finite; ignored");
    return;
  }
  settings_.gravity = gravity;
  // A sleeping body is not simulated, so without this a resting pile would ignore the new gravity.
  WakeAll();
}

void SoftBodySolver::SetCollisionMask(uint32_t mask) {
  settings_.collisionMask = mask;
  // A body asleep on a collider whose layer has just left the mask would otherwise stay hanging
  // where it was.
  WakeAll();
}

// Bodies with equal particle counts share one unit shape, built on first use. Returns an index
// because shapes_ can grow and move its elements, or -1 when no hull can be built; a failure is
// not remembered, so the next call tries again.
int SoftBodySolver::ShapeFor(int particleCount) {
  for (size_t i = 0; i < shapes_.size(); ++i) {
    if (shapes_[i].particleCount == particleCount) return int(i);
  }
  BallShape shape = BuildRestShape(particleCount);
  if (shape.points.empty()) return -1;
  shapes_.push_back(std::move(shape));
  return int(shapes_.size()) - 1;
}

BallShape SoftBodySolver::BuildRestShape(int particleCount) {
  if (particleCount < 4 || particleCount > MAX_PARTICLES_PER_BODY) return {};
  BallShape shape = BuildBallShape(particleCount);
  // By Euler's formula a closed triangle surface over n points, without holes through it, has 2n -
  // 4 faces: 12 points give 20.
  if (shape.triangles.size() != size_t(2 * particleCount - 4)) return {};  // not a closed hull over every point
  return shape;
}

float SoftBodySolver::ParticleRadiusFor(const BallBlueprint& bp, const BallShape& shape, glm::vec3 scale) {
  float pr = bp.particleRadius;
  if (pr <= 0) {
    const float k = 0.5f * shape.meanNeighbourDistance;
    // The centres lie on a sphere of radius R - pr, so half their spacing is k * (R - pr); setting
    // that equal to pr and solving gives this line. With a mean distance of 0.5 and R = 1, k is
    // 0.25 and pr is 0.2: centres at 0.8, spacing 0.4, neighbours just touching.
    pr = k * bp.radius / (1.0f + k);
  }
  // Particles stay round under uneven scale, so the smallest axis decides: scale (1, 2, 3) uses 1.
  // The cap at half the radius keeps every semi-axis in RestOffsets positive.
  return std::min(pr, 0.5f * bp.radius) * std::min(scale.x, std::min(scale.y, scale.z));
}

void SoftBodySolver::RestOffsets(const BallBlueprint& bp, const BallShape& shape, glm::vec3 scale,
                                 std::span<glm::vec3> out) {
  // Particles sit one particle radius inside the surface, so the ball's outer skin is at `radius`.
  const glm::vec3 semi = bp.radius * scale - glm::vec3(ParticleRadiusFor(bp, shape, scale));
  glm::vec3 mean(0);
  for (const glm::vec3& u : shape.points) mean += u * semi;
  // The points need not average to exactly zero. Taking the mean out puts the centre of mass at
  // the origin, which lets PlaceAtRest turn the body about its centre and store `position` as that
  // centre. The shape must have points, or this divides by zero.
  mean /= float(shape.points.size());
  for (size_t i = 0; i < shape.points.size(); ++i) out[i] = shape.points[i] * semi - mean;
}

// Every check that can refuse comes before the first change to slots or arrays, so a refused call
// leaves the bodies as they were. Keep new checks above the slot allocation.
BodyId SoftBodySolver::CreateBody(const BallBlueprint& bp, const BodyDef& def) {
  if (bp.particleCount < 4 || bp.particleCount > MAX_PARTICLES_PER_BODY) {
    LogError("CreateBody: particleCount %d is outside 4..%d", bp.particleCount, MAX_PARTICLES_PER_BODY);
    return {};
  }
  // Zero is valid for several fields: particleRadius 0 asks for the automatic radius and stiffness
  // 0 turns shape matching off.
  if (!Positive(bp.radius) || !Positive(bp.density) || !std::isfinite(bp.particleRadius) || bp.particleRadius < 0 ||
      !std::isfinite(bp.stiffness) || bp.stiffness < 0 || !std::isfinite(bp.surfaceStiffness) ||
      bp.surfaceStiffness < 0 || !Positive(bp.pressure) ||
      !std::isfinite(bp.volumeCompliance) || bp.volumeCompliance < 0 || !std::isfinite(bp.friction) ||
      bp.friction < 0 || !std::isfinite(bp.restitution) || bp.restitution < 0 || bp.restitution > 1 ||
      !std::isfinite(bp.damping) || bp.damping < 0 || !std::isfinite(bp.angularDamping) || bp.angularDamping < 0 ||
      !std::isfinite(bp.rollingResistance) || bp.rollingResistance < 0) {
    LogError("CreateBody: blueprint has a negative, zero or non-finite value (radius %g, density %g, stiffness %g, "
             "pressure %g)",
             double(bp.radius), double(bp.density), double(bp.stiffness), double(bp.pressure));
    return {};
  }
  // The rotation need not be of unit length, but a near-zero one is refused because it is
  // normalised below.
  if (!Positive(def.scale.x) || !Positive(def.scale.y) || !Positive(def.scale.z) || !IsFinite(def.position) ||
      !std::isfinite(def.rotation.w) || !std::isfinite(def.rotation.x) || !std::isfinite(def.rotation.y) ||
      !std::isfinite(def.rotation.z) || glm::length(def.rotation) < 1e-6f) {
    LogError("CreateBody: scale must be positive and the pose finite");
    return {};
  }
  if (int(bodies_.size()) >= settings_.maxBodies) {
    LogError("CreateBody: maxBodies (%d) reached", settings_.maxBodies);
    return {};
  }
  if (int(pos_.size()) + bp.particleCount > settings_.maxParticles) {
    LogError("CreateBody: maxParticles (%d) reached", settings_.maxParticles);
    return {};
  }
  const int shapeIndex = ShapeFor(bp.particleCount);
  if (shapeIndex < 0) {
    LogError("CreateBody: could not triangulate a ball of %d particles", bp.particleCount);
    return {};
  }
  // This reference stays good to the end of the function because nothing below adds to shapes_.
  const BallShape& shape = shapes_[size_t(shapeIndex)];

  uint32_t slot;
  // A reused slot keeps the generation RemoveBody raised, so ids of its former body stay invalid.
  if (freeSlot_ >= 0) {
    slot = uint32_t(freeSlot_);
    freeSlot_ = slots_[slot].nextFree;
  } else {
    slot = uint32_t(slots_.size());
    slots_.push_back({});
  }

  Body b;
  b.first = uint32_t(pos_.size());
  b.count = uint32_t(bp.particleCount);
  b.shape = uint32_t(shapeIndex);
  b.slot = slot;
  b.phase = def.phase;
  const glm::vec3 s = def.scale;
  b.particleRadius = ParticleRadiusFor(bp, shape, s);
  b.mass = bp.density * (4.0f / 3.0f) * PI * bp.radius * bp.radius * bp.radius * s.x * s.y * s.z;
  // Inverse mass of one particle, not of the body: the mass is split evenly, so a mass of 2 over
  // 20 particles is 0.1 each and gives 10.
  b.invMass = float(bp.particleCount) / b.mass;
  b.friction = bp.friction;
  b.restitution = bp.restitution;
  b.damping = bp.damping;
  b.angularDamping = bp.angularDamping;
  b.rollingResistance = bp.rollingResistance;
  // Mean semi-axis of the scaled ball: radius 1 at scale (1, 2, 3) gives 2.
  b.rollArm = bp.radius * (s.x + s.y + s.z) / 3.0f;
  b.volumeCompliance = bp.volumeCompliance;
  b.shapeMatching = bp.stiffness > 0;
  // Compliance 0 stands both for a rigid body and for one without shape matching; only the
  // shapeMatching flag tells them apart. Stiffness 0 must take this branch, or the one below would
  // divide by zero.
  if (bp.stiffness >= RIGID_STIFFNESS || !b.shapeMatching) {
    b.shapeCompliance = 0;
  } else {
    // Stiffness is used as a frequency in cycles per unit of time: 1 gives omega of about 6.28 and
    // a compliance of about 0.025, and doubling it divides the compliance by four.
    const float omega = 2.0f * PI * bp.stiffness;
    b.shapeCompliance = 1.0f / (omega * omega);
  }

  if (bp.surfaceStiffness >= RIGID_STIFFNESS) {
    // A square is never negative, so -1 can mark a rigid surface, while 0 remains the value for no
    // surface stiffness.
    b.surfaceOmega2 = -1;
  } else {
    const float omega = 2.0f * PI * bp.surfaceStiffness;
    b.surfaceOmega2 = omega * omega;
  }
  rest_.resize(b.first + b.count);
  RestOffsets(bp, shape, s, std::span<glm::vec3>(rest_).subspan(b.first, b.count));
  // Each per-particle array must grow by the same count here and shrink in RemoveBody, since one
  // index addresses them all. rest_ has already grown above.
  for (uint32_t i = 0; i < b.count; ++i) {
    pos_.emplace_back(0);
    prev_.emplace_back(0);
    vel_.emplace_back(0);
    grad_.emplace_back(0);
    offset_.emplace_back(0);
    lanes_.emplace_back();
    restLanes_.emplace_back();
    restAnchor_.emplace_back(0);
    reportHead_.push_back(-1);
    grounded_.push_back(0);
  }
  FillRestLanes(b);
  b.edgeFirst = uint32_t(edgeRest_.size());
  // Measured on the scaled offsets, so an unevenly scaled ball gets different lengths for equal
  // edges of the unit shape. They follow the order of shape.edges, and RemoveBody takes their
  // number from the shape.
  for (const auto& e : shape.edges) edgeRest_.push_back(glm::length(rest_[b.first + e[0]] - rest_[b.first + e[1]]));
  b.restVolume = HullVolume(rest_.data() + b.first, shape.triangles, glm::vec3(0));
  // Pressure is a factor on the rest volume: 1.2 aims at 20% more than the rest shape encloses.
  // Both volumes are of the hull through the particle centres, smaller than the ball volume used
  // for the mass.
  b.targetVolume = bp.pressure * b.restVolume;
  b.volume = b.restVolume;

  // Read before the push, when the size is still the index the new body will get.
  slots_[slot].dense = int32_t(bodies_.size());
  bodies_.push_back(b);
  sweepOrder_.push_back(uint32_t(bodies_.size() - 1));
  Body& placed = bodies_.back();
  // Works on the stored body, after its rest offsets and rest volume are set, because it reads
  // both.
  PlaceAtRest(placed, def.position, glm::normalize(def.rotation));
  // The slot is stored plus one, so index1 of 0 never names a body.
  return BodyId{slot + 1, slots_[slot].generation};
}

// Sets positions, pose and bounds but leaves velocity and sleep state alone; Teleport sets those
// itself, and CreateBody has just made them fresh.
void SoftBodySolver::PlaceAtRest(Body& b, glm::vec3 position, glm::quat rotation) {
  const glm::mat3 r = glm::mat3_cast(rotation);
  float maxD2 = 0;
  glm::vec3 lo(std::numeric_limits<float>::max()), hi(-std::numeric_limits<float>::max());
  for (uint32_t i = b.first; i < b.first + b.count; ++i) {
    const glm::vec3 off = r * rest_[i];
    pos_[i] = position + off;
    // Moved together with pos_, so a teleport leaves no displacement from the old place.
    prev_[i] = pos_[i];
    maxD2 = std::max(maxD2, glm::dot(off, off));
    lo = glm::min(lo, pos_[i]);
    hi = glm::max(hi, pos_[i]);
  }
  b.rotation = rotation;
  b.centre = position;
  b.boundRadius = std::sqrt(maxD2) + b.particleRadius;
  b.spread = 0;
  b.reach = PairReach(0, 0, b.particleRadius);
  // The box goes past the particle centres by the particle radius, to the skin, and then by the
  // reach. WakeOverlapping relies on this margin to find neighbours.
  b.lo = lo - glm::vec3(b.particleRadius + b.reach);
  b.hi = hi + glm::vec3(b.particleRadius + b.reach);
  b.volume = b.restVolume;
}

void SoftBodySolver::RemoveBody(BodyId id) {
  Body* found = Find(id, "RemoveBody");
  if (!found) return;
  const uint32_t dense = uint32_t(slots_[found->slot].dense);
  // Copied because `found` points into bodies_, and the erase below shifts other bodies into its
  // place.
  const Body removed = *found;
  const auto first = std::ptrdiff_t(removed.first), last = first + std::ptrdiff_t(removed.count);
  pos_.erase(pos_.begin() + first, pos_.begin() + last);
  prev_.erase(prev_.begin() + first, prev_.begin() + last);
  vel_.erase(vel_.begin() + first, vel_.begin() + last);
  rest_.erase(rest_.begin() + first, rest_.begin() + last);
  grad_.erase(grad_.begin() + first, grad_.begin() + last);
  offset_.erase(offset_.begin() + first, offset_.begin() + last);
  lanes_.erase(lanes_.begin() + first, lanes_.begin() + last);
  restLanes_.erase(restLanes_.begin() + first, restLanes_.begin() + last);
  restAnchor_.erase(restAnchor_.begin() + first, restAnchor_.begin() + last);
  reportHead_.erase(reportHead_.begin() + first, reportHead_.begin() + last);
  grounded_.erase(grounded_.begin() + first, grounded_.begin() + last);
  const size_t edgeCount = shapes_[removed.shape].edges.size();
  edgeRest_.erase(edgeRest_.begin() + removed.edgeFirst, edgeRest_.begin() + removed.edgeFirst + edgeCount);
  bodies_.erase(bodies_.begin() + dense);
  // Later bodies close the gap: after removing 12 particles, a body that began at 24 begins at 12.
  // Its slot must follow its new dense index, or ids would lead to the wrong body.
  for (size_t k = dense; k < bodies_.size(); ++k) {
    bodies_[k].first -= removed.count;
    bodies_[k].edgeFirst -= uint32_t(edgeCount);
    slots_[bodies_[k].slot].dense = int32_t(k);
  }
  Slot& s = slots_[removed.slot];
  // Makes every id handed out for this body fail IsValid, even once the slot is reused.
  s.generation++;
  s.dense = -1;
  s.nextFree = freeSlot_;
  freeSlot_ = int32_t(removed.slot);
  size_t w = 0;
  // Compacts in place and keeps the order, renumbering bodies behind the removed one: [2, 0, 1]
  // without body 1 becomes [1, 0]. The write position never passes the read position.
  for (uint32_t k : sweepOrder_) {
    if (k == dense) continue;
    sweepOrder_[w++] = k > dense ? k - 1 : k;
  }
  sweepOrder_.resize(w);
  // Whatever rested on the removed body must fall.
  WakeOverlapping(removed.lo, removed.hi);
}

int SoftBodySolver::BodyCount() const { return int(bodies_.size()); }

bool SoftBodySolver::IsValid(BodyId id) const {
  if (id.index1 == 0 || id.index1 > slots_.size()) return false;
  const Slot& s = slots_[id.index1 - 1];
  // The generation rejects ids of removed bodies; the dense test rejects an id that matches a slot
  // now free.
  return s.generation == id.generation && s.dense >= 0;
}

// Indices shift down when an earlier body is removed, so a loop that removes while counting
// upwards skips a body; count downwards instead.
BodyId SoftBodySolver::BodyAt(int index) const {
  if (index < 0 || index >= int(bodies_.size())) return {};
  const uint32_t slot = bodies_[size_t(index)].slot;
  return BodyId{slot + 1, slots_[slot].generation};
}

// The pointer leads into bodies_ and must not be kept across RemoveBody, which moves later bodies.
const SoftBodySolver::Body* SoftBodySolver::Find(BodyId id, const char* what) const {
  if (!IsValid(id)) {
    LogError("%s: body id %u/%u is not a live body", what, id.index1, id.generation);
    return nullptr;
  }
  return &bodies_[size_t(slots_[id.index1 - 1].dense)];
}

SoftBodySolver::Body* SoftBodySolver::Find(BodyId id, const char* what) {
  return const_cast<Body*>(static_cast<const SoftBodySolver*>(this)->Find(id, what));
}

glm::vec3 SoftBodySolver::MeanPosition(const Body& b) const {
  glm::vec3 sum(0);
  for (uint32_t i = b.first; i < b.first + b.count; ++i) sum += pos_[i];
  // A plain mean is the centre of mass because all particles of a body weigh the same. The count
  // is at least 4, so the division is defined.
  return sum / float(b.count);
}

glm::vec3 SoftBodySolver::CenterOfMass(BodyId id) const {
  const Body* b = Find(id, "CenterOfMass");
  return b ? MeanPosition(*b) : glm::vec3(0);
}

glm::quat SoftBodySolver::Rotation(BodyId id) const {
  const Body* b = Find(id, "Rotation");
  return b ? b->rotation : glm::quat(1, 0, 0, 0);
}

glm::vec3 SoftBodySolver::LinearVelocity(BodyId id) const {
  const Body* b = Find(id, "LinearVelocity");
  if (!b) return glm::vec3(0);
  glm::vec3 sum(0);
  for (uint32_t i = b->first; i < b->first + b->count; ++i) sum += vel_[i];
  return sum / float(b->count);
}

float SoftBodySolver::Volume(BodyId id) const {
  const Body* b = Find(id, "Volume");
  // A stored figure, not computed on this call.
  return b ? b->volume : 0.0f;
}

float SoftBodySolver::RestVolume(BodyId id) const {
  const Body* b = Find(id, "RestVolume");
  return b ? b->restVolume : 0.0f;
}

float SoftBodySolver::Mass(BodyId id) const {
  const Body* b = Find(id, "Mass");
  return b ? b->mass : 0.0f;
}

float SoftBodySolver::ParticleRadius(BodyId id) const {
  const Body* b = Find(id, "ParticleRadius");
  return b ? b->particleRadius : 0.0f;
}

std::span<const glm::vec3> SoftBodySolver::ParticlePositions(BodyId id) const {
  const Body* b = Find(id, "ParticlePositions");
  if (!b) return {};
  return {pos_.data() + b->first, b->count};
}

std::span<const glm::vec3> SoftBodySolver::RestPositions(BodyId id) const {
  const Body* b = Find(id, "RestPositions");
  if (!b) return {};
  return {rest_.data() + b->first, b->count};
}

std::span<const Triangle> SoftBodySolver::Triangles(BodyId id) const {
  const Body* b = Find(id, "Triangles");
  if (!b) return {};
  // Shared by all bodies of this particle count, so the indices start at 0 for each body rather
  // than at its first particle.
  return shapes_[b->shape].triangles;
}

int SoftBodySolver::Phase(BodyId id) const {
  const Body* b = Find(id, "Phase");
  return b ? b->phase : 0;
}

bool SoftBodySolver::IsSleeping(BodyId id) const {
  const Body* b = Find(id, "IsSleeping");
  return b && b->sleeping;
}

void SoftBodySolver::AddVelocity(BodyId id, glm::vec3 dv) {
  Body* b = Find(id, "AddVelocity");
  if (!b) return;
  if (!IsFinite(dv)) {
    LogError("AddVelocity: velocity change is not finite; ignored");
    return;
  }
  WakeBody(*b);
  for (uint32_t i = b->first; i < b->first + b->count; ++i) vel_[i] += dv;
}

void SoftBodySolver::SetPhase(BodyId id, int phase) {
  Body* b = Find(id, "SetPhase");
  if (!b) return;
  b->phase = phase;
  WakeBody(*b);
}

void SoftBodySolver::Teleport(BodyId id, glm::vec3 position, glm::quat rotation, TeleportVelocity mode) {
  Body* b = Find(id, "Teleport");
  if (!b) return;
  if (!IsFinite(position) || !std::isfinite(rotation.w) || !std::isfinite(rotation.x) ||
      !std::isfinite(rotation.y) || !std::isfinite(rotation.z) || glm::length(rotation) < 1e-6f) {
    LogError("Teleport: pose is not finite; ignored");
    return;
  }
  // Read before the loop below overwrites vel_. Keep preserves only the mean velocity: all
  // particles get the same one, so spin is lost.
  const glm::vec3 v = mode == TeleportVelocity::Keep ? LinearVelocity(id) : glm::vec3(0);
  // PlaceAtRest overwrites the box, and the old one is needed to wake whatever leaned on the body
  // at its former place.
  const glm::vec3 oldLo = b->lo, oldHi = b->hi;
  PlaceAtRest(*b, position, glm::normalize(rotation));
  for (uint32_t i = b->first; i < b->first + b->count; ++i) vel_[i] = v;
  WakeBody(*b);
  WakeOverlapping(oldLo, oldHi);
}

// With the timer at 0, UpdateSleep also wakes the bodies in the same island, since an island goes
// by its smallest timer (for a sleepTime above 0).
void SoftBodySolver::WakeBody(Body& b) {
  b.sleeping = false;
  b.sleepTimer = 0;
  // Makes UpdateRest take a fresh anchor at the current positions instead of measuring travel from
  // the old ones.
  b.anchored = false;
}

void SoftBodySolver::Wake(BodyId id) {
  if (Body* b = Find(id, "Wake")) WakeBody(*b);
}

void SoftBodySolver::WakeAll() {
  for (Body& b : bodies_) WakeBody(b);
}

void SoftBodySolver::WakeOverlapping(glm::vec3 lo, glm::vec3 hi) {
  for (Body& b : bodies_) {
    // Awake bodies are skipped so that their rest timers are not restarted.
    if (!b.sleeping) continue;
    // Boxes that merely touch count as overlapping.
    if (b.lo.x <= hi.x && b.hi.x >= lo.x && b.lo.y <= hi.y && b.hi.y >= lo.y && b.lo.z <= hi.z && b.hi.z >= lo.z) {
      WakeBody(b);
    }
  }
}

std::string SoftBodySolver::ValidateSlots() const {
  std::vector<uint8_t> freeSlot(slots_.size(), 0);
  size_t freeCount = 0;
  for (int32_t s = freeSlot_; s >= 0; s = slots_[size_t(s)].nextFree) {
    if (size_t(s) >= slots_.size()) return "softbody: the free chain leaves the slot map";
    // The mark also ends the walk if the chain loops, because the second visit to a slot returns.
    if (freeSlot[size_t(s)]++) return "softbody: slot " + std::to_string(s) + " is on the free chain twice";
    if (slots_[size_t(s)].dense != -1) return "softbody: slot " + std::to_string(s) + " is free but names a body";
    ++freeCount;
  }
  // Each slot must be either free or held by one body, so a sum that differs means a slot was
  // lost.
  if (freeCount + bodies_.size() != slots_.size())
    return "softbody: " + std::to_string(slots_.size()) + " slots for " + std::to_string(bodies_.size()) +
           " bodies and " + std::to_string(freeCount) + " free";
  uint32_t particles = 0;
  for (size_t k = 0; k < bodies_.size(); ++k) {
    const Body& b = bodies_[k];
    if (b.slot >= slots_.size() || slots_[b.slot].dense != int32_t(k))
      return "softbody: body " + std::to_string(k) + " and its slot do not name each other";
    // Ranges must follow each other without gaps in dense order: bodies of 12 and 20 particles
    // begin at 0 and 12, and the total of 32 must match the arrays.
    if (b.first != particles) return "softbody: body " + std::to_string(k) + "'s particles are not where it says";
    particles += b.count;
  }
  if (particles != pos_.size()) return "softbody: the bodies' particles do not add up to the particle arrays";
  return {};
}

}  // namespace sm::softbody
