#include "engine/render/GraphicsDevice.h"

#include <SDL2/SDL.h>
#include <epoxy/gl.h>
#include <stb/stb_image_write.h>

#include <sched.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "engine/render/GpuResources.h"

namespace tl {

std::unique_ptr<GraphicsDevice> GraphicsDevice::CreateNull(int width, int height) {
  std::unique_ptr<GraphicsDevice> d(new GraphicsDevice());
  d->width_ = d->windowWidth_ = width;
  d->height_ = d->windowHeight_ = height;
  return d;
}

std::unique_ptr<GraphicsDevice> GraphicsDevice::Create(const GraphicsOptions& options, std::string& error) {
  if (!options.offscreen && !options.windowed) return CreateNull(options.width, options.height);
  std::unique_ptr<GraphicsDevice> d(new GraphicsDevice());
  if (!d->OpenGl(options, error)) return nullptr;
  return d;
}

bool GraphicsDevice::OpenGl(const GraphicsOptions& o, std::string& error) {
  // The hint outlives this device inside SDL, so set it afresh every time: a window after an
  // offscreen device must not inherit the offscreen driver (SDL_VIDEODRIVER still applies).
  if (o.offscreen) SDL_SetHint(SDL_HINT_VIDEODRIVER, "offscreen");
  else if (!o.videoDriver.empty()) SDL_SetHint(SDL_HINT_VIDEODRIVER, o.videoDriver.c_str());
  else SDL_ResetHint(SDL_HINT_VIDEODRIVER);
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
    error = std::string(o.offscreen ? "cannot start offscreen rendering: " : "cannot open a display: ") +
            SDL_GetError() + (o.offscreen ? "" : " (run with --headless or SDL_VIDEODRIVER=offscreen without one)");
    return false;
  }
  ownsVideo_ = true;
  mode_ = o.offscreen ? Mode::Offscreen : Mode::Window;

  SDL_GL_ResetAttributes();
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
  SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
  SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
  SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 8);  // the UI's masks draw through the stencil
  Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_ALLOW_HIGHDPI;
  if (mode_ == Mode::Window) flags |= SDL_WINDOW_RESIZABLE;
  if (mode_ == Mode::Window && o.fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
  if (mode_ == Mode::Offscreen) flags |= SDL_WINDOW_HIDDEN;

  // Automatic multisampling opens a plain window first to learn the renderer: a software
  // rasteriser keeps it (it gets no multisampling), a GPU reopens with 4 samples. Asking Mesa's
  // llvmpipe for a multisampled window first, only to close it, cost about 0.2 s of start-up.
  // Samples asked for by number are tried first; a driver that refuses them still gets a picture.
  const bool automatic = o.samples < 0;
  if (automatic) {
    // The probe stays hidden, so that a desktop never sees a window open and close again.
    if (OpenWindow(o, flags | SDL_WINDOW_HIDDEN, 0, error) && !IsSoftwareRenderer()) {
      CloseWindow();
      if (!OpenWindow(o, flags, 4, error)) OpenWindow(o, flags, 0, error);
    } else if (window_ && mode_ == Mode::Window) {
      SDL_ShowWindow(window_);
    }
  } else if (!OpenWindow(o, flags, o.samples, error) && o.samples > 0) {
    OpenWindow(o, flags, 0, error);
  }
  if (!context_) {
    if (error.empty()) error = std::string("cannot open a window: ") + SDL_GetError();
    return false;
  }
  error.clear();
  SDL_GL_MakeCurrent(window_, context_);
  SDL_GL_SetSwapInterval(o.vsync ? 1 : 0);  // not every driver can; then it simply runs free
  const char* r = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
  const char* v = reinterpret_cast<const char*>(glGetString(GL_VERSION));
  renderer_ = std::string(r ? r : "?") + " / " + (v ? v : "?");
  glGetIntegerv(GL_SAMPLES, &samples_);
  const bool software = softwareRasteriser_ = IsSoftwareRenderer();
  parallelRasteriser_ = software && SoftwareRasteriserThreads() >= 4;
  dynamicResolution_ = o.dynamicResolution && mode_ == Mode::Window && samples_ == 0 && software;
  presentLate_ = mode_ == Mode::Window && software && o.presentLate;
  // A scale of nothing, or past full size, means no forced scale at all.
  forcedResolutionScale_ = o.resolutionScale > 0.f && o.resolutionScale < 1.f ? std::max(0.25f, o.resolutionScale) : 0.f;
  RefreshSize();

  gpu_ = std::make_unique<GpuResources>();
  if (!gpu_->Init(error)) {
    error = "cannot set up rendering: " + error;
    return false;
  }
  return true;
}

