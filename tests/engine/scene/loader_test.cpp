// Scenes and templates as data: field binding, references, handlers, template instances, and
// clean failures that name the file and the object path.
#include "tests/engine/scene/probe.h"
#include "tests/support/harness.h"

#include <gtest/gtest.h>

using test::Probe;

namespace {

// Loads scenes, templates and inline JSON into an engine and reads the result back from Probe
// components, or, for broken data, checks the logged message and that no object is left. Tests
// that need files pass the options made here to their Harness, while the range tests hand JSON to
// buildObjects through buildProbe(). Table tests build a new Harness for each row, so neither log
// lines nor objects carry over. The journal is shared by the whole process, so a test that reads
// it has to clear it first.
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
  // 128 / 255 is about 0.502, which a float holds only approximately, hence the tolerance.
  EXPECT_NEAR(p->tint.a, 128 / 255.0, 1e-6);
  EXPECT_EQ(p->tint.r, 1);
  EXPECT_EQ(p->numbers, (std::vector<int>{1, 2, 3}));
  eng::GameObject* kid = root->find("Kid");
  EXPECT_EQ(p->buddy.get(), kid);
  EXPECT_EQ(p->other.get(), kid->getComponent<Probe>());
  ASSERT_EQ(p->onPoke.size(), 2u);
  // pokes is not a registered field, so it starts at 0 and counts only these calls. Two bindings
  // leave 3 on Kid and 1 on Root; since poke() adds just 1, Kid's 3 has to come from pokeBy() with
  // the argument 3.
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
  // message is a fragment to be found in the log, not the whole line. The two rows with a bad
  // reference expect the same fragment and are told apart by the path check, which wants the file
  // that was asked for.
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
    // A new Harness does not empty this static list, and lines from an earlier test would fail the
    // last check below.
    test::journal().clear();
    std::string path = std::string("templates/bad/") + c.file;
    EXPECT_EQ(e.instantiate(path), nullptr);
    EXPECT_TRUE(h.log().contains(c.message));
    EXPECT_TRUE(h.log().contains(path)) << "the message names the file";
    EXPECT_TRUE(e.activeScene().roots().empty()) << "nothing half-built is left behind";
    // A Probe writes a line as soon as it wakes, so an empty journal shows that the build was
    // given up before any Probe woke.
    EXPECT_TRUE(test::journal().empty()) << "no hook ran";
  }
}

// A node of one Probe under "Bad", with `fields` set on the probe and `node` merged into the node.
std::optional<std::vector<eng::GameObject*>> buildProbe(test::Harness& h, const char* fields, const char* node = "{}") {
  eng::Json n = eng::Json::parse(node);
  // Name and type are set after parsing and so override whatever the text gave. That is why
  // messages about a field start with "Bad: Probe.".
  n["name"] = "Bad";
  eng::Json probe = eng::Json::parse(fields);
  probe["type"] = "Probe";
  n["components"] = eng::Json::array({probe});
  // The last argument is the origin that error messages begin with. No parent is given, so a node
  // that builds becomes a root of the active scene.
  return eng::buildObjects(h.engine(), eng::Json::array({n}), nullptr, "inline/probe");
}

