/*
 * Plays a match without a person at the controls: beforeFrame feeds at most one finger event or
 * one throw into the coming engine frame, and afterFrame copies newly judged balls into a list
 * that sheet turns into text. Both must run around each engine frame, because beforeFrame holds
 * back until afterFrame has once seen a Game, and afterFrame reads the pins as they stand at that
 * moment.
 */
#include "app/autoplay.h"

#include "core/game_manager.h"
#include "engine/base/log.h"
#include "engine/input/input.h"
#include "engine/scene/types.h"
#include "engine/ui/rect_transform.h"
#include "play/ball/move_ball.h"
#include "play/referee/game.h"
#include "play/referee/match_services.h"
#include "play/scoring/scoring.h"
#include "screens/hud/ui_ingame.h"

#include <fmt/format.h>

#include <string_view>

namespace bowl {

namespace {

// The player's own unfinished match stays as it is: none is resumed and none is written.
class UntouchedMatchFile : public UnfinishedMatchFile {
 public:
  using UnfinishedMatchFile::UnfinishedMatchFile;
  bool exists(std::string_view path) override {
    // The base class is asked just to decide on the log line; the caller hears false either way.
    if (UnfinishedMatchFile::exists(path))
      eng::logInfo("autoplay: the unfinished match in the data folder is left as it is; a new match starts");
    return false;
  }
  void saveTemp(Game&) override {}
};

std::string_view splitName(Def::SPLIT_TYPE t) {
  for (const auto& [name, value] : eng::EnumNames<Def::SPLIT_TYPE>::table())
    if (value == t) return name;
  return "?";
}

// Where a finger taps a widget: the middle of its rect on the screen.
eng::vec2 center(eng::GameObject& widget) {
  // A widget without a RectTransform falls back to its transform position, with z dropped.
  auto* rect = widget.getComponent<eng::ui::RectTransform>();
  return rect ? rect->worldRect().center() : eng::vec2(widget.transform().position());
}

}  // namespace

AutoPlay::AutoPlay(eng::Engine& engine) : _e(engine) {
  _e.setServiceAs<UnfinishedMatchFile>(std::make_unique<UntouchedMatchFile>(_e));
}

void AutoPlay::tap(eng::vec2 at) {
  _e.service<eng::Input>().injectTouchDown(0, at);
  _fingerDown = at;
}

void AutoPlay::beforeFrame() {
  if (_over) return;
  // The lift takes a frame of its own: a press before frame 10 is released before frame 11, so the
  // next tap or throw comes before frame 12 at the earliest.
  if (_fingerDown) {
    _e.service<eng::Input>().injectTouchUp(0, *_fingerDown);
    _fingerDown.reset();
    return;
  }
  Game* game = Game::Instance();
  MoveBall* ball = MoveBall::Instance();
  auto* hud = dynamic_cast<UIIngame*>(IngameHud::Instance());
  if (!game || !ball || !_started) return;
  if (hud) {
    if (eng::GameObject* skip = hud->camSkipButton(); skip && skip->activeInHierarchy()) {
      tap(center(*skip));
      return;
    }
    // The two-player turn notice covers the screen and closes at a tap anywhere on it, once
    // the player has had a moment to read it.
    const bool notice = GameManager::Instance().gameMode() == GameModeType::OFFLINE &&
                        hud->uiState() == IngameHud::INGAME_UI_STAGE::TURN_NOTICE;
    const double now = _e.time().time;
    // The wait restarts whenever the notice is gone. One first seen at 12.0 s is tapped in the
    // first frame at or after 12.5 s.
    if (!notice) _noticeSince.reset();
    else if (!_noticeSince) _noticeSince = now;
    else if (now - *_noticeSince >= kNoticeReadSeconds) {
      tap(center(hud->gameObject()));
      _noticeSince.reset();
      return;
    }
  }
  const int32_t player = game->currentPlayer();
  // The bezier test keeps a waiting ball that already has its path data from being started again.
  if (player != Def::PLAYER_MULTI && ball->ballStatus() == BallStatus::STAND_BY && !ball->hasBezierData())
    game->startComputerBall();
}

bool AutoPlay::afterFrame() {
  if (_over) return true;
  Game* game = Game::Instance();
  if (!game) return false;
  _started = true;
  // The referee appends a ball and names it in the same step; the pins it left stand until the
  // result notice closes, a second later.
  auto note = [&](int32_t player, const std::vector<Score>& list, size_t& seen) {
    // The cursor is the caller's member, so each ball is noted once. Mask and split name come from
    // the game, not from the Score, and therefore describe the latest ball only.
    for (; seen < list.size(); ++seen) {
      const Score& s = list[seen];
      _balls.push_back({player, s.frame(), s.round(), s.pinCount(), game->pinBitmask(), game->lastSplitState()});
    }
  };
  const std::vector<int32_t> sides = players();
  note(sides.front(), game->myScore(), _mine);
  note(sides.back(), game->enemyScore(), _theirs);
  // Tested after the noting, so that the ball that ends the match is on the sheet.
  if (game->currentFrame() >= game->currentMaxFrame()) {
    _over = true;
    _seconds = _e.time().timeSinceLevelLoad();
  }
  return _over;
}

// The order matters: afterFrame pairs the first entry with myScore and the last with enemyScore,
// and needs at least one entry.
std::vector<int32_t> AutoPlay::players() const {
  switch (GameManager::Instance().gameMode()) {
    case GameModeType::OFFLINE: return {Def::PLAYER_1, Def::PLAYER_2};
    case GameModeType::MULTI: return {Def::PLAYER_1, Def::PLAYER_MULTI};
    default: return {Def::PLAYER_1};
  }
}

std::string AutoPlay::sheet() const {
  const Game* game = Game::Instance();
  std::string out;
  for (int32_t player : players()) {
    const std::vector<Score>* list = game ? &(player == Def::PLAYER_1 ? game->myScore() : game->enemyScore()) : nullptr;
    const std::vector<scoring::FrameTotal> totals = list ? scoring::runningTotals(*list) : std::vector<scoring::FrameTotal>{};
    size_t next = 0;
    for (const Ball& b : _balls) {
      if (b.player != player) continue;
      out += fmt::format("ball {} {} {} down={} standing={} name={}\n", player, b.frame + 1, b.round + 1, b.pins,
                         b.standing, splitName(b.name));
      // The frame's line after its last ball.
      const bool lastOfFrame = [&] {
        // Balls lie in one vector in throwing order, so a higher address means a later throw. With
        // a player's balls in frames 0, 0, 1, the second and third each end a frame.
        for (const Ball& later : _balls)
          if (&later > &b && later.player == player) return later.frame != b.frame;
        return true;
      }();
      if (!lastOfFrame) continue;
      // Prints the totals not yet printed up to this frame; a frame that has no total yet gets no
      // line.
      for (; next < totals.size() && totals[next].frame <= b.frame; ++next)
        out += fmt::format("frame {} {} total={}\n", player, totals[next].frame + 1, totals[next].total);
    }
    out += fmt::format("final {} total={} game_seconds={:.2f}\n", player, game ? game->getTotalScore(player) : 0,
                       _seconds);
  }
  return out;
}

}  // namespace bowl
