// One constraint pass of a substep as a list of tasks, shared out over the threads with the same result on any
// number of them.
//
// A pass is: per body, its own constraints (integration and shape fit, surface, volume); per body pair in contact,
// its particle pairs; per body, its colliders (and after a substep's last pass its velocities, after the step's
// last its figures of the step). Each task touches only the particles of its one or two bodies, so the
// result is fixed once the order of the tasks on each body is: a body's task comes first, its body pairs in solve
// order next, its colliders last. The tasks are listed in an order that keeps that, and every thread count runs that
// list: one thread from the front to the back; several take chunks of it, each thread its own first (the chunks of
// its home bodies) and all in increasing order, and a task waits until the tasks before it on its bodies are done (a
// counter per body). Nothing else is ordered, so there is no barrier between the kinds of work: a pair starts as
// soon as its two bodies are ready. A chunk runs its ready tasks first and waits only when none is; a thread that
// has waited long takes on chunks below nobody has claimed (a thread preempted before its first chunk).
// Body pairs are solved colour by colour (a greedy colouring in body pair order: no two pairs of a colour share a
// body), so the pairs close together in the list are independent and the threads seldom wait on each other.
// The passes of a step follow one another in one job, the list once per pass: a body's first task of a pass waits
// for its last of the pass before, the counters count on across passes, and a thread keeps its home bodies (its
// chunks) in every pass and step, so their particles stay in its cache; on this kind of machine a line that moves
// between cores costs about half a microsecond.
#include <algorithm>
#include <bit>
#include <thread>

#include "platform/softbody/soft_body_internal.h"
#include "platform/softbody/soft_body_workers.h"

