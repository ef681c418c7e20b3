// The ball templates write their radii out as numbers; the play content check holds each of them to the size rule, so
// one template drifting from it (a typo, a copied file) is reported with its field.
#include <gtest/gtest.h>

#include "game/play/ball_size_rule.h"
#include "game/play/play_content_check.h"
#include "game/play/soft_ball.h"
#include "game/play/soft_ball_manager.h"
#include "platform/physics/collider.h"
#include "platform/softbody/soft_body_actor.h"
#include "tests/game/play/content_fixture.h"

namespace sm {
namespace {

TEST(BallSizeRule, TheCheckReportsATemplateOffTheRuleOrWithAContactSphereOffTheFactor) {
  auto w = test::SceneWorld("scenes/level_01.json");
  SoftBallManager* m = SoftBallManager::instance.get();
  ASSERT_NE(m, nullptr);
  ASSERT_GE(m->ballList.size(), 5u);
  std::vector<std::string> problems;
  CheckPlayContent(*w, "scenes/level_01.json", problems);
  ASSERT_TRUE(problems.empty()) << problems.front();

  SoftBall* third = m->ballList[2].get();
  third->bodyActor->radius = 0.5f;
  third->sphereCollider->SetRadius(0.5f * CONTACT_SPHERE_FACTOR);  // consistent with its body, but not the rule
  SoftBall* fifth = m->ballList[4].get();
  fifth->sphereCollider->SetRadius(fifth->bodyActor->radius);  // the contact sphere no larger than the body
  CheckPlayContent(*w, "scenes/level_01.json", problems);
  ASSERT_EQ(problems.size(), 2u);
  EXPECT_EQ(problems[0],
            "scenes/level_01.json: Ball 8: SoftBodyActor.radius: element 2 (size 3): radius 0.5 does not follow the "
            "size rule 0.30 x 1.08^(size - 1) = 0.3499");
  EXPECT_EQ(problems[1],
            "scenes/level_01.json: Ball 32/Contact: SphereCollider.radius: element 4 (size 5): radius 0.4081 is not "
            "the body radius 0.4081 x 1.04 = 0.4244");
}

}  // namespace
}  // namespace sm
