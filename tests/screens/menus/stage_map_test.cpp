// The stage map of "StageScene": what each button shows for the player's progress, where the map
// starts, the nine steps of a scroller frame (inertia, springs, recycling) both ways up, taps that
// start a stage, and a whole ladder shown by the template's few rows.
#include "core/def.h"
#include "core/game_manager.h"
#include "core/player_info.h"
#include "core/ui/ui_manager.h"
#include "engine/input/input.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_system.h"
#include "engine/scene/game_object.h"
#include "screens/menus/scroll_controller.h"
#include "screens/menus/stage_button.h"
#include "screens/menus/ui_stage_select.h"
#include "tests/screens/menus/menus_support.h"

#include <gtest/gtest.h>

#include <functional>
#include <set>

using bowl::ButtonIndexManager;
using bowl::ButtonManager;
using bowl::GameManager;
using bowl::PlayerInfo;
using bowl::ScrollController;
using bowl::UIManager;
using bowl::UIStageSelect;

namespace {

const std::string kSelect = "UIScreen/StageSelectUI";

struct StageMap : ::testing::Test {
  test::MenuWorld w;
  UIStageSelect* select() { return dynamic_cast<UIStageSelect*>(UIManager::Instance().find("StageSelectUI")); }
  // Dereferences select() unchecked, so open() has to come first; it asserts that the screen is
  // there.
  ScrollController& scroll() { return *select()->scroll(); }
  float y() { return scroll().content()->anchoredPosition().y; }
  void setY(float v) { scroll().content()->setAnchoredPosition({0, v}); }
  // Progress goes in before the scene loads, because the map picks its starting row from it when
  // shown.
  void open(int clearLevel, int clearBonusLevel = 0) {
    PlayerInfo::Instance().setClearLevel(clearLevel);
    PlayerInfo::Instance().setClearBonusLevel(clearBonusLevel);
    ASSERT_TRUE(w.load("StageScene"));
    ASSERT_NE(select(), nullptr);
  }
  // The shown button of a stage, or null when no row shows it.
  ButtonManager* button(int stage) {
    // Rows are recycled, so a button found here may stand for another stage after the next scroll;
    // look it up again instead of keeping the pointer. Hidden buttons are passed over, whatever
    // number they hold.
    for (auto& row : scroll().rows())
      for (auto& b : row->buttons())
        if (b && b->number() == stage && b->gameObject().activeInHierarchy()) return b.get();
    return nullptr;
  }
  std::string path(ButtonManager* b) { return b->gameObject().path(); }
  // The stages the rows show now.
  std::set<int> shown() {
    std::set<int> s;
    for (auto& row : scroll().rows())
      for (auto& b : row->buttons())
        if (b && b->gameObject().activeInHierarchy()) s.insert(b->number());
    return s;
  }
  eng::vec2 mapPoint() { return w.ui.center(kSelect + "/Viewport") + eng::vec2(0, -100); }
  // A flick: the finger moves `dy` pixels in one frame and lifts.
  void flick(float dy) {
    // A positive dy moves the map towards higher stages, a negative one back towards stage 1. With
    // the whole distance in one frame, the speed left at the lift is what the inertia starts from.
    eng::vec2 p = mapPoint();
    w.ui.finger({p, p + eng::vec2(0, dy)});
  }
};

TEST_F(StageMap, TheShippedTemplateLaysOutTheLadderWithoutGaps) {
  open(0);
  ASSERT_FALSE(scroll().rows().empty());
  for (auto& row : scroll().rows()) {
    ASSERT_TRUE(row);
    EXPECT_EQ(row->getButtonCount(), select()->rowCount()) << "a row holds one row of stages";
  }
  EXPECT_TRUE(scroll().scrollable());
  EXPECT_GT(scroll().rowHeight(), 0);
  // With 4 stages in a row and 8 rows that is 1000 / 4 - 8 = 242: rows 242 to 249 are then shown,
  // and 249 is the last of the ladder.
  EXPECT_EQ(scroll().maxIndex(), 1000 / select()->rowCount() - int(scroll().rows().size()));
  // Whatever a row's jump leaves in view is still covered by rows.
  EXPECT_GE(scroll().contentHeight(), scroll().viewportHeight() + scroll().rowHeight());
  for (auto& l : w.h.log().lines()) EXPECT_LT(int(l.level), int(eng::LogLevel::Warning)) << l.text;
}

// ---- the buttons -----------------------------------------------------------------------------

struct ButtonCase {
  int clearLevel, clearBonusLevel, stage;
  const char* sprite;  // "" when the button is hidden
  bool taps;
  bool number;  // the stage number shows
};

// The cases follow a stage as progress grows: stage 6 is a plain lock at clear 1, a bonus lock at
// 2 and 4, an open bonus at 5, and an ordinary open stage once the bonus level is 6 as well.
// Stages 10 and 20 already show the bonus lock at clear 6 and 10.
TEST_F(StageMap, EachButtonShowsLockGradeOrBonusByProgress) {
  // Bonus layouts exist for stages 6, 10 and 20 here, not for 25.
  const ButtonCase cases[] = {
      {0, 0, 1, "stage_open_0", true, true},       {0, 0, 2, "stage_lock", false, false},
      {1, 0, 6, "stage_lock", false, false},       {2, 0, 6, "stage_bonus_lock", false, false},
      {4, 0, 6, "stage_bonus_lock", false, false}, {5, 0, 6, "stage_bonus", true, false},
      {5, 6, 6, "stage_open_0", true, true},       {5, 0, 10, "stage_lock", false, false},
      {6, 0, 10, "stage_bonus_lock", false, false}, {9, 0, 20, "stage_lock", false, false},
      {10, 0, 20, "stage_bonus_lock", false, false}, {19, 0, 20, "stage_bonus", true, false},
      {19, 20, 20, "stage_open_0", true, true},    {15, 0, 25, "stage_lock", false, false},
      {30, 0, 25, "stage_open_0", true, true},     {3, 0, 1001, "", false, true},
      {3, 0, 0, "", false, true},
  };
  open(0);
  ButtonManager* b = button(1);
  ASSERT_NE(b, nullptr);
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::Message() << "clear " << c.clearLevel << "/" << c.clearBonusLevel << ", stage " << c.stage);
    // The same button is drawn anew for each case. The progress has to be set first, since
    // setButton chooses the sprite from it.
    PlayerInfo::Instance().setClearLevel(c.clearLevel);
    PlayerInfo::Instance().setClearBonusLevel(c.clearBonusLevel);
    b->setButton(c.stage, bowl::Def::MAX_STAGE);
    const std::string p = path(b);
    EXPECT_EQ(b->gameObject().activeSelf(), *c.sprite != 0);
    // Stages 1001 and 0 lie outside the ladder and hide the button, so the taps and number columns
    // of those cases are not read.
    if (!*c.sprite) continue;
    EXPECT_EQ(w.ui.sprite(p), std::string("sprites/ui/") + c.sprite);
    EXPECT_EQ(w.ui.interactable(p), c.taps);
    EXPECT_EQ(w.object(p + "/Number")->activeSelf(), c.number);
    EXPECT_EQ(w.object(p + "/Number")->getComponent<eng::ui::Text>()->text(), std::to_string(c.stage));
    EXPECT_EQ(b->rect()->size(), eng::vec2(150, 150)) << "its sprite's own size";
  }
  for (int stage = 1; stage < 20; ++stage)
    EXPECT_EQ(ButtonManager::isBonusPlace(stage, 999), stage == 6 || stage == 10) << stage;
}

