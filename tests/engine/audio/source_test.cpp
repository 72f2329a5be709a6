// Audio sources in a headless engine: what plays, for how long, at what level.
#include "engine/audio/audio_source.h"
#include "engine/scene/game_object.h"
#include "tests/engine/audio/wav_fixture.h"
#include "tests/support/harness.h"

#include <gtest/gtest.h>

#include <cmath>

using audio_test::toneClip;
using eng::Audio;
using eng::AudioSource;

namespace {

// Gives each test one source and two clips, one second and 0.3 seconds long; the step times in the
// tests are chosen around these lengths. The members depend on each other in order: harness,
// service, object, source.
struct SourceTest : ::testing::Test {
  test::Harness h;
  Audio& audio = h.engine().service<Audio>();
  eng::GameObject* go = h.engine().createObject("Speaker");
  AudioSource* src = go->addComponent<AudioSource>();
  std::shared_ptr<eng::AudioClip> second = toneClip("second", 440, 1.f);
  std::shared_ptr<eng::AudioClip> blip = toneClip("blip", 1000, 0.3f);

  // An empty result means that the clip has no voice at all, while a 0 means a voice that runs in
  // silence. The mute tests rely on this difference.
  std::vector<float> gains(std::string_view clip) {
    std::vector<float> g;
    for (auto& v : audio.voices())
      if (v.clip == clip) g.push_back(v.gain);
    return g;
  }
};

TEST_F(SourceTest, HeadlessEngineMixesNothingButKeepsTime) {
  EXPECT_EQ(audio.output(), Audio::Output::None);
  src->setClip(second);
  src->play();
  EXPECT_TRUE(src->isPlaying());
  h.stepSeconds(0.5);
  EXPECT_TRUE(src->isPlaying());
  // 1.1 seconds in all, just past the clip's end.
  h.stepSeconds(0.6);
  EXPECT_FALSE(src->isPlaying()) << "a one-second clip is over after a second";
  EXPECT_EQ(audio.voiceCount(), 0);

  src->setLoop(true);
  src->play();
  h.stepSeconds(5);
  EXPECT_TRUE(src->isPlaying());
  src->stop();
  EXPECT_FALSE(src->isPlaying());
  EXPECT_EQ(audio.voiceCount(), 0);
}

TEST_F(SourceTest, OneShotsOverlapEachOtherAndTheClipWithoutReplacingIt) {
  src->setClip(second);
  src->setLoop(true);
  src->play();
  for (float v : {1.f, 0.5f, 0.25f}) src->playOneShot(blip, v);
  EXPECT_EQ(audio.voiceCount(), 4);
  // The gains come in the order of the calls, and each one-shot keeps its own volume.
  EXPECT_EQ(gains("blip"), (std::vector<float>{1.f, 0.5f, 0.25f}));
  EXPECT_EQ(src->clip(), second) << "a one-shot leaves the source's clip alone";
  h.stepSeconds(0.4);
  EXPECT_EQ(audio.voiceCount(), 1) << "the one-shots are over, the music goes on";
  EXPECT_TRUE(src->isPlaying());

  auto* other = h.engine().createObject("Other")->addComponent<AudioSource>();
  other->playOneShot(blip);
  EXPECT_FALSE(other->isPlaying()) << "one-shots are not the source's clip";
  EXPECT_TRUE(audio.isPlayingClip("blip"));
  // A null clip is logged and otherwise ignored.
  other->playOneShot(nullptr);
  EXPECT_TRUE(h.log().contains("asked to play no sound"));
}

TEST_F(SourceTest, MuteSilencesMusicAndOneShotsWithoutStoppingOrRestarting) {
  src->setClip(second);
  src->play();
  h.stepSeconds(0.3);
  src->setMute(true);
  src->playOneShot(blip);
  EXPECT_EQ(gains("second"), std::vector<float>{0.f});
  EXPECT_EQ(gains("blip"), std::vector<float>{0.f}) << "a one-shot while muted makes no sound";
  EXPECT_TRUE(src->mute()) << "and does not unmute";
  EXPECT_TRUE(src->isPlaying()) << "muted music keeps running";
  h.stepSeconds(0.3);
  src->setMute(false);
  EXPECT_EQ(gains("second"), std::vector<float>{1.f});
  // 1.1 seconds since play. Had muting held the clip, it would now be at 0.8; had unmuting
  // restarted it, at 0.5. In both cases it would still be playing.
  h.stepSeconds(0.5);
  EXPECT_FALSE(src->isPlaying()) << "unmuting did not restart it: it ended a second after it began";
}

TEST_F(SourceTest, PlayRestartsTheClipAndAnotherClipStopsIt) {
  src->setClip(second);
  src->play();
  h.stepSeconds(0.6);
  src->play();
  // 1.2 seconds after the first play but only 0.6 after the second, so without the restart the
  // clip would be over.
  h.stepSeconds(0.6);
  EXPECT_TRUE(src->isPlaying()) << "restarted at 0.6 s";
  EXPECT_EQ(audio.voiceCount(), 1) << "one voice, not two";
  src->setClip(second);
  EXPECT_TRUE(src->isPlaying()) << "the same clip changes nothing";
  src->setClip(blip);
  EXPECT_FALSE(src->isPlaying());
  src->setClip(nullptr);
  src->play();
  EXPECT_FALSE(src->isPlaying());
}

TEST_F(SourceTest, LevelIsSourceVolumeTimesOneShotVolumeTimesOverallVolume) {
  struct Case {
    float volume, scale, overall, gain;
  };
  // Each factor is limited to 0 to 1 before they are multiplied: 0.5 * 0.4 * 0.5 gives 0.1, a
  // volume of 3 counts as 1 and -1 as 0. A volume that is not a number counts as 1, leaving the
  // one-shot's 0.5.
  for (const Case& c : {Case{1, 1, 1, 1}, Case{0.5f, 0.4f, 0.5f, 0.1f}, Case{3.f, 1, 1, 1}, Case{-1.f, 1, 1, 0},
                        Case{NAN, 0.5f, 1, 0.5f}, Case{1, 2.f, 1, 1}, Case{1, 1, -2.f, 0}}) {
    SCOPED_TRACE(testing::Message() << c.volume << " " << c.scale << " " << c.overall);
    // Stops the one-shot of the previous case too, so exactly one blip voice is left to measure.
    src->stop();
    audio.setVolume(c.overall);
    src->setVolume(c.volume);
    src->playOneShot(blip, c.scale);
    ASSERT_EQ(gains("blip").size(), 1u);
    EXPECT_NEAR(gains("blip")[0], c.gain, 1e-6);
  }
  // Changing the volume reaches what already plays.
  src->stop();
  audio.setVolume(1);
  src->setVolume(1);
  src->playOneShot(blip, 0.5f);
  src->setVolume(0.5f);
  // The one-shot's own 0.5 is kept and multiplied by the new source volume; halving the overall
  // volume then gives 0.125.
  EXPECT_EQ(gains("blip"), std::vector<float>{0.25f});
  audio.setVolume(0.5f);
  EXPECT_EQ(gains("blip"), std::vector<float>{0.125f});
}

TEST_F(SourceTest, DisabledSourcesDoNotPlayAndHidingOrDestroyingStopsThem) {
  src->setClip(second);
  src->setEnabled(false);
  src->play();
  src->playOneShot(blip);
  EXPECT_EQ(audio.voiceCount(), 0);
  // One line from play and one from playOneShot.
  EXPECT_EQ(h.log().count("cannot play"), 2);
  src->setEnabled(true);
  src->play();
  src->playOneShot(blip);
  go->setActive(false);
  EXPECT_EQ(audio.voiceCount(), 0) << "hiding the object stops its sounds";
  go->setActive(true);
  src->setPlayOnAwake(true);
  // The source is already awake when the flag is set, so hiding and showing the object is what
  // makes it take effect.
  go->setActive(false);
  go->setActive(true);
  EXPECT_TRUE(src->isPlaying()) << "play on awake plays again when shown";
  h.engine().destroy(go);
  h.step();
  EXPECT_EQ(audio.voiceCount(), 0);
}

TEST_F(SourceTest, WhenEveryVoiceIsTakenTheOldestOneShotGivesWayNotTheMusic) {
  src->setClip(second);
  src->setLoop(true);
  src->play();
  auto* crashes = h.engine().createObject("Pins")->addComponent<AudioSource>();
  auto last = toneClip("last", 300, 0.3f);
  // More one-shots than there are voices. The looping clip is the oldest sound of all, so choosing
  // by age alone would drop it first.
  for (int i = 0; i < Audio::kVoices + 20; ++i) crashes->playOneShot(blip);
  crashes->playOneShot(last);
  EXPECT_EQ(audio.voiceCount(), Audio::kVoices);
  EXPECT_TRUE(src->isPlaying());
  EXPECT_TRUE(audio.isPlayingClip("last")) << "the newest sound is heard";
}

TEST_F(SourceTest, PausingHoldsEverySoundWhereItIs) {
  src->setClip(second);
  src->play();
  h.stepSeconds(0.5);
  h.engine().applicationPause(true);
  // Far longer than the half second the clip has left, so it would have ended if time still ran
  // for it.
  h.stepSeconds(3);
  EXPECT_TRUE(src->isPlaying());
  h.engine().applicationPause(false);
  // The clip goes on from 0.5 seconds: it reaches 0.9 here and passes its end with the next 0.2.
  h.stepSeconds(0.4);
  EXPECT_TRUE(src->isPlaying());
  h.stepSeconds(0.2);
  EXPECT_FALSE(src->isPlaying());
  // The game's own pause and the application's add up: both must end.
  src->play();
  audio.setPaused(true);
  h.engine().applicationPause(true);
  h.engine().applicationPause(false);
  // The application's pause has ended but the game's has not, so two seconds pass without using up
  // the one-second clip.
  h.stepSeconds(2);
  EXPECT_TRUE(src->isPlaying());
  audio.setPaused(false);
  h.stepSeconds(1.1);
  EXPECT_FALSE(src->isPlaying());
}

TEST_F(SourceTest, PlacedSourcesFallOffAndPanAroundTheListener) {
  auto* ears = h.engine().createObject("Camera");
  ears->addComponent<eng::AudioListener>();
  src->setClip(second);
  src->setLoop(true);
  src->setSpatialBlend(1);
  go->transform().setPosition({10, 0, 0});
  src->play();
  // Fetches the voice anew on each call, because gain and pan change between the checks. The
  // looping clip is the only voice, so it is the first.
  auto voice = [&] { return audio.voices().at(0); };
  EXPECT_NEAR(voice().gain, 0.1f, 1e-5) << "ten times the near distance";
  EXPECT_GT(voice().pan, 0.99f) << "on the right";
  go->transform().setPosition({-2, 0, 0});
  h.step();
  // The level falls as one over the distance: 1/10 at ten units, 1/2 at two.
  EXPECT_NEAR(voice().gain, 0.5f, 1e-5);
  EXPECT_LT(voice().pan, -0.99f);
  ears->transform().setRotation(eng::eulerToQuat({0, 180, 0}));
  h.step();
  EXPECT_GT(voice().pan, 0.99f) << "turning round swaps the sides";
  src->setSpatialBlend(0);
  // Checked without a step: a changed blend reaches the voice at once, whereas the moves above are
  // followed by a step first.
  EXPECT_EQ(voice().gain, 1.f);
  EXPECT_EQ(voice().pan, 0.f);
  src->setSpatialBlend(1);
  // The blend is back at 1 and the source still two units away, so with a listener the gain would
  // be 0.5.
  ears->setActive(false);
  h.step();
  EXPECT_EQ(voice().gain, 1.f) << "without a listener every sound is plain";
}

}  // namespace
