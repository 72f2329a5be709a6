#pragma once
// The menus as a player meets them: the real scenes over stand-ins for what later work builds
// (popups and screens as probes, the game scenes as empty ones), a fixed local date, and
// publisher stand-ins that say what they were asked.
#include "core/publisher.h"
#include "engine/platform/local_clock.h"
#include "engine/scene/component.h"
#include "engine/scene/engine.h"
#include "engine/scene/game_object.h"
#include "tests/core/ui/screen_probe.h"
#include "tests/support/harness.h"
#include "tests/support/ui_driver.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace test {

HarnessOptions menus();

// Cross-promotion that may be switched on, recording what it is told.
class FakeCross : public eng::Component, public bowl::CrossManager {
 public:
  bool crossOn = true;
  std::vector<bool> cdnEnable;
  bool getCrossOn() override { return crossOn; }
  void setCrossCDNEnable(bool enable) override { cdnEnable.push_back(enable); }
};

// Ads that hold the video's completion until the test finishes it.
class FakeAds : public eng::Component, public bowl::PalvuSdk {
 public:
  std::vector<std::function<void()>> videos;
  int interstitials = 0;
  void showVideo(std::function<void(VideoResult)> ended) override {
    videos.push_back([ended = std::move(ended)] { ended(VideoResult::WATCHED); });
  }
  void ShowInterstitial() override { ++interstitials; }
  void RateApp() override {}
  void OpenMoreGame() override {}
  void OnQuitGame() override {}
  void showToast(const std::string&) override {}
};

struct MenuWorld {
  Harness h{menus()};
  eng::Engine& e = h.engine();
  UiDriver ui{h};
  eng::FakeLocalClock* clock = nullptr;

  explicit MenuWorld(eng::DateTime today = *eng::DateTime::make(2024, 5, 6, 10));
  // Today's attendance key, so that no attendance popup covers the menu.
  void attendToday();
  // The main menu with today's attendance done and the splash tapped away.
  void openMenu();
  // Loads a scene now and runs one frame.
  bool load(const std::string& scene);
  std::string scene() { return e.activeScene().name(); }
  // The probe standing in for a later popup or screen, or null when it was never opened.
  ScreenProbe* probe(const std::string& name) const;
  // The object at a path from a root, inactive ones too (the engine's find sees active ones).
  eng::GameObject* object(const std::string& path) const;
  // Writes a data-folder file.
  void writeFile(const std::string& path, const std::vector<uint8_t>& bytes);
  bool fileExists(const std::string& path);
  // A stand-in on an object of its own that outlives scene loads, as the publisher's would.
  template <class T> T* add(const std::string& name) {
    eng::GameObject* go = e.createObject(name);
    e.dontDestroyOnLoad(go);
    return go->template addComponent<T>();
  }
};

// A stage's match file as the referee writes it, of a match just begun on that stage.
std::vector<uint8_t> stageMatchFile(int32_t level, bool bonus);

}  // namespace test
