// Clips: decoding WAV and OGG, refusing what is not a sound, loading by path, clip fields of scene
// files, and the sounds the build synthesises for the game.
#include "engine/audio/audio_source.h"
#include "tests/engine/audio/wav_fixture.h"
#include "tests/support/harness.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>

using audio_test::tone;
using audio_test::wavBytes;
using audio_test::writeFile;
using eng::AudioClip;

namespace {

// Each case encodes a quarter-second tone with wavBytes and decodes it again. In stereo the second
// channel is the first one negated, so swapped or mixed channels show up as a wrong sign.
TEST(AudioClipDecode, ReadsEveryCommonWavFormat) {
  struct Case {
    const char* what;
    int channels, rate, bits;
    bool isFloat;
    float tolerance;
  };
  // The tolerance follows the sample size. One 8-bit step is 1/127, about 0.008, so 0.02 leaves
  // room for rounding; a 16-bit step is about 0.00003, well inside 1e-4.
  const Case cases[] = {{"8-bit mono", 1, 22050, 8, false, 0.02f},    {"16-bit mono", 1, 44100, 16, false, 1e-4f},
                        {"16-bit stereo", 2, 48000, 16, false, 1e-4f}, {"24-bit stereo", 2, 48000, 24, false, 1e-4f},
                        {"float stereo", 2, 32000, 32, true, 1e-4f}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<float> mono = tone(440, 0.25f, c.rate, 0.6f), inter;
    for (float v : mono)
      for (int k = 0; k < c.channels; ++k) inter.push_back(k ? -v : v);
    auto clip = AudioClip::decode("t", wavBytes(inter, c.channels, c.rate, c.bits, c.isFloat));
    ASSERT_TRUE(clip);
    EXPECT_EQ(clip->channels(), c.channels);
    EXPECT_EQ(clip->sampleRate(), c.rate);
    EXPECT_EQ(clip->frames(), mono.size());
    // Only near, because tone() cuts to whole frames: at 22050 Hz a quarter of a second is 5512.5
    // frames and becomes 5512.
    EXPECT_NEAR(clip->length(), 0.25f, 1e-3f);
    // The samples survive, each channel in its place.
    for (size_t i : {size_t(7), mono.size() / 3, mono.size() - 1}) {
      // Samples are interleaved, so in stereo frame 7 has its left sample at index 14 and its
      // right one at 15. The last frame is checked as well, to catch an end that was cut off.
      EXPECT_NEAR(clip->samples()[i * size_t(c.channels)] / 32767.f, mono[i], c.tolerance) << i;
      if (c.channels == 2) {
        EXPECT_NEAR(clip->samples()[i * 2 + 1] / 32767.f, -mono[i], c.tolerance) << i;
      }
    }
  }
}

TEST(AudioClipDecode, RefusesWhatIsNotASoundWithALogLine) {
  std::vector<uint8_t> good = wavBytes(tone(440, 0.1f), 1, 48000, 16);
  // wavBytes writes a 44-byte header. Thirty bytes stop inside the format chunk; 36 stop right
  // after it, so the format is complete but no data chunk follows.
  std::vector<uint8_t> truncated(good.begin(), good.begin() + 30);
  std::vector<uint8_t> noData(good.begin(), good.begin() + 36);
  std::vector<uint8_t> badOgg{'O', 'g', 'g', 'S', 0, 2, 0, 0, 0, 0, 0, 0, 0, 0, 1, 2, 3, 4, 5};
  std::vector<uint8_t> noise(4096);
  // The fixed seed gives the same noise on each run, so a failure can be repeated.
  std::mt19937 rng(5);
  for (auto& b : noise) b = uint8_t(rng());
  std::vector<uint8_t> riffNoise = noise;
  // Sixteen bytes of plausible header over the noise: the RIFF size claims 0x7fffffff bytes where
  // only 4096 exist, and the length of the format chunk is whatever noise comes next. The decoder
  // must not trust either.
  std::memcpy(riffNoise.data(), "RIFF\xff\xff\xff\x7fWAVEfmt ", 16);
  const std::pair<const char*, std::vector<uint8_t>> cases[] = {
      {"empty", {}},       {"text", {'h', 'e', 'l', 'l', 'o'}}, {"truncated header", truncated}, {"no data", noData},
      {"broken ogg", badOgg}, {"noise", noise},                 {"riff noise", riffNoise}};
  for (auto& [what, bytes] : cases) {
    SCOPED_TRACE(what);
    // A fresh capture for each case, so a count of 1 means that this decode logged its refusal
    // once, neither silently nor twice.
    eng::LogCapture log;
    EXPECT_FALSE(AudioClip::decode(std::string("sounds/") + what, bytes));
    EXPECT_EQ(log.count("cannot read sound 'sounds/" + std::string(what) + "'"), 1);
  }
}

TEST(AudioClipDecode, ClipsMadeInCodeAreClippedToFullScaleAndWholeFrames) {
  // Five values in two channels make two whole frames, and the last 0.25 has no partner. -2 is
  // limited to -1 and stored as -32767, not -32768, so both directions have the same range. Two
  // frames at 1000 Hz last 0.002 seconds.
  auto c = AudioClip::fromFloats("made", {0.5f, -2.f, 2.f, NAN, 0.25f}, 2, 1000);
  EXPECT_EQ(c->frames(), 2u) << "the half frame at the end is dropped";
  EXPECT_EQ(c->samples()[1], -32767);
  EXPECT_EQ(c->samples()[2], 32767);
  EXPECT_EQ(c->samples()[3], 0) << "not a number is silence";
  EXPECT_FLOAT_EQ(c->length(), 0.002f);
}

// Puts one good and one broken sound in a resource root of its own. The root path comes from the
// harness, so the harness must be declared first. A test that writes more files has to rescan
// again before loading them.
struct ClipResources : ::testing::Test {
  test::Harness h;
  std::filesystem::path root = h.dataDir() / "res";
  void SetUp() override {
    writeFile(root / "sounds" / "Beep.wav", wavBytes(tone(880, 0.2f), 1, 48000, 16));
    writeFile(root / "sounds" / "broken.wav", {'R', 'I', 'F', 'F', 1, 2, 3});
    h.engine().resources().addRoot(root);
    h.engine().resources().rescan();
  }
};

TEST_F(ClipResources, LoadsByPathWithoutExtensionAndCaches) {
  // This test never asks for the Audio service, so it registers the loader by hand.
  eng::registerAudioClipLoader(h.engine().resources());
  auto a = h.engine().resources().load<AudioClip>("sounds/beep");
  ASSERT_TRUE(a);
  EXPECT_EQ(a->name(), "sounds/beep");
  EXPECT_NEAR(a->length(), 0.2f, 1e-3f);
  // Equal pointers show that letter case does not matter and that the second load comes from the
  // cache instead of being decoded again.
  EXPECT_EQ(h.engine().resources().load<AudioClip>("Sounds/BEEP"), a);
  EXPECT_FALSE(h.engine().resources().load<AudioClip>("sounds/missing"));
  EXPECT_FALSE(h.engine().resources().load<AudioClip>("../sounds/beep"));
  EXPECT_FALSE(h.engine().resources().load<AudioClip>("sounds/broken"));
  EXPECT_TRUE(h.log().contains("cannot read sound 'sounds/broken'"));
}

TEST_F(ClipResources, SceneFilesNameClipsByPath) {
  writeFile(root / "templates" / "speaker.json", [] {
    std::string j = R"({"object": {"name": "Speaker", "components": [
        {"type": "AudioSource", "clip": "sounds/beep", "loop": true, "volume": 0.5, "playOnAwake": true}]}})";
    return std::vector<uint8_t>(j.begin(), j.end());
  }());
  writeFile(root / "templates" / "bad_speaker.json", [] {
    std::string j = R"({"object": {"name": "Bad", "components": [{"type": "AudioSource", "clip": "sounds/nope"}]}})";
    return std::vector<uint8_t>(j.begin(), j.end());
  }());
  h.engine().resources().rescan();
  // No audio service yet: the clip field brings the loader itself.
  eng::GameObject* go = h.engine().instantiate("templates/speaker");
  ASSERT_TRUE(go);
  auto* src = go->getComponent<eng::AudioSource>();
  ASSERT_TRUE(src);
  ASSERT_TRUE(src->clip());
  EXPECT_EQ(src->clip()->name(), "sounds/beep");
  EXPECT_TRUE(src->loop());
  EXPECT_FLOAT_EQ(src->volume(), 0.5f);
  EXPECT_TRUE(src->isPlaying()) << "playOnAwake";
  EXPECT_TRUE(h.engine().service<eng::Audio>().isPlayingClip("sounds/beep"));

  // A clip that cannot be found fails the whole template: no object comes back, and the log names
  // the path.
  EXPECT_FALSE(h.engine().instantiate("templates/bad_speaker"));
  EXPECT_TRUE(h.log().contains("sounds/nope"));
}

