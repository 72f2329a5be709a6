// Play reaching up to the screens: a HUD that implements play's interface is found in the scene,
// read null once its scene ends and found again in the next one.
#include "play/ingame_hud.h"
#include "play/referee/game.h"
#include "play/referee/referee.h"
#include "tests/support/harness.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using bowl::IngameHud;

namespace {

// Checks that play finds its HUD, and the HUD its referee, through the static `Instance()` of each
// interface. FakeHud stands in for the real screen: its overridden commands write their name and
// arguments as text into `calls`, so one comparison covers which calls arrived, with what and in
// which order. The tests add the objects to a scene themselves and ask `Instance()` before and
// after.
struct FakeHud : IngameHud {
  std::vector<std::string> calls;
  void note(std::string c) { calls.push_back(std::move(c)); }
  void setUIState(INGAME_UI_STAGE s) override { note("setUIState " + std::to_string(int(s))); }
  void showBoxSelect(bool b) override { note("showBoxSelect " + std::to_string(b)); }
  void reset() override { note("reset"); }
  // Keeps the number of balls, not their pins: a list of one ball for player 1 reads "setScore 1
  // 1".
  void setScore(int32_t player, const std::vector<bowl::Score>& s) override {
    note("setScore " + std::to_string(player) + " " + std::to_string(s.size()));
  }
  void addFrameBox() override { note("addFrameBox"); }
  void setVisibleFrame(int32_t f) override { note("setVisibleFrame " + std::to_string(f)); }
  void resetForNextRound() override { note("resetForNextRound"); }
  // The first Score is left out of the text; the pin count noted is the second one's.
  void setPinStateNotice(bowl::Def::SPLIT_TYPE t, const bowl::Score&, const bowl::Score& s, int32_t mask,
                         int32_t strikes) override {
    note("setPinStateNotice " + std::to_string(int(t)) + " " + std::to_string(s.pinCount()) + " " +
         std::to_string(mask) + " " + std::to_string(strikes));
  }
  void setFrameNotice(int32_t f) override { note("setFrameNotice " + std::to_string(f)); }
  void setTurnNotice(int32_t p) override { note("setTurnNotice " + std::to_string(p)); }
  void disableItemButton(bowl::Def::ITEM_TYPE t) override { note("disableItemButton " + std::to_string(int(t))); }
  void resetPinVisualizer() override { note("resetPinVisualizer"); }
  void setPinVisualizer(int32_t m) override { note("setPinVisualizer " + std::to_string(m)); }
  void setPinVisualizerBonusPin(int32_t m) override { note("setPinVisualizerBonusPin " + std::to_string(m)); }
  void setStageAlert(bool on) override { note("setStageAlert " + std::to_string(on)); }
  void showCamSkipButton() override { note("showCamSkipButton"); }
  void hideCamSkipButton() override { note("hideCamSkipButton"); }
  void showTutorial() override { note("showTutorial"); }
  void setTutorialStep(bowl::TUTORIAL_STEP s) override { note("setTutorialStep " + std::to_string(int(s))); }
  void controlDisableAlert() override { note("controlDisableAlert"); }
  // A query leaves no line in `calls`; the constant true shows the answer came from this override.
  bool isTutorialShowing() const override { return true; }
};

// The engine holds the object, so the returned pointer is good only while that object lives.
FakeHud* addHud(eng::Engine& e) { return e.createObject("IngameUI")->addComponent<FakeHud>(); }

TEST(SceneInstance, TheHudIsFoundInItsSceneAndNullOnceTheSceneEnds) {
  test::Harness h(test::HarnessOptions{.fixtures = "core"});
  eng::Engine& e = h.engine();
  // The baseline: with no HUD added yet, the lookup has to give null.
  EXPECT_EQ(IngameHud::Instance(), nullptr);

  FakeHud* first = addHud(e);
  ASSERT_EQ(IngameHud::Instance(), first);
  // What the referee does with a judged ball, through play's view of the HUD alone.
  IngameHud& hud = *IngameHud::Instance();
  bowl::Score ball;
  ball.setPinCount(7);
  hud.setScore(bowl::Def::PLAYER_1, {ball});
  // The mask has bits 0, 3 and 9 set, 1 + 8 + 512, which is the 521 in the expected text; the 7
  // before it is the ball's pin count.
  hud.setPinStateNotice(bowl::Def::SPLIT_TYPE::BIG_FOUR, {}, ball, 0b1000001001, 0);
  hud.setTutorialStep(bowl::TUTORIAL_STEP::TILT);
  EXPECT_EQ(first->calls, (std::vector<std::string>{"setScore 1 1", "setPinStateNotice 5 7 521 0", "setTutorialStep 3"}));
  EXPECT_TRUE(hud.isTutorialShowing());

  // `first` and `hud` belong to the scene that ends here, so neither may be used past this line.
  ASSERT_TRUE(e.loadSceneNow("CoreNextScene"));
  EXPECT_EQ(IngameHud::Instance(), nullptr);

  // A lookup that held on to the old HUD, or to the null just read, would miss this one.
  FakeHud* second = addHud(e);
  EXPECT_EQ(IngameHud::Instance(), second);
  // Destroys the HUD alone while its scene stays loaded; the lookup has to read null at once, with
  // no frame stepped between.
  e.destroyImmediate(&second->gameObject());
  EXPECT_EQ(IngameHud::Instance(), nullptr);
}

}  // namespace

namespace {

// And the screens reaching down: the HUD's view of the referee is the scene's Game.
TEST(SceneInstance, TheHudsRefereeIsTheScenesGame) {
  test::Harness h(test::HarnessOptions{.fixtures = "core"});
  EXPECT_EQ(bowl::Referee::Instance(), nullptr);
  bowl::Game* game = h.engine().createObject("Game")->addComponent<bowl::Game>();
  bowl::Referee* referee = bowl::Referee::Instance();
  // The cast compares both sides as Referee pointers, the type the screens work with. It is an
  // ASSERT because the lines below dereference `referee`.
  ASSERT_EQ(referee, static_cast<bowl::Referee*>(game));
  // No match has been started and no frame stepped, so these are the values a newly added Game
  // reports: five frames, player 1 to throw.
  EXPECT_EQ(referee->defaultMaxFrame(), 5);
  EXPECT_EQ(referee->currentMaxFrame(), 5);
  EXPECT_EQ(referee->currentPlayer(), bowl::Def::PLAYER_1);
}

}  // namespace