TEST_F(StageMap, OpenButtonsShowTheirGradeAndTheHeaderTheStarTotal) {
  PlayerInfo& p = PlayerInfo::Instance();
  for (auto [stage, grade] : {std::pair{1, 3}, {2, 1}, {3, 4}, {4, 2}}) p.setClearGrade(stage, grade);
  open(4);
  for (auto [stage, sprite] : {std::pair{1, "stage_open_3"}, {2, "stage_open_1"}, {3, "stage_open_4"},
                               {4, "stage_open_2"}, {5, "stage_open_0"}, {6, "stage_bonus_lock"}, {7, "stage_lock"}}) {
    ASSERT_NE(button(stage), nullptr) << stage;
    EXPECT_EQ(w.ui.sprite(path(button(stage))), std::string("sprites/ui/") + sprite) << stage;
  }
  // Grades 3, 1, 4 and 2 add up to 10, but grade 4 counts as 3, so the total is 3 + 1 + 3 + 2 = 9,
  // out of 3 for each of 1000 stages.
  EXPECT_EQ(w.ui.text(kSelect + "/Header/Stars/Count"), "9/3000") << "a perfect game counts three";
}

// ---- where the map starts --------------------------------------------------------------------

TEST_F(StageMap, TheMapOpensWithTheNextStageOnItsSecondRowAndSnakes) {
  open(0);
  EXPECT_EQ(y(), 0);
  EXPECT_EQ(scroll().index(), 0);
  // 8 rows of 4 stages make 1 to 32, rows below the viewport included: shown() asks for active
  // buttons, not for those in view.
  EXPECT_EQ(shown(), [] { std::set<int> s; for (int i = 1; i <= 32; ++i) s.insert(i); return s; }());
  // Even rows run along the authored way, odd rows back; each row's link sits at its start.
  auto x = [&](int stage) { return button(stage)->rect()->anchoredPosition().x; };
  EXPECT_LT(x(1), x(4));
  EXPECT_EQ(x(5), x(4)) << "the path turns down under stage 4";
  EXPECT_EQ(x(8), x(1));
  EXPECT_EQ(x(9), x(8));
  auto* rows = &scroll().rows();
  auto link = [&](int row) { return w.object((*rows)[size_t(row)]->gameObject().path() + "/Link"); };
  EXPECT_FALSE(link(0)->activeSelf()) << "nothing before stage 1";
  // Row 1 starts on the right, at stage 5, and row 2 on the left, at stage 9; the sign of x tells
  // the sides apart.
  EXPECT_GT(link(1)->getComponent<eng::ui::RectTransform>()->anchoredPosition().x, 0);
  EXPECT_LT(link(2)->getComponent<eng::ui::RectTransform>()->anchoredPosition().x, 0);

  struct Case {
    int clearLevel, index;
  };
  // Clear 41 makes 42 the next stage, on row 41 / 4 = 10; the map starts one row earlier, at index
  // 9. Clear 3 leaves the next stage on row 0, which has no row before it, so the index stays 0.
  for (Case c : {Case{3, 0}, Case{8, 1}, Case{41, 9}, Case{968, 241}}) {
    SCOPED_TRACE(c.clearLevel);
    test::MenuWorld world;
    PlayerInfo::Instance().setClearLevel(c.clearLevel);
    ASSERT_TRUE(world.load("StageScene"));
    auto* s = dynamic_cast<UIStageSelect*>(UIManager::Instance().find("StageSelectUI"))->scroll();
    EXPECT_EQ(s->index(), c.index);
    EXPECT_EQ(s->content()->anchoredPosition().y, 0);
    const int nextRow = c.clearLevel / 4;  // the row of stage clearLevel + 1
    EXPECT_EQ(s->rows()[nextRow == 0 ? 0 : 1]->index(), nextRow) << "the second row, unless it is the first";
  }
}