// ---- the game's own sounds, as the build made them

struct GameSound {
  const char* name;
  // Decides which checks apply: a one-shot must start and end quietly, while a loop must join its
  // own end without a seam.
  bool loop;
  // Both bounds are inclusive.
  float minSeconds, maxSeconds;
};
// The tests that go through the game's sounds walk this table, so a new sound is checked only once
// it has a row here. The name is the path below sounds/ without an extension.
const GameSound kGameSounds[] = {
    {"button", false, 0.05f, 0.5f},       {"reward_tick", false, 0.03f, 0.2f},  {"coin", false, 0.2f, 1.5f},
    {"star", false, 0.3f, 2.f},           {"alert", false, 0.2f, 1.5f},         {"continue", false, 0.5f, 2.5f},
    {"item_use", false, 0.3f, 2.f},       {"strike", false, 1.f, 3.5f},         {"spare", false, 0.5f, 3.f},
    {"miss", false, 0.4f, 2.5f},          {"stage_clear", false, 1.f, 4.f},     {"stage_fail", false, 0.8f, 4.f},
    {"stage_perfect", false, 1.5f, 5.f},  {"pin_knock", false, 0.1f, 1.f},      {"pin_floor", false, 0.2f, 1.5f},
    {"ball_throw", false, 0.3f, 2.f},     {"ball_roll", true, 1.f, 6.f},        {"ball_gutter", false, 0.3f, 2.f},
    {"gutter_roll", true, 1.f, 6.f},      {"ball_pins", false, 1.f, 4.f},       {"bgm_menu", true, 8.f, 60.f},
    {"bgm_match", true, 8.f, 60.f},
};

