// The one-time bonus of stages 5 and 10 stays one-time: across runs of the game on the same data
// folder, and in every player file written while it is paid (the mark is stored before the gold).
#include "result_fixture.h"

#include "core/def.h"
#include "engine/base/json.h"
#include "engine/platform/file_system.h"
#include "engine/platform/files.h"
#include "engine/platform/json_read.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <mutex>

namespace resulttest {
namespace {

const std::string kStage = SmallPanel::kStage;

struct Panel : SmallPanel {
  explicit Panel(test::HarnessOptions o = {}) : SmallPanel("templates/results/stage_panel", std::move(o)) {}
};

TEST(StageBonus, IsPaidOnceEverAcrossRunsOnTheSameDataFolder) {
  test::HarnessOptions run;
  run.dataDir = std::filesystem::temp_directory_path() / ("bowl-bonus-" + std::to_string(::getpid()));
  std::filesystem::remove_all(run.dataDir);
  std::filesystem::create_directories(run.dataDir);
  {
    Panel p(run);
    p.player().load();
    p.preset({.level = 5}, 120);
    p.show();
    EXPECT_EQ(p.player().Gold(), 5000 + 10000 + 500);
    EXPECT_TRUE(p.ui.visible(kStage + "/BonusPanel"));
  }
  {
    Panel p(run);
    p.player().load();
    ASSERT_EQ(p.player().bonusRewardLevel(), 5) << "the mark was saved";
    const int64_t gold = p.player().Gold();
    p.preset({.level = 5}, 120);
    p.show();
    EXPECT_EQ(p.player().Gold(), gold + 500) << "the grade's reward only";
    EXPECT_FALSE(p.ui.visible(kStage + "/BonusPanel"));
    EXPECT_TRUE(p.ui.visible(kStage + "/Panel"));
  }
  std::filesystem::remove_all(run.dataDir);
}

// A data folder in memory that keeps a copy of every player file put in place.
struct RecordingDisk : eng::MemoryFileSystem {
  std::mutex m;
  std::vector<std::vector<uint8_t>> playerFiles;
  std::error_code rename(const std::filesystem::path& from, const std::filesystem::path& to) override {
    if (to.filename() == "player.dat") {
      std::vector<uint8_t> bytes;
      readFile(from, bytes, kNoLimit);
      std::lock_guard lock(m);
      playerFiles.push_back(std::move(bytes));
    }
    return MemoryFileSystem::rename(from, to);
  }
};

eng::Json document(const std::vector<uint8_t>& file) {
  if (file.size() < 12) return nullptr;
  auto doc = eng::parseJson(std::string(file.begin() + 4, file.end() - 8));
  return doc ? *doc : eng::Json(nullptr);
}

TEST(StageBonus, NoPlayerFileHoldsTheBonusWithoutItsMark) {
  for (int32_t stage : {5, 10}) {
    SCOPED_TRACE(stage);
    Panel p;
    auto disk = std::make_shared<RecordingDisk>();
    p.e.setService(std::make_unique<eng::Files>(p.e, "/data", disk));
    bowl::PlayerInfo& player = p.player();
    const int64_t before = player.Gold();
    const int64_t bonus = stage == 5 ? 10000 : 20000;
    // Each change of gold reaches the disk before the next is handed over, so no file is
    // skipped; and the store must already hold the mark when the gold with the bonus is set.
    player.goldDelegate.subscribe([&](int64_t gold) {
      p.e.service<eng::Files>().flush();
      if (gold >= before + bonus) {
        EXPECT_GE(player.bonusRewardLevel(), stage) << "gold " << gold;
      }
    });
    p.preset({.level = stage}, 120);
    p.show();
    p.e.service<eng::Files>().flush();
    ASSERT_EQ(player.Gold(), before + bonus + 500);
    std::lock_guard lock(disk->m);
    int withBonus = 0;
    for (const auto& file : disk->playerFiles) {
      const eng::Json doc = document(file);
      ASSERT_TRUE(doc.is_object());
      if (doc["gold"].get<int64_t>() < before + bonus) continue;
      ++withBonus;
      EXPECT_GE(doc.value("bonus_reward_level", 0), stage) << doc.dump();
    }
    EXPECT_GE(withBonus, 1);
  }
}

}  // namespace
}  // namespace resulttest
