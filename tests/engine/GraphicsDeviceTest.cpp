// Opening the GL device: with multisampling left to it, a software rasteriser ends with one
// working single-sampled context (it is never handed the multisampled one it cannot afford).
#include <gtest/gtest.h>

#include <epoxy/gl.h>

#include <string>
#include <vector>

#include "engine/core/Scene.h"
#include "engine/render/Camera.h"
#include "engine/render/GraphicsDevice.h"
#include "engine/render/RenderWorld.h"

namespace tl {
namespace graphics_device_test {

TEST(GraphicsDevice, AutomaticMultisamplingGivesASoftwareRasteriserOneSingleSampledContext) {
  GraphicsOptions o = GraphicsOptions::Offscreen(64, 48);
  o.samples = -1;  // automatic: 4 on a GPU, none in software
  std::string error;
  std::unique_ptr<GraphicsDevice> device = GraphicsDevice::Create(o, error);
  if (!device) GTEST_SKIP() << "no GL context can be made here: " << error;
  if (device->rendererName().find("llvmpipe") == std::string::npos &&
      device->rendererName().find("softpipe") == std::string::npos)
    GTEST_SKIP() << "not a software rasteriser: " << device->rendererName();
  EXPECT_TRUE(error.empty()) << error;
  EXPECT_EQ(device->samples(), 0);
  GLint samples = -1;
  glGetIntegerv(GL_SAMPLES, &samples);
  EXPECT_EQ(samples, 0);

  // The context it kept is the one that draws.
  glClearColor(0.f, 1.f, 0.f, 1.f);
  glClear(GL_COLOR_BUFFER_BIT);
  std::vector<uint8_t> rgba;
  int w = 0, h = 0;
  ASSERT_TRUE(device->ReadPixels(rgba, w, h));
  ASSERT_EQ(w, 64);
  ASSERT_EQ(h, 48);
  EXPECT_EQ(rgba[1], 255);
  EXPECT_EQ(rgba[0], 0);
}

// A window on a software rasteriser shows each frame when the next one starts drawing (so the CPU
// prepares it while the rasteriser finishes the last); a frame nobody shows that way is shown at
// the next Present, and from then on every frame at once. SDL's offscreen video driver gives a
// real window without a display.
TEST(GraphicsDevice, ALateFrameIsShownWhenTheNextDrawsOrElseAtTheNextPresent) {
  GraphicsOptions o;
  o.width = 64;
  o.height = 48;
  o.vsync = false;
  o.videoDriver = "offscreen";
  o.presentLate = true;
  std::string error;
  std::unique_ptr<GraphicsDevice> device = GraphicsDevice::Create(o, error);
  if (!device) GTEST_SKIP() << "no GL window can be made here: " << error;
  if (!device->softwareRasteriser()) {
    EXPECT_FALSE(device->presentsLate()) << "a GPU shows every frame at once";
    GTEST_SKIP() << "not a software rasteriser: " << device->rendererName();
  }
  ASSERT_TRUE(device->presentsLate());
  Engine e;
  e.graphics = device.get();
  Scene scene(e);
  scene.AddService(std::make_unique<RenderWorld>(device.get()));
  auto& cam = scene.CreateObject("Camera");
  cam.tag = "MainCamera";
  cam.AddComponent<Camera>();

  scene.Frame(1.f / 60);
  device->Present();
  EXPECT_FALSE(device->framePending()) << "the window's first picture is shown at once";
  EXPECT_TRUE(device->presentsLate());
  for (int frame = 1; frame < 4; ++frame) {
    scene.Frame(1.f / 60);
    EXPECT_FALSE(device->framePending()) << "frame " << frame << ": the drawing showed the last frame first";
    device->Present();
    EXPECT_TRUE(device->framePending()) << "frame " << frame;
    EXPECT_TRUE(device->presentsLate());
  }
  // A frame that draws nothing into the window: the pending frame is shown by Present itself.
  device->Present();
  EXPECT_FALSE(device->framePending());
  EXPECT_FALSE(device->presentsLate());
  scene.Frame(1.f / 60);
  device->Present();
  EXPECT_FALSE(device->framePending()) << "shown at once from now on";
}

}  // namespace graphics_device_test
}  // namespace tl
