// Replays the fuzz target's seed corpus (every seed must load) and the malformed inputs (none may load, none may
// harm), so the fuzz target and its findings stay checked in builds without libFuzzer.
#include <gtest/gtest.h>

#include "tests/support/fuzz_replay.h"

bool ContentFuzzOne(const uint8_t* data, size_t size);

namespace {

using sm::test::FuzzInputs;
using sm::test::ReplayFuzzInput;

TEST(ContentFuzzReplay, SeedsLoad) {
  auto files = FuzzInputs("content", "corpus");
  ASSERT_FALSE(files.empty());
  for (const auto& f : files) EXPECT_TRUE(ReplayFuzzInput(ContentFuzzOne, f)) << f;
}

TEST(ContentFuzzReplay, MalformedInputsAreRefused) {
  auto files = FuzzInputs("content", "malformed");
  ASSERT_FALSE(files.empty());
  for (const auto& f : files) EXPECT_FALSE(ReplayFuzzInput(ContentFuzzOne, f)) << f;
}

}  // namespace
