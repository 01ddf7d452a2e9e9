#include "engine/audio/AudioTypes.h"

namespace tl {

void RegisterAudioTypes() {}
void AddAudio(Scene&) {}

}  // namespace tl
