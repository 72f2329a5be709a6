#include "engine/audio/mixer.h"
#include "engine/time/time.h"

#include <vector>

namespace eng::audio_detail {

namespace {

class NullMixer final : public Mixer {
 public:
  NullMixer(Clock& clock, int channels, int rate) : _clock(clock), _rate(rate), _ch(size_t(channels)) {}
  int sampleRate() const override { return _rate; }
  bool start(int c, const AudioClip& clip, bool loop, float, float) override {
    // A looping sound plays until stopped: its length is not asked (a music is not decoded for it).
    _ch[size_t(c)] = {true, loop, loop ? 0.f : clip.length(), now()};
    return true;
  }
  void set(int, float, float) override {}
  void stop(int c) override { _ch[size_t(c)].on = false; }
  bool playing(int c) const override {
    const auto& ch = _ch[size_t(c)];
    if (!ch.on) return false;
    return ch.loop || now() - ch.startedAt < double(ch.length);
  }
  void pause(bool paused) override {
    if (paused == _paused) return;
    if (paused) {
      _pausedAt = _clock.now();
    } else {
      _pausedFor += _clock.now() - _pausedAt;
    }
    _paused = paused;
  }

 private:
  // Clock time less the time spent paused: voices hold still while paused.
  double now() const { return (_paused ? _pausedAt : _clock.now()) - _pausedFor; }
  struct Channel {
    bool on = false;
    bool loop = false;
    float length = 0;
    double startedAt = 0;
  };
  Clock& _clock;
  int _rate;
  std::vector<Channel> _ch;
  bool _paused = false;
  double _pausedAt = 0, _pausedFor = 0;
};

}  // namespace

std::unique_ptr<Mixer> makeNullMixer(Clock& clock, int channels, int sampleRate) {
  return std::make_unique<NullMixer>(clock, channels, sampleRate);
}

int mixVolume(float gain) {
  if (!(gain > 0)) return 0;
  int v = int(gain * 128.f + 0.5f);
  return v < 1 ? 1 : v > 128 ? 128 : v;
}

}  // namespace eng::audio_detail
