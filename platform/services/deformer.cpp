/*
 * Handles what deformers have in common: a strength setter limited to 0..1 and the values that
 * open a snapshot.
 */
#include "platform/services/deformer.h"

#include <algorithm>

namespace sm {

void Deformer::Reflect(TypeBuilder<Deformer>& t) {
  t.Field<&Deformer::factor>("factor");
  t.Field<&Deformer::axis>("axis");
}

void Deformer::SetFactor(float v) { factor = std::clamp(v, 0.0f, 1.0f); }

void Deformer::Snapshot(std::vector<float>& out) const {
  out.push_back(factor);
  out.push_back(float(axis));
}

}  // namespace sm
