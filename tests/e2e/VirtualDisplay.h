// The tests that open a real window run it on a virtual X server of their own
// (on-virtual-display.sh beside this file), so that parallel test runs never share a display.
#pragma once
#include <cstdlib>
#include <string>

namespace tl::e2e {

// Whether this machine can run windows on a virtual display (and drive them with xdotool).
inline bool HasVirtualDisplay(bool withXdotool = false) {
  std::string check = "command -v Xvfb >/dev/null 2>&1";
  if (withXdotool) check += " && command -v xdotool >/dev/null 2>&1";
  return std::system(check.c_str()) == 0;
}

// The start of a shell command that runs what follows it on a fresh display of `size`
// ("640x480"), closed again when it ends.
inline std::string OnVirtualDisplay(const std::string& size) {
  return "'" + std::string(TL_SOURCE_DIR) + "/tests/e2e/on-virtual-display.sh' " + size + " ";
}

}  // namespace tl::e2e
