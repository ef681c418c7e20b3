/*
 * Checks that impacts are counted in the world that exists at the time, with or without a device,
 * and passed to the callback once one is installed, going from no world through a first world to a
 * fresh one.
 */
#include <gtest/gtest.h>

#include "platform/audio/haptics.h"
#include "platform/core/world.h"

namespace sm {
namespace {

TEST(Haptics, MediumTapsAreCountedPerWorldAndReachAnInstalledDevice) {
  EXPECT_EQ(Haptics::mediumImpactCount(), 0) << "no world: nothing to count in";
  Haptics::PlayMediumImpact();  // without a world: harmless
  {
    World w(WorldSettings{.inMemorySettings = true});
    EXPECT_FALSE(Haptics::hasDevice());
    Haptics::PlayMediumImpact();
    Haptics::PlayMediumImpact();
    EXPECT_EQ(Haptics::mediumImpactCount(), 2);

    std::vector<HapticImpact> played;
    Haptics::SetDevice([&](HapticImpact k) { played.push_back(k); });
    Haptics::PlayMediumImpact();
    Haptics::Play(HapticImpact::Heavy);
    // Clears the callback while the vector it captured by reference still exists.
    Haptics::SetDevice({});
    EXPECT_EQ(played, (std::vector<HapticImpact>{HapticImpact::Medium, HapticImpact::Heavy}));
    EXPECT_EQ(Haptics::mediumImpactCount(), 3);
    EXPECT_EQ(w.GetSystem<HapticsSystem>().count(HapticImpact::Heavy), 1);
  }
  World fresh(WorldSettings{.inMemorySettings = true});
  EXPECT_EQ(Haptics::mediumImpactCount(), 0) << "a new world starts from zero";
}

}  // namespace
}  // namespace sm
