#include "platform/services/deformable.h"

#include <cmath>
#include <unordered_map>

#include "platform/core/handle.h"
#include "platform/core/log.h"
#include "platform/core/object.h"
#include "platform/core/transform.h"
#include "platform/render/renderer.h"
#include "platform/services/deformer.h"
#include "platform/services/mesh_generators.h"

namespace sm {
namespace {

// The deformer frame is turned so that its axis is +y; a cyclic swap of the coordinates is a proper rotation.
Mat4 AxisTurn(DeformAxis axis) {
  Mat4 m(0);
  m[3][3] = 1;
  switch (axis) {
    case DeformAxis::Y:
      return Mat4(1);
    case DeformAxis::X:  // (x, y, z) -> (z, x, y)
      m[2][0] = 1;
      m[0][1] = 1;
      m[1][2] = 1;
      return m;
    case DeformAxis::Z:  // (x, y, z) -> (y, z, x)
      m[1][0] = 1;
      m[2][1] = 1;
      m[0][2] = 1;
      return m;
  }
  return Mat4(1);
}

void MapPoints(std::span<Vec3> pts, const Mat4& m) {
  for (Vec3& p : pts) p = Vec3(m * Vec4(p, 1));
}

}  // namespace

// ---- DeformableMesh ---------------------------------------------------------------------------------------------

void DeformableMesh::SetSource(Mesh source) {
  source_ = std::move(source);
  if (source_.normals.size() != source_.positions.size()) source_.RecalculateNormals();
  size_t n = source_.positions.size();
  weld_.resize(n);
  // Coincident vertices with (nearly) the same normal are one smooth vertex split for its uvs: they share a normal
  // after deforming. Coincident ones with different normals are a hard edge and keep theirs apart.
  std::unordered_multimap<uint64_t, uint32_t> cells;
  cells.reserve(n);
  auto key = [](Vec3 p) {
    auto q = [](float v) { return uint64_t(int64_t(std::llround(double(v) * 1e5)) & 0x1FFFFF); };
    return q(p.x) | q(p.y) << 21 | q(p.z) << 42;
  };
  for (uint32_t i = 0; i < n; ++i) {
    weld_[i] = i;
    uint64_t k = key(source_.positions[i]);
    auto range = cells.equal_range(k);
    for (auto it = range.first; it != range.second; ++it) {
      uint32_t j = it->second;
      if (glm::dot(source_.normals[i], source_.normals[j]) > 0.9f) {
        weld_[i] = j;
        break;
      }
    }
    if (weld_[i] == i) cells.emplace(k, i);
  }
  sums_.assign(n, Vec3(0));
  welded_.resize(source_.indices.size());
  for (size_t i = 0; i < welded_.size(); ++i) welded_[i] = weld_[source_.indices[i]];
  auto copy = std::make_shared<Mesh>(source_);
  if (mesh_) copy->version = mesh_->version + 1;
  mesh_ = std::move(copy);
}

void DeformableMesh::Begin() {
  if (!mesh_) return;
  std::copy(source_.positions.begin(), source_.positions.end(), mesh_->positions.begin());
}

void DeformableMesh::Apply(const Deformer& d, const Mat4* toDeformer, const Mat4* fromDeformer) {
  if (!mesh_) return;
  std::span<Vec3> pts(mesh_->positions);
  if (toDeformer) MapPoints(pts, *toDeformer);
  d.Deform(pts);
  if (fromDeformer) MapPoints(pts, *fromDeformer);
}

void DeformableMesh::End() {
  if (!mesh_) return;
  Mesh& m = *mesh_;
  std::fill(sums_.begin(), sums_.end(), Vec3(0));
  const Vec3* pos = m.positions.data();
  Vec3* sums = sums_.data();
  // Welded corners sit where their representative sits, so the representative's position serves for all.
  for (size_t t = 0; t + 2 < welded_.size(); t += 3) {
    uint32_t a = welded_[t], b = welded_[t + 1], c = welded_[t + 2];
    // The winding rule makes this cross point into the surface; negated it points out, weighted by the area.
    Vec3 n = glm::cross(pos[c] - pos[a], pos[b] - pos[a]);
    sums[a] += n;
    sums[b] += n;
    sums[c] += n;
  }
  for (size_t i = 0; i < m.normals.size(); ++i) {
    uint32_t w = weld_[i];
    if (w != i) {
      m.normals[i] = m.normals[w];
      continue;
    }
    Vec3 s = sums[i];
    float len2 = glm::dot(s, s);
    // A face squeezed to nothing has no normal of its own: the source's is the best guess.
    m.normals[i] = len2 > 1e-20f ? s / std::sqrt(len2) : source_.normals[i];
  }
  ++m.version;
}

// ---- Deformable -------------------------------------------------------------------------------------------------

void Deformable::Reflect(TypeBuilder<Deformable>& t) {
  t.Field<&Deformable::source>("source")
      .Field<&Deformable::size>("size")
      .Field<&Deformable::segments>("segments")
      .Field<&Deformable::deformers>("deformers");
  t.Method<&Deformable::ForceImmediateUpdate>("ForceImmediateUpdate");
}

void Deformable::Awake() { Build(); }

void Deformable::EnsureBuilt() {
  if (!built_ || builtSource_ != source || builtSize_ != size || builtSegments_ != segments) Build();
  // A renderer added after this component (or one that was handed another mesh) draws the deformed copy too.
  if (data_.mesh() && !renderer_.get())
    if (auto* r = gameObject()->GetComponent<MeshRenderer>()) {
      renderer_ = Ref<MeshRenderer>(r);
      r->SetCustomMesh(data_.mesh());
    }
}

void Deformable::Build() {
  built_ = true;
  builtSource_ = source;
  builtSize_ = size;
  builtSegments_ = segments;
  auto* renderer = gameObject()->GetComponent<MeshRenderer>();
  int seg = std::max(1, segments);
  Mesh m;
  switch (source) {
    case DeformSource::Renderer: {
      const Mesh* shared = renderer ? SharedMesh(renderer->mesh) : nullptr;
      if (!shared) {
        LogError("services", Str("Deformable on '", gameObject()->name,
                                 "' has no MeshRenderer with a built-in mesh to start from; nothing is deformed"));
        return;
      }
      m = *shared;
      break;
    }
    case DeformSource::Plane:
      m = BuildSubdividedPlane({size.x, size.z}, seg, seg);
      break;
    case DeformSource::Box:
      m = BuildSubdividedBox(size, seg);
      break;
    case DeformSource::Cylinder:
      m = BuildSubdividedCylinder(size.x * 0.5f, size.y, 32, seg, 3);
      break;
    case DeformSource::Sphere:
      m = BuildSubdividedSphere(size.x * 0.5f, seg * 2, seg);
      break;
  }
  data_.SetSource(std::move(m));
  renderer_ = Ref<MeshRenderer>(renderer);
  if (renderer) renderer->SetCustomMesh(data_.mesh());
  scheduled_ = true;
}

void Deformable::PrepareDeformation() {
  active_.clear();
  if (deformers.empty()) {
    gameObject()->GetComponents<Deformer>(active_);
  } else {
    for (const Ref<Deformer>& r : deformers)
      if (Deformer* d = r.get()) active_.push_back(d);
  }
  size_t keep = 0;
  for (Deformer* d : active_)
    if (d->isActiveAndEnabled()) active_[keep++] = d;
  active_.resize(keep);

  state_.clear();
  frames_.clear();
  ownFrame_.clear();
  Mat4 meshToWorld = transform()->localToWorldMatrix();
  for (Deformer* d : active_) {
    Mat4 turn = AxisTurn(d->axis);
    bool same = d->gameObject() == gameObject();
    Mat4 to = same ? turn : turn * d->transform()->worldToLocalMatrix() * meshToWorld;
    bool identity = same && d->axis == DeformAxis::Y;
    ownFrame_.push_back(identity ? 0 : 1);
    frames_.push_back(to);
    frames_.push_back(identity ? Mat4(1) : glm::inverse(to));
    // Which deformer stands here: a swap for another with equal parameters is still a change. The handle's parts
    // are kept exactly as 16-bit halves (a float holds any integer below 2^24).
    Handle h = d->handle();
    state_.insert(state_.end(), {float(h.index & 0xFFFF), float(h.index >> 16), float(h.generation & 0xFFFF),
                                 float(h.generation >> 16)});
    if (!identity) state_.insert(state_.end(), &to[0][0], &to[0][0] + 16);
    d->Snapshot(state_);
  }
}

void Deformable::RunPass() {
  data_.Begin();
  for (size_t i = 0; i < active_.size(); ++i) {
    bool turned = ownFrame_[i] != 0;
    data_.Apply(*active_[i], turned ? &frames_[2 * i] : nullptr, turned ? &frames_[2 * i + 1] : nullptr);
  }
  data_.End();
  lastState_.assign(state_.begin(), state_.end());
  scheduled_ = false;
  ++passes_;
}

void Deformable::LateUpdate() {
  EnsureBuilt();
  if (!data_.mesh()) return;
  PrepareDeformation();
  if (scheduled_ || state_ != lastState_) RunPass();
}

void Deformable::Complete() {}

void Deformable::ForceImmediateUpdate() {
  EnsureBuilt();
  if (!data_.mesh()) return;
  PrepareDeformation();
  RunPass();
}

}  // namespace sm
