/*
 * Collects raw frame times and works out figures only when asked: Record drops the warmup, stores
 * times until the quota is full and reads the thread's CPU clock, and Compute sorts a copy. Calls
 * to Record must come from one thread, because that clock belongs to the caller.
 */
#include "app/FrameBench.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <ctime>

namespace tl {

// A negative count becomes 0; otherwise the conversion to size_t would ask for a huge reserve.
FrameBench::FrameBench(long frames, long warmup) : frames_(std::max(0L, frames)), warmup_(std::max(0L, warmup)) {
  times_.reserve(size_t(frames_));
}

namespace {
double ThreadCpuSeconds() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return double(t.tv_sec) + double(t.tv_nsec) * 1e-9;
}
}  // namespace

void FrameBench::Record(double seconds) {
  // With a warmup of 2, calls one and two are dropped and the third is kept.
  if (seen_++ < warmup_ || done()) return;
  times_.push_back(seconds);
  busyAtLast_ = ThreadCpuSeconds();
  if (times_.size() == 1) busyAtFirst_ = busyAtLast_;
}

double FrameBench::Percentile(const std::vector<double>& sorted, double p) {
  if (sorted.empty()) return 0;
  // Nearest rank: the smallest value with at least p percent of the values at or below it.
  double rank = std::ceil(std::clamp(p, 0.0, 100.0) / 100.0 * double(sorted.size()));
  // Five values at p 50 give ceil(2.5) = 3, so index 2; p 0 gives rank 0 and takes the first
  // value.
  size_t i = rank < 1 ? 0 : size_t(rank) - 1;
  return sorted[std::min(i, sorted.size() - 1)];
}

FrameBench::Figures FrameBench::Compute() const {
  Figures f;
  f.frames = long(times_.size());
  if (times_.empty()) return f;
  std::vector<double> sorted = times_;
  std::sort(sorted.begin(), sorted.end());
  f.median = Percentile(sorted, 50) * 1000.0;
  f.p95 = Percentile(sorted, 95) * 1000.0;
  f.p99 = Percentile(sorted, 99) * 1000.0;
  double total = 0;
  for (double t : times_) total += t;
  f.fps = total > 0 ? double(times_.size()) / total : 0;
  // Between the first and the last kept frame lie one frame fewer than were kept.
  if (times_.size() > 1) f.threadBusy = (busyAtLast_ - busyAtFirst_) * 1000.0 / double(times_.size() - 1);
  return f;
}

std::string FrameBench::Summary(const std::string& what) const {
  Figures f = Compute();
  char line[320];
  std::snprintf(line, sizeof line,
                "bench: %s: %ld frames, median %.2f ms, 95th %.2f ms, 99th %.2f ms, %.1f fps, game thread busy %.2f ms a frame",
                what.c_str(), f.frames, f.median, f.p95, f.p99, f.fps, f.threadBusy);
  return line;
}

}  // namespace tl
