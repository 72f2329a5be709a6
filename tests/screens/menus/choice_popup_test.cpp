// The resume question: an unfinished stage or two-player match is resumed or dropped from the
// main menu, and a damaged stage file is kept aside instead of being resumed.
#include "core/checksum_container.h"
#include "core/def.h"
#include "core/game_manager.h"
#include "core/player_info.h"
#include "core/ui/ui_manager.h"
#include "core/xml_localization.h"
#include "play/referee/match_record.h"
#include "screens/popups/choice_popup.h"
#include "tests/screens/menus/menus_support.h"

#include <gtest/gtest.h>

using bowl::ChoicePopup;
using bowl::GameManager;
using bowl::PlayerInfo;
using bowl::UIManager;
using Type = bowl::ChoicePopup::CHOICE_POPUP_TYPE;

namespace {

const std::string kStageFile(bowl::Def::TEMP_DATA_STAGE);
const std::string kOfflineFile(bowl::Def::TEMP_DATA_OFFLINE);
const std::string kChoice = "UIPopup/ChoicePopup/Panel";

// The fixture opens the menu in its own world before the test body runs. Tests that need files or
// player data in place before the menu appears build a further MenuWorld inside their loop.
struct Resume : ::testing::Test {
  test::MenuWorld w;
  void SetUp() override { w.openMenu(); }
  // Null when no popup of that name exists or it has another type, so callers assert on it before
  // use.
  ChoicePopup* choice() { return dynamic_cast<ChoicePopup*>(UIManager::Instance().find("ChoicePopup")); }
  // Taps the menu's button for the mode of `file`, which opens the question.
  void ask(const std::string& file) {
    // The file only selects the button and the expected question; it is not written here. A failed
    // ASSERT leaves just this helper, and the calling test runs on.
    const bool stage = file == kStageFile;
    ASSERT_TRUE(w.ui.tap(std::string("UIScreen/MainMenuUI/MainMenu/") + (stage ? "Stage" : "Offline")));
    ASSERT_NE(choice(), nullptr);
    ASSERT_EQ(choice()->popupType(), stage ? Type::CONTINUE_STAGE : Type::CONTINUE_OFFLINE);
  }
};

TEST_F(Resume, YesOnASoundStageFileResumesItsStageInItsScene) {
  struct Case {
    int32_t level;
    bool bonus;
    const char* scene;
  };
  // Level 1000 is the highest one tested as resumable; 1001 is among the refused records further
  // down.
  for (Case c : {Case{7, true, "BonusScene"}, Case{1000, false, "GameScene"}}) {
    SCOPED_TRACE(c.level);
    test::MenuWorld world;
    world.writeFile(kStageFile, test::stageMatchFile(c.level, c.bonus));
    // Set to the opposite of the file's flag, so the check after the resume can only pass if the
    // flag was changed on the way.
    GameManager::Instance().setIsBonusStage(!c.bonus);
    world.openMenu();
    ASSERT_TRUE(world.ui.tap("UIScreen/MainMenuUI/MainMenu/Stage"));
    EXPECT_EQ(world.ui.text(kChoice + "/Description"), bowl::XmlLocalization::GetValue(28));
    ASSERT_TRUE(world.ui.tap(kChoice + "/Yes"));
    EXPECT_EQ(world.scene(), c.scene);
    EXPECT_EQ(PlayerInfo::Instance().level(), c.level);
    EXPECT_EQ(GameManager::Instance().isBonusStage(), c.bonus);
    EXPECT_TRUE(world.fileExists(kStageFile)) << "the referee resumes it from there";
  }
}

TEST_F(Resume, NoAndTheBackKeyDropTheFileAndStartAfresh) {
  struct Case {
    // A reference is enough because the cases name the two file constants at namespace scope,
    // which outlive the loop.
    const std::string& file;
    bool backKey;
    const char* scene;
  };
  for (Case c : {Case{kStageFile, false, "StageScene"}, Case{kStageFile, true, "StageScene"},
                 Case{kOfflineFile, false, "GameScene"}, Case{kOfflineFile, true, "GameScene"}}) {
    SCOPED_TRACE(c.file + (c.backKey ? " back key" : " no"));
    test::MenuWorld world;
    world.writeFile(c.file, test::stageMatchFile(3, false));
    world.openMenu();
    ASSERT_TRUE(world.ui.tap(std::string("UIScreen/MainMenuUI/MainMenu/") + (c.file == kStageFile ? "Stage" : "Offline")));
    // The back key must count as No: same scene, and the file gone.
    if (c.backKey) UIManager::Instance().OnBackKey();
    else ASSERT_TRUE(world.ui.tap(kChoice + "/No"));
    world.h.step();
    EXPECT_EQ(world.scene(), c.scene);
    EXPECT_FALSE(world.fileExists(c.file));
  }
}

TEST_F(Resume, YesOnATwoPlayerFileLeavesItForTheReferee) {
  // Written after SetUp has already opened the menu, so the tap itself must look for the file; a
  // result remembered from the menu's opening would miss it.
  w.writeFile(kOfflineFile, test::stageMatchFile(3, false));
  ask(kOfflineFile);
  ASSERT_TRUE(w.ui.tap(kChoice + "/Yes"));
  EXPECT_EQ(w.scene(), "GameScene");
  EXPECT_TRUE(w.fileExists(kOfflineFile));
}

// A sound stage file (stage 7, a bonus stage) with `damage` done to its bytes.
std::vector<uint8_t> damaged(const std::function<void(std::vector<uint8_t>&)>& damage) {
  // As the cases below index it, the file has 4 bytes in front, then the record, then 8 bytes at
  // the end. Record offset n is therefore byte 4 + n.
  std::vector<uint8_t> bytes = test::stageMatchFile(7, true);
  damage(bytes);
  return bytes;
}

// Wrapping gives the payload a matching sum, so a refusal must come from the record's content or
// size.
std::vector<uint8_t> container(std::vector<uint8_t> payload) { return bowl::ChecksumContainer::wrap(payload); }

// A record the referee would refuse, with its sum right.
std::vector<uint8_t> refused(const std::function<void(bowl::MatchRecord&)>& change) {
  // The change is made before encoding, so the sum covers the changed value. Level 7 is valid by
  // itself, which leaves the changed field as the reason for refusal.
  bowl::MatchRecord r;
  r.level = 7;
  change(r);
  return bowl::match_record::encodeFile(r);
}

TEST_F(Resume, ADamagedStageFileIsNotResumedButKeptAsideAndTheStageSelectOpens) {
  struct Case {
    const char* what;
    std::vector<uint8_t> bytes;
  };
  // The cases go from the container inwards: first sum and length, then a record cut short, then
  // single field values under a correct sum.
  const Case cases[] = {
      {"a wrong sum", damaged([](auto& b) { b[4 + 100] ^= 0x5A; })},
      {"shorter than its length", damaged([](auto& b) { b.resize(b.size() - 20); })},
      {"a length past the end", damaged([](auto& b) { b[1] = 0x7F; })},
      {"a record shorter than its first two fields", container({7, 0, 0, 0})},
      {"a bonus flag that is no bool", damaged([](auto& b) {
         // Record offset 4 holds the bonus flag, right after the 4-byte level. Only 0 and 1 are
         // bools, so 2 must be refused.
         b[4 + 4] = 2;
         // The record is wrapped again after the change, or the old sum would reject the file
         // before the flag was looked at. The 12 bytes left out are the 4 in front and the 8
         // behind.
         auto sum = bowl::ChecksumContainer::wrap(std::span(b).subspan(4, b.size() - 12));
         b = sum;
       })},
      {"stage 0", refused([](auto& r) { r.level = 0; })},
      {"stage 1001", refused([](auto& r) { r.level = 1001; })},
      {"a later field the referee would refuse", refused([](auto& r) { r.currentPlayer = 3; })},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    test::MenuWorld world;
    world.writeFile(kStageFile, c.bytes);
    // Differs from the 7 in most of the damaged files, so a level taken from the file would show
    // in the check below.
    PlayerInfo::Instance().setLevel(2);
    world.openMenu();
    ASSERT_TRUE(world.ui.tap("UIScreen/MainMenuUI/MainMenu/Stage"));
    ASSERT_TRUE(world.ui.tap(kChoice + "/Yes"));
    EXPECT_TRUE(world.h.log().contains("data invalied"));
    EXPECT_EQ(world.scene(), "StageScene");
    EXPECT_EQ(PlayerInfo::Instance().level(), 2) << "nothing read from it";
    EXPECT_FALSE(world.fileExists(kStageFile)) << "so the next stage tap starts afresh";
    EXPECT_TRUE(world.fileExists(kStageFile + ".bad"));
  }
}

TEST_F(Resume, AQuestionShownWithZeroKeepsItsTypeAndText) {
  // 7 is the number of CONTINUE_OFFLINE. The second call passes 0 to the popup already shown,
  // which must leave type and text alone.
  UIManager::Instance().showPopup("ChoicePopup", 7);
  ASSERT_NE(choice(), nullptr);
  UIManager::Instance().showPopup("ChoicePopup", 0);
  EXPECT_EQ(choice()->popupType(), Type::CONTINUE_OFFLINE);
  EXPECT_EQ(w.ui.text(kChoice + "/Description"), bowl::XmlLocalization::GetValue(28));
  // Asked of the class, with no popup of that type shown.
  EXPECT_EQ(ChoicePopup::textId(Type::RETRY), 37);
}

}  // namespace
