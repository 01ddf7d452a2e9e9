#include "engine/io/NearestName.h"

#include <algorithm>
#include <cctype>

namespace tl {

namespace {
// Edit distance ignoring case, with a swap of two neighbours counting as one slip: "Helth" and
// "Gnu" are one away from "health" and "Gun". Both words are at most kMaxSpelledName long.
size_t Distance(std::string_view a, std::string_view b) {
  auto same = [](char x, char y) { return std::tolower((unsigned char)x) == std::tolower((unsigned char)y); };
  size_t d[kMaxSpelledName + 1][kMaxSpelledName + 1];
  for (size_t i = 0; i <= a.size(); ++i) d[i][0] = i;
  for (size_t j = 0; j <= b.size(); ++j) d[0][j] = j;
  for (size_t i = 1; i <= a.size(); ++i)
    for (size_t j = 1; j <= b.size(); ++j) {
      d[i][j] = std::min({d[i - 1][j] + 1, d[i][j - 1] + 1, d[i - 1][j - 1] + (same(a[i - 1], b[j - 1]) ? 0 : 1)});
      if (i > 1 && j > 1 && same(a[i - 1], b[j - 2]) && same(a[i - 2], b[j - 1]))
        d[i][j] = std::min(d[i][j], d[i - 2][j - 2] + 1);
    }
  return d[a.size()][b.size()];
}
}  // namespace

std::string DidYouMean(std::string_view word, const std::vector<std::string>& known) {
  if (word.size() > kMaxSpelledName) return {};
  const size_t limit = std::max<size_t>(1, word.size() / 3);
  const std::string* best = nullptr;
  size_t bestDistance = 0;
  const size_t count = std::min(known.size(), kMaxCandidates);
  for (size_t i = 0; i < count; ++i) {
    const std::string& k = known[i];
    if (k.size() > kMaxSpelledName || k == word) continue;
    size_t gap = k.size() > word.size() ? k.size() - word.size() : word.size() - k.size();
    if (gap > limit) continue;  // the distance is at least the difference in length
    size_t d = Distance(word, k);
    if (d > limit) continue;
    if (!best || d < bestDistance || (d == bestDistance && k < *best)) {
      best = &k;
      bestDistance = d;
    }
  }
  return best ? " (did you mean \"" + *best + "\"?)" : std::string();
}

}  // namespace tl