TEST_F(StageMap, APlayerNearTheTopSeesTheLastRowsPlacedPastTheStartUpToTheFarEnd) {
  // The next stage, 1000, is on row 249, which would ask for index 248. The last index is 242, so
  // the map stops there and moves the content to its far end instead.
  open(999, 1000);
  EXPECT_EQ(scroll().index(), scroll().maxIndex());
  EXPECT_FLOAT_EQ(y(), scroll().contentHeight() - scroll().viewportHeight()) << "limited to the far end";
  EXPECT_NE(button(1000), nullptr);
  EXPECT_EQ(*shown().rbegin(), 1000);

  // Scrolled away and shown again, the map is rebuilt from the progress.
  flick(-300);
  w.h.stepSeconds(1);
  // Must hold for the checks below to mean anything: had the map stayed at the last index, showing
  // it again would prove no rebuild.
  ASSERT_LT(scroll().index(), scroll().maxIndex());
  UIManager::Instance().showScreen("ProfileUI");
  w.probe("ProfileUI")->close();
  EXPECT_EQ(scroll().index(), scroll().maxIndex());
  EXPECT_EQ(scroll().deltaValue(), 0) << "hidden, the inertia stopped";
}

// ---- a scroller frame ------------------------------------------------------------------------

TEST_F(StageMap, PastEitherEndItSpringsBackFiftyAFrameAndSnapsOrStopsThereWithoutSprings) {
  struct Case {
    const char* what;
    bool reverse, spring, farEnd;
    float past;  // how far past the end it is put
  };
  const Case cases[] = {{"the start", false, true, false, 120}, {"the start, reversed", true, true, false, 120},
                        {"the far end", false, true, true, 120}, {"the far end, reversed", true, true, true, 120},
                        {"the start without springs", false, false, false, 120},
                        {"the far end without springs", true, false, true, 120}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    test::MenuWorld world;
    PlayerInfo::Instance().setClearLevel(c.farEnd ? 999 : 0);
    ASSERT_TRUE(world.load("StageScene"));
    ScrollController& s = *dynamic_cast<UIStageSelect*>(UIManager::Instance().find("StageSelectUI"))->scroll();
    s.setReverse(c.reverse);
    s.setSpring(c.spring);
    // Reversed, the content runs the other way, so its far end is the same distance with the sign
    // turned.
    const float far = c.reverse ? s.viewportHeight() - s.contentHeight() : s.contentHeight() - s.viewportHeight();
    const float end = c.farEnd ? far : 0;
    // Past the start is below it (above it reversed); past the far end the other way.
    const float out = (c.farEnd != c.reverse) ? c.past : -c.past;
    // The far end not reversed gives out = 120, the start not reversed -120; reversing swaps the
    // two. Positions are recorded relative to the end, so one list of expected values serves
    // either end.
    s.content()->setAnchoredPosition({0, end + out});
    std::vector<float> seen;
    for (int f = 0; f < 4; ++f) {
      world.h.step();
      seen.push_back(s.content()->anchoredPosition().y - end);
    }
    const float sign = out > 0 ? 1 : -1;
    if (c.spring) {
      // The first frame still shows 120, the next two take off 50 each, and the last covers the
      // remaining 20 and stops at the end instead of running 30 past it.
      EXPECT_EQ(seen, (std::vector<float>{sign * 120, sign * 70, sign * 20, 0}));
      EXPECT_FALSE(s.isSpringBackZero() || s.isSpringBackMax());
      EXPECT_EQ(s.deltaValue(), 0);
    } else {
      EXPECT_EQ(seen, (std::vector<float>{0, 0, 0, 0}));
    }
    EXPECT_EQ(s.index(), c.farEnd ? s.maxIndex() : 0);
  }
}

