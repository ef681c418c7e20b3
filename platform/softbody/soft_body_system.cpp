/*
 * Runs the registered solvers one after another, in the order they joined, and lets a validation
 * pass walk the same list. The list holds plain pointers it doesn't own, so a component must
 * unregister before it dies. Rest shapes are cached apart from it, by particle count.
 */
#include "platform/softbody/soft_body_system.h"

#include <algorithm>
#include <cstring>

#include "platform/core/log.h"
#include "platform/softbody/soft_body_log.h"
#include "platform/softbody/soft_body_solver.h"
#include "platform/softbody/solver_component.h"

namespace sm {

SoftBodySystem::SoftBodySystem(World& w) {
  world = &w;
  order = ORDER;
  solvers_.reserve(8);
  // The solver library logs "softbody: ..."; inside the engine its lines join the engine log.
  softbody::SetLogSink([](const char* line) {
    // The engine log gets the tag separately, so "softbody: x" is passed on as "x"; a line without
    // the prefix goes through whole.
    const char* prefix = "softbody: ";
    const size_t n = std::strlen(prefix);
    LogWarning("softbody", std::strncmp(line, prefix, n) == 0 ? line + n : line);
  });
}

void SoftBodySystem::Register(SoftBodySolverComponent* solver) {
  if (std::find(solvers_.begin(), solvers_.end(), solver) == solvers_.end()) solvers_.push_back(solver);
}

void SoftBodySystem::Unregister(SoftBodySolverComponent* solver) {
  solvers_.erase(std::remove(solvers_.begin(), solvers_.end(), solver), solvers_.end());
}

const softbody::BallShape* SoftBodySystem::RestShape(int particleCount) {
  auto it = restShapes_.find(particleCount);
  // A refused count is stored too, as an empty shape, so asking again doesn't rebuild it. Map
  // nodes stay put, so returned pointers survive later insertions.
  if (it == restShapes_.end())
    it = restShapes_.emplace(particleCount, softbody::SoftBodySolver::BuildRestShape(particleCount)).first;
  return it->second.points.empty() ? nullptr : &it->second;
}

void SoftBodySystem::SoftStep(float dt) {
  // Contact listeners run inside StepSolver and may disable solvers; indexing keeps the loop valid when they do.
  for (size_t i = 0; i < solvers_.size(); ++i) solvers_[i]->StepSolver(dt);
}

std::string SoftBodySystem::Validate() const {
  for (const SoftBodySolverComponent* c : solvers_) {
    if (!c || HandleTable::Get(c->handle()) != c) return "softbody: a registered solver component is gone";
    if (const softbody::SoftBodySolver* s = c->solver())
      if (std::string broken = s->ValidateSlots(); !broken.empty()) return broken;
  }
  // An empty string means no problem was found.
  return {};
}

}  // namespace sm
