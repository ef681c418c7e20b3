#pragma once
// Which frames of a run are steady play, for the allocation figures and the test that holds them at zero: every
// frame from the second frame after one that loads a scene up to, not including, the next frame that loads one. The
// load frame builds the scene; the frame after it runs the scene's Start hooks, where a level fills its pools; both
// may allocate, as may a frame that loads the next scene (the bot's press of Next, which also stores progress).
// Frames before the run's first load are not steady play either.

namespace sm::bench {

class SteadyPlay {
 public:
  /// Ends a frame, `loaded` when it loaded a scene; true when the frame was one of steady play.
  bool EndFrame(bool loaded) {
    const bool steady = !loaded && NextCanBeSteady();
    if (loaded) {
      afterLoad_ = 1;
      seenLoad_ = true;
    } else if (afterLoad_ > 0) {
      --afterLoad_;
    }
    return steady;
  }
  /// True when the frame now starting is steady play, unless it loads a scene.
  [[nodiscard]] bool NextCanBeSteady() const { return seenLoad_ && afterLoad_ == 0; }
  /// True once a frame that loaded a scene has ended.
  [[nodiscard]] bool SeenLoad() const { return seenLoad_; }

 private:
  bool seenLoad_ = false;
  int afterLoad_ = 0;  // frames still to end after a load before steady play resumes
};

}  // namespace sm::bench
