// Every scene and template the game ships loads with every field, reference and handler bound.
#include "engine/scene/engine.h"
#include "screens/hud/item_box.h"
#include "tests/support/awaited_screens.h"
#include "tests/support/harness.h"

#include <gtest/gtest.h>

namespace {

// Runs the engine with `testData` off, loads scenes and instantiates templates, then reads the
// captured log for lines at Error level or above. The resource listing supplies the cases, so a
// newly added scene or template is covered without touching the tests. The last two tests pin down
// the sample scene's timing and the item box's contents.
test::HarnessOptions gameOnly() {
  test::HarnessOptions o;
  o.testData = false;
  return o;
}

void expectNoErrors(const eng::LogCapture& log, const std::string& what) {
  for (auto& l : log.lines())
    if (!test::isAwaitedScreenLine(l.text)) {
      EXPECT_LT(int(l.level), int(eng::LogLevel::Error)) << what << ": " << l.text;
    }
}

TEST(GameData, EverySceneLoadsCleanly) {
  test::Harness probe(gameOnly());
  auto scenes = probe.engine().resources().list("scenes", ".json");
  // An empty listing would let the loop below pass without checking anything.
  ASSERT_FALSE(scenes.empty());
  for (auto& s : scenes) {
    // A harness per scene keeps one scene's log lines from being blamed on the next.
    test::Harness h(gameOnly());
    std::string name = s.substr(std::string("scenes/").size());
    EXPECT_TRUE(h.engine().loadSceneNow(name)) << name;
    h.step(2);
    expectNoErrors(h.log(), s);
  }
}

TEST(GameData, EveryTemplateInstantiatesCleanly) {
  test::Harness h(gameOnly());
  for (auto& t : h.engine().resources().list("templates", ".json")) {
    // One harness serves all the templates here, so lines left by the previous one have to go
    // first.
    h.log().clear();
    EXPECT_NE(h.engine().instantiate(t), nullptr) << t;
    expectNoErrors(h.log(), t);
  }
}

TEST(GameData, SampleSceneRunsItsTimerAndChangesScene) {
  test::Harness h(gameOnly());
  ASSERT_TRUE(h.engine().loadSceneNow("Sample"));
  // 1.9 s and then 2.1 s in total bracket the moment of the change.
  h.stepSeconds(1.9);
  EXPECT_EQ(h.engine().activeScene().name(), "Sample");
  h.stepSeconds(0.2);
  EXPECT_EQ(h.engine().activeScene().name(), "SampleEnd");
}

// The shipped item box: a box for each item at its own index, each selling for a price the
// loader allows.
TEST(GameData, TheItemBoxHasABoxPerItemAtItsIndex) {
  test::Harness h(gameOnly());
  eng::GameObject* panel = h.engine().instantiate("templates/hud/item_box");
  ASSERT_NE(panel, nullptr);
  auto* manager = panel->getComponent<bowl::ItemBoxManager>();
  ASSERT_NE(manager, nullptr);
  for (int32_t i = 0; i <= 4; ++i) {
    const bowl::ItemBox* box = manager->box(bowl::Def::ITEM_TYPE(i));
    ASSERT_NE(box, nullptr) << i;
    EXPECT_EQ(int32_t(box->itemType()), i);
    EXPECT_GE(box->price(), bowl::ItemBox::kMinPrice) << i;
    EXPECT_LE(box->price(), bowl::ItemBox::kMaxPrice) << i;
  }
  EXPECT_EQ(manager->box(bowl::Def::ITEM_TYPE(5)), nullptr);
}

}  // namespace