TEST(Loader, NumbersAndEnumsThatDoNotFitTheirFieldAreErrors) {
  // Many values sit just past an edge or would turn into something plausible if cut to size: 300
  // in 8 bits would be 44, and 4294967301 is 2^32 + 5, which in 32 bits would be 5, the value of
  // Mood::Eager.
  struct Case {
    // The way a number is written counts too: 5.0 is refused for mood although 5 is accepted. A
    // percent of -2147483649 is reported against the 32-bit range, before the registered range of
    // 1 to 100.
    const char* fields;
    // Merged into the object rather than the probe. A layer of 4294967296 cut to 32 bits would be
    // 0, so the message has to show the full number.
    const char* node;
    const char* message;  // after "inline/probe: "
  } cases[] = {
      {R"({"level": 300})", "{}", "Bad: Probe.level: 300 is out of range for an 8-bit unsigned integer (0 to 255)"},
      {R"({"level": -1})", "{}", "Bad: Probe.level: -1 is out of range for an 8-bit unsigned integer"},
      {R"({"total": -1})", "{}", "Bad: Probe.total: -1 is out of range for a 32-bit unsigned integer"},
      {R"({"total": 4294967296})", "{}", "Bad: Probe.total: 4294967296 is out of range"},
      {R"({"count": 10000000000})", "{}", "Bad: Probe.count: 10000000000 is out of range for a 32-bit integer"},
      {R"({"count": -2147483649})", "{}", "Bad: Probe.count: -2147483649 is out of range"},
      {R"({"count": 1e10})", "{}", "Bad: Probe.count: expected an integer, found 10000000000.0"},
      {R"({"count": 2.5})", "{}", "Bad: Probe.count: expected an integer, found 2.5"},
      {R"({"count": 18446744073709551616})", "{}", "Bad: Probe.count: expected an integer"},
      {R"({"percent": 0})", "{}", "Bad: Probe.percent: 0 is out of range 1 to 100"},
      {R"({"percent": 101})", "{}", "Bad: Probe.percent: 101 is out of range 1 to 100"},
      {R"({"percent": -2147483649})", "{}", "Bad: Probe.percent: -2147483649 is out of range for a 32-bit integer"},
      {R"({"percent": 50.5})", "{}", "Bad: Probe.percent: expected an integer, found 50.5"},
      {R"({"speed": 1e39})", "{}", "Bad: Probe.speed: 1e+39 is out of range for a 32-bit float"},
      {R"({"offset": [0, -1e39, 0]})", "{}", "Bad: Probe.offset: [1] -1e+39 is out of range for a 32-bit float"},
      {R"({"numbers": [1, 2.5]})", "{}", "Bad: Probe.numbers: [1] expected an integer, found 2.5"},
      {R"({"mood": "Grumpy"})", "{}", "Bad: Probe.mood: unknown enum value \"Grumpy\" (one of Calm, Eager)"},
      {R"({"mood": 3})", "{}", "Bad: Probe.mood: unknown enum value 3 (one of Calm, Eager)"},
      {R"({"mood": 4294967301})", "{}", "Bad: Probe.mood: 4294967301 is out of range for a 32-bit integer"},
      {R"({"mood": 5.0})", "{}", "Bad: Probe.mood: expected an integer, found 5.0"},
      {R"({"tint": "#12345"})", "{}", "Bad: Probe.tint: expected a colour"},
      {R"({"tint": [1, "0", 0]})", "{}", "Bad: Probe.tint: expected a colour"},
      {R"({"onPoke": [{"target": "Bad", "handler": "pokeBy", "arg": 3000000000}]})", "{}",
       "Bad: Probe.onPoke: [0] handler argument: 3000000000 is out of range for a 32-bit integer"},
      {"{}", R"({"layer": 4294967296})", "Bad: unknown layer 4294967296"},
      {"{}", R"({"layer": -1})", "Bad: unknown layer -1"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.fields + std::string(" ") + c.node);
    test::Harness h;
    // buildObjects returns an optional; an empty one means failure, which is not the same as a
    // list without objects.
    EXPECT_FALSE(buildProbe(h, c.fields, c.node));
    EXPECT_TRUE(h.log().contains(std::string("inline/probe: ") + c.message)) << h.log().lines().back().text;
    EXPECT_TRUE(h.engine().activeScene().roots().empty());
  }

  // The edges themselves fit.
  test::Harness h;
  // The largest or smallest value of each integer type: 2^8 - 1, 2^32 - 1 and -2^31. -3.4e38 lies
  // just inside the float limit of about -3.403e38, and mood is given here by number instead of by
  // name.
  auto built = buildProbe(h, R"({"level": 255, "total": 4294967295, "count": -2147483648, "mood": 5,
                                 "speed": -3.4e38, "tint": [0, 0.5, 1], "percent": 100})");
  ASSERT_TRUE(built);
  auto* p = built->front()->getComponent<Probe>();
  EXPECT_EQ(p->percent, 100);
  // Builds a second "Bad" beside the first one, which stays alive, so p can still be read below.
  auto low = buildProbe(h, R"({"percent": 1})");
  ASSERT_TRUE(low);
  EXPECT_EQ(low->front()->getComponent<Probe>()->percent, 1);
  EXPECT_EQ(p->level, 255);
  EXPECT_EQ(p->total, 4294967295u);
  EXPECT_EQ(p->count, -2147483648);
  EXPECT_EQ(p->mood, test::Mood::Eager);
  EXPECT_FLOAT_EQ(p->speed, -3.4e38f);
  // A colour given as three numbers gets an alpha of 1.
  EXPECT_EQ(p->tint, eng::Color(0, 0.5f, 1, 1));
}

