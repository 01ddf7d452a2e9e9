/*
 * Gathers load problems and throws them all as one LoadError, at the limit or on request.
 */
#include "engine/io/IssueList.h"

namespace tl {

void IssueList::Add(LoadIssue issue) {
  issues_.push_back(std::move(issue));
  if (int(issues_.size()) >= max_) throw LoadError(issues_);
}

void IssueList::Add(const LoadError& error) {
  for (auto& i : error.issues()) Add(i);
}

void IssueList::ThrowIfAny() const {
  if (!issues_.empty()) throw LoadError(issues_);
}

}  // namespace tl
