// The lifecycle order of the engine contract: created and shown hooks before any start, hooks
// inside instantiate, nested inactive children, destroys and scene ends.
#include "tests/engine/scene/probe.h"
#include "tests/support/harness.h"
#include "engine/scene/loader.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>

using test::journal;
using test::Probe;
using Lines = std::vector<std::string>;

namespace {

test::HarnessOptions fixtures() {
  test::HarnessOptions o;
  o.fixtures = "scene";
  return o;
}

struct Lifecycle : ::testing::Test {
  test::Harness h{fixtures()};
  eng::Engine& e = h.engine();
  void SetUp() override { journal().clear(); }
  void TearDown() override { Probe::awakeAction = nullptr; }
  Lines take() {
    Lines l = journal();
    journal().clear();
    return l;
  }
};

TEST_F(Lifecycle, SceneLoadRunsEveryCreatedAndShownHookBeforeAnyStart) {
  ASSERT_TRUE(e.loadSceneNow("Lifecycle"));
  // C is inactive, so neither it nor its active child D hear anything; E is disabled: awake only.
  EXPECT_EQ(take(), (Lines{"A.awake", "A.onEnable", "B.awake", "B.onEnable", "E.awake"}));
  h.step();
  EXPECT_EQ(take(), (Lines{"A.start", "B.start"}));
  h.step();
  EXPECT_TRUE(take().empty());
}

TEST_F(Lifecycle, ShowingANestedInactiveChildWakesItsSubtreeOnce) {
  ASSERT_TRUE(e.loadSceneNow("Lifecycle"));
  h.step();
  take();
  eng::GameObject* c = e.find("A")->find("C");
  c->setActive(true);
  EXPECT_EQ(take(), (Lines{"C.awake", "C.onEnable", "D.awake", "D.onEnable"}));
  e.find("A")->setActive(false);
  EXPECT_EQ(take(), (Lines{"A.onDisable", "B.onDisable", "C.onDisable", "D.onDisable"}));
  EXPECT_EQ(e.find("A"), nullptr) << "inactive objects are not found by name";
  c->parent()->setActive(true);
  EXPECT_EQ(take(), (Lines{"A.onEnable", "B.onEnable", "C.onEnable", "D.onEnable"}));
  h.step();
  EXPECT_EQ(take(), (Lines{"C.start", "D.start"}));
}

TEST_F(Lifecycle, InstantiateRunsHooksInsideTheCallAndStartsNextFrame) {
  eng::GameObject* row = e.instantiate("templates/Row");
  ASSERT_NE(row, nullptr);
  EXPECT_EQ(take(), (Lines{"Row#row.awake", "Row#row.onEnable", "Label#label.awake", "Label#label.onEnable"}));
  Probe* p = row->getComponent<Probe>();
  EXPECT_EQ(p->buddy.get(), row->find("Label"));
  h.step();
  EXPECT_EQ(take(), (Lines{"Row#row.start", "Label#label.start"}));
  // A component added to an active object wakes at once, too.
  e.createObject("Late")->addComponent<Probe>();
  EXPECT_EQ(take(), (Lines{"Late.awake", "Late.onEnable"}));
}

TEST_F(Lifecycle, ObjectDestroyedDuringItsOwnCreationNeverStarts) {
  Probe::awakeAction = [](Probe& p) { p.engine().destroy(&p.gameObject()); };
  eng::Ref<eng::GameObject> doomed = e.instantiate("templates/Row");
  ASSERT_TRUE(doomed);
  h.step();
  Lines l = take();
  EXPECT_EQ(std::count(l.begin(), l.end(), "Row#row.start"), 0);
  EXPECT_NE(std::find(l.begin(), l.end(), "Row#row.onDestroy"), l.end());
  EXPECT_FALSE(doomed);
}

TEST_F(Lifecycle, DeferredDestroyKeepsTheObjectUntilTheEndOfTheFrame) {
  eng::GameObject* go = e.createObject("X");
  auto* p = go->addComponent<Probe>();
  eng::Ref<Probe> ref(p);
  h.step();
  take();
  p->onUpdate = [](Probe& self) { self.engine().destroy(&self.gameObject()); };
  h.step();
  EXPECT_FALSE(ref);
  EXPECT_EQ(take(), (Lines{"X.onDisable", "X.onDestroy"}));

  eng::GameObject* y = e.createObject("Y");
  eng::Ref<eng::GameObject> yref(y);
  e.destroy(y, 0.5f);
  h.stepSeconds(0.4);
  EXPECT_TRUE(yref);
  h.stepSeconds(0.2);
  EXPECT_FALSE(yref);
  eng::GameObject* z = e.createObject("Z");
  eng::Ref<eng::GameObject> zref(z);
  e.destroyImmediate(z);
  EXPECT_FALSE(zref);
}

TEST_F(Lifecycle, SceneEndHidesEveryShownObjectAndKeepsPersistentOnes) {
  ASSERT_TRUE(e.loadSceneNow("Lifecycle"));
  eng::GameObject* keeper = e.createObject("Keeper");
  keeper->addComponent<Probe>();
  e.dontDestroyOnLoad(keeper);
  eng::Ref<eng::GameObject> keep(keeper), a(e.find("A"));
  h.step();
  take();
  e.loadScene("Other");
  h.step();
  Lines l = take();
  // B, A disabled (in tree order), E was never shown; destroy hooks for all that woke.
  for (const char* must : {"A.onDisable", "B.onDisable", "A.onDestroy", "B.onDestroy", "E.onDestroy", "O.awake"})
    EXPECT_NE(std::find(l.begin(), l.end(), must), l.end()) << must;
  EXPECT_EQ(std::count(l.begin(), l.end(), "E.onDisable"), 0);
  EXPECT_EQ(std::count(l.begin(), l.end(), "Keeper.onDisable"), 0);
  EXPECT_FALSE(a);
  EXPECT_TRUE(keep);
  EXPECT_EQ(e.activeScene().name(), "Other");
}

TEST_F(Lifecycle, SceneChangeIsDeferredAndASecondRequestInTheFrameIsIgnored) {
  ASSERT_TRUE(e.loadSceneNow("Lifecycle"));
  e.loadScene("Other");
  e.loadScene("Lifecycle");
  EXPECT_EQ(e.activeScene().name(), "Lifecycle");
  h.step();
  EXPECT_EQ(e.activeScene().name(), "Other");
  e.loadScene("NoSuchScene");
  EXPECT_TRUE(h.log().contains("scene 'NoSuchScene' not found"));
  h.step();
  EXPECT_EQ(e.activeScene().name(), "Other");
  // A refused request does not block the next one.
  e.loadScene("Lifecycle");
  h.step();
  EXPECT_EQ(e.activeScene().name(), "Lifecycle");
}

TEST_F(Lifecycle, DisabledComponentGetsNoUpdateAndReEnablingShowsIt) {
  eng::GameObject* go = e.createObject("G");
  auto* p = go->addComponent<Probe>();
  h.step(3);
  EXPECT_EQ(p->updates, 3);
  p->setEnabled(false);
  h.step(2);
  EXPECT_EQ(p->updates, 3);
  p->setEnabled(true);
  h.step();
  EXPECT_EQ(p->updates, 4);
  EXPECT_EQ(take(), (Lines{"G.awake", "G.onEnable", "G.start", "G.onDisable", "G.onEnable"}));
}

// Components that change their own object from inside a hook.
struct DropsItselfOnDisable : eng::Component {
  void onDisable() override { engine().destroyImmediate(this); }
};
struct HidesOnFirstEnable : eng::Component {
  bool hid = false;
  void onEnable() override {
    if (!std::exchange(hid, true)) gameObject().setActive(false);
  }
};
struct SparksOnDestroy : eng::Component {
  void onDestroy() override {
    auto* spark = engine().createObject("Spark")->addComponent<Probe>();
    spark->startRoutine(tick(spark));
  }
  static eng::Routine tick(Probe* p) {
    for (;;) {
      co_await eng::NextFrame;
      ++p->count;
    }
  }
};

TEST_F(Lifecycle, HooksThatRemoveAComponentOrHideTheObjectSkipNoSibling) {
  // Shown by setActive: the first probe removes itself while waking; the second still wakes.
  eng::GameObject* x = e.createObject("X");
  x->setActive(false);
  for (const char* l : {"a", "b"}) x->addComponent<Probe>()->label = l;
  Probe::awakeAction = [](Probe& p) { p.engine().destroyImmediate(&p); };
  x->setActive(true);
  EXPECT_EQ(take(), (Lines{"X#a.awake", "X#a.onDestroy", "X#b.awake", "X#b.onEnable"}));
  // The same through the walk that shows an instantiated template.
  Probe::awakeAction = [](Probe& p) { p.engine().destroyImmediate(&p); };
  ASSERT_NE(e.instantiate("templates/Pair"), nullptr);
  EXPECT_EQ(take(), (Lines{"Pair#a.awake", "Pair#a.onDestroy", "Pair#b.awake", "Pair#b.onEnable"}));
  // Hidden: a component that leaves while hiding does not spare the next one its onDisable.
  eng::GameObject* y = e.createObject("Y");
  y->addComponent<DropsItselfOnDisable>();
  y->addComponent<Probe>();
  take();
  y->setActive(false);
  EXPECT_EQ(take(), (Lines{"Y.onDisable"}));
  // Hidden again from inside onEnable: the rest of the object wakes only once it is shown.
  eng::GameObject* z = e.createObject("Z");
  z->setActive(false);
  z->addComponent<HidesOnFirstEnable>();
  z->addComponent<Probe>();
  z->setActive(true);
  EXPECT_TRUE(take().empty());
  z->setActive(true);
  EXPECT_EQ(take(), (Lines{"Z.awake", "Z.onEnable"}));
}

TEST_F(Lifecycle, ObjectsMadeByHooksOfAnEndingSceneEndWithIt) {
  ASSERT_TRUE(e.loadSceneNow("Lifecycle"));
  e.createObject("Fuse")->addComponent<SparksOnDestroy>();
  h.step();
  take();
  e.loadScene("Other");
  h.step();
  Lines l = take();
  for (const char* must : {"Spark.awake", "Spark.onEnable", "Spark.onDisable", "Spark.onDestroy"})
    EXPECT_NE(std::find(l.begin(), l.end(), must), l.end()) << must;
  EXPECT_EQ(e.find("Spark"), nullptr);
  EXPECT_EQ(e.routines().count(), 0u) << "the spark's routine ends with it";
  h.step(2);  // a routine left behind would touch its freed owner here
}

}  // namespace

