#include "core/publisher.h"

#include "core/singleton.h"
#include "engine/base/log.h"
#include "engine/scene/engine.h"

#include <set>
#include <string_view>

namespace bowl {

namespace {

// One per engine, so each run (and each test) hears about every missing operation once.
class InertPublisher final : public eng::Service, public PalvuSdk, public CrossManager, public MoreManager,
                             public GdprManager {
 public:
  explicit InertPublisher(eng::Engine& e) : Service(e) {}

  void PlayVideo(std::function<void()>) override { missing("PalvuSdk.PlayVideo"); }
  void ShowInterstitial() override { missing("PalvuSdk.ShowInterstitial"); }
  void RateApp() override { missing("PalvuSdk.RateApp"); }
  void OpenMoreGame() override { missing("PalvuSdk.OpenMoreGame"); }
  void OnQuitGame() override { missing("PalvuSdk.OnQuitGame"); }
  void showToast(const std::string&) override { missing("PalvuSdk.showToast"); }
  bool getCrossOn() override { return missing("CrossManager.getCrossOn"); }
  void setCrossCDNEnable(bool) override { missing("CrossManager.setCrossCDNEnable"); }
  bool isMoreViewOk() override { return missing("MoreManager.isMoreViewOk"); }
  bool isGDPROptionBtnOn() override { return missing("GdprManager.isGDPROptionBtnOn"); }

 private:
  bool missing(std::string_view operation) {
    if (_reported.insert(operation).second) eng::logInfo("publisher: {} is not available; nothing happens", operation);
    return false;
  }
  std::set<std::string_view> _reported;
};

template <class I> I& facade() {
  if (I* found = SceneInstance<I>::get()) return *found;
  return eng::engine().service<InertPublisher>();
}

}  // namespace

PalvuSdk& PalvuSdk::Instance() { return facade<PalvuSdk>(); }
CrossManager& CrossManager::Instance() { return facade<CrossManager>(); }
MoreManager& MoreManager::Instance() { return facade<MoreManager>(); }
GdprManager& GdprManager::Instance() { return facade<GdprManager>(); }

}  // namespace bowl
