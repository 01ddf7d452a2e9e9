// The program's one graphics device: an SDL window with an OpenGL 3.3 core context, an offscreen
// GL context (SDL's offscreen video driver, for headless screenshots) or a null device without GL.
// It outlives every scene; the GPU resources that scenes share (programs, meshes, textures) live
// with it. The app owns the frame loop and SDL's event queue: it calls OnResize and Present.
#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

struct SDL_Window;

namespace tl {

class GpuResources;

struct GraphicsOptions {
  int width = 1280;
  int height = 720;
  bool fullscreen = false;  // a borderless window over the whole desktop
  bool windowed = true;     // open a window; with neither this nor offscreen there is no GL at all
  bool offscreen = false;   // render without a display (takes precedence over windowed)
  bool vsync = true;
  // Multisample anti-aliasing: samples per pixel, 0 for none; -1 picks 4 on a GPU and none on a
  // software rasteriser (Mesa's llvmpipe on CI machines), where it would halve the frame rate.
  int samples = -1;
  // On a software rasteriser without multisampling, draw the 3D view smaller while frames miss
  // their budget (see ResolutionScale); the HUD stays at full size. Off for offscreen pictures.
  bool dynamicResolution = false;
  // Draw the 3D view at this fraction of the screen's width and height every frame (0.25 to 1,
  // stretched onto the screen as the dynamic resolution does), on any device, offscreen too: to
  // see and test the scaled picture. 0 leaves the choice to the dynamic resolution.
  float resolutionScale = 0.f;
  // In a window on a software rasteriser, show each frame at the start of the next frame's
  // drawing rather than at Present (see Present).
  bool presentLate = false;
  std::string title = "Treadline";
  std::string videoDriver;  // SDL video driver for a window; empty lets SDL choose

  // Pictures drawn without a display, as fast as they can be: no window, no vsync.
  static GraphicsOptions Offscreen(int width, int height) {
    GraphicsOptions o;
    o.width = width;
    o.height = height;
    o.offscreen = true;
    o.vsync = false;
    return o;
  }
};

class GraphicsDevice {
 public:
  enum class Mode { Null, Window, Offscreen };

  // Opens what the options ask for. On failure returns null and says why in `error` (no display,
  // no GL 3.3, ...); never throws or exits.
  static std::unique_ptr<GraphicsDevice> Create(const GraphicsOptions& options, std::string& error);
  // A device without GL: scenes run and measure the screen, nothing is drawn.
  static std::unique_ptr<GraphicsDevice> CreateNull(int width = 1280, int height = 720);
  ~GraphicsDevice();
  GraphicsDevice(const GraphicsDevice&) = delete;

  Mode mode() const { return mode_; }
  bool HasGl() const { return mode_ != Mode::Null; }
  // The drawable size in pixels (larger than the window's size on high-DPI screens). Cameras'
  // screen points are in these pixels.
  int width() const { return width_; }
  int height() const { return height_; }
  // The window's size in screen units, as SDL's mouse and touch events count; equal to the
  // drawable size except on high-DPI screens.
  int windowWidth() const { return windowWidth_; }
  int windowHeight() const { return windowHeight_; }
  SDL_Window* window() const { return window_; }
  void* glContext() const { return context_; }
  const std::string& rendererName() const { return renderer_; }
  int samples() const { return samples_; }  // multisampling in use
  bool dynamicResolution() const { return dynamicResolution_; }
  float forcedResolutionScale() const { return forcedResolutionScale_; }  // 0: none

  // After the window changed size (SDL_WINDOWEVENT_SIZE_CHANGED's size): re-reads the drawable.
  // An offscreen device keeps the size it was made with; a null device takes the new size.
  void OnResize(int windowWidth, int windowHeight);
  // Shows the finished frame. On a software rasteriser in a window the swap would wait until
  // the rasteriser has finished the frame, so there the frame is only handed over here and shown
  // by `ShowPendingFrame`, which the renderer calls once the next frame's shadow pass is queued:
  // the CPU simulates and prepares the next frame while the rasteriser finishes this one. A frame
  // that nobody shows before the next Present (a scene that draws no 3D view) is shown then, and
  // from then on every frame is shown at once. The window's first picture is shown at once.
  void Present();
  // Shows the frame that Present left pending, if any. Call before drawing into the window.
  void ShowPendingFrame();
  bool presentsLate() const { return presentLate_; }
  bool framePending() const { return framePending_; }
  bool softwareRasteriser() const { return softwareRasteriser_; }
  // Whether a software rasteriser draws on several threads beside the CPU's own work (at least
  // four): then the frame is handed to it in parts, so that it draws while the CPU prepares.
  // With one or two threads it is busy all the time anyway, and the parts would only add work.
  bool parallelRasteriser() const { return parallelRasteriser_; }
  // Waits until the GPU has drawn everything asked of it (for timing; nothing without GL).
  void Finish() const;
  // The back buffer as RGBA rows from the top, as the frame left it before Present.
  bool ReadPixels(std::vector<uint8_t>& rgba, int& w, int& h) const;
  // Writes the back buffer to a PNG file; call after drawing and before Present.
  bool SaveScreenshot(const std::string& path) const;

  // Null without GL.
  GpuResources* gpu() const { return gpu_.get(); }

 private:
  GraphicsDevice() = default;
  bool OpenGl(const GraphicsOptions& options, std::string& error);
  bool OpenWindow(const GraphicsOptions& options, unsigned flags, int samples, std::string& error);
  void CloseWindow();
  bool IsSoftwareRenderer();
  static int SoftwareRasteriserThreads();
  void RefreshSize();

  Mode mode_ = Mode::Null;
  SDL_Window* window_ = nullptr;
  void* context_ = nullptr;
  bool ownsVideo_ = false;
  int width_ = 0, height_ = 0;
  int windowWidth_ = 0, windowHeight_ = 0;
  bool dynamicResolution_ = false;
  bool presentLate_ = false;
  bool softwareRasteriser_ = false;
  bool parallelRasteriser_ = false;
  bool framePending_ = false;
  bool shownAny_ = false;  // the window has shown a picture
  float forcedResolutionScale_ = 0.f;
  int samples_ = 0;
  std::string renderer_;
  std::unique_ptr<GpuResources> gpu_;
};

}  // namespace tl
