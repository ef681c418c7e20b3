// Heap allocations per frame of the whole game in steady play: one level won by the autoplay bot, in process (the
// same Session the executable runs), with every call of operator new counted by the bench's allocation counter.
//
//   build/bench/app/frame_allocs                       # levels 1, 5 and 10
//   SM_ALLOC_SITES=20 build/bench/app/frame_allocs     # also the 20 call stacks that allocate most in steady play
//   build/bench/app/frame_allocs --benchmark_counters_tabular=true
//   LD_PRELOAD=build/bench/app/libsm_malloc_count.so build/bench/app/frame_allocs   # the C allocator's calls too
//
// Preloaded, the malloc counter (malloc_count.c) adds steady_mallocs_per_frame and steady_frames_mallocing: every
// call of malloc and its kin, those of operator new included, from any library (the sound library allocates with
// malloc); SM_ALLOC_SITES then records the stacks of those calls instead.
//
// Which frames count: a frame runs from one PollInput to the next (so the bot and the run report's per-frame work
// are in it); steady play is as bench/app/steady_play.h has it (aiming, launching, merging, the win card), the
// frames of a scene load and of its Start hooks are load frames.
#include <benchmark/benchmark.h>
#include <dlfcn.h>
#include <execinfo.h>

#include <algorithm>
#include <chrono>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <unordered_map>
#include <vector>

#include "apps/softmerge/options.h"
#include "apps/softmerge/session.h"
#include "bench/app/autoplay_session.h"
#include "bench/app/steady_play.h"
#include "bench/support/alloc_counter.h"
#include "platform/core/stored_settings.h"
#include "platform/core/system.h"
#include "platform/core/world.h"

namespace {
namespace fs = std::filesystem;

// Call stacks of steady-play allocations, kept in a fixed buffer so that recording one allocates nothing.
constexpr int DEPTH = 24;
constexpr size_t MAX_SITES = 1 << 16;
struct Site {
  void* frames[DEPTH];
  int depth;
};
Site g_sites[MAX_SITES];
size_t g_siteCount = 0;
bool g_recording = false;
bool g_inHook = false;

// The preloaded malloc counter, when there is one.
using MallocCountFn = uint64_t (*)();
using MallocHookFn = void (*)(void (*)(std::size_t));
const MallocCountFn g_mallocCount = reinterpret_cast<MallocCountFn>(dlsym(RTLD_DEFAULT, "sm_malloc_count"));
const MallocHookFn g_setMallocHook = reinterpret_cast<MallocHookFn>(dlsym(RTLD_DEFAULT, "sm_set_malloc_hook"));
uint64_t MallocCount() { return g_mallocCount ? g_mallocCount() : 0; }

void RecordSite(std::size_t) {
  if (!g_recording || g_inHook || g_siteCount >= MAX_SITES) return;
  g_inHook = true;
  Site& s = g_sites[g_siteCount++];
  s.depth = backtrace(s.frames, DEPTH);
  g_inHook = false;
}

// Counts per frame; first in every phase so that PollInput is the frame's first work.
class FrameProbe final : public sm::WorldSystem {
 public:
  explicit FrameProbe(sm::World&) { order = INT_MIN; }
  void PollInput() override {
    const uint64_t now = sm::bench::AllocationCount(), mallocs = MallocCount();
    if (started_) Close(now - last_, mallocs - lastMallocs_);
    started_ = true;
    last_ = now;
    lastMallocs_ = mallocs;
    loadedThisFrame_ = false;
  }
  void SceneLoaded() override { loadedThisFrame_ = true; }
  // The run's last frame has no PollInput after it.
  void Finish() {
    if (started_) Close(sm::bench::AllocationCount() - last_, MallocCount() - lastMallocs_);
    started_ = false;
    g_recording = false;
  }

  int64_t steadyFrames = 0, loadFrames = 0, framesWithAllocs = 0;
  uint64_t steadyAllocs = 0, loadAllocs = 0, worstFrame = 0;
  uint64_t steadyMallocs = 0;
  int64_t framesWithMallocs = 0;
  // The same per level played (level k of the run: after its k-th scene load).
  static constexpr int MAX_LEVELS = 16;
  int levels = 0;
  int64_t levelFrames[MAX_LEVELS] = {}, levelFramesAllocating[MAX_LEVELS] = {};
  uint64_t levelAllocs[MAX_LEVELS] = {};

