// Messages quote what an author wrote; a quote is cut to a bounded length so that a huge value
// (a 10 MB string, a deep list) never floods a message, a log line or a report.
#pragma once
#include <cstddef>
#include <string>
#include <string_view>

namespace tl {

constexpr size_t kQuoteLength = 80;

// text itself when it is at most max bytes long, else its first bytes up to a whole UTF-8
// character and "…", at most max bytes in all.
std::string ShortText(std::string_view text, size_t max = kQuoteLength);

}  // namespace tl