GraphicsDevice::~GraphicsDevice() {
  if (context_) SDL_GL_MakeCurrent(window_, context_);
  gpu_.reset();  // GL objects go while their context is still there
  CloseWindow();
  if (ownsVideo_) SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

bool GraphicsDevice::OpenWindow(const GraphicsOptions& o, unsigned flags, int samples, std::string& error) {
  SDL_GL_SetAttribute(SDL_GL_MULTISAMPLEBUFFERS, samples > 0 ? 1 : 0);
  SDL_GL_SetAttribute(SDL_GL_MULTISAMPLESAMPLES, samples > 0 ? samples : 0);
  window_ = SDL_CreateWindow(o.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, o.width, o.height, flags);
  if (window_) context_ = SDL_GL_CreateContext(window_);
  if (context_) return true;
  error = std::string(window_ ? "cannot create an OpenGL 3.3 core context: " : "cannot open a window: ") + SDL_GetError();
  CloseWindow();
  return false;
}

void GraphicsDevice::CloseWindow() {
  if (context_) SDL_GL_DeleteContext(context_);
  if (window_) SDL_DestroyWindow(window_);
  context_ = nullptr;
  window_ = nullptr;
}

int GraphicsDevice::SoftwareRasteriserThreads() {
  // Mesa's llvmpipe draws on LP_NUM_THREADS threads, by default one per processor; it cannot run
  // more at once than the processors this process may use.
  cpu_set_t allowed;
  int processors = sched_getaffinity(0, sizeof(allowed), &allowed) == 0 ? CPU_COUNT(&allowed) : SDL_GetCPUCount();
  const char* threads = std::getenv("LP_NUM_THREADS");
  if (threads && *threads) processors = std::min(processors, std::atoi(threads));
  return processors;
}

bool GraphicsDevice::IsSoftwareRenderer() {
  SDL_GL_MakeCurrent(window_, context_);
  const char* r = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
  return r && (std::strstr(r, "llvmpipe") || std::strstr(r, "softpipe") || std::strstr(r, "Software"));
}

void GraphicsDevice::RefreshSize() {
  if (!window_) return;
  SDL_GetWindowSize(window_, &windowWidth_, &windowHeight_);
  SDL_GL_GetDrawableSize(window_, &width_, &height_);
  if (width_ <= 0 || height_ <= 0) {
    width_ = windowWidth_;
    height_ = windowHeight_;
  }
}

void GraphicsDevice::OnResize(int windowWidth, int windowHeight) {
  if (!window_) {
    width_ = windowWidth_ = windowWidth;
    height_ = windowHeight_ = windowHeight;
    return;
  }
  RefreshSize();
}

void GraphicsDevice::Present() {
  if (!window_) return;
  if (presentLate_ && shownAny_) {
    if (!framePending_) {
      glFlush();  // the rasteriser starts on the frame's last part now
      framePending_ = true;
      return;
    }
    // Nobody drew into the window in between: the scene shows frames by itself from now on.
    presentLate_ = framePending_ = false;
  }
  // The window's first picture is shown at once: the next frame may be a long one (a loading
  // scene prepares its assets in the frames after its first).
  shownAny_ = true;
  SDL_GL_SwapWindow(window_);
}

void GraphicsDevice::ShowPendingFrame() {
  if (!framePending_) return;
  framePending_ = false;
  SDL_GL_SwapWindow(window_);
}

void GraphicsDevice::Finish() const {
  if (HasGl()) glFinish();
}

bool GraphicsDevice::ReadPixels(std::vector<uint8_t>& rgba, int& w, int& h) const {
  if (!HasGl() || width_ <= 0 || height_ <= 0) return false;
  w = width_;
  h = height_;
  rgba.resize(size_t(w) * size_t(h) * 4);
  glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
  glReadBuffer(GL_BACK);
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadPixels(0, 0, w, h, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
  // GL reads from the bottom row up; pictures are stored from the top.
  const size_t row = size_t(w) * 4;
  std::vector<uint8_t> tmp(row);
  for (int y = 0; y < h / 2; ++y) {
    uint8_t* a = &rgba[size_t(y) * row];
    uint8_t* b = &rgba[size_t(h - 1 - y) * row];
    std::memcpy(tmp.data(), a, row);
    std::memcpy(a, b, row);
    std::memcpy(b, tmp.data(), row);
  }
  for (size_t i = 3; i < rgba.size(); i += 4) rgba[i] = 255;  // the picture is opaque
  return glGetError() == GL_NO_ERROR;
}

bool GraphicsDevice::SaveScreenshot(const std::string& path) const {
  std::vector<uint8_t> rgba;
  int w = 0, h = 0;
  if (!ReadPixels(rgba, w, h)) return false;
  return stbi_write_png(path.c_str(), w, h, 4, rgba.data(), w * 4) != 0;
}

}  // namespace tl
