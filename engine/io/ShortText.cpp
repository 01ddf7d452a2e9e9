#include "engine/io/ShortText.h"

namespace tl {

std::string ShortText(std::string_view text, size_t max) {
  if (text.size() <= max) return std::string(text);
  static constexpr std::string_view kEllipsis = "\xE2\x80\xA6";  // "…"
  size_t keep = max > kEllipsis.size() ? max - kEllipsis.size() : 0;
  // Back up over continuation bytes so that a multi-byte character is never split.
  while (keep > 0 && (static_cast<unsigned char>(text[keep]) & 0xC0) == 0x80) --keep;
  std::string out(text.substr(0, keep));
  out += kEllipsis;
  return out;
}

}  // namespace tl
