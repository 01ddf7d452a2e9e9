// The problems found in one load so far. Loading goes on after a problem it can step over (an
// unknown field, a wrong value) so that an author sees several at once, up to a limit.
#pragma once
#include <vector>

#include "engine/io/LoadError.h"

namespace tl {

class IssueList {
 public:
  explicit IssueList(int max = 1) : max_(max < 1 ? 1 : max) {}

  // Throws a LoadError with everything so far once the limit is reached.
  void Add(LoadIssue issue);
  void Add(const LoadError& error);
  void ThrowIfAny() const;
  bool empty() const { return issues_.empty(); }
  size_t size() const { return issues_.size(); }

 private:
  std::vector<LoadIssue> issues_;
  int max_;
};

}  // namespace tl
