// The sound device: opening it, falling back to the dummy driver, and what really reaches the
// mix (captured through SDL's disk driver).
#include "engine/audio/audio_source.h"
#include "tests/engine/audio/wav_fixture.h"
#include "tests/support/harness.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <optional>

using audio_test::goertzel;
using audio_test::toneClip;
using eng::Audio;
using eng::AudioSource;

namespace {

// Sets an environment variable for the scope of a test.
class ScopedEnv {
 public:
  // The old value is copied, because the pointer from getenv may not outlive setenv. The name is
  // only borrowed and must live as long as this object.
  ScopedEnv(const char* name, const char* value) : _name(name) {
    if (const char* old = std::getenv(name)) _old = old;
    setenv(name, value, 1);
  }
  // A variable that was not set before is removed again rather than left empty; the optional keeps
  // the two cases apart.
  ~ScopedEnv() {
    if (_old) setenv(_name, _old->c_str(), 1);
    else unsetenv(_name);
  }

 private:
  const char* _name;
  std::optional<std::string> _old;
};

TEST(AudioDevice, OpensOnRequestAndPlaysThroughIt) {
  // Declared before the harness and so destroyed after it: the driver choice holds for the
  // engine's whole life.
  ScopedEnv driver("SDL_AUDIODRIVER", "dummy");
  test::Harness h;
  Audio& audio = h.engine().service<Audio>();
  ASSERT_TRUE(audio.openDevice());
  EXPECT_EQ(audio.output(), Audio::Output::Dummy);
  EXPECT_EQ(audio.driver(), "dummy");
  EXPECT_GT(audio.sampleRate(), 0);
  auto* src = h.engine().createObject("Speaker")->addComponent<AudioSource>();
  src->setClip(toneClip("tone", 440, 5.f));
  src->play();
  EXPECT_TRUE(src->isPlaying());
  audio.closeDevice();
  EXPECT_EQ(audio.output(), Audio::Output::None);
  EXPECT_FALSE(src->isPlaying()) << "closing stops what played";
  src->play();
  EXPECT_TRUE(src->isPlaying()) << "and the service goes on without a device";
}

TEST(AudioDevice, FallsBackToTheDummyDriverByItselfWithOneLogLine) {
  ScopedEnv driver("SDL_AUDIODRIVER", "no-such-sound-card");
  test::Harness h;
  Audio& audio = h.engine().service<Audio>();
  // Falling back still counts as success; only output() tells that the sound goes nowhere.
  EXPECT_TRUE(audio.openDevice());
  EXPECT_EQ(audio.output(), Audio::Output::Dummy);
  EXPECT_EQ(h.log().count("no sound device"), 1);
  EXPECT_EQ(h.log().lines().size(), 1u) << "one line, nothing else";
}

TEST(AudioDevice, AWindowedEngineOpensTheDeviceWhenTheServiceStarts) {
  ScopedEnv driver("SDL_AUDIODRIVER", "dummy");
  eng::LogCapture log;
  eng::EngineConfig cfg;
  cfg.clock = std::make_unique<eng::ManualClock>();
  cfg.headless = false;
  eng::Engine engine(std::move(cfg));
  // Nobody calls openDevice here: with headless off, the first request for the service is enough.
  EXPECT_NE(engine.service<Audio>().output(), Audio::Output::None);
}

// The mix as written by SDL's disk driver: signed 16-bit stereo frames at the device's rate.
TEST(AudioDevice, CapturedMixHoldsThePlayedClipAndNotTheMutedOne) {
  test::Harness h;
  std::filesystem::path file = h.dataDir() / "mix.raw";
  // Here the harness comes first because the file lies in its data folder. Both variables must be
  // set before the device is opened.
  ScopedEnv driver("SDL_AUDIODRIVER", "disk");
  ScopedEnv out("SDL_DISKAUDIOFILE", file.c_str());
  Audio& audio = h.engine().service<Audio>();
  ASSERT_TRUE(audio.openDevice());
  ASSERT_EQ(audio.output(), Audio::Output::Device);
  ASSERT_EQ(audio.driver(), "disk");
  int rate = audio.sampleRate();

  auto* heard = h.engine().createObject("Heard")->addComponent<AudioSource>();
  auto* muted = h.engine().createObject("Muted")->addComponent<AudioSource>();
  muted->setMute(true);
  heard->setClip(toneClip("a440", 440, 0.5f));
  muted->setClip(toneClip("a1700", 1700, 0.5f));
  heard->play();
  muted->play();
  // The three tones have frequencies far apart, so each can be measured on its own in the finished
  // mix.
  muted->playOneShot(toneClip("a2500", 2500, 0.5f));

  // The driver writes in real time; wait for a second of mix, at most ten.
  const uintmax_t want = uintmax_t(rate) * 4;
  for (int i = 0; i < 1000; ++i) {
    std::error_code ec;
    // On an error, such as a file not there yet, file_size returns the largest possible value,
    // which would pass the comparison. The check of ec keeps the loop waiting.
    if (std::filesystem::file_size(file, ec) >= want && !ec) break;
    SDL_Delay(10);
  }
  // Closed before reading, so the file no longer grows.
  audio.closeDevice();

  std::ifstream in(file, std::ios::binary);
  std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  ASSERT_GE(bytes.size(), want / 2) << "the driver wrote the mix";
  std::vector<float> left, right;
  // The bound skips an incomplete frame at the end.
  for (size_t i = 0; i + 3 < bytes.size(); i += 4) {
    int16_t l, r;
    std::memcpy(&l, &bytes[i], 2);
    std::memcpy(&r, &bytes[i + 2], 2);
    left.push_back(float(l) / 32767.f);
    right.push_back(float(r) / 32767.f);
  }
  float peak = 0;
  for (float v : left) peak = std::max(peak, std::abs(v));
  EXPECT_NEAR(peak, 0.5f, 0.02f) << "the clip at full volume, unchanged";
  double a = goertzel(left, 440, rate), b = goertzel(left, 1700, rate), c = goertzel(left, 2500, rate);
  // A tone of amplitude 0.5 that fills half of the mix reads about 0.0156, so the limit leaves
  // room for a longer recording.
  EXPECT_GT(a, 1e-3) << "the played clip is in the mix";
  EXPECT_LT(b, a * 1e-5) << "the muted clip is not";
  EXPECT_LT(c, a * 1e-5) << "nor the muted source's one-shot";
  EXPECT_NEAR(goertzel(right, 440, rate), a, a * 0.01) << "a plain source is in the middle";
}

}  // namespace
