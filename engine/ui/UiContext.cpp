#include "engine/ui/UiContext.h"

#include <imgui.h>
#include <backends/imgui_impl_opengl3.h>

#include <SDL.h>
#include <epoxy/gl.h>

#include <cfloat>
#include <cstdint>
#include <filesystem>

namespace tl {

namespace {
constexpr const char* kRegularFont = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
constexpr const char* kBoldFont = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";
// Marks the SDL window whose GL context ImGui's renderer was started in. A new window never
// carries it, even at the address or id of one that is gone.
constexpr const char* kWindowMark = "treadline.ui";
}  // namespace

UiContext& UiContext::Get() {
  // The one context of the program; it lives until the process ends.
  static UiContext* context = new UiContext();
  return *context;
}

UiContext::UiContext() {
  IMGUI_CHECKVERSION();
  imgui_ = ImGui::CreateContext();
  ImGui::SetCurrentContext(imgui_);
  ImGuiIO& io = ImGui::GetIO();
  io.IniFilename = nullptr;
  io.LogFilename = nullptr;
  io.Fonts->TexDesiredWidth = 2048;
  // The fonts fill about 680 of the 1024 rows a power-of-two height would give the texture.
  io.Fonts->Flags |= ImFontAtlasFlags_NoPowerOfTwoHeight;
  ImGui::StyleColorsDark();

  AddFonts();
}

void UiContext::AddFonts() {
  ImGuiIO& io = ImGui::GetIO();
  auto load = [&](const char* path, float size) -> ImFont* {
    std::error_code ec;
    if (!std::filesystem::exists(path, ec)) return nullptr;
    ImFontConfig cfg;
    cfg.OversampleH = 2;
    cfg.OversampleV = 1;
    return io.Fonts->AddFontFromFileTTF(path, size, &cfg);
  };
  for (int i = 0; i < kSizes; ++i) regular_[i] = load(kRegularFont, kBakedSizes[i]);
  for (int i = 0; i < kSizes; ++i) bold_[i] = load(kBoldFont, kBakedSizes[i]);
  // Without the DejaVu files (fonts-dejavu-core) text still shows, in ImGui's own small font.
  ImFont* fallback = regular_[0] ? regular_[0] : io.Fonts->AddFontDefault();
  for (int i = 0; i < kSizes; ++i) {
    if (!regular_[i]) regular_[i] = fallback;
    if (!bold_[i]) bold_[i] = regular_[i];
  }
  io.FontDefault = regular_[0];
}

ImFont* UiContext::Font(bool bold, float pixelSize) const {
  ImFont* const* set = bold ? bold_ : regular_;
  for (int i = 0; i < kSizes; ++i)
    if (kBakedSizes[i] >= pixelSize) return set[i];
  return set[kSizes - 1];
}

ImDrawList* UiContext::drawList() const { return frameOpen_ ? ImGui::GetBackgroundDrawList() : nullptr; }

void UiContext::BakeFontsAhead() {
  if (baking_.joinable() || ImGui::GetIO().Fonts->TexPixelsAlpha8) return;
  // Baking touches only the atlas, which nothing else reads until the renderer starts and
  // waits for it (FinishBaking).
  ImFontAtlas* atlas = ImGui::GetIO().Fonts;
  baking_ = std::thread([atlas] { atlas->Build(); });
}

void UiContext::FinishBaking() {
  if (baking_.joinable()) baking_.join();
}

bool UiContext::EnsureRenderer() {
  SDL_Window* window = SDL_GL_GetCurrentWindow();
  if (rendererStarted_ && (!window || SDL_GetWindowData(window, kWindowMark) == this)) return true;
  FinishBaking();
  ImGuiIO& io = ImGui::GetIO();
  if (rendererStarted_) {
    // The old context is gone or not current; start afresh without touching GL objects.
    retired_.push_back(io.BackendRendererUserData);
    io.BackendRendererUserData = nullptr;
    io.BackendRendererName = nullptr;
    io.BackendFlags &= ~ImGuiBackendFlags_RendererHasVtxOffset;
    io.Fonts->SetTexID(nullptr);
    rendererStarted_ = false;
    // Once uploaded, the atlas kept neither its pixels nor the font files it was baked from:
    // it is baked afresh, the same, for the new context.
    io.Fonts->Clear();
    AddFonts();
  }
  if (!io.Fonts->TexPixelsAlpha8) io.Fonts->Build();
  if (!ImGui_ImplOpenGL3_Init("#version 330 core") || !MakeRendererObjects()) return false;
  UseAlphaFontTexture();
  rendererStarted_ = true;
  if (window) SDL_SetWindowData(window, kWindowMark, this);
  return true;
}

bool UiContext::MakeRendererObjects() {
  // ImGui's renderer makes its font texture from the atlas as RGBA, 8 MB converted and uploaded
  // only to be replaced at once (UseAlphaFontTexture), which held the first frame back by up to
  // a tenth of a second on a busy software renderer: it is shown a one-texel atlas meanwhile.
  ImFontAtlas& atlas = *ImGui::GetIO().Fonts;
  static unsigned int whiteTexel = 0xffffffffu;
  const int width = atlas.TexWidth, height = atlas.TexHeight;
  atlas.TexPixelsRGBA32 = &whiteTexel;
  atlas.TexWidth = atlas.TexHeight = 1;
  const bool made = ImGui_ImplOpenGL3_CreateDeviceObjects();
  atlas.TexPixelsRGBA32 = nullptr;
  atlas.TexWidth = width;
  atlas.TexHeight = height;
  return made;
}

void UiContext::UseAlphaFontTexture() {
  // ImGui's renderer would upload the atlas as RGBA, white with the glyphs in alpha, and the
  // atlas would keep that copy, an alpha one and the font files in memory: 15 MB for our
  // 2048 x 1024 atlas. One channel read as (1, 1, 1, a) draws exactly the same for a quarter of
  // the texture, and none of the rest is needed once it is uploaded (a new GL context bakes the
  // atlas again).
  ImGuiIO& io = ImGui::GetIO();
  unsigned char* alpha = nullptr;
  int w = 0, h = 0;
  io.Fonts->GetTexDataAsAlpha8(&alpha, &w, &h);
  if (!alpha || w <= 0 || h <= 0) return;
  GLint previous = 0, unpack = 4;
  glGetIntegerv(GL_TEXTURE_BINDING_2D, &previous);
  glGetIntegerv(GL_UNPACK_ALIGNMENT, &unpack);
  GLuint texture = 0;
  glGenTextures(1, &texture);
  glBindTexture(GL_TEXTURE_2D, texture);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  const GLint swizzle[4] = {GL_ONE, GL_ONE, GL_ONE, GL_RED};
  glTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_RGBA, swizzle);
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_R8, w, h, 0, GL_RED, GL_UNSIGNED_BYTE, alpha);
  glPixelStorei(GL_UNPACK_ALIGNMENT, unpack);
  glBindTexture(GL_TEXTURE_2D, GLuint(previous));
  ImGui_ImplOpenGL3_DestroyFontsTexture();  // ImGui's RGBA one
  io.Fonts->SetTexID(reinterpret_cast<ImTextureID>(intptr_t(texture)));
  io.Fonts->ClearTexData();
  io.Fonts->ClearInputData();
}

