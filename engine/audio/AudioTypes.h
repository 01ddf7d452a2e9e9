// Registers the audio module's component types and adds its per-scene service.
#pragma once

namespace tl {
class Scene;
void RegisterAudioTypes();
void AddAudio(Scene& scene);
}  // namespace tl
