// Matches against the online opponent in the game scene, the opponent's balls replayed from
// messages: player 1's own balls played back through the loopback, and what a peer could send
// in their place. The notices close on time by a stand-in HUD; the start popup's part (both
// sides ready) is the test's.
#include "core/def.h"
#include "core/game_manager.h"
#include "core/player_info.h"
#include "core/ui/ui_screen.h"
#include "engine/input/input.h"
#include "engine/physics/rigidbody.h"
#include "engine/platform/random.h"
#include "engine/scene/engine.h"
#include "play/ball/move_ball.h"
#include "play/input_manager.h"
#include "play/referee/game.h"
#include "play/referee/match_message.h"
#include "play/referee/match_services.h"
#include "tests/game/pacing_hud.h"
#include "tests/support/harness.h"
#include "tests/support/ui_driver.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>
#include <map>
#include <string>
#include <vector>

using bowl::BallStatus;
using bowl::Def;
using bowl::Game;
using bowl::GameManager;
using eng::vec2;

namespace {

struct Notice {
  int32_t player;
  Def::SPLIT_TYPE state;
  int32_t pins;
};
std::vector<Notice> g_notices;

struct OnlineHud : test::PacingHud {
  void setPinStateNotice(Def::SPLIT_TYPE state, const bowl::Score& previous, const bowl::Score& ball, int32_t mask,
                         int32_t chain) override {
    if (Game* g = Game::Instance()) g_notices.push_back({g->currentPlayer(), state, ball.pinCount()});
    PacingHud::setPinStateNotice(state, previous, ball, mask, chain);
  }
};

std::vector<std::string> g_popups;
struct AskedPopup : bowl::UIScreen {
  static void reflect(eng::TypeBuilder<AskedPopup>& t) { t.base("UIScreen"); }
  void setExtraValue(int) override { g_popups.push_back(gameObject().name()); }
};

// The loopback, keeping a copy of each ball message it plays back.
struct KeptLoopback : bowl::LoopbackMessage {
  explicit KeptLoopback(eng::Engine& e) : LoopbackMessage(e) {}
  std::vector<std::vector<uint8_t>> sent, others;  // the ball messages, and the rest
  void send(std::span<const uint8_t> m) override {
    (!m.empty() && m[0] == bowl::match_message::kKindData ? sent : others).emplace_back(m.begin(), m.end());
    LoopbackMessage::send(m);
  }
};

}  // namespace

ENG_REGISTER(OnlineHud);
ENG_REGISTER(AskedPopup);

namespace {

// A match in the game scene against the online opponent, `startPlayer` first, `queued` already
// delivered as the opponent's balls.
struct OnlineRig {
  test::Harness h{test::HarnessOptions{.fixtures = "match"}};
  eng::Engine& e = h.engine();
  KeptLoopback* loopback = nullptr;
  Game* game = nullptr;
  bowl::MoveBall* ball = nullptr;

