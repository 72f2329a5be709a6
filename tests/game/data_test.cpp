// Every scene and template the game ships loads with every field, reference and handler bound.
#include "tests/support/awaited_screens.h"
#include "tests/support/harness.h"

#include <gtest/gtest.h>

namespace {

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
  ASSERT_FALSE(scenes.empty());
  for (auto& s : scenes) {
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
    h.log().clear();
    EXPECT_NE(h.engine().instantiate(t), nullptr) << t;
    expectNoErrors(h.log(), t);
  }
}

TEST(GameData, SampleSceneRunsItsTimerAndChangesScene) {
  test::Harness h(gameOnly());
  ASSERT_TRUE(h.engine().loadSceneNow("Sample"));
  h.stepSeconds(1.9);
  EXPECT_EQ(h.engine().activeScene().name(), "Sample");
  h.stepSeconds(0.2);
  EXPECT_EQ(h.engine().activeScene().name(), "SampleEnd");
}

}  // namespace
