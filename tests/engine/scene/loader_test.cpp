// Scenes and templates as data: field binding, references, handlers, template instances, and
// clean failures that name the file and the object path.
#include "tests/engine/scene/probe.h"
#include "tests/support/harness.h"

#include <gtest/gtest.h>

using test::Probe;

namespace {

test::HarnessOptions fixtures() {
  test::HarnessOptions o;
  o.fixtures = "scene";
  return o;
}

TEST(Loader, BindsEveryKindOfFieldAndReference) {
  test::Harness h(fixtures());
  eng::Engine& e = h.engine();
  ASSERT_TRUE(e.loadSceneNow("fields"));  // names are case-insensitive
  eng::GameObject* root = e.find("Root");
  ASSERT_NE(root, nullptr);
  EXPECT_EQ(root->layer(), e.layers().nameToLayer("Pin"));
  EXPECT_EQ(root->tag(), "Gutter");
  EXPECT_EQ(root->transform().localPosition(), eng::vec3(1, 2, 3));
  EXPECT_NEAR(root->transform().localEulerAngles().y, 90, 1e-4);
  auto* p = root->getComponent<Probe>();
  EXPECT_EQ(p->label, "root");
  EXPECT_EQ(p->count, 7);
  EXPECT_FLOAT_EQ(p->speed, 2.5f);
  EXPECT_EQ(p->offset, eng::vec3(1, 2, 3));
  EXPECT_NEAR(p->tint.a, 128 / 255.0, 1e-6);
  EXPECT_EQ(p->tint.r, 1);
  EXPECT_EQ(p->numbers, (std::vector<int>{1, 2, 3}));
  eng::GameObject* kid = root->find("Kid");
  EXPECT_EQ(p->buddy.get(), kid);
  EXPECT_EQ(p->other.get(), kid->getComponent<Probe>());
  ASSERT_EQ(p->onPoke.size(), 2u);
  for (auto& b : p->onPoke) EXPECT_TRUE(b.invoke());
  EXPECT_EQ(kid->getComponent<Probe>()->pokes, 3);
  EXPECT_EQ(p->pokes, 1);
  // The template instance takes the node's name and position; its inner reference points into it.
  eng::GameObject* row = root->find("RowA");
  ASSERT_NE(row, nullptr);
  EXPECT_EQ(row->transform().localPosition().y, 5);
  EXPECT_EQ(row->getComponent<Probe>()->buddy.get(), row->find("Label"));
}

TEST(Loader, BrokenTemplatesFailCleanlyNamingFileAndPath) {
  struct Case {
    const char* file;
    const char* message;
  } cases[] = {
      {"unknown-field", "unknown field 'colour' of type 'Probe'"},
      {"unknown-type", "unknown component type 'NoSuchThing'"},
      {"unknown-handler", "no component on the target has the handler 'jump'"},
      {"bad-value", "Bad/Inner: Probe.count: expected a number"},
      {"bad-ref", "no object at path 'Bad/Nobody'"},
      {"wraps-bad-ref", "no object at path 'Bad/Nobody'"},
      {"loop", "nested too deep"},
      {"unknown-key", "unknown key 'colour'"},
  };
  for (auto& c : cases) {
    SCOPED_TRACE(c.file);
    test::Harness h(fixtures());
    eng::Engine& e = h.engine();
    test::journal().clear();
    std::string path = std::string("templates/bad/") + c.file;
    EXPECT_EQ(e.instantiate(path), nullptr);
    EXPECT_TRUE(h.log().contains(c.message));
    EXPECT_TRUE(h.log().contains(path)) << "the message names the file";
    EXPECT_TRUE(e.activeScene().roots().empty()) << "nothing half-built is left behind";
    EXPECT_TRUE(test::journal().empty()) << "no hook ran";
  }
}

TEST(Loader, RefusesPathsOutsideTheResourceFolders) {
  for (const char* bad : {"../secret", "/etc/passwd", "templates\\Row", "", "c:/x", "templates/../../x"})
    EXPECT_FALSE(eng::normalizeResourcePath(bad).has_value()) << bad;
  EXPECT_EQ(eng::normalizeResourcePath("Templates//./Row"), "templates/row");
  test::Harness h(fixtures());
  EXPECT_EQ(h.engine().instantiate("../scene/templates/Row"), nullptr);
  EXPECT_NE(h.engine().instantiate("TEMPLATES/row"), nullptr);
  EXPECT_EQ(h.engine().instantiate("templates/Missing"), nullptr);
  EXPECT_TRUE(h.log().contains("template 'templates/Missing' not found"));
}

TEST(Loader, HostMessagesReachRegisteredMethodsAtTheNextFrame) {
  test::Harness h;
  eng::Engine& e = h.engine();
  auto* p = e.createObject("MoreManager")->addComponent<Probe>();
  e.sendMessage("MoreManager", "Hear", "{\"on\":1}");
  EXPECT_EQ(p->lastMessage, "");
  h.step();
  EXPECT_EQ(p->lastMessage, "{\"on\":1}");
  e.sendMessage("Nobody", "Hear", "x");
  e.sendMessage("MoreManager", "Shout", "x");
  h.step();
  EXPECT_TRUE(h.log().contains("unknown object 'Nobody'"));
  EXPECT_TRUE(h.log().contains("'Shout' for object 'MoreManager' has no receiver"));
}

}  // namespace

namespace {

TEST(Loader, CloneRebuildsTheDefinitionAndMapsInnerReferences) {
  test::Harness h(fixtures());
  eng::Engine& e = h.engine();
  ASSERT_TRUE(e.loadSceneNow("Fields"));
  eng::GameObject* root = e.find("Root");
  eng::GameObject* rowA = root->find("RowA");
  rowA->transform().setLocalPosition({0, 9, 0});
  eng::GameObject* copy = e.clone(*rowA, root);
  ASSERT_NE(copy, nullptr);
  EXPECT_EQ(copy->name(), "RowA(Clone)");
  EXPECT_EQ(copy->transform().localPosition().y, 9);
  EXPECT_EQ(copy->getComponent<Probe>()->buddy.get(), copy->find("Label")) << "inner reference follows the copy";
  // A whole-scene node whose references point outside the copy keep pointing at the originals.
  eng::GameObject* rootCopy = e.clone(*root, nullptr);
  ASSERT_NE(rootCopy, nullptr);
  EXPECT_EQ(rootCopy->getComponent<Probe>()->buddy.get(), rootCopy->find("Kid"));
  EXPECT_EQ(rootCopy->getComponent<Probe>()->onPoke[0].target.get(), rootCopy->find("Kid"));
  eng::GameObject* made = e.createObject("Made");
  EXPECT_EQ(e.clone(*made), nullptr);
  EXPECT_TRUE(h.log().contains("cannot be cloned"));
}

}  // namespace
