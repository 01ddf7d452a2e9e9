// Saving what the graphics device has drawn as a PNG: creates the folder, says what went wrong.
#pragma once
#include <filesystem>
#include <string>

namespace tl {

class GraphicsDevice;

// Call after the frame is drawn and before it is presented. False and why in `error`.
bool SaveScreenshot(const GraphicsDevice& device, const std::filesystem::path& file, std::string& error);

// "<dir>/treadline-20240131-142501.png", with "-2", "-3", ... when that name is taken.
std::filesystem::path TimestampedScreenshotPath(const std::filesystem::path& dir);

}  // namespace tl
