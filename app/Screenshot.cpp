/*
 * Saves what the device has drawn, making the target's folder on the way, and builds file names
 * from the local time to the second.
 */
#include "app/Screenshot.h"

#include <ctime>

#include "engine/render/GraphicsDevice.h"

namespace tl {

namespace fs = std::filesystem;

bool SaveScreenshot(const GraphicsDevice& device, const fs::path& file, std::string& error) {
  if (!device.HasGl()) {
    error = "cannot save " + file.string() + ": nothing is drawn without OpenGL";
    return false;
  }
  std::error_code ec;
  // A bare file name has no parent and skips this, leaving ec clear.
  if (file.has_parent_path()) fs::create_directories(file.parent_path(), ec);
  if (ec) {
    error = "cannot create " + file.parent_path().string() + ": " + ec.message();
    return false;
  }
  if (!device.SaveScreenshot(file.string())) {
    error = "cannot save the screenshot " + file.string();
    return false;
  }
  return true;
}

fs::path TimestampedScreenshotPath(const fs::path& dir) {
  std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  char stamp[32];
  std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &local);
  fs::path path = dir / ("treadline-" + std::string(stamp) + ".png");
  std::error_code ec;
  // Two shots in one second share a stamp, so the second gets "-2". If exists fails it returns
  // false, which ends the loop.
  for (int n = 2; fs::exists(path, ec); ++n)
    path = dir / ("treadline-" + std::string(stamp) + "-" + std::to_string(n) + ".png");
  return path;
}

}  // namespace tl