namespace sm::softbody {

namespace {

constexpr uint32_t TASK_BODY = 0, TASK_PAIR = 1, TASK_FINAL = 2;
constexpr uint32_t TASK_INDEX = (1u << 30) - 1;
constexpr uint32_t COLOURS = 64;  // pairs past the last colour all share it (still ordered by the counters)
// Chunks per thread of each kind of task: enough that a thread held up (waiting, or preempted) leaves work for the
// others, few enough that claiming them costs little.
constexpr uint32_t BODY_CHUNKS_PER_THREAD = 4;
constexpr uint32_t PAIR_CHUNKS_PER_THREAD = 2;
// Least tasks of each kind in a chunk: below a few microseconds of work the hand-off costs more than it saves.
constexpr uint32_t BODY_CHUNK_LEAST = 2, PAIR_CHUNK_LEAST = 4, FINAL_CHUNK_LEAST = 4;
constexpr uint32_t CHUNK_MOST = 64;  // a chunk's waiting tasks are one bit each of a word
constexpr uint32_t PAIR_SCRATCH = 16384;  // candidates of one body pair a thread's scratch holds
constexpr int WAIT_SPINS = 2000;          // about 20 microseconds, then yield
// A wait longer than a task's usual few microseconds looks for chunks below that nobody has taken (their thread is
// late or preempted) now and then: under cores shared with other work that is what keeps the pass going.
constexpr int HELP_SPINS = 64;

}  // namespace

void SoftBodySolver::ReserveStepScratch() {
  const auto nb = size_t(settings_.maxBodies);
  const auto nbp = size_t(settings_.maxBodyPairs);
  particlePairs_.Resize(size_t(settings_.maxParticlePairs));
  pairSpan_.Resize(2 * nbp);
  pairScratch_.resize(size_t(workers_->Threads()));
  // The scratch is written before it is read, so it is not filled here: a solver is made for every scene the
  // content check builds, and filling would touch a quarter of a megabyte of pages each time.
  for (PairScratch& s : pairScratch_) {
    s.nearA.Resize(MAX_PARTICLES_PER_BODY);
    s.nearB.Resize(MAX_PARTICLES_PER_BODY);
    s.x.Resize(MAX_PARTICLES_PER_BODY);
    s.y.Resize(MAX_PARTICLES_PER_BODY);
    s.z.Resize(MAX_PARTICLES_PER_BODY);
    s.d2.Resize(MAX_PARTICLES_PER_BODY);
    s.out.Resize(PAIR_SCRATCH);
  }
  sweepBounds_.resize(6 * nb);
  sweepPhase_.resize(nb);
  sweepScratch_.resize(size_t(workers_->Threads()));
  for (SweepScratch& s : sweepScratch_) {
    s.out.Resize(nbp);
    s.found.Resize(nb);
  }
  sweepRuns_.resize(nb);
  pairFound_.reserve(nbp);
  pairParams_.reserve(nbp);
  colourMask_.reserve(nb);
  colourStart_.reserve(COLOURS + 1);
  bodyStep_.reserve(nb);
  stage_ = std::make_unique<StageCounter[]>(nb);
  tasks_.reserve(2 * nb + nbp);
  taskChunks_.reserve(2 * nb + nbp + 1);
  taskOwner_.reserve(2 * nb + nbp + 1);
  taskHome_.reserve(2 * nb + nbp);
  homeOrder_.reserve(nb);
  homeThread_.resize(nb);
  homeCount_.reserve(size_t(workers_->Threads()) + 1);
  workers_->ReserveChunks(uint32_t(2 * nb + nbp));
  // Each body records into a slice of its own (see BuildSchedule); twice the limit leaves room for the slices'
  // slack, so only a scene near the limit itself drops reports.
  const size_t reports = 2 * size_t(settings_.maxContacts);
  reports_.Resize(reports);
  reportNext_.Resize(reports);
  reportCollider_.Resize(reports);
  colliderContacts_.Resize(reports);
}

void SoftBodySolver::BuildSchedule() {
  const auto nb = uint32_t(bodies_.size());
  bodyStep_.assign(nb, BodyStep{});

  // Colour the body pairs greedily in body pair order and sort them by colour (stable).
  colourMask_.assign(nb, 0);
  colourStart_.assign(COLOURS + 1, 0);
  for (PairParams& p : pairFound_) {
    const uint64_t used = colourMask_[p.a] | colourMask_[p.b];
    const uint32_t c = used == ~uint64_t(0) ? COLOURS - 1 : uint32_t(std::countr_zero(~used));
    colourMask_[p.a] |= uint64_t(1) << c;
    colourMask_[p.b] |= uint64_t(1) << c;
    p.stageA = c;
    colourStart_[c + 1]++;
  }
  for (uint32_t c = 0; c < COLOURS; ++c) colourStart_[c + 1] += colourStart_[c];
  pairParams_.resize(pairFound_.size());
  for (const PairParams& p : pairFound_) pairParams_[colourStart_[p.stageA]++] = p;  // now colour c ends at [c]

  // Each body's tasks in a pass, numbered: its own first (0), then its pairs in solve order, then its colliders.
  for (uint32_t k = 0; k < nb; ++k) bodyStep_[k].collideStage = 1;
  for (PairParams& p : pairParams_) {
    p.stageA = bodyStep_[p.a].collideStage++;
    p.stageB = bodyStep_[p.b].collideStage++;
  }

  // Report slices, in body order: a body can report each of its particles against each candidate collider once.
  const auto room = uint32_t(reports_.size());
  uint32_t at = 0;
  for (uint32_t k = 0; k < nb; ++k) {
    const Body& b = bodies_[k];
    if (b.sleeping) continue;
    BodyStep& bs = bodyStep_[k];
    bs.reportBegin = at;
    bs.reportCap = std::min(b.count * b.colliderCount, room - at);
    at += bs.reportCap;
  }

  // Where each awake body's work goes first: the awake bodies in dense order, cut into one run per thread. Their
  // particles then lie in one stretch of memory per thread, and the bounds, the pair candidates and the finish are
  // chunked the same way, so a thread meets mostly particles it touched last. (Compact patches of the pile, by a
  // curve through the centres, made fewer pairs cross threads but cost more than they saved: scattered bodies
  // stream from memory worse.) This sets only the chunks and the order of tasks that share no body, never a result.
  const auto threads = uint32_t(workers_->Threads());
  homeOrder_.clear();
  for (uint32_t k = 0; k < nb; ++k) {
    if (!bodies_[k].sleeping) homeOrder_.push_back(k);
  }
  const auto awake = uint64_t(homeOrder_.size());
  for (uint32_t r = 0; r < uint32_t(awake); ++r) homeThread_[homeOrder_[r]] = uint32_t(r * threads / awake);
  auto home = [this](uint32_t k) { return homeThread_[k]; };

  // The pass's tasks and their chunks: a chunk is a run of tasks of one kind (of pairs: of one colour) and one home,
  // a few per thread, so a thread held up (waiting, or preempted) leaves work the others can take.
  tasks_.clear();
  taskHome_.clear();
  taskChunks_.clear();
  taskChunks_.push_back(0);
  taskOwner_.clear();
  auto emit = [this](uint32_t task, uint32_t thread) {
    tasks_.push_back(task);
    taskHome_.push_back(thread);
  };
  auto close = [this, threads](uint32_t pieces, uint32_t least) {
    const uint32_t from = taskChunks_.back(), to = uint32_t(tasks_.size());
    if (threads == 1 || from == to) return;
    const uint32_t size = std::min(std::max((to - from + pieces - 1) / pieces, least), CHUNK_MOST);
    for (uint32_t t = from; t < to;) {
      const uint32_t owner = taskHome_[t];
      uint32_t e = t + 1;
      while (e < to && e - t < size && taskHome_[e] == owner) ++e;
      taskChunks_.push_back(e);
      taskOwner_.push_back(owner);
      t = e;
    }
  };
  for (const uint32_t k : homeOrder_) emit(TASK_BODY << 30 | k, home(k));
  close(threads * BODY_CHUNKS_PER_THREAD, BODY_CHUNK_LEAST);
  for (uint32_t c = 0; c < COLOURS; ++c) {
    const uint32_t begin = c == 0 ? 0 : colourStart_[c - 1], end = colourStart_[c];
    // A pair goes to the home of one of its bodies, either one as often: the lower one would load the first
    // threads with most of the pairs that cross homes.
    auto pairHome = [&](uint32_t p) {
      const PairParams& q = pairParams_[p];
      return home((q.a + q.b) & 1 ? q.a : q.b);
    };
    if (threads == 1 || c == COLOURS - 1) {
      // The last colour's pairs may share bodies: they keep their order.
      for (uint32_t p = begin; p < end; ++p) emit(TASK_PAIR << 30 | p, pairHome(p));
    } else {
      // Grouped by home: within a colour no order changes a result.
      homeCount_.assign(threads + 1, 0);
      for (uint32_t p = begin; p < end; ++p) homeCount_[pairHome(p) + 1]++;
      for (uint32_t t = 0; t < threads; ++t) homeCount_[t + 1] += homeCount_[t];
      const auto from = uint32_t(tasks_.size());
      tasks_.resize(from + end - begin);
      taskHome_.resize(from + end - begin);
      for (uint32_t p = begin; p < end; ++p) {
        const uint32_t t = pairHome(p), at = from + homeCount_[t]++;
        tasks_[at] = TASK_PAIR << 30 | p;
        taskHome_[at] = t;
      }
    }
    close(threads * PAIR_CHUNKS_PER_THREAD, PAIR_CHUNK_LEAST);
  }
  uint32_t most = 0;
  for (const uint32_t k : homeOrder_) {
    emit(TASK_FINAL << 30 | k, home(k));
    most = std::max(most, bodyStep_[k].collideStage);
  }
  close(threads * BODY_CHUNKS_PER_THREAD, FINAL_CHUNK_LEAST);
  passStride_ = most + 1;
  if (taskChunks_.back() != tasks_.size()) {
    taskChunks_.push_back(uint32_t(tasks_.size()));
    taskOwner_.push_back(0);
  }
}

void SoftBodySolver::RunPasses(int substeps) {
  const auto chunks = uint32_t(taskChunks_.size() - 1);
  const auto passes = uint32_t(substeps * settings_.iterations);
  const bool sync = workers_->Threads() > 1 && chunks > 1;
  auto passAt = [this, substeps](uint32_t p) {
    const int iterations = settings_.iterations, s = int(p) / iterations, it = int(p) % iterations;
    const bool last = it == iterations - 1;
    return Pass{stepH_, s, it == 0, last, last && s == substeps - 1, false, 0};
  };
  if (!sync) {
    for (uint32_t p = 0; p < passes; ++p) {
      const Pass pass = passAt(p);
      for (const uint32_t task : tasks_) RunTask(task, pass);
    }
    return;
  }
  // The counters only grow, pass after pass and step after step, so no thread has to reset the lines the others
  // wrote, and what a body's counter holds from an earlier step is below anything this one waits for; only long
  // before they would wrap do they start from zero again.
  if (passBase_ > (1u << 31)) {
    for (int k = 0; k < settings_.maxBodies; ++k) stage_[k].done.store(0, std::memory_order_relaxed);
    passBase_ = 0;
  }
  const uint32_t stepBase = passBase_;
  passBase_ += passes * passStride_;
  // All the passes of the step are one job: a thread goes on to its bodies' next pass as soon as they are through
  // this one (the body task of a pass waits for the body's last task of the one before), with no barrier between
  // passes and one fork a step. Its chunks are its own in every pass, so a body's particles stay in one cache.
  workers_->ForEachInOrder(chunks, passes, taskOwner_.data(), [&](uint32_t index) {
    const uint32_t p = index / chunks, c = index % chunks;
    Pass pass = passAt(p);
    pass.sync = true;
    pass.base = stepBase + p * passStride_;
    const uint32_t begin = taskChunks_[c], end = taskChunks_[c + 1];
    // The tasks of a chunk are of one kind and (but in the last colour) share no body, so their order is free: a
    // task that is not ready yet is passed over for those that are, and the chunk waits only when none is. The
    // counters still hold every body to its order, so this changes no result.
    uint64_t waiting = 0;
    for (uint32_t t = begin; t < end; ++t) {
      if (TaskReady(tasks_[t], pass)) {
        RunTask(tasks_[t], pass);
      } else {
        waiting |= uint64_t(1) << (t - begin);
      }
    }
    for (int spin = 0; waiting != 0;) {
      bool ran = false;
      for (uint64_t m = waiting; m != 0; m &= m - 1) {
        const int bit = std::countr_zero(m);
        const uint32_t task = tasks_[begin + uint32_t(bit)];
        if (!TaskReady(task, pass)) continue;
        RunTask(task, pass);
        waiting &= ~(uint64_t(1) << bit);
        ran = true;
      }
      if (ran) {
        spin = 0;
      } else if (++spin < HELP_SPINS || (spin < WAIT_SPINS && (spin & 15) != 0)) {
        SpinPause();
      } else if (!workers_->HelpBelow(index) && spin >= WAIT_SPINS) {
        // The task waited for is a few microseconds from done, unless its thread was preempted: then take on
        // work a late thread has not begun (HelpBelow), and after a while give the core away, it may be the one
        // that thread waits for.
        std::this_thread::yield();
      }
    }
  });
}

bool SoftBodySolver::TaskReady(uint32_t task, const Pass& pass) const {
  const uint32_t index = task & TASK_INDEX;
  auto at = [this, base = pass.base](uint32_t body, uint32_t stage) {
    return stage_[body].done.load(std::memory_order_acquire) == base + stage;
  };
  switch (task >> 30) {
    case TASK_BODY:
      // The step's first pass follows the step's serial part; any later one, the body's last pass.
      return (pass.first && pass.substep == 0) || at(index, 0);
    case TASK_PAIR: {
      const PairParams& p = pairParams_[index];
      return at(p.a, p.stageA) && at(p.b, p.stageB);
    }
    default:
      return at(index, bodyStep_[index].collideStage);
  }
}

void SoftBodySolver::RunTask(uint32_t task, const Pass& pass) {
  const uint32_t index = task & TASK_INDEX;
  auto done = [this, &pass](uint32_t body, uint32_t stage) {
    if (pass.sync) stage_[body].done.store(pass.base + stage + 1, std::memory_order_release);
  };
  switch (task >> 30) {
    case TASK_BODY: {
      Body& b = bodies_[index];
      if (pass.first) {
        if (pass.substep == 0) {
          std::fill(reportHead_.begin() + b.first, reportHead_.begin() + b.first + b.count, -1);
        } else {
          ApplyRestitution(bodyStep_[index]);  // the bounces of the last substep, after its velocities
        }
        b.volumeLambda = 0;
        IntegrateAndMatch(b, pass.h);
      } else {
        b.substepCentre = MeanPosition(b);
      }
      if (b.surfaceOmega2 != 0) SolveSurface(b, pass.h);
      SolveVolume(b, pass.h);
      done(index, 0);
      break;
    }
    case TASK_PAIR: {
      const PairParams& p = pairParams_[index];
      SolveBodyPair(p);
      done(p.a, p.stageA);
      done(p.b, p.stageB);
      break;
    }
    default:
      // The body's last task of the pass: nothing else touches its particles until the next pass's body task.
      CollideBody(index, pass.h, pass.last);
      if (pass.last) {
        UpdateVelocities(bodies_[index], pass.h);
        if (pass.finish) FinishBody(index);
      }
      if (pass.sync) stage_[index].done.store(pass.base + passStride_, std::memory_order_release);
      break;
  }
}

void SoftBodySolver::GatherContacts() {
  contacts_.clear();
  const auto limit = size_t(settings_.maxContacts);
  bool dropped = false;
  for (uint32_t k = 0; k < uint32_t(bodies_.size()); ++k) {
    if (bodies_[k].sleeping) continue;
    const BodyStep& bs = bodyStep_[k];
    dropped |= bs.reportsDropped;
    const size_t n = std::min(size_t(bs.reportCount), limit - contacts_.size());
    dropped |= n < bs.reportCount;
    contacts_.insert(contacts_.end(), reports_.data() + bs.reportBegin, reports_.data() + bs.reportBegin + n);
  }
  if (dropped) stats_.overflow |= OVERFLOW_CONTACTS;
  stats_.contacts = int(contacts_.size());
}

}  // namespace sm::softbody
