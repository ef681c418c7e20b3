/*
 * Grows radii geometrically: size 1 gives 0.30, size 2 gives 0.324.
 */
#include "game/play/ball_size_rule.h"

#include <cmath>

namespace sm {

float BallRadiusOfSize(int ballSize) { return 0.30f * std::pow(1.08f, float(ballSize - 1)); }

}  // namespace sm
