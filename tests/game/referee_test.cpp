// Whole matches through the referee, every piece around it a fake that writes what it is asked
// into one trace. The fakes pace the match as the real pieces do (intro camera, turn notice, frame
// notice, result notice) on the harness's manual clock; the driver throws whenever a ball stands
// ready and reports its end, and the pins fall as each row scripts them.
#include "core/game_manager.h"
#include "core/player_info.h"
#include "core/publisher.h"
#include "core/ui/ui_screen.h"
#include "engine/platform/random.h"
#include "play/ingame_hud.h"
#include "play/input_manager.h"
#include "play/ball/move_ball.h"
#include "play/pins/pin_control.h"
#include "play/lane/lane.h"
#include "play/lane/map_tools.h"
#include "play/referee/game.h"
#include "play/referee/match_message.h"
#include "play/referee/match_services.h"
#include "play/scoring/scoring.h"
#include "core/checksum_container.h"
#include "engine/platform/files.h"
#include "play/referee/match_record.h"
#include "tests/game/quiet_hud.h"
#include "tests/play/match_file_golden.h"
#include "tests/support/harness.h"
#include "tests/support/memory_disk.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cstring>
#include <optional>
#include <cstdio>
#include <iostream>
#include <deque>
#include <functional>
#include <span>
#include <string>
#include <vector>

using bowl::BallStatus;
using bowl::Def;
using bowl::Game;
using bowl::GameManager;
using bowl::GameModeType;
using bowl::PlayerInfo;

namespace {

std::vector<std::string> g_trace;
std::vector<Def::SPLIT_TYPE> g_names;  // the result notices' names, in order
void note(std::string s) { g_trace.push_back(std::move(s)); }
std::string str(int v) { return std::to_string(v); }
Game& game() { return *Game::Instance(); }

// ---- fakes

struct FakeBall : bowl::MatchBall {
  BallStatus status = BallStatus::STOP;
  bool rolling = false;
  std::deque<bool> gutters;  // scripted per ball thrown; none: no gutter ball
  bool gutter = false;
  bowl::BallRoute aiRoute;  // the last route handed to the computer's ball
  BallStatus ballStatus() const override { return status; }
  void setBallStatus(BallStatus s) override { status = s; }
  // The round shows whether the referee ended the turn early (2 after a first-ball strike).
  void reset(bool) override { note("ball.reset r" + str(game().currentRound())); }
  void stopBall() override { status = BallStatus::STOP, rolling = false; }
  void startAi(const bowl::BallRoute& route) override { aiRoute = route, thrown(); }
  void replay(const bowl::BallRoute&) override { thrown(); }
  void startBall() override { thrown(); }
  void ballChanged(int32_t i) override { note("ball.model " + str(i)); }
  float size() const override { return 1; }
  bool isGutter() const override { return gutter; }
  void changedSound(bool on) override { note("ball.sound " + str(on)); }
  void setScale(float) override {}
  void setTwinBall(bool) override {}
  void setGhostBall(bool) override {}
  void thrown() {
    status = BallStatus::MOVE, rolling = true;
    gutter = !gutters.empty() && gutters.front();
    if (!gutters.empty()) gutters.pop_front();
    note("throw " + str(game().currentPlayer()) + "/" + str(game().currentFrame()) + "/" + str(game().currentRound()));
  }
};

// Knocks down the next scripted number of pins at each judgement, the lowest numbers first, or
// leaves the next scripted leave standing.
struct FakePins : bowl::PinGroup {
  int32_t standing = Game::FULL_RACK;
  std::deque<int> downs;
  std::deque<int32_t> leaves;
  int32_t organizationPin(int32_t& clearCount) override {
    if (!leaves.empty()) {
      standing &= leaves.front();
      leaves.pop_front();
    }
    int d = downs.empty() ? 0 : downs.front();
    if (!downs.empty()) downs.pop_front();
    for (; d > 0 && standing; --d) standing &= standing - 1;
    clearCount = 10 - std::popcount(uint32_t(standing));
    note("pins.judge " + str(standing));
    return standing;
  }
  int32_t getPinBitmask() const override { return standing; }
  void resetPin() override { standing = Game::FULL_RACK, note("pins.reset"); }
  bool isClearAllPins() const override { return standing == 0; }
  void setPinInfo() override { note("pins.info"); }
  void changedSound(bool on) override { note("pins.sound " + str(on)); }
  void setBonusPin(int32_t) override {}
  void setScale(float) override {}
  void getPinBitmaskForTempsave(std::span<int32_t>) const override {}
  void setPinBitmaskForTempsave(std::span<const int32_t>) override {}
};

struct FakeLane : bowl::LaneBuilder {
  static inline int frames = 0;  // a stage layout's frame count; 0 keeps the referee's
  bowl::BGType bg{};
  bowl::LaneType lane{};
  void loadStageData(int32_t level, bool bonus) override {
    note("lane.stage " + str(level) + " " + str(bonus));
    if (frames) game().setDefaultMaxFrame(frames), game().setCurrentMaxFrame(frames);
  }
  void loadFrameData(int32_t, int32_t frame, bool) override { note("lane.frame " + str(frame)); }
  void removeAllBG() override { note("lane.removeAll"); }
  void createBG(bowl::BGType t) override { bg = t, note("lane.bg " + str(int(t))); }
  void createLane(bowl::LaneType t) override { lane = t, note("lane.lane " + str(int(t))); }
  bowl::BGType getBGType() const override { return bg; }
  bowl::LaneType getLaneType() const override { return lane; }
};

// At the end of its second the fly-over hands on as the real one does.
struct FakeIntroCamera : bowl::IntroCamera {
  eng::RoutineId running = 0;
  void startCamMove() override {
    note("cam.start");
    stopRoutine(running);
    running = startRoutine(fly());
  }
  void skipCamMove() override { note("cam.skip"); }
  eng::Routine fly() {
    co_await eng::WaitSeconds{1};
    GameModeType m = GameManager::Instance().gameMode();
    if (m == GameModeType::STAGE || m == GameModeType::PIN_100) game().setFrameNotice();
    else bowl::IngameHud::Instance()->setTurnNotice(game().currentPlayer());
  }
};

struct FakeSideCamera : bowl::SideCamera {
  void reset() override {}
  void setLookAt(bool) override {}
  void setCameraEnabled(bool) override {}
};

struct FakeTurnTimer : bowl::TurnTimer {
  void startCheck() override { note("timer.start"); }
  void stopCheck() override {}
};

struct FakeComputer : bowl::ComputerOpponent {
  bowl::BallRoute getLine(bool full, float) override { return {{0, 0.5f, full ? 100.0f : 90.0f}}; }
};

// The notices close by themselves and call the referee back, as the HUD's do.
struct FakeHud : test::QuietHud {
  eng::Routine later(float s, void (Game::*next)()) {
    co_await eng::WaitSeconds{s};
    (game().*next)();
  }
  void reset() override { note("hud.reset"); }
  void setScore(int32_t p, const std::vector<bowl::Score>& s) override {
    note("hud.score " + str(p) + " " + str(int(s.size())));
  }
  void addFrameBox() override { note("hud.addFrameBox"); }
  void setPinStateNotice(Def::SPLIT_TYPE name, const bowl::Score&, const bowl::Score& s, int32_t mask, int32_t) override {
    g_names.push_back(name);
    note("hud.pinState " + str(s.pinCount()) + " " + str(mask));
    startRoutine(later(1, &Game::setNextRound));
  }
  void setFrameNotice(int32_t f) override {
    note("hud.frame " + str(f));
    startRoutine(later(1, &Game::setPlayableBall));
  }
  void setTurnNotice(int32_t p) override {
    note("hud.turn " + str(p));
    startRoutine(later(0.5f, &Game::setFrameNotice));
  }
  void setStageAlert(bool on) override { note("hud.stageAlert " + str(on)); }
  // As the real one, the HUD takes the tutorial that was due.
  void showTutorial() override { note("hud.tutorial"), game().setIsTutorial(false); }
};

struct FakeSdk : eng::Component, bowl::PalvuSdk {
  void showVideo(std::function<void(VideoResult)>) override {}
  void ShowInterstitial() override { note("interstitial"); }
  void RateApp() override {}
  void OpenMoreGame() override {}
  void OnQuitGame() override {}
  void showToast(const std::string&) override {}
};

struct FakePopup : bowl::UIScreen {
  static void reflect(eng::TypeBuilder<FakePopup>& t) { t.base("UIScreen"); }
  void setExtraValue(int v) override { note("popup " + gameObject().name() + " " + str(v)); }
};

// A match file that holds what a test puts in it, or that refuses to be read; or, with `real`,
// the game's own file in the data folder.
struct FakeMatchFile : bowl::UnfinishedMatchFile {
  explicit FakeMatchFile(eng::Engine& e) : UnfinishedMatchFile(e) {}
  bool real = false;
  bool has = false, refuse = false;
  int32_t level = 0;  // the stored stage and bonus flag, read first as the real file does; 0: none
  bool bonusStage = false;
  Game::Counters counters{};
  std::vector<bowl::Score> mine;
  bool exists(std::string_view path) override {
    return real ? UnfinishedMatchFile::exists(path) : has && path == Def::TEMP_DATA_STAGE;
  }
  bool loadTemp(Game& g, std::string_view path) override {
    note("file.load");
    if (real) return UnfinishedMatchFile::loadTemp(g, path);
    if (level) PlayerInfo::Instance().setLevel(level), GameManager::Instance().setIsBonusStage(bonusStage);
    g.restore(counters, mine, {});  // even a refused file may have been half read
    return !refuse;
  }
  void saveTemp(Game& g) override {
    note("file.save " + str(g.currentPlayer()) + "/" + str(g.currentFrame()));
    if (real) UnfinishedMatchFile::saveTemp(g);
  }
};

struct FakeOnline : bowl::OnlineMessage {
  explicit FakeOnline(eng::Engine& e) : OnlineMessage(e) {}
  void send(std::span<const uint8_t> m) override {
    if (m.size() > 1 && m[0] == bowl::match_message::kKindData) note("msg.send " + str(Game::Instance()->currentFrame()));
    if (m.size() == 2 && m[0] == bowl::match_message::kKindBallChanged) note("msg.ball " + str(m[1]));
  }
};

}  // namespace