TEST(GameSounds, EveryOneIsThereWholeAndNeitherSilentNorClipped) {
  test::Harness h;
  // Asked for only to start the service, so that clips can be loaded; this test does not register
  // the loader itself.
  h.engine().service<eng::Audio>();
  for (const GameSound& g : kGameSounds) {
    SCOPED_TRACE(g.name);
    auto clip = h.engine().resources().load<AudioClip>(std::string("sounds/") + g.name);
    ASSERT_TRUE(clip) << "the build writes gen/sounds/" << g.name;
    EXPECT_EQ(clip->channels(), 2);
    EXPECT_EQ(clip->sampleRate(), 48000) << "the mixer's own rate: nothing to resample";
    EXPECT_GE(clip->length(), g.minSeconds);
    EXPECT_LE(clip->length(), g.maxSeconds);
    const auto& s = clip->samples();
    int peak = 0;
    for (int16_t v : s) peak = std::max(peak, std::abs(int(v)));
    EXPECT_GT(peak, 32767 / 10) << "audible";
    EXPECT_LT(peak, 32700) << "headroom: never at full scale";
    if (!g.loop) {
      // The first two values are the left and right samples of the first frame, the last two those
      // of the final frame. The end is held to a much tighter limit than the start.
      EXPECT_LT(std::abs(s[0]) + std::abs(s[1]), 32767 / 10) << "starts without a click";
      EXPECT_LT(std::abs(s[s.size() - 1]) + std::abs(s[s.size() - 2]), 100) << "rings out to silence";
    }
  }
}

