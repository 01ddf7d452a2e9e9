// The program's one Dear ImGui context: the DejaVu fonts baked at a few sizes, the pointer fed
// to ImGui's own windows (the debug overlay), and ImGui's OpenGL 3 renderer for the GL context
// that is current. Made on first use by a scene that draws; headless runs never make it.
#pragma once
#include <functional>
#include <thread>
#include <vector>

struct ImFont;
struct ImGuiContext;
struct ImDrawList;

namespace tl {

class UiContext {
 public:
  static UiContext& Get();
  UiContext(const UiContext&) = delete;

  // Starts an ImGui frame of width x height UI pixels drawn onto a framebuffer of fbWidth x
  // fbHeight, with the GL context that is current; false when ImGui's GL renderer cannot start
  // there. The pointer (y up) is handed to ImGui windows when `pointerForWindows`.
  bool BeginFrame(int width, int height, int fbWidth, int fbHeight, float dt, bool pointerForWindows,
                  float pointerX, float pointerY, bool pointerHeld);
  // Ends the frame and draws it into the framebuffer that is bound.
  void Render();
  bool frameOpen() const { return frameOpen_; }
  ImDrawList* drawList() const;  // behind ImGui's windows, in front of the 3D view
  // Did an ImGui window (the debug overlay) have the pointer last frame?
  bool windowsWantPointer() const { return wantPointer_; }

  // The program's own windows (pause menu, settings, frame time), drawn over every scene's UI
  // just before each frame is rendered; when overlayTakesPointer the pointer goes to them and
  // the scene's buttons see none of it.
  std::function<void()> overlay;
  bool overlayTakesPointer = false;

  // Starts baking the font atlas on a thread of its own, so that it is ready when the first
  // frame needs it (a window calls this before opening: the bake takes as long as making the
  // GL context). No-op once baked or baking.
  void BakeFontsAhead();

  // The baked font nearest above `pixelSize` (scaled down when drawn); never null.
  ImFont* Font(bool bold, float pixelSize) const;

 private:
  UiContext();
  bool EnsureRenderer();
  void FinishBaking();
  // The DejaVu fonts at the baked sizes, added to the atlas (not baked yet).
  void AddFonts();
  // ImGui's renderer objects for the current GL context, without its RGBA font texture.
  bool MakeRendererObjects();
  // Gives ImGui a one-channel font texture of the baked atlas and frees the atlas's pixels and
  // font files in memory.
  void UseAlphaFontTexture();

  static constexpr int kSizes = 3;
  static constexpr float kBakedSizes[kSizes] = {16.f, 32.f, 64.f};
  ImGuiContext* imgui_ = nullptr;
  ImFont* regular_[kSizes] = {};
  ImFont* bold_[kSizes] = {};
  bool rendererStarted_ = false;
  bool frameOpen_ = false;
  bool wantPointer_ = false;
  // Renderer state of GL contexts that were replaced: freeing it would mean deleting GL objects
  // in whichever context is current now, so it is kept (a few bytes per context). Switching
  // between two live contexts every frame would pile these up; the program has one.
  std::vector<void*> retired_;
  std::thread baking_;
};

}  // namespace tl
