/*
 * Keeps each line in memory and optionally echoes it to stderr.
 */
#include "engine/core/Log.h"

#include <cstdio>

namespace tl {

void Log::Write(Level level, const std::string& line) {
  // Stored bare: the level prefix goes only to stderr.
  lines_.push_back(line);
  if (!echoToStderr) return;
  const char* prefix = level == Level::Error ? "error: " : level == Level::Warning ? "warning: " : "";
  std::fprintf(stderr, "%s%s\n", prefix, line.c_str());
}

}  // namespace tl
