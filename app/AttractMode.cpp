#include "app/AttractMode.h"

#include <unistd.h>

#include "app/AppServices.h"
#include "engine/core/Scene.h"
#include "engine/io/SceneManager.h"
#include "engine/store/SettingsStore.h"

namespace tl {

AttractMode::AttractMode(AppServices& services) : services_(services) {}

AttractMode::~AttractMode() {
  if (running()) Stop();
}

void AttractMode::PlayerActed(double now) {
  lastActed_ = now;
  if (running()) Stop();
}

void AttractMode::Tick(double now, bool inMenu, bool paused) {
  if (running() || paused || !inMenu) {
    if (!running() && !inMenu) lastActed_ = now;  // only time in the menu counts as idle
    return;
  }
  if (now - lastActed_ >= kIdleSeconds) Start();
}

void AttractMode::Start() {
  Scene* scene = services_.scenes->Current();
  if (!scene || services_.input.source()) return;  // a script or the autopilot already plays
  std::error_code ec;
  demoDir_ = std::filesystem::temp_directory_path(ec) / ("treadline-attract-" + std::to_string(::getpid()));
  std::filesystem::remove_all(demoDir_, ec);
  auto demo = std::make_unique<SettingsStore>(demoDir_, &services_.log);
  for (auto& [key, value] : services_.settings->values()) demo->SetInt(key, value);
  demo->SetInt("tutorial", 1);  // the demo shows play, not the first-run lesson
  playersProgress_ = services_.UseProgressStore(std::move(demo));
  autopilot_ = std::make_unique<Autopilot>(*services_.scenes);
  services_.input.SetSource(autopilot_.get());
  services_.scenes->LoadScene(scene->buildIndex);
  services_.log.Info("attract mode: the game plays itself until a key or a touch");
}

void AttractMode::Stop() {
  if (services_.input.source() == autopilot_.get()) services_.input.SetSource(nullptr);
  autopilot_->Release(services_.input);
  services_.input.ReleaseAll();
  autopilot_.reset();
  // The demo's scene reads the demo's store until the reload: it is kept till the program ends.
  services_.retiredStores.push_back(services_.UseProgressStore(std::move(playersProgress_)));
  if (Scene* scene = services_.scenes->Current()) services_.scenes->LoadScene(scene->buildIndex);
  std::error_code ec;
  std::filesystem::remove_all(demoDir_, ec);
}

}  // namespace tl
