// The screens' sound player: one-shots over the music, music that runs on when asked again, and
// mute that keeps the music running silently.
#include "core/player_info.h"
#include "core/sound_manager.h"
#include "engine/audio/audio.h"
#include "tests/support/harness.h"

#include <gtest/gtest.h>

#include <cmath>

using bowl::SoundManager;

namespace {

// Makes a mono sine at 8000 samples a second: 2.0 s gives 16000 samples and 0.1 s gives 800. The
// name matters, as voicesOf() finds voices by it.
std::shared_ptr<eng::AudioClip> tone(const std::string& name, float seconds) {
  std::vector<float> samples(size_t(seconds * 8000));
  for (size_t i = 0; i < samples.size(); ++i) samples[i] = 0.5f * std::sin(float(i) * 0.3f);
  return eng::AudioClip::fromFloats(name, samples, 1, 8000);
}

class Sound : public ::testing::Test {
 protected:
  // Declared first because the audio reference below is initialised from its engine. Each test
  // gets its own engine, and so its own SoundManager.
  test::Harness h{test::HarnessOptions{.fixtures = "core"}};
  eng::Audio& audio = h.engine().service<eng::Audio>();
  std::shared_ptr<eng::AudioClip> menuMusic = tone("menu-music", 2.0f);
  std::shared_ptr<eng::AudioClip> gameMusic = tone("game-music", 2.0f);
  std::shared_ptr<eng::AudioClip> click = tone("click", 0.1f);

  eng::AudioSource& source() { return *SoundManager::Instance().audioSource(); }
  // Returns copies taken at this moment, so a test must ask again after stepping time or changing
  // the mute.
  std::vector<eng::Audio::VoiceInfo> voicesOf(const std::string& clip) {
    std::vector<eng::Audio::VoiceInfo> out;
    for (auto& v : audio.voices())
      if (v.clip == clip) out.push_back(v);
    return out;
  }
  // PlayBGM with the music already on must touch nothing: a restart would set looping again.
  void markMusicUntouched() { source().setLoop(false); }
  // Looping still off means that no PlayBGM call has started the music again since the mark.
  bool musicUntouched() { return !source().loop(); }
};

TEST_F(Sound, TheManagerLivesOnItsOwnObjectAcrossScenes) {
  SoundManager& m = SoundManager::Instance();
  EXPECT_EQ(m.gameObject().name(), "SoundManager");
  // Being in the persistent scene is what carries the manager through the load below.
  EXPECT_EQ(m.gameObject().scene(), &h.engine().persistentScene());
  ASSERT_NE(m.audioSource(), nullptr);
  EXPECT_EQ(m.gameObject().getComponents<eng::AudioSource>().size(), 1u);
  ASSERT_TRUE(h.engine().loadSceneNow("CoreNextScene"));
  EXPECT_EQ(&SoundManager::Instance(), &m);
}

TEST_F(Sound, TheSameMusicRunsOnAcrossCallsAndScenes) {
  SoundManager::PlayBGM(menuMusic);
  ASSERT_EQ(voicesOf("menu-music").size(), 1u);
  EXPECT_TRUE(voicesOf("menu-music")[0].loop);
  h.stepSeconds(3);  // longer than the clip: it loops
  EXPECT_TRUE(source().isPlaying());

  // The mark comes after the looping checks because it switches looping off. No time is stepped
  // from here on, so the music cannot run out before the last check.
  markMusicUntouched();
  SoundManager::PlayBGM(menuMusic);
  ASSERT_TRUE(h.engine().loadSceneNow("CoreNextScene"));
  SoundManager::PlayBGM(menuMusic);
  EXPECT_TRUE(musicUntouched());
  EXPECT_EQ(voicesOf("menu-music").size(), 1u);
}

TEST_F(Sound, OtherMusicReplacesTheMusic) {
  SoundManager::PlayBGM(menuMusic);
  SoundManager::PlayBGM(gameMusic);
  // Checked without a step: the old voice has to be gone as soon as PlayBGM returns.
  EXPECT_TRUE(voicesOf("menu-music").empty());
  ASSERT_EQ(voicesOf("game-music").size(), 1u);
  EXPECT_TRUE(voicesOf("game-music")[0].loop);
  EXPECT_EQ(source().clip(), gameMusic);
}

TEST_F(Sound, OneShotsOverlapAndLeaveTheMusicAlone) {
  SoundManager::PlayBGM(menuMusic);
  SoundManager::PlaySound(click, 1.0f);
  SoundManager::PlaySound(click, 0.5f);
  auto clicks = voicesOf("click");
  ASSERT_EQ(clicks.size(), 2u);
  EXPECT_TRUE(clicks[0].oneShot && !clicks[0].loop);
  // Compares the two gains with each other, so the test does not depend on any other volume
  // applied to both.
  EXPECT_FLOAT_EQ(clicks[1].gain, 0.5f * clicks[0].gain);
  EXPECT_EQ(source().clip(), menuMusic);
  h.stepSeconds(0.5);
  EXPECT_TRUE(voicesOf("click").empty());
  EXPECT_EQ(voicesOf("menu-music").size(), 1u);
}

TEST_F(Sound, MutedMusicRunsOnSilentlyAndComesBackWithoutARestart) {
  SoundManager::PlayBGM(menuMusic);
  markMusicUntouched();
  SoundManager::SetMute(true);
  SoundManager::PlaySound(click, 1.0f);
  auto music = voicesOf("menu-music");
  ASSERT_EQ(music.size(), 1u);
  EXPECT_EQ(music[0].gain, 0.f);
  auto clicks = voicesOf("click");
  ASSERT_EQ(clicks.size(), 1u);
  EXPECT_EQ(clicks[0].gain, 0.f) << "a one-shot while muted makes no sound";
  EXPECT_TRUE(source().mute()) << "and does not unmute";

  // The mark turned looping off, so the step must stay shorter than the 2 s clip; a longer one
  // would end the music and leave no voice to check.
  h.stepSeconds(1);
  SoundManager::SetMute(false);
  music = voicesOf("menu-music");
  ASSERT_EQ(music.size(), 1u);
  EXPECT_GT(music[0].gain, 0.f);
  EXPECT_TRUE(musicUntouched());
}

TEST_F(Sound, TheStoredSoundSettingMutesAtLoad) {
  // The setting is read in before the first PlayBGM, so the music has to start muted.
  bowl::PlayerInfo::Instance().jsonParse(R"({"save_version":1,"sound":false})");
  SoundManager::PlayBGM(menuMusic);
  EXPECT_EQ(voicesOf("menu-music")[0].gain, 0.f);
  // No PlayBGM follows: the change must reach the voice that is already running.
  bowl::PlayerInfo::Instance().setIsSound(true);
  EXPECT_GT(voicesOf("menu-music")[0].gain, 0.f);
}

}  // namespace
