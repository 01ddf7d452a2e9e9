// Marks the measured part of a benchmark for callgrind, whose instruction counts stay steady on a
// loaded machine where times do not. Run the program as
//   valgrind --tool=callgrind --collect-atstart=no ./build/BattleBench --benchmark_filter=...
// and only what runs while a MeasuredSpan lives is counted (the set-up and warm-up are not);
// divide the total by the iterations for a figure per frame. Natively it does nothing.
#pragma once
#if __has_include(<valgrind/callgrind.h>)
#include <valgrind/callgrind.h>
#define TL_TOGGLE_INSTRUCTION_COUNT() CALLGRIND_TOGGLE_COLLECT
#else
#define TL_TOGGLE_INSTRUCTION_COUNT()
#endif

namespace tl::bench {

struct MeasuredSpan {
  MeasuredSpan() { TL_TOGGLE_INSTRUCTION_COUNT(); }
  ~MeasuredSpan() { TL_TOGGLE_INSTRUCTION_COUNT(); }
  MeasuredSpan(const MeasuredSpan&) = delete;
  MeasuredSpan& operator=(const MeasuredSpan&) = delete;
};

}  // namespace tl::bench
