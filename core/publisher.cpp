#include "core/publisher.h"

#include "core/singleton.h"
#include "engine/base/log.h"
#include "engine/scene/engine.h"

#include <set>
#include <string_view>
#include <utility>
#include <vector>

namespace bowl {

namespace {

const char* resultName(PalvuSdk::VideoResult r) {
  switch (r) {
    case PalvuSdk::VideoResult::WATCHED: return "watched";
    case PalvuSdk::VideoResult::SKIPPED: return "skipped";
    case PalvuSdk::VideoResult::FAILED: return "failed";
    case PalvuSdk::VideoResult::NOT_READY: return "not ready";
  }
  return "?";
}

}  // namespace

void PalvuSdk::PlayVideo(std::function<void()> videoComplete) {
  if (isVideoPlaying()) {
    eng::logInfo("publisher: a rewarded video is already playing; this request starts none");
    return;
  }
  // The report holds the video's own flight and the callback, nothing of this object: it may
  // come after the implementation, the screen that asked and its scene are gone.
  auto flight = std::make_shared<Flight>();
  // Stored before showVideo is called, so a request made from inside that call is already refused.
  _flight = flight;
  showVideo([flight, done = std::move(videoComplete)](VideoResult result) mutable {
    if (flight->ended) return;
    // Set before the callback runs: isVideoPlaying then reads false, and the callback may itself
    // ask for the next video.
    flight->ended = true;
    // The exchange empties the stored callback before calling it, so what it captured is released
    // right after the call. An empty callback is accepted; the video then ends without effect.
    if (result == VideoResult::WATCHED && done) std::exchange(done, nullptr)();
  });
}

bool PalvuSdk::isVideoPlaying() const { return _flight && !_flight->ended; }

namespace {

// One per engine, so each run (and each test) hears about every missing operation once.
class InertPublisher final : public eng::Service, public PalvuSdk, public CrossManager, public MoreManager,
                             public GdprManager {
 public:
  explicit InertPublisher(eng::Engine& e) : Service(e) {}

  // Applies to later requests; a video already queued keeps the result and end time showVideo gave
  // it.
  void setVideo(VideoResult result, double seconds) {
    _videoResult = result;
    _videoSeconds = seconds;
  }

  // The stand-in video ends on a later frame, so callers meet the same order as with a real one.
  void frameBegin() override {
    const eng::Time& t = engine().time();
    // Due videos leave the queue before any report runs. A callback may request another video, and
    // that push_back could invalidate a loop still walking _videos.
    std::vector<Video> due;
    std::erase_if(_videos, [&](Video& v) {
      // Both tests must pass: a video asked for in frame 10 at 2.0 s with a length of 0.5 s is due
      // from frame 11 on, once unscaled time reaches 2.5.
      if (t.frameCount <= v.frame || t.unscaledTime < v.endsAt) return false;
      due.push_back(std::move(v));
      return true;
    });
    for (Video& v : due) {
      eng::logInfo("publisher: the stand-in video ended: {}", resultName(v.result));
      v.ended(v.result);
    }
  }

  void ShowInterstitial() override { missing("PalvuSdk.ShowInterstitial"); }
  void RateApp() override { missing("PalvuSdk.RateApp"); }
  void OpenMoreGame() override { missing("PalvuSdk.OpenMoreGame"); }
  void OnQuitGame() override { missing("PalvuSdk.OnQuitGame"); }
  void showToast(const std::string&) override { missing("PalvuSdk.showToast"); }
  bool getCrossOn() override { return missing("CrossManager.getCrossOn"); }
  void setCrossCDNEnable(bool) override { missing("CrossManager.setCrossCDNEnable"); }
  bool isMoreViewOk() override { return missing("MoreManager.isMoreViewOk"); }
  bool isGDPROptionBtnOn() override { return missing("GdprManager.isGDPROptionBtnOn"); }

 protected:
  void showVideo(std::function<void(VideoResult)> ended) override {
    const eng::Time& t = engine().time();
    eng::logInfo("publisher: no rewarded video here; the desktop stand-in plays one ({} in {} s)",
                 resultName(_videoResult), _videoSeconds);
    _videos.push_back({t.frameCount, t.unscaledTime + _videoSeconds, _videoResult, std::move(ended)});
  }

 private:
  struct Video {
    uint64_t frame;  // asked for in this frame
    double endsAt;   // unscaled time
    VideoResult result;
    std::function<void(VideoResult)> ended;
  };
  std::vector<Video> _videos;
  VideoResult _videoResult = VideoResult::WATCHED;
  double _videoSeconds = 0.5;

  bool missing(std::string_view operation) {
    if (_reported.insert(operation).second) eng::logInfo("publisher: {} is not available; nothing happens", operation);
    return false;
  }
  // Holds views, not copies, so the names passed to missing must outlive the service; string
  // literals do.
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

void setStandInVideo(PalvuSdk::VideoResult result, double seconds) {
  eng::engine().service<InertPublisher>().setVideo(result, seconds);
}

}  // namespace bowl
