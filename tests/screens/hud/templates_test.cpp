// What the HUD's templates must hold for the panels and notices to work once placed: empty box
// slots, a pin count at rest, notice managers on objects that stay active with their banners
// below them and hidden, nothing of a notice showing before it is called.
#include "hud_fixture.h"

#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "screens/hud/notices.h"
#include "screens/hud/pin_state_notice.h"
#include "screens/hud/score_board.h"

#include <fmt/format.h>

namespace hudtest {
namespace {

TEST(HudTemplates, FrameBoxSlotsStartEmpty) {
  for (const char* box : {"frame_box_1", "frame_box_2", "frame_box_last_1", "frame_box_last_2"}) {
    SCOPED_TRACE(box);
    HudFixture f;
    eng::GameObject* go = f.e.instantiate(fmt::format("templates/hud/score/{}", box), f.canvas);
    ASSERT_NE(go, nullptr);
    ASSERT_NE(go->getComponent<bowl::FrameScoreBox>(), nullptr);
    const bool last = std::string(box).find("last") != std::string::npos;
    EXPECT_EQ(go->find("Score3") != nullptr, last);
    for (auto* t : go->getComponentsInChildren<eng::ui::Text>(true)) EXPECT_EQ(t->text(), "") << t->gameObject().path();
    EXPECT_FLOAT_EQ(eng::ui::rectOf(*go)->size().x, last ? bowl::ScoreBoardManager::BIG_BOX_SIZE
                                                          : bowl::ScoreBoardManager::SMALL_BOX_SIZE);
  }
}

TEST(HudTemplates, NoticesStayActiveShowNothingUntilCalledAndThePinCountRests) {
  HudFixture f;
  f.panel("templates/hud/notices");
  const std::string root = "Canvas/Notices";
  const char* managers[] = {"StageAlert", "TurnNotice", "FrameNotice", "PinStateNotice", "BonusPinNotice"};
  for (const char* m : managers) {
    eng::GameObject* go = f.e.find(root + "/" + m);
    ASSERT_NE(go, nullptr) << m;
    EXPECT_TRUE(go->activeInHierarchy()) << m << ": its routines need an active object";
    // Every banner is below its manager and hidden; no image of a notice is drawn yet.
    for (auto& child : go->children()) {
      const bool drawn = f.ui.visible(child->path()) && child->getComponent<eng::ui::Graphic>();
      EXPECT_TRUE(!child->activeSelf() || !drawn) << child->path();
    }
  }
  for (const char* banner : {"FrameNotice/Normal", "FrameNotice/Bonus", "FrameNotice/LastFrame", "TurnNotice/Multi",
                             "TurnNotice/Offline", "StageAlert/StageBanner", "StageAlert/BonusBanner",
                             "StageAlert/PinBanner", "BonusPinNotice/Panel"})
    EXPECT_FALSE(f.e.find(root)->find(banner)->activeInHierarchy()) << banner;
  const std::string count = root + "/PinStateNotice/PinCountPlace/PinCount";
  eng::GameObject* pc = f.e.find(count);
  ASSERT_NE(pc, nullptr);
  EXPECT_EQ(eng::ui::rectOf(*pc)->anchoredPosition(), eng::vec2(0));
  EXPECT_EQ(pc->transform().localScale(), eng::vec3(1));
  EXPECT_EQ(pc->getComponent<eng::ui::Image>()->color(), eng::Color(1, 1, 1, 1));
  // The two-player notice's button is its own banner, so the tap closes what it shows.
  eng::GameObject* offline = f.e.find(root)->find("TurnNotice/Offline");  // inactive: not found by path
  ASSERT_NE(offline, nullptr);
  EXPECT_NE(offline->getComponent<eng::ui::Button>(), nullptr);
}

}  // namespace
}  // namespace hudtest
