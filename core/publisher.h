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

  // How a rewarded video ended.
  enum class VideoResult { WATCHED, SKIPPED, FAILED, NOT_READY };

  // A rewarded video; `videoComplete` runs once, and only once the player has watched it to the
  // end. While a video is in flight a further request starts none (a double tap grants once);
  // once it ended, the next request starts a new one. The callback outlives whatever asked for
  // it, so it must hold nothing of a screen or scene.
  void PlayVideo(std::function<void()> videoComplete);
  bool isVideoPlaying() const;
  virtual void ShowInterstitial() = 0;
  virtual void RateApp() = 0;       // the store's page of this game
  virtual void OpenMoreGame() = 0;  // the store's page of the developer
  virtual void OnQuitGame() = 0;    // the publisher's quit panel
  virtual void showToast(const std::string& msg) = 0;

 protected:
  // The implementation's video: it reports how it ended through `ended`, on a later frame. A
  // second report of the same video is ignored.
  virtual void showVideo(std::function<void(VideoResult)> ended) = 0;

 private:
  struct Flight {
    bool ended = false;
  };
  std::shared_ptr<Flight> _flight;  // the last video asked for
};

// The desktop stand-in's next videos: how they end and after how many seconds of real time
// (never inside the request: at least one frame later). Watched after half a second unless set;
// for the current engine.
void setStandInVideo(PalvuSdk::VideoResult result, double seconds = 0.5);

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
