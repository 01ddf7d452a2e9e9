// The dynamic resolution's steps: down while frames miss the budget, not below the minimum, up
// only when the larger view would still fit, and never on a single slow frame.
#include <gtest/gtest.h>

#include "engine/render/ResolutionScale.h"

namespace tl {
namespace resolution_scale_test {

float Feed(ResolutionScale& s, float seconds, int frames) {
  for (int i = 0; i < frames; ++i) s.Update(seconds);
  return s.scale();
}

TEST(ResolutionScale, StepsWithTheFrameTimeAndHoldsBetweenSteps) {
  ResolutionScale s;
  s.budget = 0.02f;
  s.window = 10;
  EXPECT_FLOAT_EQ(Feed(s, 0.015f, 100), 1.f) << "inside the budget: full size";
  EXPECT_FLOAT_EQ(Feed(s, 0.040f, 9), 1.f) << "no step before a whole window of frames";
  EXPECT_FLOAT_EQ(Feed(s, 0.040f, 1), 0.9f);
  EXPECT_FLOAT_EQ(Feed(s, 0.040f, 1000), 0.5f) << "never below the minimum";
  // At 0.5 a frame of 15 ms would take about 15 * (0.6 / 0.5)^2 = 21.6 ms at 0.6: too much.
  EXPECT_FLOAT_EQ(Feed(s, 0.015f, 100), 0.5f);
  // 10 ms at 0.5 would be 14.4 ms at 0.6: one step up per window, and on while frames stay quick.
  EXPECT_FLOAT_EQ(Feed(s, 0.010f, 10), 0.6f);
  EXPECT_FLOAT_EQ(Feed(s, 0.010f, 1000), 1.f) << "back to full size while frames stay quick";
  // One stall inside a window of quick frames does not step down.
  ResolutionScale t;
  t.budget = 0.02f;
  t.window = 10;
  Feed(t, 0.010f, 9);
  EXPECT_FLOAT_EQ(Feed(t, 0.090f, 1), 1.f);
}

TEST(ResolutionScale, ASmallerViewThatIsNoQuickerIsLeftAfterALongSpellInsideTheBudget) {
  ResolutionScale s;
  s.budget = 0.02f;
  s.window = 10;
  s.retryWindows = 20;
  EXPECT_FLOAT_EQ(Feed(s, 0.040f, 10), 0.9f) << "one slow window steps down";
  // 18 ms at 0.9 predicts 22 ms at full size: no step up by the prediction...
  EXPECT_FLOAT_EQ(Feed(s, 0.018f, 10 * 19), 0.9f);
  // ...but after 20 windows inside the budget the full view is tried, and kept while it fits.
  EXPECT_FLOAT_EQ(Feed(s, 0.018f, 10), 1.f);
  EXPECT_FLOAT_EQ(Feed(s, 0.018f, 500), 1.f);
  // Where the full view really is too slow it steps down again and waits as long before trying.
  EXPECT_FLOAT_EQ(Feed(s, 0.040f, 10), 0.9f);
  EXPECT_FLOAT_EQ(Feed(s, 0.018f, 10 * 19), 0.9f);
  // A window over the budget in between starts the wait again.
  EXPECT_FLOAT_EQ(Feed(s, 0.040f, 10), 0.8f);
  EXPECT_FLOAT_EQ(Feed(s, 0.018f, 10 * 19), 0.8f);
  EXPECT_FLOAT_EQ(Feed(s, 0.018f, 10), 0.9f);
}

}  // namespace resolution_scale_test
}  // namespace tl