namespace {

struct Clicker : eng::Component {
  eng::Event<int> clicked;
};

// What a lower floor declares and a component of a higher floor implements.
struct Scorer {
  virtual ~Scorer() = default;
  virtual int points() const = 0;
};
struct ScorerComponent : eng::Component, Scorer {
  int points() const override { return 7; }
};
struct PlainScorer : Scorer {
  int points() const override { return 1; }
};

// A Ref to an interface costs what a Ref to an object does.
static_assert(sizeof(eng::Ref<Scorer>) == sizeof(eng::Ref<eng::Component>));

TEST(Refs, ARefToAnInterfaceReadsNullOnceItsObjectIsDestroyed) {
  test::Harness h;
  eng::Engine& e = h.engine();
  auto* c = e.createObject("Scorer")->addComponent<ScorerComponent>();
  eng::Ref<Scorer> direct(c);
  eng::Ref<Scorer> fromFound(e.findObjectOfType<Scorer>());
  eng::Ref<Scorer> converted(eng::Ref<ScorerComponent>{c});
  for (const eng::Ref<Scorer>* r : {&direct, &fromFound, &converted}) {
    ASSERT_TRUE(*r);
    EXPECT_EQ((*r)->points(), 7);
    EXPECT_EQ(*r, direct);
  }
  e.destroy(&c->gameObject());
  EXPECT_TRUE(direct) << "a deferred destroy keeps the object until the end of the frame";
  h.step();
  for (const eng::Ref<Scorer>* r : {&direct, &fromFound, &converted}) EXPECT_FALSE(*r);
  // A copy taken from a dead Ref stays dead.
  EXPECT_FALSE(eng::Ref<const Scorer>(direct));

  // Something outside every scene has no life to watch: it is never held.
  PlainScorer plain;
  EXPECT_FALSE(eng::Ref<Scorer>(&plain));
}

TEST(Events, ListenersDieWithTheirOwnerAndMayDestroyTheEventMidRaise) {
  test::Harness h;
  eng::Engine& e = h.engine();
  auto* button = e.createObject("Button")->addComponent<Clicker>();
  auto* listener = e.createObject("Listener")->addComponent<Clicker>();
  int heard = 0, free = 0;
  button->clicked.subscribe(*listener, [&](int n) { heard += n; });
  auto id = button->clicked.subscribe([&](int) { ++free; });
  button->clicked.raise(2);
  e.destroyImmediate(&listener->gameObject());
  button->clicked.raise(5);
  EXPECT_EQ(heard, 2);
  EXPECT_EQ(free, 2);
  button->clicked.unsubscribe(id);
  EXPECT_TRUE(button->clicked.empty());
  // The button's own handler destroys the button at once; the later listener is not reached.
  int after = 0;
  button->clicked.subscribe([&](int) { e.destroyImmediate(&button->gameObject()); });
  button->clicked.subscribe([&](int) { ++after; });
  button->clicked.raise(1);
  EXPECT_EQ(after, 0);
  EXPECT_EQ(e.find("Button"), nullptr);
}

}  // namespace

