// The engine's index of shown components: by exact and base type, in the order they were shown,
// always agreeing with a walk of the scenes however objects are shown, hidden, moved and
// destroyed, and safe to walk while hooks change it.
#include "tests/support/harness.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <random>
#include <set>

using namespace eng;

namespace {

// Checks the engine's component index against two yardsticks: lists written out by hand, where
// order counts, and a fresh walk of the scenes, where only membership counts. shown() and walked()
// turn the two sides into sets of Component pointers so that they compare directly. Each test gets
// its own engine from the Index fixture, builds objects, changes them through engine calls and
// compares again. The last test copies the index's answer into Refs before it runs hooks, because
// those hooks destroy and create components while the list is being worked through.
class Tagged {  // an interface beside Component, as WillRenderObject is
 public:
  virtual ~Tagged() = default;
};
class Base : public Component {};
class Derived : public Base, public Tagged {
 public:
  std::function<void()> onUpdate;
  void update() override {
    if (onUpdate) onUpdate();
  }
};
class Other : public Component {};

// The dynamic_cast also serves a T that is an interface beside Component, as long as T has a
// virtual function. A set drops order and repeats, so an entry listed twice would pass here; the
// vector comparisons in the first test cover both.
template <class T> std::set<Component*> shown(Engine& e) {
  std::set<Component*> s;
  for (T* c : e.componentIndex().all<T>()) s.insert(dynamic_cast<Component*>(c));
  return s;
}
// What a walk of the scenes finds active and enabled: what the index must hold.
template <class T> std::set<Component*> walked(Engine& e) {
  // Unlike shown(), this inserts without a cast and asks T itself whether it is enabled, so T must
  // derive from Component.
  std::set<Component*> s;
  for (T* c : e.findObjectsOfType<T>())
    if (c->isActiveAndEnabled()) s.insert(c);
  return s;
}

struct Index : ::testing::Test {
  // Must stay above e: members are initialised in the order they are declared, and e is taken from
  // h.
  test::Harness h;
  Engine& e = h.engine();
};

TEST_F(Index, FindsExactAndBaseTypesInTheOrderTheyWereShown) {
  GameObject* a = e.createObject("A");
  GameObject* b = e.createObject("B");
  auto* d1 = b->addComponent<Derived>();
  auto* b1 = a->addComponent<Base>();
  auto* o1 = a->addComponent<Other>();
  auto* d2 = a->addComponent<Derived>();
  using Bases = std::vector<Base*>;
  // d1 comes first although its object B was created after A: the order follows the addComponent
  // calls, not the objects. o1 is missing because Other does not derive from Base.
  EXPECT_EQ(e.componentIndex().all<Base>(), (Bases{d1, b1, d2}));
  EXPECT_EQ(e.componentIndex().all<Derived>(), (std::vector<Derived*>{d1, d2}));
  EXPECT_EQ(e.componentIndex().all<Tagged>(), (std::vector<Tagged*>{d1, d2}));
  EXPECT_EQ(e.componentIndex().all<Other>(), (std::vector<Other*>{o1}));
  EXPECT_EQ(e.componentIndex().first<Base>(), d1);
  EXPECT_EQ(e.componentIndex().all<Component>().size(), 4u);
  // Hidden and shown again: last in line.
  d1->setEnabled(false);
  EXPECT_EQ(e.componentIndex().first<Base>(), b1);
  d1->setEnabled(true);
  EXPECT_EQ(e.componentIndex().all<Base>(), (Bases{b1, d2, d1}));
  // A type seen only after its bucket emptied is still matched once a member returns.
  b1->setEnabled(false);
  EXPECT_EQ(e.componentIndex().all<Other>().size(), 1u);
  // b1 is the only component whose exact type is Base. The order has gone from d1, b1, d2 to b1,
  // d2, d1 and now becomes d2, d1, b1.
  b1->setEnabled(true);
  EXPECT_EQ(e.componentIndex().all<Base>(), (Bases{d2, d1, b1}));
}

TEST_F(Index, FollowsEveryWayAComponentIsShownHiddenMovedOrDestroyed) {
  GameObject* root = e.createObject("Root");
  GameObject* kid = e.createObject("Kid", root);
  GameObject* shelf = e.createObject("Shelf");
  // Inactive from the start, so that moving Kid under it later hides k without touching the flags
  // of k or Kid.
  shelf->setActive(false);
  auto* k = kid->addComponent<Derived>();
  auto* r = root->addComponent<Base>();
  using Set = std::set<Component*>;
  // The steps share the same objects and each starts from the state the one before left, so their
  // order matters.
  struct Step {
    const char* what;
    std::function<void()> act;
    Set expected;
  };
  // The expected sets copy the pointers now; after a destroy they are only compared as addresses.
  // Switching k off and on under a hidden root leaves it enabled but still out of the index until
  // root is shown.
  std::vector<Step> steps = {
      {"shown as added", [] {}, {k, r}},
      {"component disabled", [&] { k->setEnabled(false); }, {r}},
      {"component enabled", [&] { k->setEnabled(true); }, {k, r}},
      {"parent hidden", [&] { root->setActive(false); }, {}},
      {"enabled while its object is hidden", [&] { k->setEnabled(false), k->setEnabled(true); }, {}},
      {"parent shown", [&] { root->setActive(true); }, {k, r}},
      {"moved into an inactive parent", [&] { kid->setParent(shelf); }, {r}},
      {"moved back", [&] { kid->setParent(root); }, {k, r}},
      {"moved to the top", [&] { kid->setParent(nullptr); }, {k, r}},
      {"destroyed later: still shown this frame", [&] { e.destroy(kid); }, {k, r}},
      {"gone at the end of the frame", [&] { h.step(); }, {r}},
      {"component destroyed now", [&] { e.destroyImmediate(r); }, {}},
  };
  for (auto& s : steps) {
    s.act();
    // The hand-written answer catches the case where the index and the walk are wrong in the same
    // way.
    EXPECT_EQ(shown<Base>(e), s.expected) << s.what;
    EXPECT_EQ(shown<Base>(e), walked<Base>(e)) << s.what;
  }
  // k and r are gone by now and Shelf never had a component, so once root goes with this new Base,
  // even a query for Component must come back empty.
  root->addComponent<Base>();
  e.destroyImmediate(root);
  EXPECT_TRUE(shown<Component>(e).empty()) << "an object destroyed takes its components along";
}

TEST_F(Index, AgreesWithAWalkOfTheScenesAfterManyRandomChanges) {
  // The fixed seed repeats the same changes on every run with a given standard library, so a
  // failing round can be reached again.
  std::mt19937 rng(14);
  // n must be at least 1, since n - 1 would wrap round for 0. The refill below and the check for
  // empty comps keep to that.
  auto pick = [&](size_t n) { return size_t(std::uniform_int_distribution<size_t>(0, n - 1)(rng)); };
  std::vector<Ref<GameObject>> objects;
  for (int i = 0; i < 12; ++i) {
    // Objects 0 to 2 stand at the top; each later one hangs under a random earlier one.
    GameObject* parent = i > 2 ? objects[pick(objects.size())].get() : nullptr;
    objects.emplace_back(e.createObject("O" + std::to_string(i), parent));
    objects.back()->addComponent<Derived>();
    objects.back()->addComponent<Other>();
  }
  for (int round = 0; round < 600; ++round) {
    // Refs to objects destroyed in earlier rounds read as null and must go before pick() can
    // choose one.
    std::erase_if(objects, [](auto& o) { return !o; });
    if (objects.size() < 4) objects.emplace_back(e.createObject("Again"));
    GameObject* o = objects[pick(objects.size())].get();
    const auto& comps = o->components();
    Component* c = comps.empty() ? nullptr : comps[pick(comps.size())].get();
    switch (pick(8)) {
      case 0: o->setActive(!o->activeSelf()); break;
      case 1: if (c) c->setEnabled(!c->enabled()); break;
      case 2: {
        GameObject* p = objects[pick(objects.size())].get();
        // Taking o itself or something below it as parent would close a loop, so in those cases o
        // moves to the top instead.
        o->setParent(p == o || p->isChildOf(*o) ? nullptr : p);
        break;
      }
      case 3: if (c) e.destroyImmediate(c); break;
      // One round in 32 on average: 1 in 8 for the case, then 1 in 4.
      case 4: if (pick(4) == 0) e.destroyImmediate(o); break;
      case 5: pick(2) ? (void)o->addComponent<Base>() : (void)o->addComponent<Derived>(); break;
      case 6: e.destroy(o), h.step(); break;
      case 7: objects.emplace_back(e.createObject("New", o)); objects.back()->addComponent<Derived>(); break;
    }
    ASSERT_EQ(shown<Component>(e), walked<Component>(e)) << "round " << round;
    ASSERT_EQ(shown<Base>(e), walked<Base>(e)) << "round " << round;
    ASSERT_EQ(shown<Other>(e), walked<Other>(e)) << "round " << round;
  }
}

TEST_F(Index, AWalkIsNotDisturbedByHooksThatChangeTheIndex) {
  // Each update, while the walk below is under way: the first destroys the second, then shows a
  // hidden third and adds a fourth.
  auto* first = e.createObject("First")->addComponent<Derived>();
  auto* second = e.createObject("Second")->addComponent<Derived>();
  auto* third = e.createObject("Third")->addComponent<Derived>();
  third->setEnabled(false);
  // A Ref, because the hook runs again in the later h.step(), when the second object is long gone
  // and must not be destroyed twice.
  Ref<Derived> victim(second);
  first->onUpdate = [&] {
    if (victim) e.destroyImmediate(victim.get());
    third->setEnabled(true);
    e.createObject("Fourth")->addComponent<Derived>();
  };
  std::vector<Ref<Derived>> walk;
  // Plain pointers would dangle once the first update destroys the second component; the Refs read
  // null instead.
  for (Derived* d : e.componentIndex().all<Derived>()) walk.emplace_back(d);
  ASSERT_EQ(walk.size(), 2u);
  int updated = 0;
  for (auto& d : walk)
    if (d) d->update(), ++updated;
  EXPECT_EQ(updated, 1) << "the destroyed one reads null, nothing new joined the walk";
  EXPECT_EQ(shown<Derived>(e), walked<Derived>(e));
  // These are First, Third and the new Fourth.
  EXPECT_EQ(e.componentIndex().all<Derived>().size(), 3u);
  // The same inside a frame: the engine's own update pass and the index stay in step.
  h.step();
  EXPECT_EQ(shown<Derived>(e), walked<Derived>(e));
  // The frame ran First's update once more: the victim was already null and Third already enabled,
  // so only another Fourth was added, 3 + 1.
  EXPECT_EQ(e.componentIndex().all<Derived>().size(), 4u);
}

}  // namespace