// Headless, a music waits for its first real use: a looping play only keeps time. Once asked
// for, its samples are exactly what a decode at load gives; what decode refuses stays refused.
TEST(GameSounds, HeadlessAMusicIsDecodedOnlyWhenItsSamplesAreUsed) {
  test::Harness h;
  h.engine().service<eng::Audio>();
  // Reads the raw file so that it can be decoded at once, as the reference for the clip that
  // load() hands out.
  auto bytes = h.engine().resources().readBytes("sounds/bgm_match", eng::audioClipExtensions());
  ASSERT_TRUE(bytes);
  auto now = AudioClip::decode("sounds/bgm_match", *bytes);
  auto music = h.engine().resources().load<AudioClip>("sounds/bgm_match");
  ASSERT_TRUE(now && music);
  auto* speaker = h.engine().createObject("Speaker")->addComponent<eng::AudioSource>();
  speaker->setClip(music);
  speaker->setLoop(true);
  speaker->play();
  h.step(5, 0.02);
  EXPECT_TRUE(speaker->isPlaying());
  // This has to be asked before the samples are compared, since that use is what decodes the clip.
  // Five steps of 0.02 seconds of looping play must not have done so.
  EXPECT_FALSE(music->decoded()) << "a looping play needs no length";
  EXPECT_FALSE(music->empty());
  EXPECT_EQ(music->channels(), now->channels());
  EXPECT_EQ(music->sampleRate(), now->sampleRate());
  EXPECT_EQ(music->samples(), now->samples());
  EXPECT_TRUE(music->decoded());
  EXPECT_EQ(music->frames(), now->frames());

  auto wav = AudioClip::decodeOnUse("sounds/beep", wavBytes(tone(440, 0.1f), 1, 48000, 16));
  ASSERT_TRUE(wav);
  EXPECT_TRUE(wav->decoded()) << "a WAV is read at once";
  eng::LogCapture log;
  // Putting off the decode does not put off the refusal: a broken OGG gives null and its log line
  // here, not at the first use of its samples.
  EXPECT_FALSE(AudioClip::decodeOnUse("sounds/bad", {'O', 'g', 'g', 'S', 0, 2, 0, 0, 0, 0, 0, 0, 0, 1, 2, 3}));
  EXPECT_EQ(log.count("cannot read sound 'sounds/bad'"), 1);
  // The first 64 bytes, or the whole file if it is shorter, so the copy never runs past the end.
  std::vector<uint8_t> cut(bytes->begin(), bytes->begin() + std::min<size_t>(bytes->size(), 64));
  EXPECT_FALSE(AudioClip::decodeOnUse("sounds/cut", cut)) << "headers cut short";
}

TEST(GameSounds, LoopsRunFromTheirEndIntoTheirStartWithoutASeam) {
  test::Harness h;
  h.engine().service<eng::Audio>();
  for (const GameSound& g : kGameSounds) {
    if (!g.loop) continue;
    SCOPED_TRACE(g.name);
    auto clip = h.engine().resources().load<AudioClip>(std::string("sounds/") + g.name);
    ASSERT_TRUE(clip);
    const auto& s = clip->samples();
    size_t frames = clip->frames();
    for (int ch = 0; ch < 2; ++ch) {
      // The jump from the last sample to the first is one of the sound's ordinary steps: a seam
      // would be a step bigger than nearly all of them.
      std::vector<int> steps;
      // Compares each frame with the one before it in the same channel, so n frames give n - 1
      // steps.
      for (size_t i = 1; i < frames; ++i) steps.push_back(std::abs(s[i * 2 + size_t(ch)] - s[(i - 1) * 2 + size_t(ch)]));
      std::sort(steps.begin(), steps.end());
      int seam = std::abs(s[size_t(ch)] - s[(frames - 1) * 2 + size_t(ch)]);
      // The step at 99.5 percent of the sorted list is the limit. With 48000 frames there are
      // 47999 steps and the index is 47759, so at most 239 ordinary steps may be bigger than the
      // seam.
      EXPECT_LE(seam, steps[steps.size() * 995 / 1000]) << "channel " << ch;
    }
  }
  // The music loops are whole bars: 8 bars at 100 and at 112 beats a minute.
  auto menu = h.engine().resources().load<AudioClip>("sounds/bgm_menu");
  auto match = h.engine().resources().load<AudioClip>("sounds/bgm_match");
  ASSERT_TRUE(menu && match);
  // Bars times four beats times seconds per beat times the rate: 8 * 4 * 0.6 * 48000 = 921600
  // frames, or 19.2 seconds. At 112 beats the result is not whole and rounds to 822857.
  EXPECT_EQ(menu->frames(), size_t(std::lround(8 * 4 * 60.0 / 100 * 48000)));
  EXPECT_EQ(match->frames(), size_t(std::lround(8 * 4 * 60.0 / 112 * 48000)));
}

}  // namespace
