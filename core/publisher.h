#pragma once
// The publishing layer as the game sees it: ads, store links and toasts (PalvuSdk), cross-promotion
// (CrossManager), the more-games page (MoreManager) and consent (GdprManager). The services floor
// implements each of them as a component; play and the screens reach it from below through these
// interfaces, found by type in the loaded scenes (the persistent one included). Until a scene holds
// one, and on builds without it, each answers with an inert stand-in that logs every operation once
// per run and does nothing: no ad shows, no reward is granted, every "may I" answers no.
#include "engine/base/event.h"

#include <functional>
#include <string>

namespace bowl {

class PalvuSdk {
 public:
  virtual ~PalvuSdk() = default;
  static PalvuSdk& Instance();

  // Raised by the implementation; listeners subscribe with their owner, so they outlive a change
  // of implementation.
  static inline eng::Event<> VideoComplete;
  static inline eng::Event<std::string> PaySuccess;  // product id

  // A rewarded video; `videoComplete` runs only once the player has watched it to the end.
  virtual void PlayVideo(std::function<void()> videoComplete) = 0;
  virtual void ShowInterstitial() = 0;
  virtual void RateApp() = 0;       // the store's page of this game
  virtual void OpenMoreGame() = 0;  // the store's page of the developer
  virtual void OnQuitGame() = 0;    // the publisher's quit panel
  virtual void showToast(const std::string& msg) = 0;
};

class CrossManager {
 public:
  virtual ~CrossManager() = default;
  static CrossManager& Instance();

  virtual bool getCrossOn() = 0;  // the cross-promotion popup may open
  virtual void setCrossCDNEnable(bool enable) = 0;
};

class MoreManager {
 public:
  virtual ~MoreManager() = default;
  static MoreManager& Instance();

  virtual bool isMoreViewOk() = 0;  // the more-games page may be shown
};

class GdprManager {
 public:
  virtual ~GdprManager() = default;
  static GdprManager& Instance();

  virtual bool isGDPROptionBtnOn() = 0;  // the settings offer the consent entry
};

}  // namespace bowl
