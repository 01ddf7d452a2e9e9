// Spelling help for messages: " (did you mean "health"?)" when a name is one slip away from a
// known one, else nothing. The cost is bounded whatever the input: names longer than
// kMaxSpelledName are not spelled, and at most kMaxCandidates known names are looked at.
#pragma once
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace tl {
constexpr size_t kMaxSpelledName = 48;
constexpr size_t kMaxCandidates = 4096;
std::string DidYouMean(std::string_view word, const std::vector<std::string>& known);
}
