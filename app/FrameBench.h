// Frame times of a --bench-frames run: the first `warmup` frames are dropped (loading, first
// uploads), the next `frames` are kept in storage reserved up front, so that measuring allocates
// nothing while it measures. Summary() gives the median, 95th and 99th percentiles, the rate, and
// how much of each frame the calling (game) thread was busy on a CPU: on a software rasteriser the
// driver's vertex work and binning run on that thread, so it shows which side limits the rate.
#pragma once
#include <string>
#include <vector>

namespace tl {

class FrameBench {
 public:
  FrameBench(long frames, long warmup);

  // One frame's wall-clock time in seconds; called on the game's thread.
  void Record(double seconds);
  bool done() const { return long(times_.size()) >= frames_; }
  long recorded() const { return long(times_.size()); }

  struct Figures {
    long frames = 0;
    double median = 0, p95 = 0, p99 = 0;  // milliseconds
    double fps = 0;                       // frames over their summed time
    double threadBusy = 0;                // milliseconds of the game thread's CPU time a frame
  };
  Figures Compute() const;
  // "bench: <what>: 600 frames, median 12.10 ms, 95th 15.30 ms, 99th 18.00 ms, 80.2 fps,
  // game thread busy 9.80 ms a frame".
  std::string Summary(const std::string& what) const;

  // The p-th percentile (0..100) of sorted values, by the nearest rank; 0 for none.
  static double Percentile(const std::vector<double>& sorted, double p);

 private:
  long frames_, warmup_, seen_ = 0;
  std::vector<double> times_;
  double busyAtFirst_ = 0, busyAtLast_ = 0;  // the thread's CPU seconds at the first and last kept frame
};

}  // namespace tl
