/*
 * Checks the settings store through a running engine: typed reads and writes, the JSON text it
 * saves, and what it makes of healthy, damaged or partly unusable files. The tests each build a
 * Harness and take the store from its engine as a service. What reached the disk is then checked
 * by reading the file through Files or by starting a second engine on the same folder. Tests that
 * need a prepared settings.json write it before they first ask for the store.
 */
#include "engine/platform/settings_store.h"

#include "engine/platform/files.h"
#include "tests/support/harness.h"

#include <gtest/gtest.h>

#include <fstream>

namespace fs = std::filesystem;
using eng::Files;
using eng::SettingsStore;

namespace {
// A second run of the app on the same data folder.
std::unique_ptr<eng::Engine> rerun(const fs::path& dataDir) {
  eng::EngineConfig cfg;
  cfg.dataDir = dataDir;
  cfg.clock = std::make_unique<eng::ManualClock>();
  // The harness's engine is still alive when this one starts, so the values the new engine reports
  // show what reached the disk.
  return std::make_unique<eng::Engine>(std::move(cfg));
}
}  // namespace

TEST(Settings, TypedValuesWithDefaults) {
  test::Harness h;
  auto& s = h.engine().service<SettingsStore>();
  EXPECT_EQ(s.getInt("GDPR_CHECK_ON", 1), 1);
  EXPECT_EQ(s.getString("GDPR_COUNTRY"), "");
  EXPECT_FALSE(s.has("GDPR_AGREE"));

  s.setInt("GDPR_AGREE", 1);
  s.setFloat("volume", 0.5f);
  s.setFloat("whole", 2.0f);
  s.setString("GDPR_COUNTRY", "DE");
  EXPECT_TRUE(s.has("GDPR_AGREE"));
  EXPECT_EQ(s.getInt("GDPR_AGREE"), 1);
  EXPECT_EQ(s.getFloat("volume"), 0.5f);
  EXPECT_EQ(s.getString("GDPR_COUNTRY"), "DE");

  // A key read as another type than it holds gives the default.
  EXPECT_EQ(s.getInt("GDPR_COUNTRY", 7), 7);
  EXPECT_EQ(s.getString("GDPR_AGREE", "x"), "x");
  EXPECT_EQ(s.getFloat("GDPR_AGREE", 3.f), 3.f);
  // 2.0 was stored as a float and stays one: a whole value does not make it readable as an int.
  EXPECT_EQ(s.getInt("whole", -1), -1);

  s.setString("GDPR_AGREE", "yes");  // replaces the int
  EXPECT_EQ(s.getInt("GDPR_AGREE", -1), -1);
  s.remove("GDPR_AGREE");
  EXPECT_FALSE(s.has("GDPR_AGREE"));
}

