// The frame-time figures of --bench-frames: warm-up frames dropped, nearest-rank percentiles,
// the rate over the summed time.
#include <gtest/gtest.h>

#include <chrono>
#include <ctime>
#include <thread>

#include "app/FrameBench.h"

namespace tl {
namespace frame_bench_test {

TEST(FrameBench, PercentilesByNearestRank) {
  struct Case {
    std::vector<double> sorted;
    double p, expected;
  };
  const std::vector<Case> cases = {
      {{}, 50, 0},
      {{7}, 99, 7},
      {{1, 2, 3, 4}, 50, 2},
      {{1, 2, 3, 4}, 51, 3},
      {{1, 2, 3, 4}, 100, 4},
      {{1, 2, 3, 4}, 0, 1},
  };
  for (auto& c : cases) EXPECT_DOUBLE_EQ(FrameBench::Percentile(c.sorted, c.p), c.expected) << c.p;
}

TEST(FrameBench, DropsTheWarmUpAndStopsAtItsFrames) {
  FrameBench bench(100, 3);
  for (int i = 0; i < 3; ++i) bench.Record(1.0);  // loading frames: not counted
  // 98 frames of 10 ms, one of 20 ms, one of 50 ms; then more that come too late.
  for (int i = 0; i < 98; ++i) bench.Record(0.010);
  bench.Record(0.020);
  bench.Record(0.050);
  EXPECT_TRUE(bench.done());
  bench.Record(5.0);
  FrameBench::Figures f = bench.Compute();
  EXPECT_EQ(f.frames, 100);
  EXPECT_NEAR(f.median, 10.0, 1e-9);
  EXPECT_NEAR(f.p95, 10.0, 1e-9);
  EXPECT_NEAR(f.p99, 20.0, 1e-9);
  EXPECT_NEAR(f.fps, 100 / (98 * 0.010 + 0.020 + 0.050), 1e-9);
  EXPECT_NE(bench.Summary("x").find("100 frames, median 10.00 ms, 95th 10.00 ms, 99th 20.00 ms"), std::string::npos)
      << bench.Summary("x");
}

double ThreadCpuMs() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return double(t.tv_sec) * 1000.0 + double(t.tv_nsec) * 1e-6;
}

// The game thread's busy time counts its CPU time between the kept frames: a frame spent
// working counts whole, a frame spent asleep (waiting for the rasteriser) counts nothing.
TEST(FrameBench, TheGameThreadsBusyTimeIsItsCpuTimeAFrame) {
  FrameBench bench(3, 1);
  bench.Record(1.0);  // warm-up: the clock starts at the first kept frame
  bench.Record(0.05);
  double from = ThreadCpuMs();
  volatile double sink = 0;
  while (ThreadCpuMs() - from < 40) sink = sink + 1;  // a frame of 40 ms of work
  bench.Record(0.05);
  std::this_thread::sleep_for(std::chrono::milliseconds(60));  // a frame asleep
  bench.Record(0.06);
  FrameBench::Figures f = bench.Compute();
  EXPECT_GE(f.threadBusy, 40.0 / 2);
  EXPECT_LT(f.threadBusy, 40.0 / 2 + 10) << "the sleep was counted";
  EXPECT_NE(bench.Summary("x").find(", game thread busy "), std::string::npos) << bench.Summary("x");
}

}  // namespace frame_bench_test
}  // namespace tl
