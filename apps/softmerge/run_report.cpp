#include "apps/softmerge/run_report.h"

#include <cstring>

#include "PelluxRunTime/tween/tween_ext.h"
#include "game/flow/level_loader.h"
#include "game/flow/ui_manager.h"
#include "game/play/ball_launcher.h"
#include "game/play/soft_ball.h"
#include "platform/core/log.h"
#include "platform/core/object.h"
#include "platform/core/transform.h"
#include "platform/core/world.h"

namespace softmerge {
namespace {

// Owns the report's event listeners: a run-long object, so the listeners outlive every scene load.
class RunReportAgent final : public sm::Component {
  SM_COMPONENT(RunReportAgent, sm::Component)
};

void Mix(uint64_t& h, uint64_t v) {
  // FNV-1a over the value's bytes.
  for (int i = 0; i < 8; ++i) {
    h ^= (v >> (i * 8)) & 0xff;
    h *= 1099511628211ull;
  }
}

uint64_t Bits(float f) {
  uint32_t u;
  std::memcpy(&u, &f, sizeof u);
  return u;
}

}  // namespace

RunReport::RunReport(sm::World& world) { this->world = &world; }

void RunReport::Attach() {
  if (agent_) return;
  agent_ = world->CreateObject("~RunReport");
  world->DontDestroyOnLoad(agent_);
  auto* c = agent_->AddComponent<RunReportAgent>();
  sm::TweenExt::Add(c, sm::GameEvent::LevelComplete, sm::ActionFn([this] { OnLevelComplete(); }));
  sm::TweenExt::Add(c, sm::GameEvent::BallMerged, sm::ActionFn([this] { OnBallMerged(); }));
}

const LevelRecord* RunReport::current() const { return inLevel_ && !levels_.empty() ? &levels_.back() : nullptr; }

void RunReport::SceneLoaded() {
  if (inLevel_) {
    // Left by the win panel's Next (the progress is stored by now) or by a retry, which plays the level again.
    LevelRecord& r = levels_.back();
    Print(r);
    if (r.won()) ++winsLeft_;
  }
  inLevel_ = false;
  lastPreview_ = nullptr;
  int index = world->activeSceneIndex();
  if (index <= 0) return;  // the boot scene is no level
  LevelRecord r;
  r.level = sm::LevelLoader::level();
  r.sceneIndex = index;
  r.sceneName = world->activeSceneName();
  r.startTime = world->clock().time;
  levels_.push_back(std::move(r));
  inLevel_ = true;
}

void RunReport::OnLevelComplete() {
  if (!inLevel_) return;
  LevelRecord& r = levels_.back();
  if (r.won()) return;  // a second merge into the goal completes again; the first one counts
  r.winTime = world->clock().time;
  r.score = int64_t(sm::TarvelGUI::UIManager::totalScore);
  ++wins_;
}

void RunReport::OnBallMerged() {
  if (inLevel_) ++levels_.back().merges;
}

void RunReport::OnFrame() {
  if (!inLevel_) return;
  // A shot is the preview ball of the last frame gone into flight: the launcher hands it from previewBall to
  // launchBall in the frame of the release, and the flight lasts longer than a frame.
  sm::BallLauncher* launcher = world->FindObjectOfType<sm::BallLauncher>();
  if (!launcher) return;
  sm::SoftBall* prev = lastPreview_.get();
  if (prev && launcher->previewBall.get() != prev && launcher->launchBall.get() == prev) ++levels_.back().shots;
  lastPreview_ = launcher->previewBall;
}

void RunReport::Finish() {
  if (!inLevel_) return;
  // A level whose scene only just loaded (a run that stops right after a Next) has nothing to report yet.
  const LevelRecord& r = levels_.back();
  if (r.won() || r.shots > 0 || world->clock().time > r.startTime) Print(levels_.back());
}

std::string RunReport::Format(const LevelRecord& r, double now) {
  char buf[256];
  std::snprintf(buf, sizeof buf, "level %d (scene %d '%s'): %s, shots %d, merges %d, %.2f game s, score %lld", r.level,
                r.sceneIndex, r.sceneName.c_str(), r.won() ? "won" : "not won", r.shots, r.merges, r.Seconds(now),
                static_cast<long long>(r.score));
  return buf;
}

void RunReport::Print(LevelRecord& r) {
  if (r.printed) return;
  r.printed = true;
  if (!out_) return;
  std::fprintf(out_, "%s\n", Format(r, world->clock().time).c_str());
  std::fflush(out_);
}

uint64_t RunReport::SceneDigest() const {
  uint64_t h = 1469598103934665603ull;
  std::vector<sm::SoftBall*> balls;
  world->FindObjectsOfType(balls);
  Mix(h, balls.size());
  for (sm::SoftBall* b : balls) {
    sm::Vec3 p = b->transform()->position();
    Mix(h, uint64_t(b->ballSize));
    Mix(h, Bits(p.x));
    Mix(h, Bits(p.y));
    Mix(h, Bits(p.z));
  }
  Mix(h, uint64_t(world->clock().frameCount));
  return h;
}

}  // namespace softmerge