 private:
  void Close(uint64_t allocs, uint64_t mallocs) {
    // Sites recorded in a frame that turns out to be a load frame are not steady play.
    if (loadedThisFrame_) g_siteCount = frameSites_;
    if (loadedThisFrame_ && play_.SeenLoad() && levels < MAX_LEVELS) ++levels;
    if (play_.EndFrame(loadedThisFrame_)) {
      ++steadyFrames;
      steadyAllocs += allocs;
      worstFrame = std::max(worstFrame, allocs);
      if (allocs) ++framesWithAllocs;
      steadyMallocs += mallocs;
      if (mallocs) ++framesWithMallocs;
      if (levels < MAX_LEVELS) {
        ++levelFrames[levels];
        levelAllocs[levels] += allocs;
        if (allocs) ++levelFramesAllocating[levels];
      }
    } else if (play_.SeenLoad()) {
      ++loadFrames;
      loadAllocs += allocs;
    }
    g_recording = play_.NextCanBeSteady();
    frameSites_ = g_siteCount;
  }
  size_t frameSites_ = 0;
  uint64_t last_ = 0, lastMallocs_ = 0;
  sm::bench::SteadyPlay play_;
  bool started_ = false, loadedThisFrame_ = false;
};

void PrintSites(int top) {
  struct Group {
    size_t first;
    int count;
  };
  auto key = [](const Site& s) {
    uint64_t h = 1469598103934665603ull;
    for (int i = 2; i < s.depth; ++i) h = (h ^ uint64_t(reinterpret_cast<uintptr_t>(s.frames[i]))) * 1099511628211ull;
    return h;
  };
  std::unordered_map<uint64_t, Group> groups;
  for (size_t i = 0; i < g_siteCount; ++i) {
    auto [it, fresh] = groups.try_emplace(key(g_sites[i]), Group{i, 0});
    ++it->second.count;
  }
  std::vector<Group> order;
  for (auto& [k, g] : groups) order.push_back(g);
  std::sort(order.begin(), order.end(), [](const Group& a, const Group& b) { return a.count > b.count; });
  std::printf("steady-play allocation sites (%zu recorded, %zu stacks):\n", g_siteCount, order.size());
  for (int n = 0; n < top && n < int(order.size()); ++n) {
    const Site& s = g_sites[order[size_t(n)].first];
    std::printf("  %d allocations:\n", order[size_t(n)].count);
    for (int i = 2; i < s.depth; ++i) {
      Dl_info info{};
      if (!dladdr(s.frames[i], &info) || !info.dli_fname) continue;
      const uintptr_t offset = reinterpret_cast<uintptr_t>(s.frames[i]) - reinterpret_cast<uintptr_t>(info.dli_fbase);
      char hex[32];
      std::snprintf(hex, sizeof hex, "%zx", size_t(offset - 1));
      std::string cmd = "addr2line -f -C -s -e '" + std::string(info.dli_fname) + "' " + hex + " | paste -sd' '";
      if (std::FILE* p = popen(cmd.c_str(), "r")) {
        char line[1024];
        if (std::fgets(line, sizeof line, p)) std::printf("    %s", line);
        pclose(p);
      }
    }
  }
}

// `levels` levels from a fresh data dir whose stored progress is `progress` (1-based level number).
void RunLevels(benchmark::State& state, int progress, int levels) {
  setenv("ALSOFT_DRIVERS", "null", 0);
  const char* sites = std::getenv("SM_ALLOC_SITES");
  if (sites && g_setMallocHook)
    g_setMallocHook(&RecordSite);
  else if (sites)
    sm::bench::SetAllocationHook(&RecordSite);
  std::FILE* devnull = std::fopen("/dev/null", "w");
  FrameProbe* probe = nullptr;
  double gameSeconds = 0, wallSeconds = 0;
  for (auto _ : state) {
    std::string error;
    auto session = sm::bench::AutoplaySession(progress, levels, 3, error);
    if (!session) {
      state.SkipWithError(error.c_str());
      break;
    }
    probe = &session->world().GetSystem<FrameProbe>();
    g_siteCount = 0;
    const auto t0 = std::chrono::steady_clock::now();
    const int rc = session->Run(devnull);
    wallSeconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    probe->Finish();
    if (rc != 0) {
      state.SkipWithError("the level was not won");
      break;
    }
    gameSeconds += session->world().clock().time;
    state.counters["steady_frames"] = double(probe->steadyFrames);
    state.counters["steady_allocs_per_frame"] =
        probe->steadyFrames ? double(probe->steadyAllocs) / double(probe->steadyFrames) : 0;
    state.counters["steady_frames_allocating"] = double(probe->framesWithAllocs);
    state.counters["steady_worst_frame"] = double(probe->worstFrame);
    state.counters["load_frames"] = double(probe->loadFrames);
    state.counters["load_allocs"] = double(probe->loadAllocs);
    // Spawns that found a prefilled pool empty (each made a fresh clone, which allocates).
    if (g_mallocCount) {
      state.counters["steady_mallocs_per_frame"] =
          probe->steadyFrames ? double(probe->steadyMallocs) / double(probe->steadyFrames) : 0;
      state.counters["steady_frames_mallocing"] = double(probe->framesWithMallocs);
    }
    state.counters["pool_misses"] = double(session->world().poolMisses());
    if (levels > 1)
      for (int k = 0; k <= probe->levels && k < FrameProbe::MAX_LEVELS; ++k) {
        const std::string level = "level" + std::to_string(progress + k);
        state.counters[level + "_allocs_per_frame"] =
            probe->levelFrames[k] ? double(probe->levelAllocs[k]) / double(probe->levelFrames[k]) : 0;
        state.counters[level + "_frames_allocating"] = double(probe->levelFramesAllocating[k]);
      }
    const fs::path dir = session->world().dataDir();
    session.reset();
    std::error_code ec;
    fs::remove_all(dir, ec);
  }
  sm::bench::SetAllocationHook(nullptr);
  if (g_setMallocHook) g_setMallocHook(nullptr);
  std::fclose(devnull);
  if (wallSeconds > 0) state.counters["game_s_per_wall_s"] = gameSeconds / wallSeconds;
  if (sites) PrintSites(std::max(1, std::atoi(sites)));
}
// One level from a fresh start: the level's load fills the world's pool (balls of the sizes it can make, labels,
// splashes), so play itself reuses them.
void BM_SteadyPlayAllocations(benchmark::State& state) { RunLevels(state, int(state.range(0)), 1); }
BENCHMARK(BM_SteadyPlayAllocations)->Unit(benchmark::kMillisecond)->Arg(1)->Arg(5)->Arg(10)->Iterations(1);

// The ten levels in one run, as the autoplay plays them: clones of the ball templates stay parked across levels.
void BM_TenLevelsAllocations(benchmark::State& state) { RunLevels(state, 1, 10); }
BENCHMARK(BM_TenLevelsAllocations)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace

BENCHMARK_MAIN();
