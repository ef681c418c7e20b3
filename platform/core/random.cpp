/*
 * Draws numbers from one process-wide state that Next advances by a multiply and add; Seed
 * restarts it, and Value and Range scale its output.
 */
#include "platform/core/random.h"

#include "platform/core/process_state.h"

namespace sm {
namespace {
// PCG32: small, fast and the same on every platform.
constexpr uint64_t START_STATE = 0x853c49e6748fea9bULL;
uint64_t g_state = START_STATE;
constexpr uint64_t INC = 0xda3e39cb94b95bdbULL;
[[maybe_unused]] const bool kReset = AddProcessStateReset("the shared random generator", [] { g_state = START_STATE; });
}  // namespace

void Random::Seed(uint64_t seed) {
  g_state = 0;
  (void)Next();
  g_state += seed;
  (void)Next();
}

uint32_t Random::Next() {
  uint64_t old = g_state;
  g_state = old * 6364136223846793005ULL + INC;
  uint32_t xorshifted = uint32_t(((old >> 18u) ^ old) >> 27u);
  uint32_t rot = uint32_t(old >> 59u);
  // The mask turns a left shift of 32, undefined for 32 bits, into 0 when rot is 0.
  return (xorshifted >> rot) | (xorshifted << ((32u - rot) & 31u));
}

float Random::Value() { return float(Next() >> 8) * (1.0f / 16777216.0f); }

float Random::Range(float min, float max) {
  // 24 bits over [0, 1] inclusive so that both bounds can be drawn.
  float t = float(Next() >> 8) * (1.0f / 16777215.0f);
  return min + (max - min) * t;
}

int Random::Range(int min, int max) {
  if (max <= min) return min;
  uint64_t span = uint64_t(int64_t(max) - int64_t(min));
  // Keeps the high half of the product: min 0, span 10 and draw 0x80000000 give 5.
  return int(int64_t(min) + int64_t((uint64_t(Next()) * span) >> 32));
}

}  // namespace sm