bool UiContext::BeginFrame(int width, int height, int fbWidth, int fbHeight, float dt, bool pointerForWindows,
                           float pointerX, float pointerY, bool pointerHeld) {
  ImGui::SetCurrentContext(imgui_);
  if (frameOpen_) ImGui::EndFrame();  // a frame that was never rendered is dropped
  frameOpen_ = false;
  if (width <= 0 || height <= 0 || !EnsureRenderer()) return false;
  ImGuiIO& io = ImGui::GetIO();
  io.DisplaySize = ImVec2(float(width), float(height));
  io.DisplayFramebufferScale = ImVec2(fbWidth > 0 ? float(fbWidth) / float(width) : 1.f,
                                      fbHeight > 0 ? float(fbHeight) / float(height) : 1.f);
  io.DeltaTime = dt > 0 ? dt : 1.f / 60.f;
  if (pointerForWindows) {
    io.MousePos = ImVec2(pointerX, float(height) - pointerY);
    io.MouseDown[0] = pointerHeld;
  } else {
    io.MousePos = ImVec2(-FLT_MAX, -FLT_MAX);
    io.MouseDown[0] = false;
  }
  ImGui_ImplOpenGL3_NewFrame();
  ImGui::NewFrame();
  frameOpen_ = true;
  return true;
}

void UiContext::Render() {
  if (!frameOpen_) return;
  ImGui::SetCurrentContext(imgui_);
  ImGui::Render();
  frameOpen_ = false;
  wantPointer_ = ImGui::GetIO().WantCaptureMouse;
  ImGui_ImplOpenGL3_RenderDrawData(ImGui::GetDrawData());
}

}  // namespace tl