ENG_REGISTER(FakeBall);
ENG_REGISTER(FakePins);
ENG_REGISTER(FakeLane);
ENG_REGISTER(FakeIntroCamera);
ENG_REGISTER(FakeSideCamera);
ENG_REGISTER(FakeTurnTimer);
ENG_REGISTER(FakeComputer);
ENG_REGISTER(FakeHud);
ENG_REGISTER(FakeSdk);
ENG_REGISTER(FakePopup);

namespace {

using SetUp = std::function<void(GameManager&, PlayerInfo&, FakeMatchFile&)>;

struct Rig {
  test::Harness h{test::HarnessOptions{.fixtures = "referee"}};
  FakeBall* ball = nullptr;
  FakePins* pins = nullptr;
  FakeMatchFile* file = nullptr;

  explicit Rig(GameModeType mode, const SetUp& setUp = {}, int stageFrames = 0, const char* scene = "RefereeRig",
               bool firstMatch = false) {
    g_trace.clear();
    g_names.clear();
    FakeLane::frames = stageFrames;
    eng::Engine& e = h.engine();
    auto f = std::make_unique<FakeMatchFile>(e);
    file = f.get();
    e.setServiceAs<bowl::UnfinishedMatchFile>(std::move(f));
    e.setServiceAs<bowl::OnlineMessage>(std::make_unique<FakeOnline>(e));
    GameManager& gm = GameManager::Instance();
    gm.setGameMode(mode);
    PlayerInfo& p = PlayerInfo::Instance();
    p.setLevel(2);
    if (!firstMatch) p.isFirstIngame();  // the first match's tutorial is its own test
    if (setUp) setUp(gm, p, *file);
    EXPECT_TRUE(e.loadSceneNow(scene));
    if (std::string_view(scene) != "RefereeRig") placeFakes(e);
    ball = e.findObjectOfType<FakeBall>();
    pins = e.findObjectOfType<FakePins>();
    h.step();
  }

  // The game's scenes carry the places; what plays in them comes in later, so fakes stand in.
  static void placeFakes(eng::Engine& e) {
    // The scene's own ball steps aside for the scripted one, as its pin groups do.
    for (bowl::MoveBall* real : e.findObjectsOfType<bowl::MoveBall>(true)) e.destroyImmediate(real);
    e.find("Ball")->addComponent<FakeBall>();
    // The scene's own pin groups step aside for the scripted one.
    for (bowl::PinControl* group : e.findObjectsOfType<bowl::PinControl>(true)) e.destroyImmediate(group);
    e.find("Pins")->addComponent<FakePins>();
    // The scene's lane builder steps aside for the scripted one.
    for (bowl::MapTools* real : e.findObjectsOfType<bowl::MapTools>(true)) e.destroyImmediate(real);
    e.find("MapTools")->addComponent<FakeLane>();
    // The scene's fly-over steps aside for the fake, which paces the match in a second.
    for (bowl::IntroCamera* cam : e.findObjectsOfType<bowl::IntroCamera>(true)) e.destroyImmediate(cam);
    e.find("IntroCamera")->addComponent<FakeIntroCamera>();
    // The scene's own computer aims from the pins the scene stands, so it plays as it is.
    if (!e.findObjectOfType<bowl::ComputerOpponent>()) e.find("Computer")->addComponent<FakeComputer>();
    test::standInHud<FakeHud>(e);
    e.createObject("Publisher")->addComponent<FakeSdk>();
  }