TEST_F(StageMap, AFlickCarriesOnWithInertiaUntilANewPressAnywhereStopsIt) {
  open(0);
  flick(200);
  const float v = scroll().deltaValue();
  EXPECT_GT(v, 0) << "the drag's speed carries on";
  const int before = scroll().index();
  w.h.step(10);
  // Travel is read from the index, because y stays within the height of the few rows and is set
  // back as they are recycled.
  EXPECT_GT(scroll().index(), before);
  EXPECT_NEAR(scroll().deltaValue(), v * std::pow(ScrollController::kInertia, 10.0f), 0.5f);
  // A press on the header, off the map, stops it at once.
  auto& input = w.e.service<eng::Input>();
  input.injectTouchDown(1, w.ui.center(kSelect + "/Header/Title"));
  w.h.step();
  EXPECT_EQ(scroll().deltaValue(), 0);
  const float held = y();
  const int index = scroll().index();
  w.h.step(5);
  EXPECT_EQ(y(), held);
  EXPECT_EQ(scroll().index(), index);
  input.injectTouchUp(1, w.ui.center(kSelect + "/Header/Title"));
  w.h.step(5);
  EXPECT_EQ(y(), held) << "nothing left to carry it";
}

TEST_F(StageMap, TheMapFollowsTheFingerInCanvasUnits) {
  open(0);
  w.e.service<eng::ui::UiSystem>().setScreenSize({360, 640});  // half the canvas's pixels
  // The frame lets the new size reach the layout before mapPoint() measures it.
  w.h.step();
  eng::vec2 p = mapPoint();
  auto& input = w.e.service<eng::Input>();
  input.injectTouchDown(0, p);
  w.h.step();
  input.injectTouchMove(0, p + eng::vec2(0, 20));
  w.h.step();
  input.injectTouchMove(0, p + eng::vec2(0, 50));
  w.h.step();
  EXPECT_FLOAT_EQ(y(), 100) << "50 pixels of a half-size screen are 100 canvas units";
  // The last frame moved 30 pixels, from 20 to 50, and one pixel is two canvas units, so the speed
  // is 60; the 40 units of the frame before are no longer in it.
  EXPECT_FLOAT_EQ(scroll().deltaValue(), 60);
  input.injectTouchUp(0, p + eng::vec2(0, 50));
  w.h.step();
}