// A piece that reads another's set-up in its start names a later start order; the object order
// of the file, either way round, does not change who starts first.
struct Early : eng::Component {
  static void reflect(eng::TypeBuilder<Early>& t) { t.startOrder(-5); }
  void start() override { journal().push_back(gameObject().name() + ".early"); }
};
struct Late : eng::Component {
  static void reflect(eng::TypeBuilder<Late>& t) { t.startOrder(5); }
  void start() override { journal().push_back(gameObject().name() + ".late"); }
};
ENG_REGISTER(Early);
ENG_REGISTER(Late);

TEST(StartOrder, PerTypeOrderWinsOverTheFilesOrderAndTiesKeepIt) {
  const char* orders[][4] = {{"Late", "Probe", "Early", "Late"}, {"Early", "Late", "Probe", "Early"}};
  for (auto& types : orders) {
    test::Harness h;
    journal().clear();
    eng::Json objects = eng::Json::array();
    for (int i = 0; i < 4; ++i)
      objects.push_back({{"name", "O" + std::to_string(i)}, {"components", {{{"type", types[i]}}}}});
    ASSERT_TRUE(eng::buildObjects(h.engine(), objects, nullptr, "order"));
    h.step();
    Lines starts;
    for (const std::string& l : journal())
      if (l.ends_with(".early") || l.ends_with(".late") || l.ends_with(".start")) starts.push_back(l);
    Lines expected;
    for (const char* want : {"Early", "Probe", "Late"})
      for (int i = 0; i < 4; ++i)
        if (std::string(types[i]) == want)
          expected.push_back("O" + std::to_string(i) + (want == std::string("Early") ? ".early" : want == std::string("Late") ? ".late" : ".start"));
    EXPECT_EQ(starts, expected) << types[0];
  }
}
