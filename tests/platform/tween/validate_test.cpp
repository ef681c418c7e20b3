// The engine's slot bookkeeping stays sound through starts, cancels from callbacks, completions and a full table.
#include <gtest/gtest.h>

#include <vector>

#include "platform/core/log.h"
#include "tests/platform/tween/tween_fixture.h"

namespace sm::test {
namespace {

TEST_F(TweenWorld, SlotsStaySoundWhileTweensStartEndAndCancelEachOtherFromTheirCallbacks) {
  World small(WorldSettings{.inMemorySettings = true});
  TweenEngine& e = TweenEngine::Create(small, TweenSettings{.tweenSlots = 64});
  LogCapture quiet;  // the full table reports itself once
  std::vector<int> ids;
  for (int frame = 0; frame < 40; ++frame) {
    for (int i = 0; i < 9; ++i) {
      TweenDescr d = e.Value(nullptr, 0.0f, 1.0f, 0.125f * float(1 + (frame + i) % 4));
      if (!d) continue;  // full
      ids.push_back(d.id());
      // Every third tween cancels an older one from its update, and its own completion starts a new one.
      if (i % 3 == 0 && ids.size() > 4)
        d.SetOnUpdate([&e, victim = ids[ids.size() - 4]](float) { e.Cancel(victim); });
      if (i % 3 == 1) d.SetOnComplete([&e] { (void)e.Value(nullptr, 0.0f, 1.0f, 0.125f); });
    }
    if (frame % 5 == 0 && !ids.empty()) e.Cancel(ids[ids.size() / 2]);
    small.Step(0.125f);
    ASSERT_EQ(small.Validate(), "") << "after frame " << frame;
  }
  EXPECT_GT(e.liveCount(), 0);
  EXPECT_LE(e.liveCount(), e.capacity());
}

}  // namespace
}  // namespace sm::test