  bool ended() const {
    for (auto& s : g_trace)
      if (s.starts_with("popup ")) return true;
    return false;
  }
  // Throws each ball that stands ready (or lets the computer's roll) and reports its end, until
  // a popup ends the match or nothing is left to do.
  void play(std::deque<int> downs, double maxSeconds = 600) {
    pins->downs = std::move(downs);
    for (double t = 0; t < maxSeconds && !ended(); t += test::Harness::kFrame) {
      if (ball->status == BallStatus::STAND_BY && game().currentPlayer() != Def::PLAYER_MULTI) {
        game().ballThrown();
        ball->thrown();
      }
      if (ball->rolling) {
        h.step(30);
        game().onFinishLine();
      }
      h.step();
    }
  }
};

// The trace lines that begin with one of `keep`.
std::vector<std::string> filtered(const std::vector<std::string>& keep) {
  std::vector<std::string> out;
  for (auto& s : g_trace)
    for (auto& k : keep)
      if (s.starts_with(k)) {
        out.push_back(s);
        break;
      }
  return out;
}

struct MatchCase {
  const char* name;
  GameModeType mode;
  SetUp setUp;
  int stageFrames;
  std::deque<int> downs;
  std::vector<std::string> keep;
  std::vector<std::string> expected;
  int isWin = Def::DRAW;
};

using S = std::vector<std::string>;

void stage(GameManager& gm, PlayerInfo&, FakeMatchFile&) { gm.setStageScore1(0); }

const MatchCase kMatches[] = {
    {"OrdinaryFramesStrikeSpareOpen", GameModeType::STAGE, stage, 0, {10, 3, 7, 3, 4, 0, 0, 0, 0},
     {"throw", "lane.", "ball.reset"},
     S{"lane.stage 2 0", "lane.frame 0",
       "throw 1/0/0", "ball.reset r2", "lane.frame 1",
       "throw 1/1/0", "ball.reset r1", "throw 1/1/1", "ball.reset r2", "lane.frame 2",
       "throw 1/2/0", "ball.reset r1", "throw 1/2/1", "ball.reset r2", "lane.frame 3",
       "throw 1/3/0", "ball.reset r1", "throw 1/3/1", "ball.reset r2", "lane.frame 4",
       "throw 1/4/0", "ball.reset r1", "throw 1/4/1", "ball.reset r2", "lane.frame 4"},
     Def::WIN},
    {"LastFrameThreeStrikes", GameModeType::STAGE, stage, 1, {10, 10, 10}, {"throw", "pins.reset", "popup"},
     S{"throw 1/0/0", "pins.reset", "throw 1/0/1", "pins.reset", "throw 1/0/2", "pins.reset", "pins.reset",
       "popup GameOverPopup 0"},
     Def::WIN},
    {"LastFrameStrikeThenOpen", GameModeType::STAGE, stage, 1, {10, 3, 4}, {"throw", "pins.reset"},
     S{"throw 1/0/0", "pins.reset", "throw 1/0/1", "throw 1/0/2", "pins.reset"}, Def::WIN},
    {"LastFrameSpareRacksForTheThirdBall", GameModeType::STAGE, stage, 1, {3, 7, 5}, {"throw", "pins.reset"},
     S{"throw 1/0/0", "throw 1/0/1", "pins.reset", "throw 1/0/2", "pins.reset"}, Def::WIN},
    {"LastFrameOpenIsTwoBalls", GameModeType::STAGE, stage, 1, {3, 4}, {"throw", "popup"},
     S{"throw 1/0/0", "throw 1/0/1", "popup GameOverPopup 0"}, Def::WIN},
    {"OfflineAlternatesFramesAndSavesEachTurnButTheLast", GameModeType::OFFLINE,
     [](GameManager&, PlayerInfo&, FakeMatchFile&) {
       auto r = std::make_unique<eng::ScriptedRandom>(eng::engine());
       r->queue(3);
       eng::engine().setServiceAs<eng::Random>(std::move(r));
     },
     0, {10, 10, 10, 10, 10, 10, 10, 10, 10, 10, 10, 10, 10, 0, 0},
     {"throw", "file.save", "lane.", "hud.turn", "popup", "interstitial"},
     S{"lane.bg 3", "lane.lane 3", "hud.turn 1",
       "throw 1/0/0", "hud.turn 2", "file.save 2/0", "throw 2/0/0", "hud.turn 1", "file.save 1/1",
       "throw 1/1/0", "hud.turn 2", "file.save 2/1", "throw 2/1/0", "hud.turn 1", "file.save 1/2",
       "throw 1/2/0", "hud.turn 2", "file.save 2/2", "throw 2/2/0", "hud.turn 1", "file.save 1/3",
       "throw 1/3/0", "hud.turn 2", "file.save 2/3", "throw 2/3/0", "hud.turn 1", "file.save 1/4",
       "throw 1/4/0", "throw 1/4/1", "throw 1/4/2", "hud.turn 2", "file.save 2/4",
       "throw 2/4/0", "throw 2/4/1", "throw 2/4/2", "interstitial", "popup GameOverPopup 0"},
     Def::WIN},
    {"MultiComputerFirstTimerAndMessageOnlyOnPlayerOne", GameModeType::MULTI,
     [](GameManager& gm, PlayerInfo&, FakeMatchFile&) {
       gm.setStartPlayer(4);
       gm.setIsComputer(true);
       gm.setMultiBGInfo(2);
     },
     0, {10, 10, 10, 10, 10, 10, 10, 10, 10, 10, 10, 10, 10, 10},
     {"throw", "timer.start", "msg.send", "pins.info", "lane."},
     S{"lane.bg 2", "lane.lane 2", "throw 4/0/0", "timer.start", "throw 1/0/0", "pins.info", "msg.send 0",
       "throw 4/1/0", "timer.start", "throw 1/1/0", "pins.info", "msg.send 1", "throw 4/2/0", "timer.start",
       "throw 1/2/0", "pins.info", "msg.send 2", "throw 4/3/0", "timer.start", "throw 1/3/0", "pins.info",
       "msg.send 3", "throw 4/4/0", "throw 4/4/1", "throw 4/4/2", "timer.start", "throw 1/4/0", "pins.info",
       "msg.send 4", "timer.start", "throw 1/4/1", "pins.info", "msg.send 4", "timer.start", "throw 1/4/2",
       "pins.info", "msg.send 4"},
     Def::DRAW},
    {"HundredPinsOneBallThenGameOver", GameModeType::PIN_100, {}, 0, {10},
     {"throw", "hud.pinState", "hud.stageAlert", "interstitial", "popup", "lane."},
     S{"lane.removeAll", "lane.bg 5", "lane.lane 5", "hud.stageAlert 1", "throw 1/0/0", "interstitial",
       "popup GameOverPopup 0"},
     Def::WIN},
    {"BonusStageEachBallAFrameRerackOnlyWhenClear", GameModeType::STAGE,
     [](GameManager& gm, PlayerInfo&, FakeMatchFile&) { gm.setIsBonusStage(true); }, 3, {4, 6, 5},
     {"throw", "cam.start", "pins.reset", "hud.pinState", "lane.", "popup"},
     S{"lane.stage 2 1", "lane.frame 0", "cam.start", "throw 1/0/0", "cam.start", "throw 1/1/0", "pins.reset",
       "cam.start", "throw 1/2/0", "popup GameOverPopup 0"},
     Def::WIN},
    {"BelowTheFirstTargetOffersAContinueWithoutAnAd", GameModeType::STAGE,
     [](GameManager& gm, PlayerInfo&, FakeMatchFile&) { gm.setStageScore1(8); }, 1, {3, 4},
     {"interstitial", "popup"}, S{"popup ContinuePopup 0"}, Def::WIN},
    {"AtTheFirstTargetTheAdAndGameOver", GameModeType::STAGE,
     [](GameManager& gm, PlayerInfo&, FakeMatchFile&) { gm.setStageScore1(7); }, 1, {3, 4},
     {"interstitial", "popup"}, S{"interstitial", "popup GameOverPopup 0"}, Def::WIN},
    {"BonusStageJudgedByItsPins", GameModeType::STAGE,
     [](GameManager& gm, PlayerInfo&, FakeMatchFile&) { gm.setIsBonusStage(true), gm.setStageScore1(6); }, 2,
     {4, 1}, {"popup"}, S{"popup ContinuePopup 0"}, Def::WIN},
    {"OnePlayerNothingDownIsADraw", GameModeType::STAGE, stage, 1, {0, 0}, {"popup"},
     S{"popup GameOverPopup 0"}, Def::DRAW},
    {"SecondPlayerAheadIsALoss", GameModeType::OFFLINE, {}, 0, {0, 0, 1}, {"popup"}, S{"popup GameOverPopup 0"},
     Def::LOSE},
    {"ResumeShowsTheBoughtFramesFirst", GameModeType::STAGE,
     [](GameManager& gm, PlayerInfo&, FakeMatchFile& f) {
       gm.setStageScore1(0);
       f.has = true;
       f.counters = {1, 6, 5, 7, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
       f.mine.resize(12);
     },
     0, {3, 4}, {"file.load", "lane.", "hud.reset", "hud.addFrameBox", "hud.score", "hud.stageAlert", "hud.frame", "throw"},
     S{"file.load", "hud.reset", "hud.addFrameBox", "hud.addFrameBox", "hud.score 1 12", "hud.score 2 0",
       "hud.stageAlert 1", "hud.frame 6", "throw 1/6/0", "hud.score 1 13", "throw 1/6/1", "hud.score 1 14",
       "lane.frame 4"},
     Def::WIN},
    {"RefusedFileStartsAfresh", GameModeType::STAGE,
     [](GameManager& gm, PlayerInfo&, FakeMatchFile& f) {
       gm.setStageScore1(0);
       f.has = true, f.refuse = true;
       f.level = 9, f.bonusStage = true;  // read before the file was refused
       f.counters = {1, 3, 5, 5, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
       f.mine.resize(6);
     },
     1, {3}, {"file.load", "lane.", "hud.reset", "hud.score", "throw 1/0/0"},
     S{"file.load", "lane.stage 2 0", "lane.frame 0", "hud.reset", "throw 1/0/0", "hud.score 1 1", "hud.score 1 2",
       "lane.frame 0"},
     Def::WIN},
};

void PrintTo(const MatchCase& c, std::ostream* os) { *os << c.name; }

class WholeMatch : public testing::TestWithParam<MatchCase> {};

TEST_P(WholeMatch, TraceOfBallsAndCalls) {
  const MatchCase& c = GetParam();
  Rig rig(c.mode, c.setUp, c.stageFrames);
  if (c.mode == GameModeType::MULTI) {
    // No start popup in this rig: its absence is logged, and the test starts the intro for it.
    EXPECT_TRUE(rig.h.log().contains("can not load UI 'MultiStartPopup'"));
    game().startCamMove();
  }
  rig.play(c.downs);
  EXPECT_EQ(filtered(c.keep), c.expected);
  if (rig.ended()) {
    EXPECT_EQ(GameManager::Instance().isWin(), c.isWin);
  }
}

INSTANTIATE_TEST_SUITE_P(Referee, WholeMatch, testing::ValuesIn(kMatches),
                         [](const testing::TestParamInfo<MatchCase>& i) { return std::string(i.param.name); });

}  // namespace

namespace {

int count(std::string_view prefix) {
  int n = 0;
  for (auto& s : g_trace) n += s.starts_with(prefix);
  return n;
}

// Steps until the local player's ball stands ready, then throws it.
void throwNext(Rig& rig) {
  ASSERT_TRUE(rig.h.stepUntil([&] { return rig.ball->status == BallStatus::STAND_BY; }, 10));
  game().ballThrown();
  rig.ball->thrown();
}

TEST(Referee, AContinueAddsAFramePlayedByTheLastFrameRulesOnTheLastLayout) {
  Rig rig(GameModeType::STAGE, [](GameManager& gm, PlayerInfo&, FakeMatchFile&) { gm.setStageScore1(1000); });
  rig.play({});
  ASSERT_EQ(filtered({"popup", "interstitial"}), S{"popup ContinuePopup 0"});
  g_trace.clear();
  game().continueGame();
  rig.play({10, 10, 10});
  EXPECT_EQ(filtered({"cam.start", "lane.frame", "throw", "popup", "interstitial", "file.save", "hud.addFrameBox"}),
            (S{"hud.addFrameBox", "cam.start", "throw 1/5/0", "throw 1/5/1", "throw 1/5/2", "lane.frame 4",
               "popup ContinuePopup 0"}));
  EXPECT_EQ(GameManager::Instance().continueCount(), 1);
  EXPECT_EQ(game().currentMaxFrame(), 6);
}

struct SettleCase {
  const char* name;
  bool bonusStage;
  int seconds;
};
void PrintTo(const SettleCase& c, std::ostream* os) { *os << c.name; }

class SettlingTime : public testing::TestWithParam<SettleCase> {};

TEST_P(SettlingTime, TheJudgementComesOnTimeAndWaitsWhilePaused) {
  const SettleCase& c = GetParam();
  Rig rig(GameModeType::STAGE, [&](GameManager& gm, PlayerInfo&, FakeMatchFile&) { gm.setIsBonusStage(c.bonusStage); }, 3);
  throwNext(rig);
  game().onFinishLine();
  // Frames of 1/128 s add up to whole seconds exactly.
  constexpr double kTick = 1.0 / 128;
  rig.h.step(c.seconds * 128 - 1, kTick);
  EXPECT_EQ(count("pins.judge"), 0) << "a tick before " << c.seconds << " s";
  rig.h.step(1, kTick);
  EXPECT_EQ(count("pins.judge"), 1) << "at " << c.seconds << " s";

  throwNext(rig);
  game().onFinishLine();
  rig.h.engine().time().timeScale = 0;
  rig.h.stepSeconds(10);
  EXPECT_EQ(count("pins.judge"), 1) << "judged while the time scale was 0";
  rig.h.engine().time().timeScale = 1;
  rig.h.stepSeconds(c.seconds + 0.1);
  EXPECT_EQ(count("pins.judge"), 2);
}

INSTANTIATE_TEST_SUITE_P(Referee, SettlingTime,
                         testing::Values(SettleCase{"Lane", false, 2}, SettleCase{"BonusLane", true, 3}),
                         [](const testing::TestParamInfo<SettleCase>& i) { return std::string(i.param.name); });

TEST(Referee, OneJudgementPerThrownBallHoweverOftenItsEndIsReported) {
  Rig rig(GameModeType::STAGE, stage);
  rig.pins->downs = {10};
  ASSERT_TRUE(rig.h.stepUntil([&] { return rig.ball->status == BallStatus::STAND_BY; }, 10));
  game().onFinishLine();  // standing ready: nothing to end
  rig.h.stepSeconds(3);
  EXPECT_EQ(count("pins.judge"), 0);

  game().ballThrown();
  rig.ball->thrown();
  for (int i = 0; i < 3; ++i) {
    game().onFinishLine();
    rig.h.step(10);
  }
  rig.h.stepSeconds(2);
  EXPECT_EQ(count("pins.judge"), 1);

  // The strike ended the turn; the intro camera flies, the ball is stopped, and a late report of
  // the ball just judged (its trigger exit, the slow-ball watchdog) judges nothing.
  ASSERT_TRUE(rig.h.stepUntil([&] { return count("cam.start") == 2; }, 5));
  EXPECT_EQ(rig.ball->status, BallStatus::STOP);
  game().onFinishLine();
  rig.h.stepSeconds(3);
  EXPECT_EQ(count("pins.judge"), 1);
}

TEST(Referee, TheTurnClockEndingAnUnthrownBallCountsNoPinDown) {
  Rig rig(GameModeType::STAGE, stage);
  ASSERT_TRUE(rig.h.stepUntil([&] { return rig.ball->status == BallStatus::STAND_BY; }, 10));
  game().skipRound();
  rig.h.stepSeconds(2.1);
  ASSERT_EQ(game().myScore().size(), 1u);
  EXPECT_EQ(game().myScore()[0].pinCount(), 0);
  EXPECT_EQ(game().pinBitmask(), Game::FULL_RACK);
}

// When the tutorial opens: the first match of the installation, or any match of stage 1 (resumed
// too); never on the opponent's ball, which uses the first match up all the same.
struct TutorialCase {
  const char* name;
  GameModeType mode;
  int level;
  bool firstMatch;
  bool resumed;
  S firstCalls;  // the first three tutorials and throws
};
void PrintTo(const TutorialCase& c, std::ostream* os) { *os << c.name; }

class Tutorial : public testing::TestWithParam<TutorialCase> {};

TEST_P(Tutorial, OpensBeforeTheFirstBallItIsDueFor) {
  const TutorialCase& c = GetParam();
  Rig rig(
      c.mode,
      [&](GameManager& gm, PlayerInfo& p, FakeMatchFile& f) {
        p.setLevel(c.level);
        gm.setStartPlayer(Def::PLAYER_MULTI), gm.setIsComputer(true);
        f.has = c.resumed;
        f.counters = {1, 2, 5, 5, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
      },
      0, "RefereeRig", c.firstMatch);
  if (c.mode == GameModeType::MULTI) game().startCamMove();
  rig.play({});
  S calls = filtered({"hud.tutorial", "throw"});
  calls.resize(std::min<size_t>(calls.size(), 3));
  EXPECT_EQ(calls, c.firstCalls);
  EXPECT_FALSE(PlayerInfo::Instance().isFirstIngame()) << "the first match is over";
}

INSTANTIATE_TEST_SUITE_P(
    Referee, Tutorial,
    testing::Values(
        TutorialCase{"FirstMatch", GameModeType::STAGE, 2, true, false, {"hud.tutorial", "throw 1/0/0", "throw 1/0/1"}},
        TutorialCase{"StageOne", GameModeType::STAGE, 1, false, false, {"hud.tutorial", "throw 1/0/0", "throw 1/0/1"}},
        TutorialCase{"StageOneResumed", GameModeType::STAGE, 1, false, true, {"hud.tutorial", "throw 1/2/0", "throw 1/2/1"}},
        TutorialCase{"LevelOneOfATwoPlayerMatch", GameModeType::OFFLINE, 1, false, false,
                     {"throw 1/0/0", "throw 1/0/1", "throw 2/0/0"}},
        TutorialCase{"FirstMatchOpenedByTheComputer", GameModeType::MULTI, 2, true, false,
                     {"throw 4/0/0", "throw 4/0/1", "throw 1/0/0"}}),
    [](const testing::TestParamInfo<TutorialCase>& i) { return std::string(i.param.name); });

// The control help of the pause popup asks for the tutorial while a ball rolls: it waits for the
// next ball that stands ready.
TEST(Referee, ATutorialAskedForWhileTheBallRollsComesWithTheNextBall) {
  Rig rig(GameModeType::STAGE, stage);
  throwNext(rig);
  game().showTutorial();
  EXPECT_EQ(count("hud.tutorial"), 0);
  EXPECT_TRUE(game().isTutorial());
  game().onFinishLine();
  ASSERT_TRUE(rig.h.stepUntil([&] { return rig.ball->status == BallStatus::STAND_BY; }, 10));
  EXPECT_EQ(count("hud.tutorial"), 1);
  EXPECT_FALSE(game().isTutorial());
}

// The ball list picks the second player's ball during a match; the ball takes it only while that
// player's ball stands ready.
TEST(Referee, TheOpponentsBallChangesOnlyWhileItStandsReady) {
  Rig rig(GameModeType::OFFLINE);
  GameManager& gm = GameManager::Instance();
  auto change = [&](int i) {
    g_trace.clear();
    gm.setEnemyBallType(i);
    return filtered({"ball.model"});
  };
  ASSERT_TRUE(rig.h.stepUntil([&] { return rig.ball->status == BallStatus::STAND_BY; }, 10));
  EXPECT_EQ(change(3), S{}) << "player 1's ball";
  rig.pins->downs = {10};
  game().ballThrown();
  rig.ball->thrown();
  game().onFinishLine();
  ASSERT_TRUE(rig.h.stepUntil(
      [&] { return game().currentPlayer() == Def::PLAYER_2 && rig.ball->status == BallStatus::STAND_BY; }, 10));
  EXPECT_EQ(change(4), S{"ball.model 4"});
  game().ballThrown();
  rig.ball->thrown();
  EXPECT_EQ(change(5), S{}) << "player 2's ball rolling";
}

TEST(Referee, OutOfRangeOpponentSettingsFallBackAndAreLogged) {
  Rig rig(GameModeType::MULTI, [](GameManager& gm, PlayerInfo&, FakeMatchFile&) {
    gm.setStartPlayer(3);
    gm.setMultiBGInfo(7);
  });
  EXPECT_EQ(game().currentPlayer(), Def::PLAYER_1);
  EXPECT_EQ(filtered({"lane."}), (S{"lane.bg 0", "lane.lane 0"}));
  EXPECT_TRUE(rig.h.log().contains("start player 3"));
  EXPECT_TRUE(rig.h.log().contains("lane 7"));
}

TEST(Referee, EventsReachTheRefereeOnlyWhileItsSceneIsLoaded) {
  Rig rig(GameModeType::STAGE, stage);
  PlayerInfo& player = PlayerInfo::Instance();
  GameManager& gm = GameManager::Instance();
  player.setEquipBall(2);
  player.setIsSound(false);
  EXPECT_EQ(filtered({"ball.model", "ball.sound", "pins.sound"}), (S{"ball.model 2", "ball.sound 0", "pins.sound 0"}));

  ASSERT_TRUE(rig.h.engine().loadSceneNow("RefereeEnd"));
  EXPECT_EQ(Game::Instance(), nullptr);
  g_trace.clear();
  player.setEquipBall(3);
  player.setIsSound(true);
  gm.setEnemyBallType(1);
  bowl::InputManager::Instance().touchEvent.raise(eng::TouchPhase::Began, 0, 0.5f, 0.5f, 0, 0);
  bowl::InputManager::Instance().keyEvent.raise(4);
  rig.h.step();
  EXPECT_TRUE(g_trace.empty());
}

}  // namespace

namespace {

// The game's own scenes, with fakes in their named places: a two-player match and a bonus stage.
namespace lane = bowl::lane;

TEST(GameScenes, AnOfflineMatchPlaysInTheGameScene) {
  Rig rig(GameModeType::OFFLINE, {}, 0, "GameScene");
  eng::Engine& e = rig.h.engine();
  eng::GameObject* floor = e.find("Floor");
  ASSERT_NE(floor, nullptr);
  EXPECT_EQ(floor->transform().localScale(), eng::vec3(lane::kGroundWidth, 1, lane::kFloorLength));
  EXPECT_FLOAT_EQ(floor->transform().localPosition().z, lane::kFloorStartZ + lane::kFloorLength / 2);
  EXPECT_EQ(floor->layer(), e.layers().nameToLayer("Ground"));
  EXPECT_NE(e.find("FinishLine"), nullptr);
  eng::GameObject* blocker = e.activeScene().findRoot("GutterBlocker");
  ASSERT_NE(blocker, nullptr);
  EXPECT_FALSE(blocker->activeSelf());
  // The blockers come with a floor widened to meet them, and go with it.
  game().item_gutterBlocker(true);
  EXPECT_TRUE(blocker->activeSelf());
  EXPECT_EQ(floor->transform().localScale(), eng::vec3(lane::kGroundWidthBlocked, 1, lane::kFloorLength));
  game().item_gutterBlocker(false);
  EXPECT_EQ(floor->transform().localScale(), eng::vec3(lane::kGroundWidth, 1, lane::kFloorLength));
  EXPECT_GE(e.find("IntroCamera")->childCount(), 3u);
  rig.play({});
  EXPECT_EQ(count("throw"), 20);
  EXPECT_EQ(rig.h.log().count("referee: player"), 20) << "one log line a ball";
  EXPECT_EQ(filtered({"popup", "interstitial"}), (S{"interstitial", "popup GameOverPopup 0"}));
}

TEST(GameScenes, TheComputersRouteReachesTheBallInTheGameScene) {
  Rig rig(GameModeType::MULTI, [](GameManager& gm, PlayerInfo&, FakeMatchFile&) {
    gm.setIsComputer(true);
    gm.setStartPlayer(Def::PLAYER_MULTI);
  }, 0, "GameScene");
  rig.h.engine().service<eng::Random>().seed(7);
  game().startCamMove();
  ASSERT_TRUE(rig.h.stepUntil([&] { return !rig.ball->aiRoute.empty(); }, 20));
  const bowl::BallRoute& route = rig.ball->aiRoute;
  ASSERT_EQ(route.size(), 3u);
  const float zs[3] = {0, 50, 100};
  for (size_t i = 0; i < 3; ++i) {
    EXPECT_FLOAT_EQ(route[i].z, zs[i]) << i;
    EXPECT_FLOAT_EQ(route[i].y, 0.5f) << i << ": half the ball's size";
    EXPECT_LE(std::abs(route[i].x), 2) << i << ": a full rack's route, aimed at the head pin";
  }
}

TEST(GameScenes, ABonusStagePlaysInTheBonusScene) {
  Rig rig(GameModeType::STAGE, [](GameManager& gm, PlayerInfo&, FakeMatchFile&) { gm.setIsBonusStage(true); }, 3,
          "BonusScene");
  eng::GameObject* floor = rig.h.engine().find("Floor");
  const eng::vec3 wide(lane::kGroundWidthBonus, 1, lane::kFloorLength);
  EXPECT_EQ(floor->transform().localScale(), wide);
  EXPECT_FLOAT_EQ(floor->transform().localPosition().z, lane::kFloorStartZ + lane::kFloorLength / 2);
  game().item_gutterBlocker(true);
  EXPECT_EQ(floor->transform().localScale(), wide) << "a bonus field keeps its width";
  game().item_gutterBlocker(false);
  rig.play({4, 6, 5});
  EXPECT_EQ(filtered({"throw", "pins.reset", "popup"}),
            (S{"throw 1/0/0", "throw 1/1/0", "pins.reset", "throw 1/2/0", "popup GameOverPopup 0"}));
  EXPECT_EQ(rig.h.log().count("referee: player"), 3);
}

}  // namespace

namespace {

// The referee names each ball, counts each side's strikes and spares, and gives player 1's to the
// progress store as new totals: the stage's in a stage, the online ones in an online match,
// none in a two-player game.
struct StatsCase {
  const char* name;
  GameModeType mode;
  int32_t other;  // the other side's player number, 0 in a one-player mode
  int32_t stageStrikes, stageSpares, multiStrikes, multiSpares;
};
void PrintTo(const StatsCase& c, std::ostream* os) { *os << c.name; }

class Statistics : public testing::TestWithParam<StatsCase> {};

TEST_P(Statistics, PlayerOnesStrikesAndSparesGoToTheModesTotals) {
  const StatsCase& c = GetParam();
  Rig rig(c.mode, [](GameManager& gm, PlayerInfo& p, FakeMatchFile&) {
    gm.setStageScore1(0);
    gm.setIsComputer(true);
    p.setStageStrikeCount(7), p.setStageSpareCount(2), p.setMultiStrikeCount(4), p.setMultiSpareCount(3);
  });
  if (c.mode == GameModeType::MULTI) game().startCamMove();
  // Player 1 strikes, then the other side strikes; then a spare each; the rest miss.
  rig.play(c.other ? std::deque<int>{10, 10, 5, 5, 5, 5} : std::deque<int>{10, 5, 5});
  ASSERT_TRUE(rig.ended());
  PlayerInfo& p = PlayerInfo::Instance();
  EXPECT_EQ(p.stageStrikeCount(), c.stageStrikes);
  EXPECT_EQ(p.stageSpareCount(), c.stageSpares);
  EXPECT_EQ(p.multiStrikeCount(), c.multiStrikes);
  EXPECT_EQ(p.multiSpareCount(), c.multiSpares);
  EXPECT_EQ(game().getStrikeCount(Def::PLAYER_1), 1);
  EXPECT_EQ(game().counters().mySpareChains, 1);
  if (c.other) {
    EXPECT_EQ(game().getStrikeCount(c.other), 1);
    EXPECT_EQ(game().counters().enemySpareChains, 1);
    EXPECT_EQ(game().getTotalScore(c.other), 20 + 10);
  }
  EXPECT_EQ(game().getTotalScore(Def::PLAYER_1), 20 + 10);
  EXPECT_EQ(std::count(g_names.begin(), g_names.end(), Def::SPLIT_TYPE::STRIKE), c.other ? 2 : 1);
}

INSTANTIATE_TEST_SUITE_P(Referee, Statistics,
                         testing::Values(StatsCase{"Stage", GameModeType::STAGE, 0, 8, 3, 4, 3},
                                         StatsCase{"Online", GameModeType::MULTI, Def::PLAYER_MULTI, 7, 2, 5, 4},
                                         StatsCase{"TwoPlayers", GameModeType::OFFLINE, Def::PLAYER_2, 7, 2, 4, 3}),
                         [](const testing::TestParamInfo<StatsCase>& i) { return std::string(i.param.name); });

int32_t pins(std::initializer_list<int> numbers) {
  int32_t m = 0;
  for (int n : numbers) m |= int32_t(1u << ((n - 1) & 31));
  return m;
}

std::string nameOf(Def::SPLIT_TYPE t) {
  for (auto& [name, value] : eng::EnumNames<Def::SPLIT_TYPE>::table())
    if (value == t) return name;
  return std::to_string(int(t));
}

// One side's score sheet: a frame a column, its marks (X strike, / spare, - nothing down, G the
// gutter) over its running total; then every ball's name.
std::string scoreSheet(const std::vector<bowl::Score>& balls, const std::vector<bool>& gutters,
                       const std::vector<Def::SPLIT_TYPE>& names) {
  std::string marks, totals, named;
  std::string frameMarks;
  for (size_t i = 0; i < balls.size(); ++i) {
    const bowl::Score& b = balls[i];
    const int32_t previous = i ? balls[i - 1].pinCount() : 0;
    const bool newRack = b.round() == 0 || previous == 10 ||
                         (b.round() == 2 && previous != 0 && balls[i - 2].pinCount() + previous == 10);
    if (b.pinCount() == 10 && newRack) frameMarks += 'X';
    else if (!newRack && b.pinCount() + previous == 10) frameMarks += '/';
    else if (b.pinCount() == 0) frameMarks += gutters[i] ? 'G' : '-';
    else frameMarks += char('0' + b.pinCount());
    named += (i ? ", " : "") + nameOf(names[i]);
    if (i + 1 < balls.size() && balls[i + 1].frame() == b.frame()) continue;
    // The running total: everything, less what the later frames make by themselves.
    const std::span<const bowl::Score> later(balls.begin() + long(i) + 1, balls.end());
    const int32_t running = bowl::scoring::totalScore(balls, 0) - bowl::scoring::totalScore(later, 0);
    char column[32];
    std::snprintf(column, sizeof column, "|%-5s", frameMarks.c_str());
    marks += column;
    std::snprintf(column, sizeof column, "|%5d", running);
    totals += column;
    frameMarks.clear();
  }
  return marks + "|\n" + totals + "|\n" + named;
}

// A stage played to its end through the referee, each ball's leave and gutter scripted.
TEST(Referee, AScriptedStageScoresAndNamesEveryBall) {
  Rig rig(GameModeType::STAGE, stage);
  const int32_t full = Game::FULL_RACK;
  const std::vector<std::pair<int32_t, bool>> script = {
      {0, false},                                    // X
      {pins({7, 10}), false}, {0, false},            // the 7-10, converted
      {pins({4, 6}), false}, {pins({6}), false},     // 4-6 and half of it
      {full, true}, {full, false},                   // the gutter, then nothing
      {0, false}, {0, false}, {pins({2, 7}), false}  // X X and the 2-7
  };
  std::vector<bool> gutters;
  for (auto& [leave, gutter] : script) {
    rig.pins->leaves.push_back(leave);
    rig.ball->gutters.push_back(gutter);
    gutters.push_back(gutter);
  }
  rig.play({});
  ASSERT_TRUE(rig.ended());
  const std::string sheet = scoreSheet(game().myScore(), gutters, g_names);
  std::cout << sheet << "\n";
  EXPECT_EQ(sheet,
            "|X    |8/   |81   |G-   |XX8  |\n"
            "|   20|   38|   47|   47|   75|\n"
            "STRIKE, BEAD_POST, SPLIT_MADE, TOAD_EYE, ERROR, GUTTER, MISS, STRIKE, DOUBLE, BABY_SPLIT");
  EXPECT_EQ(game().getTotalScore(Def::PLAYER_1), 75);
  EXPECT_EQ(game().getStrikeCount(Def::PLAYER_1), 3);
  EXPECT_FALSE(game().isPerfectGame(Def::PLAYER_1));
  EXPECT_EQ(PlayerInfo::Instance().stageSpareCount(), 1);
}

// A bonus stage names nothing; the hundred-pin mode names its ball by the standing pins' mask
// (the field's groups fold onto the rack's bits) but keeps no statistic.
TEST(Referee, BonusLanesNameByModeAndCountNoStatistic) {
  {
    Rig rig(GameModeType::STAGE, [](GameManager& gm, PlayerInfo&, FakeMatchFile&) { gm.setIsBonusStage(true); }, 2);
    rig.play({10, 0});
    EXPECT_EQ(game().lastSplitState(), Def::SPLIT_TYPE::ERROR);
    EXPECT_EQ(game().getStrikeCount(Def::PLAYER_1), 0);
    EXPECT_EQ(PlayerInfo::Instance().stageStrikeCount(), 0);
  }
  {
    Rig rig(GameModeType::PIN_100);
    rig.pins->leaves = {pins({7, 10})};
    rig.play({});
    EXPECT_EQ(game().lastSplitState(), Def::SPLIT_TYPE::BEAD_POST);
  }
  {
    Rig rig(GameModeType::PIN_100);
    rig.play({10});
    EXPECT_EQ(game().lastSplitState(), Def::SPLIT_TYPE::STRIKE);
    EXPECT_EQ(game().getStrikeCount(Def::PLAYER_1), 1);
    EXPECT_EQ(PlayerInfo::Instance().stageStrikeCount() + PlayerInfo::Instance().multiStrikeCount(), 0);
  }
}

}  // namespace

// ---- the unfinished-match file, the game's own, on a memory disk ------------------------------

namespace {

using test::MemoryDisk;
namespace mr = bowl::match_record;

eng::Files& dataFiles() { return eng::engine().service<eng::Files>(); }

// The game's own file on `disk`; `put` is in place before the scene starts.
SetUp realFile(MemoryDisk& disk, std::string_view path, std::optional<std::vector<uint8_t>> put = std::nullopt,
               SetUp more = {}) {
  return [&disk, path, put, more](GameManager& gm, PlayerInfo& p, FakeMatchFile& f) {
    disk.mount();
    f.real = true;
    if (put) {
      EXPECT_TRUE(dataFiles().write(path, *put));
    }
    if (more) more(gm, p, f);
  };
}

// The two-player match's lane is lane 3.
void laneThree(GameManager&, PlayerInfo&, FakeMatchFile&) {
  auto r = std::make_unique<eng::ScriptedRandom>(eng::engine());
  r->queue(3);
  eng::engine().setServiceAs<eng::Random>(std::move(r));
}

Game::Counters countersOf(const golden::Match& m) {
  return {m.currentPlayer, m.currentFrame,  m.defaultMaxFrame, m.currentMaxFrame,  m.currentRound,
          m.currentTurn,   m.myBonus,       m.theirBonus,      m.mySpares,         m.myStrikeChain,
          m.myStrikes,     m.theirSpares,   m.theirStrikeChain, m.theirStrikes};
}

bool operator==(const Game::Counters& a, const Game::Counters& b) { return std::memcmp(&a, &b, sizeof a) == 0; }

// Puts a match into the referee as its own play would have left it.
void holdMatch(const golden::Match& m) {
  const bowl::MatchRecord r = golden::record(m);
  PlayerInfo::Instance().setLevel(m.level);
  GameManager::Instance().setEnemyBallType(m.enemyBallType);
  game().restore(countersOf(m), r.myScore, r.enemyScore);
}

TEST(MatchFile, TheRefereeWritesTheTableBytes) {
  MemoryDisk disk;
  Rig rig(GameModeType::OFFLINE, realFile(disk, Def::TEMP_DATA_OFFLINE, std::nullopt, laneThree));
  golden::Match m = golden::offlineMidMatch();
  holdMatch(m);
  game().saveTemp();
  dataFiles().flush();
  EXPECT_EQ(dataFiles().read(Def::TEMP_DATA_OFFLINE), golden::file(m));
  // Ten balls fill 256 bytes, the eleventh takes 512.
  for (auto [theirs, n] : {std::pair{4, 256}, std::pair{5, 512}}) {
    m.mine.assign(6, {0, 0, 4, 0});
    m.theirs.assign(size_t(theirs), {0, 1, 5, 0});
    holdMatch(m);
    game().saveTemp();
    dataFiles().flush();
    EXPECT_EQ(dataFiles().read(Def::TEMP_DATA_OFFLINE), golden::file(m));
    EXPECT_EQ(dataFiles().read(Def::TEMP_DATA_OFFLINE)->size(), size_t(4 + n + 8));
  }
}

// Pins 71 to 100 still shown.
const std::vector<int32_t> kBackThirty = {0, 0, 0x1F00000, 0x1FFFFFF};

golden::Match stageAfterAContinue() {
  golden::Match m;
  m.level = 4;
  m.mine.assign(10, {0, 0, 3, 0});
  for (int f = 0; f < 5; ++f) m.mine[size_t(2 * f)].frame = m.mine[size_t(2 * f + 1)].frame = f;
  for (int f = 0; f < 5; ++f) m.mine[size_t(2 * f + 1)].round = 1;
  m.continueCount = 1;
  m.currentFrame = 5, m.defaultMaxFrame = 5, m.currentMaxFrame = 6;
  m.enemyBallType = 2;
  return m;
}

struct ResumeCase {
  const char* name;
  GameModeType mode;
  golden::Match match;
  S calls;  // lane, frame boxes and notices up to the first ball standing ready
};
void PrintTo(const ResumeCase& c, std::ostream* os) { *os << c.name; }

class Resume : public testing::TestWithParam<ResumeCase> {};

TEST_P(Resume, RestoresTheMatchAndItsLane) {
  const ResumeCase& c = GetParam();
  const std::string_view path = bowl::UnfinishedMatchFile::pathFor(c.mode);
  std::vector<int> announced;
  MemoryDisk disk;
  Rig rig(c.mode, realFile(disk, path, golden::file(c.match), [&](GameManager& gm, PlayerInfo&, FakeMatchFile&) {
            gm.enemyBallChange.subscribe([&](int i) { announced.push_back(i); });
          }));
  const bowl::MatchRecord r = golden::record(c.match);
  EXPECT_EQ(game().myScore(), r.myScore);
  EXPECT_EQ(game().enemyScore(), r.enemyScore);
  EXPECT_TRUE(game().counters() == countersOf(c.match));
  EXPECT_EQ(PlayerInfo::Instance().level(), c.match.level);
  GameManager& gm = GameManager::Instance();
  EXPECT_EQ(gm.isBonusStage(), c.match.isBonusStage != 0);
  EXPECT_EQ(gm.continueCount(), c.match.continueCount);
  EXPECT_EQ(gm.enemyBallType(), c.match.enemyBallType);
  EXPECT_EQ(announced, std::vector<int>{c.match.enemyBallType});
  ASSERT_TRUE(rig.h.stepUntil([&] { return rig.ball->status == BallStatus::STAND_BY; }, 10));
  EXPECT_EQ(filtered({"file.load", "lane.", "hud.addFrameBox", "hud.turn", "hud.frame"}), c.calls);
  EXPECT_TRUE(dataFiles().exists(path)) << "the referee never deletes the file";
  for (const auto& line : rig.h.log().lines()) EXPECT_NE(line.level, eng::LogLevel::Error) << line.text;
}

INSTANTIATE_TEST_SUITE_P(
    MatchFile, Resume,
    testing::Values(
        ResumeCase{"TwoPlayersMidMatch", GameModeType::OFFLINE, golden::offlineMidMatch(),
                   {"file.load", "lane.removeAll", "lane.bg 3", "lane.lane 3", "hud.turn 2", "hud.frame 2"}},
        // The bought frame is shown again, and it plays on the last frame's obstacles.
        ResumeCase{"StageAfterAContinue", GameModeType::STAGE, stageAfterAContinue(),
                   {"file.load", "lane.stage 4 0", "lane.frame 4", "hud.addFrameBox", "hud.frame 5"}},
        // A bonus stage keeps its first frame's obstacles.
        ResumeCase{"BonusStage", GameModeType::STAGE, golden::bonusStage(kBackThirty),
                   {"file.load", "lane.stage 10 1", "lane.frame 0", "hud.frame 2"}}),
    [](const testing::TestParamInfo<ResumeCase>& i) { return std::string(i.param.name); });

// A stage match after two frames, for the damaged files to start from.
golden::Match stageMidMatch() {
  golden::Match m;
  m.level = 6;
  m.mine = {{0, 0, 10, 0}, {1, 0, 3, 0}, {1, 1, 4, 0}};
  m.currentFrame = 2, m.myStrikes = 1;
  return m;
}

struct Corrupt {
  const char* name;
  std::vector<uint8_t> bytes;
};
void PrintTo(const Corrupt& c, std::ostream* os) { *os << c.name; }

std::vector<Corrupt> corruptFiles() {
  const auto good = golden::payload(stageMidMatch());
  auto patched = [&](auto change) {
    auto p = good;
    change(p);
    return golden::file(p);
  };
  auto changed = [](auto change) {
    golden::Match m = stageMidMatch();
    change(m);
    return golden::file(m);
  };
  auto shortFile = golden::file(good);
  shortFile.resize(50);
  return {
      {"BadSum", golden::file(good, std::nullopt, 1)},
      {"Short", shortFile},
      {"HugeLength", golden::file(good, 0x7FFFFFFF)},
      {"NegativeLength", golden::file(good, -1)},
      {"BoolByteTwo", patched([](std::vector<uint8_t>& p) { p[4] = 2; })},
      {"MyCountTwoToThe30", patched([](std::vector<uint8_t>& p) { golden::put32(p, 13, 1 << 30); })},
      {"Lane99", changed([](golden::Match& m) { m.lane = 99; })},
      {"Player7", changed([](golden::Match& m) { m.currentPlayer = 7; })},
      {"FieldTooLarge", golden::file(golden::bonusStage(std::vector<int32_t>(5, 0)))},
  };
}

class CorruptFile : public testing::TestWithParam<Corrupt> {};

// Nothing of a damaged file is applied: it is kept aside, said once, and a fresh match of the
// stage the menus chose starts and saves beside it.
TEST_P(CorruptFile, IsKeptAsideAndAFreshMatchStarts) {
  const Corrupt& c = GetParam();
  MemoryDisk disk;
  Rig rig(GameModeType::STAGE, realFile(disk, Def::TEMP_DATA_STAGE, c.bytes, stage));
  EXPECT_TRUE(game().myScore().empty());
  EXPECT_TRUE(game().counters() == (Game::Counters{1, 0, 5, 5, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}));
  EXPECT_EQ(PlayerInfo::Instance().level(), 2);
  EXPECT_FALSE(GameManager::Instance().isBonusStage());
  EXPECT_EQ(GameManager::Instance().enemyBallType(), 0);
  EXPECT_EQ(filtered({"file.load", "lane."}), (S{"file.load", "lane.stage 2 0", "lane.frame 0"}));
  int errors = 0;
  for (const auto& line : rig.h.log().lines()) errors += line.level == eng::LogLevel::Error;
  EXPECT_EQ(errors, 1);
  EXPECT_EQ(rig.h.log().count("data invalied"), 1);
  const std::string aside = bowl::ChecksumContainer::asideName(Def::TEMP_DATA_STAGE);
  EXPECT_EQ(dataFiles().read(aside), c.bytes);
  EXPECT_FALSE(dataFiles().exists(Def::TEMP_DATA_STAGE));

  rig.pins->downs = {10};
  throwNext(rig);
  game().onFinishLine();
  ASSERT_TRUE(rig.h.stepUntil([&] { return count("file.save") == 1; }, 10));
  dataFiles().flush();
  std::string error;
  auto saved = mr::decodeFile(*dataFiles().read(Def::TEMP_DATA_STAGE), mr::Kind::Stage, error);
  ASSERT_TRUE(saved) << error;
  EXPECT_EQ(saved->level, 2);
  EXPECT_EQ(saved->myScore.size(), 1u);
  EXPECT_EQ(dataFiles().read(aside), c.bytes) << "the kept file stays as it was";
}

INSTANTIATE_TEST_SUITE_P(MatchFile, CorruptFile, testing::ValuesIn(corruptFiles()),
                         [](const testing::TestParamInfo<Corrupt>& i) { return std::string(i.param.name); });

// The program dies at every step of a save in turn, with a power cut after it: what is left is
// the old match or the new one, whole.
TEST(MatchFile, AWriteCutAtAnyStepLeavesTheOldMatchOrTheNew) {
  const golden::Match before = golden::offlineMidMatch();
  golden::Match after = before;
  after.theirs.push_back({2, 0, 6, 0});
  after.currentPlayer = 1, after.currentTurn = 0, after.currentFrame = 3;
  const std::vector<uint8_t> oldFile = golden::file(before);
  auto save = [&](MemoryDisk& d, std::optional<std::pair<size_t, size_t>> cut) {
    Rig rig(GameModeType::OFFLINE, realFile(d, Def::TEMP_DATA_OFFLINE, oldFile));
    holdMatch(after);
    d.faults->clearCalls();
    if (cut) d.faults->cutAt(cut->first, cut->second);
    game().saveTemp();
    dataFiles().flush();
    return d.faults->calls().size();
  };
  size_t steps = 0;
  {
    MemoryDisk d;
    steps = save(d, std::nullopt);
  }
  ASSERT_GE(steps, 5u);
  for (size_t step = 0; step < steps; ++step) {
    for (size_t partial : {size_t(0), size_t(50)}) {
      SCOPED_TRACE("cut at step " + std::to_string(step) + " with " + std::to_string(partial) + " bytes through");
      MemoryDisk d;
      save(d, std::pair{step, partial});
      d.disk->crash();
      std::vector<uint8_t> left;
      ASSERT_FALSE(d.disk->readFile("/data/temp_offline.dat", left));
      std::string error;
      auto read = mr::decodeFile(left, mr::Kind::TwoPlayer, error);
      ASSERT_TRUE(read) << error;
      EXPECT_TRUE(*read == golden::record(before) || *read == golden::record(after));
    }
  }
}

TEST(MatchFile, AFailedWriteIsLoggedTheOldFileStaysAndTheMatchGoesOn) {
  MemoryDisk disk;
  const std::vector<uint8_t> oldFile = golden::file(golden::offlineMidMatch());
  Rig rig(GameModeType::OFFLINE, realFile(disk, Def::TEMP_DATA_OFFLINE, oldFile));
  for (auto [op, error] : {std::pair{eng::FsOp::Write, std::errc::no_space_on_device},
                           std::pair{eng::FsOp::Sync, std::errc::io_error},
                           std::pair{eng::FsOp::Rename, std::errc::permission_denied}}) {
    SCOPED_TRACE(eng::fsOpName(op));
    rig.h.log().clear();
    disk.faults->failOn(op, 0, error);
    game().saveTemp();
    dataFiles().flush();
    disk.faults->clearFaults();
    EXPECT_TRUE(rig.h.log().contains("the old file is kept"));
    EXPECT_EQ(dataFiles().read(Def::TEMP_DATA_OFFLINE), oldFile);
  }
  rig.pins->downs = {4};
  ASSERT_TRUE(rig.h.stepUntil([&] { return rig.ball->status == BallStatus::STAND_BY; }, 10));
  game().ballThrown();
  rig.ball->thrown();
  game().onFinishLine();
  rig.h.stepSeconds(2.1);
  EXPECT_EQ(game().enemyScore().size(), 4u) << "player 2's ball is judged";
}

}  // namespace
