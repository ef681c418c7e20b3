/*
 * Plays levels by feeding pointer events, advancing a little on each OnFrame call. A frame first
 * samples the balls' positions, then finishes a pending tap, deals with a showing win panel,
 * checks the level's time limit, and only after that moves the shot on from idle through drag and
 * hold to release. The samples serve twice, to judge whether the balls rest and as the ball list
 * for aiming, so they have to be taken before a shot is chosen. SceneLoaded resets the state of a
 * level, while a recorded failure stays and stops later frames.
 */
#include "apps/softmerge/autoplay.h"

#include <algorithm>
#include <cmath>

#include "PelluxRunTime/input/drag.h"
#include "game/flow/ui_manager.h"
#include "game/play/ball_launcher.h"
#include "game/play/soft_ball.h"
#include "game/play/soft_ball_manager.h"
#include "game/play/target_controller.h"
#include "game/play/unlock_goal.h"
#include "platform/core/log.h"
#include "platform/core/object.h"
#include "platform/core/transform.h"
#include "platform/core/world.h"
#include "platform/input/input.h"
#include "platform/render/ui/button.h"
#include "platform/render/ui/rect_transform.h"

namespace softmerge {
using sm::Vec2;
using sm::Vec3;

Autoplay::Autoplay(sm::World& world) {
  this->world = &world;
  // Room for a full tray, so that the bot's per-frame looks allocate nothing in play.
  balls_.reserve(256);
  samples_.reserve(256);
  samplesNext_.reserve(256);
  buttons_.reserve(16);
}

// Each size step needs two balls of the size below, so a goal n steps up takes 2^n of the
// smallest. Goal 6 from size 1 is 5 steps: 4 * 32 + 20 = 148. The clamp keeps the shift small and
// the result between 24 and 4116, which leaves 0 free to mean "not worked out yet" in shotBound_.
int Autoplay::ShotBound(int targetGoal, int smallestSize) {
  int steps = std::clamp(targetGoal - std::max(smallestSize, 1), 0, 10);
  return 4 * (1 << steps) + 20;
}

double Autoplay::Now() const { return world->clock().time; }

// Needs input_, which OnFrame looks up before anything that leads here.
void Autoplay::Feed(int type, Vec2 p) {
  sm::InputEvent e;
  e.type = sm::InputEventType(type);
  e.position = p;
  input_->Feed(e);
}

// Keeps the first reason. The text must not be empty, since failed() tests just that.
void Autoplay::Fail(std::string why) {
  if (failure_.empty()) failure_ = std::move(why);
}

// Clears what belongs to one level. The zero shotBound_ makes OnFrame work out the bound from the
// new scene's goal.
void Autoplay::SceneLoaded() {
  phase_ = Phase::Idle;
  phaseFrame_ = 0;
  aimedBall_ = nullptr;
  shots_ = 0;
  shotBound_ = 0;
  levelStart_ = Now();
  preview_ = nullptr;
  previewSince_ = Now();
  samples_.clear();
  lastButton_ = Vec2(-1);
  stableFrames_ = 0;
  tapTries_ = 0;
  lastTap_ = -1;
  tapRelease_ = 0;
}

void Autoplay::OnFrame() {
  if (failed() || world->activeSceneIndex() <= 0) return;
  if (!input_) input_ = &world->GetSystem<sm::InputSystem>();
  // Called ahead of the returns below, because the speed test compares positions one frame apart;
  // skipping frames during a tap or a win panel would set several frames' motion against one
  // frame's time.
  bool settled = Settled();

  // A tap under way finishes first, whatever the scene shows now.
  if (tapRelease_ > 0) {
    // Counts down from 2, so the release goes out on the second frame after the press.
    // PlayWinPanel left the tap's point in to_.
    if (--tapRelease_ == 0) Feed(int(sm::InputEventType::PointerUp), to_);
    return;
  }

  auto* ui = sm::TarvelGUI::UIManager::instance.get();
  if (ui && ui->winPanel && ui->winPanel->activeInHierarchy()) {
    PlayWinPanel();
    return;
  }

  auto* launcher = world->FindObjectOfType<sm::BallLauncher>();
  // Tried again each frame until a goal exists. The low end of randomRange stands for the smallest
  // ball.
  if (shotBound_ == 0)
    if (auto* goal = sm::UnlockGoal::instance.get()) shotBound_ = ShotBound(goal->targetGoal, goal->randomRange.x);
  // Without a goal or a launcher the scene cannot be won; the limit then is the one for an idle scene.
  double limit = shotBound_ > 0 ? settings_.secondsPerShot * shotBound_ : settings_.idleSceneSeconds;
  // With the default settings a bound of 148 shots allows 888 game seconds, and a scene without a
  // bound gets 60.
  if (Now() - levelStart_ > limit) {
    Fail(sm::Str("autoplay: level scene '", world->activeSceneName(), "' not won within ", limit, " game seconds (",
                 shots_, " shots", launcher ? "" : "; it has no ball launcher", ")"));
    return;
  }
  if (!launcher) return;
  if (!launcher->isActiveAndEnabled()) {
    // The level is complete (the launcher stops at once); let go of a gesture and wait for the win panel.
    if (phase_ == Phase::Dragging || phase_ == Phase::Holding) Feed(int(sm::InputEventType::PointerUp), to_);
    phase_ = Phase::Idle;
    return;
  }
  if (phase_ == Phase::Idle) {
    // Each new preview: give the balls in play a moment to come to rest before aiming at them.
    if (launcher->previewBall.get() != preview_.get()) {
      // A release that fired nothing leaves the same preview ball, so the waiting time runs on and
      // the retry is not held up again.
      preview_ = launcher->previewBall;
      previewSince_ = Now();
    }
    if (!settled && Now() - previewSince_ < settings_.maxSettleWait) return;
  }
  PlayShot(*launcher);
}

// Compares each active ball with its sample from the frame before. At 0.6 units/s and a frame of
// 1/60 s, a ball may move 0.01 units and still count as settled. With a zero time step, known
// balls pass whatever they did; without a manager the list is empty and the answer is true.
bool Autoplay::Settled() {
  samplesNext_.clear();
  bool settled = true;
  float dt = world->clock().deltaTime;
  auto* manager = sm::SoftBallManager::instance.get();
  if (manager) {
    sm::Transform* root = manager->transform();
    for (int i = 0; i < root->childCount(); ++i) {
      sm::Transform* child = root->GetChild(i);
      auto* ball = child->gameObject()->GetComponent<sm::SoftBall>();
      if (!ball || !ball->isActiveAndEnabled()) continue;
      Vec3 p = child->position();
      samplesNext_.push_back({sm::Ref<sm::SoftBall>(ball), p});
      bool known = false;
      for (const Sample& s : samples_) {
        if (s.ball.get() != ball) continue;
        known = true;
        if (dt > 0 && sm::math::Magnitude(p - s.position) > settings_.settleSpeed * dt) settled = false;
        break;
      }
      if (!known) settled = false;  // new in play this frame: still falling or rolling
    }
  }
  // Swapping makes this frame's positions the next comparison and keeps the storage of both
  // vectors.
  samples_.swap(samplesNext_);
  return settled;
}

// Takes one step of the gesture per frame. With the default settings the press is followed by six
// moves and three held frames, the last of which sends the release.
void Autoplay::PlayShot(sm::BallLauncher& launcher) {
  sm::SoftBall* preview = launcher.previewBall.get();
  switch (phase_) {
    case Phase::Idle: {
      if (!preview || launcher.inCD()) return;
      if (shots_ >= shotBound_ && shotBound_ > 0) {
        Fail(sm::Str("autoplay: level scene '", world->activeSceneName(), "' not won within ", shotBound_,
                     " shots"));
        return;
      }
      float r = ChooseRatio(launcher);
      if (r >= 0 && sm::GetLogLevel() == sm::LogLevel::Debug)
        sm::LogDebug("autoplay", sm::Str("shot ", shots_ + 1, ": size ", preview->ballSize, " at ratio ", r,
                                         ", score ", bestScore_, ", ", balls_.size(), " balls in play"));
      auto* drag = sm::GameInput::Drag::_instance.get();
      float r0 = drag ? drag->slideRatio.x : 0.5f;
      float moveFactor = drag && drag->moveFactor > 0 ? drag->moveFactor : 1.8f;
      float w = float(input_->screenWidth()), h = float(input_->screenHeight());
      // Turns the wanted change of ratio into pixels, on the model that a drag across the screen
      // width changes it by moveFactor. From 0.5 to 0.8 at width 1080 and factor 1.8 is 0.3 * 1080
      // / 1.8 = 180 pixels, dragged from 450 to 630 to stay centred. A negative ratio means no aim
      // was found; the press then goes without a drag.
      float dx = r < 0 ? 0 : (r - r0) * w / moveFactor;
      from_ = {std::clamp(w * 0.5f - dx * 0.5f, 1.0f, w - 1), h * 0.3f};
      to_ = {std::clamp(from_.x + dx, 1.0f, w - 1), from_.y};
      Feed(int(sm::InputEventType::PointerDown), from_);
      // Remembered so that the Released phase can tell a fired shot from one that did not go off.
      aimedBall_ = preview;
      phase_ = Phase::Dragging;
      phaseFrame_ = 0;
      return;
    }
    case Phase::Dragging: {
      ++phaseFrame_;
      // The divisor is at least 1, so a setting of 0 frames gives a single full move.
      float t = float(phaseFrame_) / float(std::max(settings_.dragFrames, 1));
      Feed(int(sm::InputEventType::PointerMove), from_ + (to_ - from_) * std::min(t, 1.0f));
      if (t >= 1) {
        phase_ = Phase::Holding;
        phaseFrame_ = 0;
      }
      return;
    }
    case Phase::Holding:
      if (++phaseFrame_ >= settings_.holdFrames) {
        Feed(int(sm::InputEventType::PointerUp), to_);
        phase_ = Phase::Released;
        phaseFrame_ = 0;
      }
      return;
    case Phase::Released:
      ++phaseFrame_;
      // Another preview, or none, means the launcher has let this ball go, and only then does the
      // shot count.
      if (preview != aimedBall_.get()) {
        ++shots_;
        phase_ = Phase::Idle;
      } else if (phaseFrame_ > 30) {
        phase_ = Phase::Idle;  // the release fired nothing (a cool-down still ran): aim again
      }
      return;
  }
}

// Interpolates x over the slide range and keeps the controller's own local y and z: range -2..2 at
// ratio 0.75 gives x = 1. The offset then leads from the controller to the launcher's target,
// taken as constant while sliding.
Vec3 Autoplay::TargetAt(float r) const {
  float x = rangeX_.x + (rangeX_.y - rangeX_.x) * r;
  Vec3 local{x, targetLocal_.y, targetLocal_.z};
  sm::Transform* parent = targetParent_.get();
  return (parent ? parent->TransformPoint(local) : local) + targetOffset_;
}

// Copies the controller's range, pose and parent and the balls in play, then scores evenly spaced
// ratios, both ends included: 200 steps make 201 tries, 0.005 apart. TargetAt and ScoreRatio read
// these copies, so they are refreshed before the sweep.
float Autoplay::ChooseRatio(sm::BallLauncher& launcher) {
  auto* controller = world->FindObjectOfType<sm::TargetController>();
  sm::SoftBall* preview = launcher.previewBall.get();
  if (!controller || !preview) return -1;
  sm::Transform* ct = controller->transform();
  rangeX_ = controller->rangeX;
  targetLocal_ = ct->localPosition();
  targetParent_ = ct->parent();
  sm::Transform* target = launcher.target.get();
  targetOffset_ = target ? target->position() - ct->position() : Vec3(0);

  balls_.clear();
  // Balls destroyed since they were sampled resolve to null and drop out.
  for (const Sample& s : samples_)
    if (sm::SoftBall* b = s.ball.get())
      balls_.push_back({s.position, 0.5f * b->diameter() * b->transform()->lossyScale().x, b->ballSize});
  float radius = 0.5f * preview->diameter() * preview->transform()->lossyScale().x;
  Vec3 origin = launcher.castOrigin();

  int steps = std::max(settings_.sweepSteps, 2);
  float best = -1e30f, bestR = 0.5f;
  for (int i = 0; i <= steps; ++i) {
    float r = float(i) / float(steps);
    float score = ScoreRatio(origin, r, preview->ballSize, radius);
    // Ties go to the ratio nearest the middle, which keeps the aim steady when nothing else matters.
    if (score > best + 1e-4f || (std::fabs(score - best) <= 1e-4f && std::fabs(r - 0.5f) < std::fabs(bestR - 0.5f))) {
      best = score;
      bestR = r;
    }
  }
  bestScore_ = best;
  return bestR;
}

// Works in the x-z plane. For each ball, s is the distance along the shot and perp the distance
// beside it; they touch if perp is under the sum of the radii. With radii 0.5 and 0.5, a ball 5
// ahead and 0.6 aside is met at 5 - 0.8 = 4.2. The nearest contact decides the score.
float Autoplay::ScoreRatio(Vec3 origin, float r, int size, float radius) const {
  Vec3 t = TargetAt(r);
  Vec2 h{t.x - origin.x, t.z - origin.z};
  float len = std::sqrt(h.x * h.x + h.y * h.y);
  // A target straight above or below the origin gives no direction to shoot in.
  if (len < 1e-5f) return -1e9f;
  h /= len;
  const BallView* first = nullptr;
  float firstS = 1e30f, firstPerp = 0;
  for (const BallView& b : balls_) {
    Vec2 v{b.position.x - origin.x, b.position.z - origin.z};
    float s = v.x * h.x + v.y * h.y;
    if (s <= 0) continue;
    float perp = std::fabs(v.x * h.y - v.y * h.x);
    float reach = b.radius + radius;
    if (perp >= reach) continue;
    float sHit = s - std::sqrt(reach * reach - perp * perp);
    if (sHit < firstS) {
      first = &b;
      firstS = sHit;
      firstPerp = perp / reach;
    }
  }
  if (!first) return 10;
  if (first->size != size) {
    // No merge for the shot itself, but a ball knocked straight on can roll into an equal ball behind it.
    Vec2 f{first->position.x - origin.x, first->position.z - origin.z};
    // Measured again to the ball's centre, since firstS is the distance to the contact.
    float sFirst = f.x * h.x + f.y * h.y;
    float bestPush = -1e30f;
    for (const BallView& o : balls_) {
      if (&o == first || o.size != first->size) continue;
      Vec2 v{o.position.x - origin.x, o.position.z - origin.z};
      float s = v.x * h.x + v.y * h.y;
      float gap = s - sFirst;
      float perp = std::fabs(v.x * h.y - v.y * h.x);
      float reach = o.radius + first->radius;
      if (gap <= 0 || perp >= reach * 0.8f || gap > reach + 1.5f) continue;
      // A centred hit on a size 3 ball with an equal one straight behind, 0.5 beyond touching,
      // scores 12 + 6 - 1.5 = 16.5, ahead of the 10 for an empty lane.
      bestPush = std::max(bestPush, 12 + 2.0f * float(first->size) - 8 * perp / reach - 5 * (1 - firstPerp) -
                                        3 * (gap - reach));
    }
    // A ball of the next size is a good neighbour: the shot comes to rest beside it, and once an equal ball merges
    // with the shot the result touches that neighbour and merges again.
    float neighbour = first->size == size + 1 ? 30 - 10 * firstPerp : -1e30f;
    // Stays below zero, and so below an empty lane: a centred hit two sizes off gives -10 - 2 =
    // -12.
    float other = -5.0f * float(std::abs(first->size - size)) - 2.0f * (1 - firstPerp);
    return std::max({bestPush, neighbour, other});
  }
  // The contact worked out above, 4.2 away and 0.6 off centre, scores 100 - 18 - 2.1 = 79.9.
  float score = 100 - 30 * firstPerp - 0.5f * firstS;
  // A ball of the next size beside the target makes the merge go on into a chain.
  for (const BallView& o : balls_) {
    if (o.size != size + 1) continue;
    if (sm::math::Magnitude(o.position - first->position) < o.radius + first->radius + 0.25f) {
      score += 25;
      break;
    }
  }
  return score;
}

// Relies on OnFrame having checked that the UI manager and its win panel exist. The first button
// with a matching call is the one tapped.
void Autoplay::PlayWinPanel() {
  auto* ui = sm::TarvelGUI::UIManager::instance.get();
  buttons_.clear();
  ui->winPanel->GetComponentsInChildren(buttons_);
  sm::Button* next = nullptr;
  for (sm::Button* b : buttons_)
    for (const auto& call : b->onClick.calls)
      if (!next && (call.method == "NextLevel" || call.method == "LoadNewLevel")) next = b;
  if (!next) {
    Fail("autoplay: the win panel has no button bound to the next level");
    return;
  }
  auto* rect = next->gameObject()->GetComponent<sm::RectTransform>();
  if (!rect) {
    Fail("autoplay: the win panel's next button has no UI rect");
    return;
  }
  Vec3 corners[4];
  rect->GetWorldCorners(corners);
  // Corners 0 and 2 lie diagonally opposite, so their mean is the centre.
  Vec2 centre{(corners[0].x + corners[2].x) * 0.5f, (corners[0].y + corners[2].y) * 0.5f};
  // The card flies in: tap once the button has stopped moving.
  if (glm::length(centre - lastButton_) < 0.5f) ++stableFrames_;
  else stableFrames_ = 0;
  lastButton_ = centre;
  if (stableFrames_ < settings_.cardStableFrames) return;
  // A negative lastTap_ means no tap yet, so the first one goes out without this wait. After the
  // last permitted try the wait still runs before the bot gives up.
  if (lastTap_ >= 0 && Now() - lastTap_ < settings_.tapRetrySeconds) return;
  if (tapTries_ >= settings_.maxTapTries) {
    Fail(sm::Str("autoplay: ", tapTries_, " taps on the win panel's next button opened no level"));
    return;
  }
  ++tapTries_;
  lastTap_ = Now();
  // Kept for the release that OnFrame feeds later.
  to_ = centre;
  Feed(int(sm::InputEventType::PointerDown), centre);
  phase_ = Phase::Idle;
  tapRelease_ = 2;  // the release follows two frames later
}

}  // namespace softmerge