  explicit OnlineRig(int32_t startPlayer, std::vector<std::vector<uint8_t>> queued = {}) {
    g_notices.clear();
    g_popups.clear();
    auto l = std::make_unique<KeptLoopback>(e);
    loopback = l.get();
    e.setServiceAs<bowl::OnlineMessage>(std::move(l));
    GameManager& gm = GameManager::Instance();
    gm.setGameMode(bowl::GameModeType::MULTI);
    gm.setStartPlayer(startPlayer);
    gm.setMultiBGInfo(0);
    gm.setIsReadyForStart(true);
    for (auto& m : queued) gm.multiData.push_back(std::move(m));
    bowl::PlayerInfo::Instance().isFirstIngame();
    EXPECT_TRUE(e.loadSceneNow("GameScene"));
    e.createObject("IngameUI", e.find("UIScreen"))->addComponent<OnlineHud>();
    e.service<eng::Random>().seed(7);
    h.step();
    game = Game::Instance();
    ball = bowl::MoveBall::Instance();
    EXPECT_TRUE(game && ball);
    // Both sides are ready: the start popup would close into the fly-over now.
    if (game) game->startCamMove();
  }
};

// The received form of a message: what the loopback queues.
std::vector<uint8_t> received(const bowl::BallMessage& m) {
  auto sent = bowl::match_message::encode(m);
  sent.erase(sent.begin());
  return sent;
}

// Pins 1 to 6 down, a short route straight down the middle.
bowl::BallMessage sixDown() {
  bowl::BallMessage m;
  for (size_t i = 0; i < 10; ++i) m.pins[i] = bowl::PIN_INFO(i < 6 ? 0.2f : 0, i >= 6);
  for (int i = 0; i < 8; ++i) m.route.push_back({0, 4.0f * float(i)});
  return m;
}
bowl::BallMessage skipped() {
  bowl::BallMessage m;
  m.isSkipRound = true;
  m.pins.fill(bowl::PIN_INFO(0, true));
  return m;
}

float distanceToRoute(vec2 p, const std::vector<eng::vec3>& route) {
  float best = std::numeric_limits<float>::max();
  for (size_t i = 0; i + 1 < route.size(); ++i) {
    const vec2 a(route[i].x, route[i].z), b(route[i + 1].x, route[i + 1].z);
    const vec2 ab = b - a;
    const float t = glm::dot(ab, ab) > 0 ? std::clamp(glm::dot(p - a, ab) / glm::dot(ab, ab), 0.0f, 1.0f) : 0;
    best = std::min(best, glm::length(p - (a + t * ab)));
  }
  return best;
}

std::string sheet(const std::vector<bowl::Score>& balls) {
  std::string out;
  for (const bowl::Score& b : balls) out += (b.round() == 0 ? " | " : " ") + std::to_string(b.pinCount());
  return out;
}

TEST(OnlineMatch, PlayerOnesBallsPlayedBackAsTheOpponentsGiveTheSameSheetOnBothSides) {
  OnlineRig rig(Def::PLAYER_1);
  ASSERT_TRUE(rig.game && rig.ball);
  Game& game = *rig.game;
  bowl::MoveBall& ball = *rig.ball;
  test::UiDriver ui(rig.h);
  eng::Random& random = rig.e.service<eng::Random>();
  const bowl::InputManager& input = bowl::InputManager::Instance();
  const vec2 screen(input.screenWidth, input.screenHeight);
  auto finger = [&](std::vector<vec2> moves) {
    std::vector<vec2> points{screen * 0.5f};
    for (vec2 m : moves) points.push_back(points.back() + m * screen);
    ui.finger(points);
  };
  GameManager& gm = GameManager::Instance();
  int throws = 0;
  std::map<size_t, int32_t> opponentItems;  // items seen on each replayed ball, by its index
  std::map<size_t, int32_t> myItems;
  size_t checkedRoutes = 0;
  float offRoute = 0;
  for (double t = 0; t < 600 && g_popups.empty(); t += test::Harness::kFrame) {
    const bool mine = game.currentPlayer() == Def::PLAYER_1;
    if (mine && ball.ballStatus() == BallStatus::STAND_BY) {
      // The first ball takes the gutter blockers and the twin ball.
      if (throws == 0) game.item_gutterBlocker(true), game.item_twinBall(true);
      finger({{random.range(-0.05f, 0.05f), 0}, {0, -0.06f}, {0, -0.06f}});
      finger({{0, 0.1f}, {0, 0.15f}, {random.range(-0.01f, 0.01f), 0.15f}});
      ASSERT_EQ(ball.ballStatus(), BallStatus::MOVE) << "ball " << throws << " thrown";
      ++throws;
    }
    if (ball.ballStatus() == BallStatus::MOVE) {
      const size_t index = (mine ? game.myScore() : game.enemyScore()).size();
      (mine ? myItems : opponentItems)[index] |= game.itemBits();
      if (!mine) {
        // The route received is the route sent, at half the ball's size.
        if (checkedRoutes == index) {
          ASSERT_LT(index, rig.loopback->sent.size());
          std::string note;
          auto sent = bowl::match_message::decode(std::span(rig.loopback->sent[index]).subspan(1), note);
          ASSERT_TRUE(sent) << note;
          ASSERT_EQ(gm._receiveVector.size(), sent->route.size()) << "ball " << index;
          for (size_t i = 0; i < sent->route.size(); ++i) {
            EXPECT_EQ(vec2(gm._receiveVector[i].x, gm._receiveVector[i].z), sent->route[i]) << "point " << i;
            EXPECT_FLOAT_EQ(gm._receiveVector[i].y, ball.size() / 2);
          }
          ++checkedRoutes;
        }
        // While the route drives it, the ball keeps to its segments.
        const eng::vec3 p = ball.transform().position();
        if (gm._receiveVector.size() >= 2 && p.z > gm._receiveVector.front().z + 1 &&
            p.z < gm._receiveVector.back().z - 1)
          offRoute = std::max(offRoute, distanceToRoute({p.x, p.z}, gm._receiveVector));
      }
    }
    rig.h.step();
  }
  ASSERT_EQ(g_popups, std::vector<std::string>{"GameOverPopup"}) << "the match ended";
  std::printf("player 1:%s | total %d\nopponent:%s | total %d\n", sheet(game.myScore()).c_str(),
              game.getTotalScore(Def::PLAYER_1), sheet(game.enemyScore()).c_str(),
              game.getTotalScore(Def::PLAYER_MULTI));
  EXPECT_EQ(game.enemyScore(), game.myScore());
  EXPECT_EQ(game.getTotalScore(Def::PLAYER_MULTI), game.getTotalScore(Def::PLAYER_1));
  EXPECT_EQ(int(rig.loopback->sent.size()), throws);
  EXPECT_EQ(checkedRoutes, game.enemyScore().size());
  EXPECT_LT(offRoute, 0.3f);
  // Each ball's result notice names the same result on both sides.
  std::vector<Notice> my, theirs;
  for (const Notice& n : g_notices) (n.player == Def::PLAYER_1 ? my : theirs).push_back(n);
  ASSERT_EQ(my.size(), theirs.size());
  for (size_t i = 0; i < my.size(); ++i) {
    EXPECT_EQ(my[i].state, theirs[i].state) << "ball " << i;
    EXPECT_EQ(my[i].pins, theirs[i].pins) << "ball " << i;
  }
  // The blockers and the twin ball came back on the first replayed ball only.
  const int32_t blockersAndTwin = 1 << int(Def::ITEM_TYPE::NO_GUTTER) | 1 << int(Def::ITEM_TYPE::TWIN_BALL);
  EXPECT_EQ(myItems[0], blockersAndTwin);
  EXPECT_EQ(opponentItems[0], blockersAndTwin);
  for (size_t i = 1; i < game.enemyScore().size(); ++i) {
    EXPECT_EQ(myItems[i], 0) << "my ball " << i;
    EXPECT_EQ(opponentItems[i], 0) << "replayed ball " << i;
  }
}

// What a peer could send: each is logged once and the match goes on to its next ball.
TEST(OnlineMatch, AMessageThatFailsItsChecksIsLoggedOnceAndTheBallCountsAsSkipped) {
  auto patched = [](auto change) {
    auto bytes = received(sixDown());
    change(bytes);
    return bytes;
  };
  auto setFloat = [](std::vector<uint8_t>& b, size_t at, float v) { std::memcpy(b.data() + at, &v, 4); };
  const float nan = std::numeric_limits<float>::quiet_NaN(), inf = std::numeric_limits<float>::infinity();
  const bowl::match_message::Box box = bowl::match_message::laneBox();
  struct Case {
    const char* name;
    std::vector<uint8_t> message;
    const char* said;  // the one log line
    int32_t pins;      // the ball's count
  };
  const Case cases[] = {
      {"Empty", {}, "is dropped", 0},
      {"FiftyBytes", std::vector<uint8_t>(50), "is dropped", 0},
      {"FiftyFiveBytes", std::vector<uint8_t>(55), "is dropped", 0},
      {"OverThePointCap", std::vector<uint8_t>(51 + 8 * (bowl::match_message::kMaxRoutePoints + 1)), "is dropped", 0},
      {"NaNDelay", patched([&](auto& b) { setFloat(b, 1, nan); }), "is dropped", 0},
      {"InfinitePoint", patched([&](auto& b) { setFloat(b, 55, inf); }), "is dropped", 0},
      {"FarAcross", patched([&](auto& b) { setFloat(b, 51, 1e9f); }), "is dropped", 0},
      {"JustOutsideTheBox",
       patched([&](auto& b) { setFloat(b, 51, box.maxX + bowl::match_message::kBoxTolerance + 0.01f); }),
       "is dropped", 0},
      {"StandingByteTwo", patched([](auto& b) { b[5] = 2; }), "is dropped", 0},
      {"NoRoute", received([] {
         auto m = sixDown();
         m.route.clear();
         return m;
       }()),
       "has no route", 6},
      {"HugeDelay", patched([&](auto& b) { setFloat(b, 1, 1e30f); }), "taken with changes", 6},
      {"SkippedWithARoute", patched([](auto& b) { b[0] = 0x20; }), "taken with changes", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    OnlineRig rig(Def::PLAYER_MULTI, {c.message});
    ASSERT_TRUE(rig.game);
    ASSERT_TRUE(rig.h.stepUntil([&] { return !rig.game->enemyScore().empty(); }, 45)) << "the ball was scored";
    EXPECT_EQ(rig.game->enemyScore().front().pinCount(), c.pins);
    EXPECT_EQ(rig.h.log().count("online message: the opponent's ball"), 1);
    EXPECT_EQ(rig.h.log().count(c.said), 1);
    // The next ball is readied: the opponent's second, waiting for its message.
    EXPECT_TRUE(rig.h.stepUntil([&] { return rig.game->currentRound() == 1; }, 5));
    EXPECT_TRUE(GameManager::Instance().multiData.empty());
  }
}

// Nothing in a message makes the finish trigger come: a replayed ball that stops short of it
// is ended by the ball's own watchdog, once, and counts what its record says.
TEST(OnlineMatch, AReplayedBallAtRestShortOfTheFinishIsEndedOnce) {
  bowl::BallMessage m = sixDown();
  m.route.resize(3);  // to z 8, then physics alone
  OnlineRig rig(Def::PLAYER_MULTI, {received(m)});
  ASSERT_TRUE(rig.game && rig.ball);
  ASSERT_TRUE(rig.h.stepUntil([&] { return rig.ball->ballStatus() == BallStatus::MOVE; }, 15));
  rig.h.stepSeconds(0.5);  // past the route's last point
  eng::Rigidbody* body = rig.ball->getComponent<eng::Rigidbody>();
  ASSERT_TRUE(body);
  body->teleport({0, 0.5f, 60});  // at rest mid-lane, before the pins
  ASSERT_TRUE(rig.h.stepUntil([&] { return !rig.game->enemyScore().empty(); }, 6)) << "the watchdog ended it";
  EXPECT_EQ(rig.h.log().count("came to rest"), 1);
  EXPECT_EQ(rig.game->enemyScore().front().pinCount(), 6) << "the record's count";
  // A late report of the same ball judges nothing: the next ball waits for its message.
  rig.game->onFinishLine();
  rig.h.stepSeconds(6);
  EXPECT_EQ(rig.game->enemyScore().size(), 1u);
}

// The two-byte messages go to the opponent as they happen; the loopback plays none of them back.
TEST(OnlineMatch, ABallChangeAndAnItemUseAreSentAndNotPlayedBack) {
  OnlineRig rig(Def::PLAYER_1);
  ASSERT_TRUE(rig.game);
  bowl::PlayerInfo& player = bowl::PlayerInfo::Instance();
  const int32_t other = player.equipBall() == 1 ? 2 : 1;
  player.setEquipBall(other);
  rig.game->sendUseItem(Def::ITEM_TYPE::TWIN_BALL);
  rig.h.step();
  const std::vector<std::vector<uint8_t>> expected = {{13, uint8_t(other)}, {12, 3}};
  EXPECT_EQ(rig.loopback->others, expected);
  EXPECT_TRUE(GameManager::Instance().multiData.empty());
}

TEST(OnlineMatch, QueuedBallsGoOldestFirstAndAnEmptyQueueWaitsUntilTheComputerTakesOver) {
  {
    OnlineRig rig(Def::PLAYER_MULTI, {received(skipped()), received(sixDown())});
    ASSERT_TRUE(rig.game);
    Game& game = *rig.game;
    ASSERT_TRUE(rig.h.stepUntil([&] { return game.enemyScore().size() == 2; }, 60));
    EXPECT_EQ(game.enemyScore()[0].pinCount(), 0) << "the skipped ball first";
    EXPECT_EQ(game.enemyScore()[1].pinCount(), 6);
  }

  OnlineRig waiting(Def::PLAYER_MULTI, {received(skipped())});
  ASSERT_TRUE(waiting.game);
  Game& g = *waiting.game;
  ASSERT_TRUE(waiting.h.stepUntil([&] { return g.enemyScore().size() == 1 && g.currentRound() == 1; }, 30));
  waiting.h.stepSeconds(10);
  EXPECT_EQ(waiting.ball->ballStatus(), BallStatus::STAND_BY) << "an empty queue waits";
  EXPECT_EQ(g.enemyScore().size(), 1u);
  GameManager::Instance().setIsComputer(true);
  // The computer's route starts at the next check: a swing back, then the throw.
  EXPECT_TRUE(waiting.h.stepUntil([&] { return waiting.ball->ballStatus() == BallStatus::MOVE; }, 3));
  EXPECT_TRUE(waiting.h.stepUntil([&] { return g.enemyScore().size() == 2; }, 45));
}

}  // namespace
