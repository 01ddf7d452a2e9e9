// Spelling help for messages: " (did you mean "health"?)" when a name is one slip away from a
// known one, else nothing.
#pragma once
#include <string>
#include <string_view>
#include <vector>

namespace tl {
std::string DidYouMean(std::string_view word, const std::vector<std::string>& known);
}
