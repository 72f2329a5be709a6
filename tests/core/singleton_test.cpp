// The long-lived managers' one shape, and the publishing layer reached from below: a component
// that implements a facade is found in the scene; without one the inert stand-in answers.
#include "core/publisher.h"
#include "core/singleton.h"
#include "tests/support/harness.h"

#include <gtest/gtest.h>

using bowl::Persistent;

namespace {

// A minimal manager for exercising the template. The first one to wake takes the slot, and one
// whose claim is refused removes itself, so two can coexist for a moment after a copy is added.
struct Keeper : eng::Component {
  void awake() override {
    if (!Persistent<Keeper>::claim(this)) engine().destroy(this);
  }
};

// The tests that load "CoreNextScene" need the "core" fixtures.
test::HarnessOptions coreFixtures() { return test::HarnessOptions{.fixtures = "core"}; }

TEST(Persistent, TheManagerSurvivesSceneChangesAndAFreshEngineGetsAFreshOne) {
  // Kept outside the block because it must outlive the first engine. Instance ids are compared
  // rather than addresses, since the second engine could place its Keeper at the same address.
  uint64_t firstId = 0;
  {
    test::Harness h(coreFixtures());
    // get() only reports and makes nothing; instance() below is what creates the object, named
    // after its argument.
    EXPECT_EQ(Persistent<Keeper>::get(), nullptr);
    Keeper& k = Persistent<Keeper>::instance("Keeper");
    firstId = k.instanceId();
    EXPECT_EQ(k.gameObject().name(), "Keeper");
    ASSERT_TRUE(h.engine().loadSceneNow("CoreNextScene"));
    h.step();
    EXPECT_EQ(&Persistent<Keeper>::instance("Keeper"), &k);
    EXPECT_EQ(h.engine().findObjectsOfType<Keeper>(true).size(), 1u);
  }
  test::Harness fresh(coreFixtures());
  // A pointer left over from the first engine would dangle here, so the slot has to read null
  // before anything is created in the new one.
  EXPECT_EQ(Persistent<Keeper>::get(), nullptr);
  EXPECT_NE(Persistent<Keeper>::instance("Keeper").instanceId(), firstId);
}

TEST(Persistent, OneTheSceneHoldsIsFoundAndKeptAndALaterCopyRemovesItself) {
  test::Harness h(coreFixtures());
  eng::Engine& e = h.engine();
  // Inactive, it has not woken yet: the search still finds it, and keeps it across scene loads.
  eng::GameObject* placed = e.createObject("Placed");
  // Deactivated before the component is added. On an active object awake() would claim the slot at
  // once, and find() would have no search to prove.
  placed->setActive(false);
  Keeper* first = placed->addComponent<Keeper>();
  EXPECT_EQ(Persistent<Keeper>::find(), first);
  ASSERT_TRUE(e.loadSceneNow("CoreNextScene"));
  EXPECT_EQ(Persistent<Keeper>::get(), first);

  // Held through a Ref because it turns false once the component is destroyed; a raw pointer could
  // not show that. The step below gives the destroy requested in awake() time to take effect.
  eng::Ref<Keeper> copy(e.createObject("Copy")->addComponent<Keeper>());
  h.step();
  EXPECT_FALSE(copy);
  EXPECT_EQ(&Persistent<Keeper>::instance("Keeper"), first);
  // The kept component sits on "Placed", so an object called "Keeper" could only come from
  // instance() creating a second manager.
  EXPECT_EQ(e.find("Keeper"), nullptr) << "nothing was made while one exists";
}

// Empty on purpose: subscribing to an event takes a component as the owner of the handler.
struct Listener : eng::Component {};

// What the services floor will do: a component implementing the facades, claimed when it wakes.
struct FakeSdk : eng::Component, bowl::PalvuSdk, bowl::MoreManager {
  std::vector<std::string> calls;
  void showVideo(std::function<void(VideoResult)> ended) override {
    calls.push_back("PlayVideo");
    ended(VideoResult::WATCHED);
    VideoComplete.raise();
  }
  void ShowInterstitial() override { calls.push_back("ShowInterstitial"); }
  void RateApp() override { calls.push_back("RateApp"); }
  void OpenMoreGame() override { calls.push_back("OpenMoreGame"); }
  void OnQuitGame() override { calls.push_back("OnQuitGame"); }
  void showToast(const std::string& msg) override { calls.push_back("showToast " + msg); }
  bool isMoreViewOk() override { return true; }
};

TEST(Publisher, WithoutAnImplementationEveryOperationLogsOnceAndDoesNothing) {
  test::Harness h;
  // Two rounds call each operation twice; a count of 1 afterwards shows that the log line is held
  // back on repeats.
  for (int round = 0; round < 2; ++round) {
    bowl::PalvuSdk& sdk = bowl::PalvuSdk::Instance();
    sdk.ShowInterstitial();
    sdk.RateApp();
    sdk.OpenMoreGame();
    sdk.OnQuitGame();
    sdk.showToast("hello");
    EXPECT_FALSE(bowl::CrossManager::Instance().getCrossOn());
    bowl::CrossManager::Instance().setCrossCDNEnable(false);
    EXPECT_FALSE(bowl::MoreManager::Instance().isMoreViewOk());
    EXPECT_FALSE(bowl::GdprManager::Instance().isGDPROptionBtnOn());
  }
  for (const char* op : {"PalvuSdk.ShowInterstitial", "PalvuSdk.RateApp", "PalvuSdk.OpenMoreGame",
                         "PalvuSdk.OnQuitGame", "PalvuSdk.showToast", "CrossManager.getCrossOn",
                         "CrossManager.setCrossCDNEnable", "MoreManager.isMoreViewOk", "GdprManager.isGDPROptionBtnOn"})
    EXPECT_EQ(h.log().count(op), 1) << op;
  for (auto& line : h.log().lines()) EXPECT_LT(line.level, eng::LogLevel::Warning) << line.text;
}

TEST(Publisher, AnImplementationInTheScenesIsFoundAndServesUntilItsObjectGoes) {
  test::Harness h(coreFixtures());
  eng::Engine& e = h.engine();
  eng::GameObject* go = e.createObject("PalvuSdk");
  e.dontDestroyOnLoad(go);
  auto* fake = go->addComponent<FakeSdk>();
  auto* listener = e.createObject("Listener")->addComponent<Listener>();
  int completed = 0;
  bowl::PalvuSdk::VideoComplete.subscribe(*listener, [&] { ++completed; });

  ASSERT_EQ(&bowl::PalvuSdk::Instance(), fake);
  EXPECT_TRUE(bowl::MoreManager::Instance().isMoreViewOk());
  EXPECT_FALSE(bowl::CrossManager::Instance().getCrossOn()) << "a facade it does not implement stays inert";
  bool rewarded = false;
  bowl::PalvuSdk::Instance().PlayVideo([&] { rewarded = true; });
  bowl::PalvuSdk::Instance().showToast("hi");
  EXPECT_TRUE(rewarded);
  EXPECT_EQ(completed, 1);
  // The list is exact: isMoreViewOk records nothing, and the CrossManager call never reaches this
  // component.
  EXPECT_EQ(fake->calls, (std::vector<std::string>{"PlayVideo", "showToast hi"}));

  ASSERT_TRUE(e.loadSceneNow("CoreNextScene"));
  EXPECT_EQ(&bowl::PalvuSdk::Instance(), fake) << "it lives on an object that survives scene loads";
  // Destroyed at once, with no step before the next call, so Instance() has to notice the loss by
  // itself and not hand out the old pointer.
  e.destroyImmediate(go);
  bowl::PalvuSdk::Instance().ShowInterstitial();
  EXPECT_TRUE(h.log().contains("PalvuSdk.ShowInterstitial"));
  EXPECT_FALSE(bowl::MoreManager::Instance().isMoreViewOk());
}


// ---- rewarded videos ------------------------------------------------------------------------

using Result = bowl::PalvuSdk::VideoResult;

TEST(RewardedVideo, TheStandInEndsOnALaterFrameAsItWasSetAndOnlyAWatchedOneRewards) {
  struct Case {
    Result result;
    int rewards;
  };
  for (Case c : {Case{Result::WATCHED, 1}, Case{Result::SKIPPED, 0}, Case{Result::FAILED, 0}, Case{Result::NOT_READY, 0}}) {
    SCOPED_TRACE(int(c.result));
    test::Harness h;
    // Set before PlayVideo, in a fresh engine for each case. With 0.25 s the video still runs
    // after 0.2 s and has ended after 0.3 s.
    bowl::setStandInVideo(c.result, 0.25);
    bowl::PalvuSdk& sdk = bowl::PalvuSdk::Instance();
    int rewards = 0;
    sdk.PlayVideo([&] { ++rewards; });
    EXPECT_TRUE(sdk.isVideoPlaying());
    EXPECT_EQ(rewards, 0) << "never inside the request";
    h.stepSeconds(0.2);
    EXPECT_TRUE(sdk.isVideoPlaying()) << "a quarter of a second long";
    h.stepSeconds(0.1);
    EXPECT_FALSE(sdk.isVideoPlaying());
    EXPECT_EQ(rewards, c.rewards);
    h.stepSeconds(1);
    EXPECT_EQ(rewards, c.rewards) << "it reports once";
  }
  test::Harness h;
  bowl::setStandInVideo(Result::WATCHED, 0);
  int rewards = 0;
  bowl::PalvuSdk::Instance().PlayVideo([&] { ++rewards; });
  EXPECT_EQ(rewards, 0) << "a video of no length still ends on the next frame";
  h.step();
  EXPECT_EQ(rewards, 1);
}

TEST(RewardedVideo, WhileOneIsInFlightNoOtherStartsAndOnceItEndedTheNextDoes) {
  test::Harness h;
  bowl::PalvuSdk& sdk = bowl::PalvuSdk::Instance();
  int rewards = 0;
  // The first call starts a video and the other two are refused, which gives one reward and two
  // "already playing" lines.
  for (int tap = 0; tap < 3; ++tap) sdk.PlayVideo([&] { ++rewards; });
  h.stepSeconds(1);
  EXPECT_EQ(rewards, 1) << "a triple tap is one video";
  EXPECT_EQ(h.log().count("already playing"), 2);
  sdk.PlayVideo([&] { ++rewards; });
  h.stepSeconds(1);
  EXPECT_EQ(rewards, 2) << "the next video after it ended";
}

// An implementation that keeps the report to hand it back whenever the test says, as often.
struct HeldVideos : eng::Component, bowl::PalvuSdk {
  // Reports in the order they were asked for. Nothing here calls them, so a video stays in flight
  // until the test runs its entry.
  std::vector<std::function<void(Result)>> held;
  void showVideo(std::function<void(Result)> ended) override { held.push_back(std::move(ended)); }
  void ShowInterstitial() override {}
  void RateApp() override {}
  void OpenMoreGame() override {}
  void OnQuitGame() override {}
  void showToast(const std::string&) override {}
};

TEST(RewardedVideo, AReportComesOnceEvenTwiceOrAfterTheImplementationIsGone) {
  test::Harness h;
  eng::Engine& e = h.engine();
  auto* ads = e.createObject("Ads")->addComponent<HeldVideos>();
  int rewards = 0;
  bowl::PalvuSdk::Instance().PlayVideo([&] { ++rewards; });
  ASSERT_EQ(ads->held.size(), 1u);
  ads->held[0](Result::WATCHED);
  // The implementation passes the repeat straight on, so the guard against a second reward has to
  // sit in the report itself.
  ads->held[0](Result::WATCHED);
  EXPECT_EQ(rewards, 1) << "a second completion of the same video";

  bowl::PalvuSdk::Instance().PlayVideo([&] { ++rewards; });
  ASSERT_EQ(ads->held.size(), 2u);
  // Copied out first, because the vector is destroyed together with the component.
  std::function<void(Result)> late = ads->held[1];
  // Converted to the facade type while the object is alive; afterwards the address is only
  // compared, never followed.
  const bowl::PalvuSdk* gone = ads;
  e.destroy(&ads->gameObject());
  h.step();
  ASSERT_NE(&bowl::PalvuSdk::Instance(), gone);
  late(Result::WATCHED);
  // The WATCHED report has already settled this video, so a later, different result must change
  // nothing.
  late(Result::SKIPPED);
  EXPECT_EQ(rewards, 2) << "the report holds nothing of what it came through";
}

}  // namespace