TEST(Settings, NothingIsWrittenUntilSavedThenItAllComesBack) {
  test::Harness h;
  {
    auto& s = h.engine().service<SettingsStore>();
    s.setInt("CDN_CROSS_CNT", 3);
    s.setString("CDN_CROSS_URL0", "https://cdn.example/a.png");
    s.setFloat("f", 1.0f);
    // The lowest int is spelled as a subtraction because the literal 2147483648 does not fit an
    // int.
    s.setInt("big", -2147483647 - 1);
    EXPECT_FALSE(h.engine().service<Files>().exists("settings.json"));
    ASSERT_TRUE(s.save());
    EXPECT_FALSE(s.dirty());
  }
  // The exact text matters: keys stand in the order they were set ("f" before "big"), and 1.0
  // keeps its decimal point, which tells a float from an int on the next load.
  EXPECT_EQ(h.engine().service<Files>().readText("settings.json"),
            R"({"CDN_CROSS_CNT":3,"CDN_CROSS_URL0":"https://cdn.example/a.png","f":1.0,"big":-2147483648})");
  auto again = rerun(h.dataDir());
  auto& s = again->service<SettingsStore>();
  EXPECT_EQ(s.getInt("CDN_CROSS_CNT"), 3);
  EXPECT_EQ(s.getString("CDN_CROSS_URL0"), "https://cdn.example/a.png");
  EXPECT_EQ(s.getFloat("f"), 1.0f) << "1.0 stays a float";
  EXPECT_EQ(s.getInt("big"), -2147483647 - 1);
}

TEST(Settings, QuittingTheAppSaves) {
  test::Harness h;
  h.engine().service<SettingsStore>().setString("watchVideoTime", "2024-05-01 10:00:00");
  h.engine().applicationQuit();
  auto again = rerun(h.dataDir());
  EXPECT_EQ(again->service<SettingsStore>().getString("watchVideoTime"), "2024-05-01 10:00:00");
}

TEST(Settings, ADamagedFileIsKeptAsideAndTheStoreStartsEmpty) {
  test::Harness h;
  // The temporary stream closes at the end of the statement, so the text is on disk before the
  // store is asked for.
  std::ofstream(h.dataDir() / "settings.json") << "{\"GDPR_AGREE\":1,";
  auto& s = h.engine().service<SettingsStore>();
  EXPECT_FALSE(s.has("GDPR_AGREE"));
  EXPECT_TRUE(h.log().contains("'settings.json' is damaged"));
  auto& files = h.engine().service<Files>();
  EXPECT_EQ(files.readText("settings.json.bad"), "{\"GDPR_AGREE\":1,");
  s.setInt("GDPR_AGREE", 0);
  ASSERT_TRUE(s.save());
  EXPECT_EQ(files.readText("settings.json.bad"), "{\"GDPR_AGREE\":1,") << "the damaged copy survives a save";
}

TEST(Settings, EntriesThatAreNoSettingAreDroppedOneByOne) {
  test::Harness h;
  // 5000000000 is a valid JSON number but is above the int limit of 2147483647, so "huge" is
  // dropped like the entries of unsupported types.
  std::ofstream(h.dataDir() / "settings.json")
      << R"({"ok":5,"arr":[1],"obj":{},"flag":true,"none":null,"huge":5000000000,"s":"x","f":0.25})";
  auto& s = h.engine().service<SettingsStore>();
  EXPECT_EQ(s.getInt("ok"), 5);
  EXPECT_EQ(s.getString("s"), "x");
  EXPECT_EQ(s.getFloat("f"), 0.25f);
  for (const char* k : {"arr", "obj", "flag", "none", "huge"}) EXPECT_FALSE(s.has(k)) << k;
  EXPECT_EQ(h.log().count("settings: dropped"), 5);
}

TEST(Settings, ValuesThatCannotBeStoredAreRefused) {
  test::Harness h;
  auto& s = h.engine().service<SettingsStore>();
  s.setString("country", "FR");
  // These two bytes are not valid UTF-8. The refused call leaves the earlier "FR" in place.
  s.setString("country", "\xC0\xAF");
  s.setString("\xFF", "x");
  // JSON has no way to write NaN or infinity.
  s.setFloat("f", std::numeric_limits<float>::quiet_NaN());
  s.setFloat("g", std::numeric_limits<float>::infinity());
  EXPECT_EQ(s.getString("country"), "FR");
  EXPECT_FALSE(s.has("f"));
  EXPECT_FALSE(s.has("g"));
  // One refusal for each bad call: the value, the key, NaN and infinity.
  EXPECT_EQ(h.log().count("settings: refused"), 4);
  EXPECT_TRUE(s.save());
}

TEST(Settings, AFailedSaveKeepsTheOldFileAndTheChangesPending) {
  test::Harness h;
  auto faulty = std::make_shared<eng::FaultInjectingFileSystem>(std::make_shared<eng::PosixFileSystem>());
  // Swapped in before the store is first asked for, so that its saves meet the faulty file system.
  h.engine().setService(std::make_unique<Files>(h.engine(), h.dataDir(), faulty));
  auto& s = h.engine().service<SettingsStore>();
  s.setInt("a", 1);
  ASSERT_TRUE(s.save());
  s.setInt("a", 2);
  // The fault is spent on one save: the second save() below succeeds with no reset in between.
  faulty->failOn(eng::FsOp::Sync);
  EXPECT_FALSE(s.save());
  EXPECT_TRUE(s.dirty());
  // The old text is still whole, so a save must not overwrite the file before the new text is
  // synced.
  EXPECT_EQ(h.engine().service<Files>().readText("settings.json"), R"({"a":1})");
  EXPECT_TRUE(s.save());
  EXPECT_EQ(h.engine().service<Files>().readText("settings.json"), R"({"a":2})");
}
