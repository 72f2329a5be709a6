// The unfinished-match side of the referee: the record it writes at the end of a turn, and the
// record it resumes when its scene starts. The bytes are match_record's; the file is written and
// read through the data folder's Files service.
#include "core/checksum_container.h"
#include "core/game_manager.h"
#include "core/player_info.h"
#include "engine/base/log.h"
#include "engine/platform/files.h"
#include "engine/scene/engine.h"
#include "play/referee/game.h"
#include "play/referee/match_services.h"

#include <algorithm>
#include <string>

namespace bowl {

namespace {
bool onBonusStage() {
  GameManager& gm = GameManager::Instance();
  return gm.gameMode() == GameModeType::STAGE && gm.isBonusStage();
}
}  // namespace

MatchRecord Game::tempRecord() const {
  GameManager& gm = GameManager::Instance();
  MatchRecord r;
  r.level = PlayerInfo::Instance().level();
  r.isBonusStage = gm.isBonusStage();
  if (_mapTools) {
    r.background = int32_t(_mapTools->getBGType());
    r.lane = int32_t(_mapTools->getLaneType());
  }
  r.myScore = _myScore;
  r.myBonusScore = _myBonusScore;
  r.enemyScore = _enemyScore;
  r.enemyBonusScore = _enemyBonusScore;
  r.items = itemBits();
  r.continueCount = gm.continueCount();
  r.currentFrame = _currentFrame;
  r.defaultMaxFrame = _defaultMaxFrame;
  r.currentMaxFrame = _currentMaxFrame;
  r.currentTurn = _currentTurn;
  r.currentRound = _currentRound;
  r.mySpareChains = _mySpareChains;
  r.myStrikeChains = _myStrikeChains;
  r.myStrikeCount = _myStrikeCount;
  r.enemySpareChains = _enemySpareChains;
  r.enemyStrikeChains = _enemyStrikeChains;
  r.enemyStrikeCount = _enemyStrikeCount;
  r.currentPlayer = _currentPlayer;
  r.enemyBallType = gm.enemyBallType();
  if (onBonusStage()) {
    r.bonusField.assign(size_t(match_record::kBonusFieldWords), 0);
    for (auto& group : _pinControls)
      if (group) group->getPinBitmaskForTempsave(r.bonusField);
  }
  return r;
}

void Game::applyTempRecord(const MatchRecord& r) {
  GameManager& gm = GameManager::Instance();
  const GameModeType m = gm.gameMode();
  PlayerInfo::Instance().setLevel(r.level);
  gm.setIsBonusStage(r.isBonusStage);
  _myScore.insert(_myScore.end(), r.myScore.begin(), r.myScore.end());
  _myBonusScore = r.myBonusScore;
  _enemyScore.insert(_enemyScore.end(), r.enemyScore.begin(), r.enemyScore.end());
  _enemyBonusScore = r.enemyBonusScore;
  applyItems(r.items);
  gm.setContinueCount(r.continueCount);
  _currentFrame = r.currentFrame;

  if (LaneBuilder* lane = _mapTools.get()) {
    if (m == GameModeType::STAGE) {
      lane->loadStageData(r.level, r.isBonusStage);
      // The layout the turn change would have loaded: a bonus stage keeps its first frame's.
      const int32_t layout = r.isBonusStage ? 0 : std::min(r.currentFrame, r.defaultMaxFrame - 1);
      lane->loadFrameData(r.level, layout, r.isBonusStage);
    } else if (m == GameModeType::OFFLINE) {
      lane->removeAllBG();
      lane->createBG(BGType(r.background));
      lane->createLane(LaneType(r.lane));
    }
  } else {
    eng::logWarning("referee: the scene has no lane builder; the resumed match plays on the lane as it is");
  }

  _defaultMaxFrame = r.defaultMaxFrame;
  _currentMaxFrame = r.currentMaxFrame;
  _currentTurn = r.currentTurn;
  _currentRound = r.currentRound;
  _mySpareChains = r.mySpareChains;
  _myStrikeChains = r.myStrikeChains;
  _myStrikeCount = r.myStrikeCount;
  _enemySpareChains = r.enemySpareChains;
  _enemyStrikeChains = r.enemyStrikeChains;
  _enemyStrikeCount = r.enemyStrikeCount;
  _currentPlayer = r.currentPlayer;
  gm.setEnemyBallType(r.enemyBallType);

  // A bonus field goes on where it was left: the fallen pins stay down and count on.
  if (onBonusStage() && !r.bonusField.empty()) {
    int32_t standing = 0;
    for (auto& group : _pinControls) {
      if (!group) continue;
      group->setPinBitmaskForTempsave(r.bonusField);
      standing |= group->getPinBitmask();
    }
    _pinBitmask = standing;
    if (IngameHud* h = hud()) h->setPinVisualizer(_pinBitmask);
  }
}

void Game::saveTemp() { UnfinishedMatchFile::Instance().saveTemp(*this); }
bool Game::loadTemp(std::string_view path) { return UnfinishedMatchFile::Instance().loadTemp(*this, path); }

// ---- the file

UnfinishedMatchFile& UnfinishedMatchFile::Instance() { return eng::engine().service<UnfinishedMatchFile>(); }

std::string_view UnfinishedMatchFile::pathFor(GameModeType mode) {
  if (mode == GameModeType::STAGE) return Def::TEMP_DATA_STAGE;
  if (mode == GameModeType::OFFLINE) return Def::TEMP_DATA_OFFLINE;
  return {};
}

bool UnfinishedMatchFile::exists(std::string_view path) { return engine().service<eng::Files>().exists(path); }

bool UnfinishedMatchFile::loadTemp(Game& game, std::string_view path) {
  eng::Files& files = engine().service<eng::Files>();
  const auto kind = path == Def::TEMP_DATA_STAGE ? match_record::Kind::Stage : match_record::Kind::TwoPlayer;
  std::error_code ec;
  std::optional<MatchRecord> record;
  std::string why;
  if (auto bytes = files.read(path, ec, kMaxFileBytes)) {
    record = match_record::decodeFile(*bytes, kind, why);
  } else if (ec == std::errc::file_too_large) {
    why = fmt::format("larger than {} bytes", kMaxFileBytes);
  } else {
    why = fmt::format("cannot be read ({})", ec.message());
  }
  if (!record) {
    // Kept aside, so that the next turn's save does not destroy what may still be looked at.
    const auto aside = ChecksumContainer::keepAside(files, path);
    eng::logError("data invalied: unfinished match '{}': {}; {}; a new match starts", path, why,
                  aside ? fmt::format("kept aside as '{}'", *aside) : std::string("it could not be kept aside"));
    return false;
  }
  game.applyTempRecord(*record);
  return true;
}

void UnfinishedMatchFile::saveTemp(Game& game) {
  const std::string_view path = pathFor(GameManager::Instance().gameMode());
  if (path.empty()) return;
  // The Files service logs a failed write and leaves the old file; the match goes on.
  engine().service<eng::Files>().writeLater(path, match_record::encodeFile(game.tempRecord()));
}

}  // namespace bowl