// ---- starting stages -------------------------------------------------------------------------

TEST_F(StageMap, DragToStageOneThousandAndTapIt) {
  // Bonus level 1000 opens the last stage as an ordinary one, as 19/20 does for stage 20 in the
  // button cases, so the tap leads to GameScene.
  open(999, 1000);
  flick(-300);
  w.h.stepSeconds(0.5);
  // Dragged back up to the end of the ladder, past it, and sprung back.
  auto inView = [&] { return button(1000) && w.ui.reachable(path(button(1000))); };
  // The button may be on a row outside the viewport, so it must be reachable as well. It has to
  // start out of reach, or the loop would have nothing to drag back.
  ASSERT_FALSE(inView());
  // Three tries at most; each waits 3 seconds for the inertia to run out and the spring to bring
  // the map back to its end.
  for (int i = 0; i < 3 && !inView(); ++i) {
    flick(600);
    w.h.stepSeconds(3);
  }
  ButtonManager* last = button(1000);
  ASSERT_NE(last, nullptr);
  EXPECT_FLOAT_EQ(y(), scroll().contentHeight() - scroll().viewportHeight());
  ASSERT_TRUE(w.ui.tap(path(last)));
  EXPECT_EQ(w.scene(), "GameScene");
  EXPECT_EQ(PlayerInfo::Instance().level(), 1000);
  EXPECT_FALSE(GameManager::Instance().isBonusStage());
}

TEST_F(StageMap, AnOpenBonusPlaceStartsTheBonusStageAndALockedButtonNothing) {
  open(5);
  ASSERT_NE(button(7), nullptr);
  EXPECT_FALSE(w.ui.tap(path(button(7))) && w.scene() != "StageScene") << "locked";
  EXPECT_EQ(w.scene(), "StageScene");
  ASSERT_TRUE(w.ui.tap(path(button(6))));
  EXPECT_EQ(w.scene(), "BonusScene");
  EXPECT_EQ(PlayerInfo::Instance().level(), 6);
  EXPECT_TRUE(GameManager::Instance().isBonusStage());
}