TEST(Loader, RefusesPathsOutsideTheResourceFolders) {
  // "templates/../../x" looks harmless at its start, but the first ".." only undoes "templates"
  // and the second climbs above the root.
  for (const char* bad : {"../secret", "/etc/passwd", "templates\\Row", "", "c:/x", "templates/../../x"})
    EXPECT_FALSE(eng::normalizeResourcePath(bad).has_value()) << bad;
  // Normalising lowers the case and drops empty and "." parts, which is why "TEMPLATES/row" finds
  // its template below.
  EXPECT_EQ(eng::normalizeResourcePath("Templates//./Row"), "templates/row");
  test::Harness h(fixtures());
  EXPECT_EQ(h.engine().instantiate("../scene/templates/Row"), nullptr);
  EXPECT_NE(h.engine().instantiate("TEMPLATES/row"), nullptr);
  EXPECT_EQ(h.engine().instantiate("templates/Missing"), nullptr);
  // The message keeps the spelling of the request, not the lower-case form.
  EXPECT_TRUE(h.log().contains("template 'templates/Missing' not found"));
}

TEST(Loader, HostMessagesReachRegisteredMethodsAtTheNextFrame) {
  test::Harness h;
  eng::Engine& e = h.engine();
  auto* p = e.createObject("MoreManager")->addComponent<Probe>();
  // "Hear" is the name registered in Probe::reflect, not the C++ name hear(). The payload arrives
  // as the same text, unparsed.
  e.sendMessage("MoreManager", "Hear", "{\"on\":1}");
  EXPECT_EQ(p->lastMessage, "");
  h.step();
  EXPECT_EQ(p->lastMessage, "{\"on\":1}");
  // The two ways to miss have separate messages: no object of that name, and an object on which
  // nothing is registered under the method's name.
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
  // The scene file puts RowA at y = 5. Moving it to 9 first shows that the copy takes the current
  // position, not the one in the file.
  rowA->transform().setLocalPosition({0, 9, 0});
  eng::GameObject* copy = e.clone(*rowA, root);
  ASSERT_NE(copy, nullptr);
  EXPECT_EQ(copy->name(), "RowA(Clone)");
  EXPECT_EQ(copy->transform().localPosition().y, 9);
  EXPECT_EQ(copy->getComponent<Probe>()->buddy.get(), copy->find("Label")) << "inner reference follows the copy";
  // A whole-scene node whose references point outside the copy keep pointing at the originals.
  eng::GameObject* rootCopy = e.clone(*root, nullptr);
  ASSERT_NE(rootCopy, nullptr);
  // Kid lies inside Root, so both the plain reference and the target of the handler binding must
  // lead to the copy's own Kid.
  EXPECT_EQ(rootCopy->getComponent<Probe>()->buddy.get(), rootCopy->find("Kid"));
  EXPECT_EQ(rootCopy->getComponent<Probe>()->onPoke[0].target.get(), rootCopy->find("Kid"));
  // This object comes from createObject, not from scene or template data, so clone() returns null
  // and logs why.
  eng::GameObject* made = e.createObject("Made");
  EXPECT_EQ(e.clone(*made), nullptr);
  EXPECT_TRUE(h.log().contains("cannot be cloned"));
}

}  // namespace