TEST_F(StageMap, ScrollingTheWholeLadderShowsEveryStageWithTheSameObjects) {
  open(0);
  auto count = [&] {
    size_t n = 0;
    std::function<void(eng::GameObject&)> walk = [&](eng::GameObject& g) {
      ++n;
      for (size_t i = 0; i < g.childCount(); ++i) walk(*g.child(i));
    };
    walk(*w.e.find("UIScreen"));
    return n;
  };
  const size_t before = count();
  std::set<int> seen = shown();
  for (int i = 0; i < 40 && scroll().index() < scroll().maxIndex(); ++i) {
    flick(150);
    // Sampled after every frame, as rows take new numbers while the map runs on and a look at the
    // end of the flick could miss stages.
    for (int f = 0; f < 120; ++f) {
      w.h.step();
      for (int s : shown()) seen.insert(s);
    }
  }
  w.h.stepSeconds(2);
  for (int s : shown()) seen.insert(s);
  EXPECT_EQ(scroll().index(), scroll().maxIndex());
  // 1000 different numbers with 1 as the lowest and 1000 as the highest leave no gap.
  EXPECT_EQ(seen.size(), 1000u);
  EXPECT_EQ(*seen.begin(), 1);
  EXPECT_EQ(*seen.rbegin(), 1000);
  EXPECT_EQ(count(), before) << "rows are renumbered, never made";
}

TEST_F(StageMap, ALadderThatCannotBeLaidOutIsLoggedAndDoesNotScroll) {
  open(0);
  struct Case {
    int maxStage, rowCount;
  };
  // Rows of 0 stages cannot divide the ladder, and 20 stages in rows of 4 need 5 rows, fewer than
  // the template's 8, which would give a last index of -3.
  for (Case c : {Case{1000, 0}, Case{20, 4}}) {
    SCOPED_TRACE(c.rowCount);
    w.h.log().clear();
    scroll().setScroll(c.maxStage, c.rowCount);
    EXPECT_TRUE(w.h.log().contains("stage map"));
    EXPECT_FALSE(scroll().scrollable());
    setY(0);
    flick(200);
    w.h.step(10);
    EXPECT_EQ(y(), 0);
  }
  EXPECT_EQ(button(21), nullptr) << "stages past the ladder's end are hidden";
  EXPECT_NE(button(20), nullptr);
}

struct HeaderCase {
  const char* button;
  const char* opens;
  // The value the popup is opened with; the ball shop and the item shop share one popup and differ
  // in it, 2 and 3.
  int extra;
};

TEST_F(StageMap, TheHeaderOpensTheShopsAndSettingsAndGoesBackAfterAPause) {
  open(0);
  for (const auto& c : {HeaderCase{"BallShop", "ShopPopup", 2}, HeaderCase{"Option", "SettingPopup", 0}}) {
    SCOPED_TRACE(c.button);
    ASSERT_TRUE(w.ui.tap(kSelect + "/Header/" + c.button));
    ASSERT_NE(w.probe(c.opens), nullptr);
    EXPECT_EQ(w.probe(c.opens)->extras.back().value, c.extra);
    w.probe(c.opens)->close();
  }
  select()->showItemShop();
  EXPECT_EQ(w.probe("ShopPopup")->extras.back().value, 3);
  w.probe("ShopPopup")->close();

  UIManager::Instance().OnBackKey();
  w.h.stepSeconds(0.3);
  EXPECT_EQ(w.scene(), "StageScene");
  // Together 0.5 seconds: the scene must change after 0.3 and by 0.5.
  w.h.stepSeconds(0.2);
  EXPECT_EQ(w.scene(), "MainScene");
}

}  // namespace
