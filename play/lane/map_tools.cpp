/*
 * Builds a stage's background, lane and obstacles from packed text tables, and writes such tables
 * from the scene or from comma-separated sources. A stage row is read and checked as a whole
 * before buildStage changes anything, so a bad row gives the default stage. Frame records are
 * taken one by one, and a bad one costs only itself. Templates are picked by using the type's
 * number as an index into the lists, so the lists must keep that order. Loading also sets the
 * level, frame, types and scores that the save methods write out.
 */
#include "play/lane/map_tools.h"

#include "core/game_manager.h"
#include "core/singleton.h"
#include "core/text_asset.h"
#include "engine/base/log.h"
#include "engine/scene/engine.h"
#include "engine/scene/resources.h"
#include "play/referee/game.h"

#include <algorithm>
#include <cctype>
#include <fstream>
#include <system_error>

namespace bowl {

namespace {

// The same ending that getFilePath gives the files it names; the two must agree for saved tables
// to be found.
const std::vector<std::string> kTableExtensions = {".bytes"};

// A value that has no name is written as its number, which enumOf does not read back.
template <class E> std::string enumName(E v) {
  for (const auto& [name, value] : eng::EnumNames<E>::table())
    if (value == v) return name;
  return std::to_string(int(v));
}

// Background, lane, obstacle and motion names are matched in any letter case; reward kinds only
// as written.
template <class E> std::optional<E> enumOf(std::string_view s, bool anyCase) {
  auto same = [&](const std::string& name) {
    // The lengths are compared first, so the index below stays inside both strings.
    if (name.size() != s.size()) return false;
    for (size_t i = 0; i < s.size(); ++i)
      if (anyCase ? std::tolower(uint8_t(name[i])) != std::tolower(uint8_t(s[i])) : name[i] != s[i]) return false;
    return true;
  };
  for (const auto& [name, value] : eng::EnumNames<E>::table())
    if (same(name)) return value;
  return std::nullopt;
}

// The paths come in the order of the name table. They are looked up by value later, so the table
// has to run from 0 upwards without gaps.
template <class E> std::vector<std::string> templatePaths(const char* folder) {
  std::vector<std::string> out;
  for (const auto& [name, value] : eng::EnumNames<E>::table()) out.push_back(std::string(folder) + name);
  return out;
}

// Every comma splits, as quotes have no meaning here. Empty columns are kept: "a,,b" gives three,
// and an empty line gives one empty column. The views point into the caller's text.
std::vector<std::string_view> csvColumns(std::string_view line) {
  std::vector<std::string_view> out;
  for (;;) {
    size_t comma = line.find(',');
    out.push_back(line.substr(0, comma));
    if (comma == std::string_view::npos) return out;
    line.remove_prefix(comma + 1);
  }
}

// The lines of a comma-separated source after its header, without empty lines and line ends.
std::vector<std::string_view> csvLines(std::string_view text) {
  // The views point into `text`, so the loaded source must outlive them; both converters hold it
  // until their loop is done.
  std::vector<std::string_view> out;
  bool header = true;
  while (!text.empty()) {
    size_t nl = text.find('\n');
    std::string_view line = text.substr(0, nl);
    // The last line may have no line end; then the whole rest is taken, which ends the loop.
    text.remove_prefix(nl == std::string_view::npos ? text.size() : nl + 1);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    if (header) {
      header = false;
      continue;
    }
    if (!line.empty()) out.push_back(line);
  }
  return out;
}

bool writeTable(const std::filesystem::path& file, std::string_view text) {
  std::error_code ec;
  // The error code is not looked at, because a folder that could not be made shows up below as a
  // file that could not be written.
  std::filesystem::create_directories(file.parent_path(), ec);
  const std::vector<uint8_t> bytes = layout::pack(text);
  std::ofstream out(file, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
  // Closed before the test, so that a failure while the last bytes are flushed is noticed too.
  out.close();
  if (!out) {
    eng::logError("lane builder: '{}' could not be written", file.string());
    return false;
  }
  return true;
}

// What the frame table says of an obstacle as it stands.
MapTools::ObstacleData recordOf(const Obstacle& o) {
  MapTools::ObstacleData r;
  r._type = enumName(o.type());
  r._action = enumName(o.action());
  r._position = o.transform().localPosition();
  r._rotation = o.obstacleRotation();
  r._scale = o.obstacleScale();
  r._targetPosition = o.getTargetPosition();
  r._extraValue = o.getExtraValue();
  r._stopTime = o.getStopTime();
  return r;
}

}  // namespace

// The scores, rewards and the background and lane types in use are not scene fields; they are set
// while a stage is loaded.
void MapTools::reflect(eng::TypeBuilder<MapTools>& t) {
  t.base("LaneBuilder")
      .field("_level", &MapTools::_level)
      .field("_isBonusStage", &MapTools::_isBonusStage)
      .field("_obstacleList", &MapTools::_obstacleList)
      .field("_backgroundParents", &MapTools::_backgroundParents)
      .field("_backgroundList", &MapTools::_backgroundList)
      .field("_laneList", &MapTools::_laneList)
      .field("_createObstacleType", &MapTools::_createObstacleType)
      .field("_frameCount", &MapTools::_frameCount)
      .field("_selectFrame", &MapTools::_selectFrame);
}
ENG_REGISTER(MapTools);

MapTools* MapTools::Instance() { return SceneInstance<MapTools>::get(); }

layout::StageRow MapTools::defaultStageRow(bool isBonusStage) {
  layout::StageRow row;
  row.background = enumName(isBonusStage ? BGType::BG_Bonus1 : BGType::BG_1);
  row.lane = enumName(isBonusStage ? LaneType::Lane_Bonus1 : LaneType::Lane_1);
  row.frames = 5;
  row.score = {40, 60, 80, 150};
  row.reward = {10, 20, 30, 50};
  row.rewardChip = 0;
  // Filled for a plain stage as well, since loadStageData looks up all four names whatever the
  // kind of stage.
  row.rewardType.fill(enumName(RewardType::ITEM_SIZE_UP));
  return row;
}

void MapTools::awake() {
  // The lists follow the type numbers; a scene may name other templates.
  if (_obstacleList.empty()) _obstacleList = templatePaths<ObstacleType>("templates/obstacles/");
  if (_backgroundList.empty()) _backgroundList = templatePaths<BGType>("templates/backgrounds/");
  if (_laneList.empty()) _laneList = templatePaths<LaneType>("templates/lanes/");
}

// Without a parent set by the scene this object takes the part, and it is also the parent of the
// obstacles. removeAllBG then clears the obstacles too, so a stage has to be loaded before its
// frame, as loadMapFile does.
eng::GameObject* MapTools::backgroundParents() const {
  return _backgroundParents ? _backgroundParents.get() : &gameObject();
}

// ---- reading

bool MapTools::stageDataExists(eng::Resources& resources, int32_t level, bool isBonusStage) {
  return resources.exists(layout::stagePath(level, isBonusStage), kTableExtensions);
}

std::optional<std::string> MapTools::readTable(const std::string& path, std::string& error) {
  auto bytes = engine().resources().readBytes(path, kTableExtensions);
  // The comma form stores the reason in `error` and returns nothing; readStage uses the same form
  // with `field`.
  if (!bytes) return error = "there is no such table", std::nullopt;
  auto text = layout::unpack(*bytes, error);
  if (!text) return std::nullopt;
  if (text->empty()) return error = "the table is empty", std::nullopt;
  return text;
}

// On failure `field` tells what was wrong, ready for the log line in loadStageData. The names are
// turned into types here, so that buildStage gets values it can use without further checks.
std::optional<MapTools::Stage> MapTools::readStage(const std::string& path, bool isBonusStage, std::string& field) {
  auto text = readTable(path, field);
  if (!text) return std::nullopt;
  auto row = layout::parseStageRow(*text, isBonusStage, field);
  if (!row) return std::nullopt;
  Stage s{*row, {}, {}, {}};
  auto bg = enumOf<BGType>(row->background, true);
  if (!bg) return field = "field 0 (background) '" + row->background + "' is no background", std::nullopt;
  auto lane = enumOf<LaneType>(row->lane, true);
  if (!lane) return field = "field 1 (lane) '" + row->lane + "' is no lane", std::nullopt;
  s.bg = *bg, s.lane = *lane;
  // Plain stages have no reward kinds to check; theirs stay at the zero value, and buildStage does
  // not read them.
  if (isBonusStage)
    for (int i = 0; i < 4; ++i) {
      auto kind = enumOf<RewardType>(row->rewardType[i], false);
      if (!kind)
        return field = "field " + std::to_string(12 + i) + " (reward kind) '" + row->rewardType[i] +
                       "' is no reward kind",
               std::nullopt;
      s.rewardType[i] = *kind;
    }
  return s;
}

void MapTools::buildStage(const Stage& s, bool isBonusStage) {
  eng::logInfo("stage {}{}: {}", _level, isBonusStage ? " (bonus)" : "", layout::formatStageRow(s.row, isBonusStage));
  // Comes before the new lane is made, which becomes a child of the same parent and would be
  // removed with the old one.
  removeAllBG();
  createBG(s.bg);
  createLane(s.lane);
  _frameCount = s.row.frames;
  _score = s.row.score;
  _reward = s.row.reward;
  // On a plain stage the chip and the kinds of an earlier bonus stage stay as they are, both here
  // and in the game manager.
  if (isBonusStage) {
    _rewardChip = s.row.rewardChip;
    _rewardType = s.rewardType;
  }

  GameManager& gm = GameManager::Instance();
  gm.setStageScore1(_score[0]), gm.setStageReward1(_reward[0]);
  gm.setStageScore2(_score[1]), gm.setStageReward2(_reward[1]);
  gm.setStageScore3(_score[2]), gm.setStageReward3(_reward[2]);
  gm.setStageScorePerfect(_score[3]), gm.setStageRewardPerfect(_reward[3]);
  if (isBonusStage) {
    gm.setBonusRewardChip(_rewardChip);
    gm.setBonusRewardType1(_rewardType[0]);
    gm.setBonusRewardType2(_rewardType[1]);
    gm.setBonusRewardType3(_rewardType[2]);
    gm.setBonusRewardTypePerfect(_rewardType[3]);
  }
  // There may be no referee, for example when the builder is used for authoring; the stage is
  // built all the same.
  if (Game* game = Game::Instance()) {
    game->setDefaultMaxFrame(_frameCount);
    game->setCurrentMaxFrame(_frameCount);
  }
}

void MapTools::loadStageData(int32_t level, bool isBonusStage) {
  _level = level;
  // Either the scene's own switch or the caller can make this a bonus stage; passing false does
  // not turn the scene's switch off.
  const bool bonus = _isBonusStage || isBonusStage;
  const std::string path = layout::stagePath(level, bonus);
  std::string field;
  std::optional<Stage> stage;
  if (level < 1) {
    // No stage was chosen (a scene opened straight away): not a fault of the tables.
    eng::logWarning("stage layout '{}': no stage {}; the default row is played", path, level);
  } else if (stage = readStage(path, bonus, field); !stage) {
    eng::logError("stage layout '{}': {}; the default row is played", path, field);
  }
  if (!stage) {
    const layout::StageRow row = defaultStageRow(bonus);
    // The default row is written with enumName, so the exact-case lookup finds each name and the
    // results can be used unchecked.
    stage = Stage{row, *enumOf<BGType>(row.background, false), *enumOf<LaneType>(row.lane, false), {}};
    for (int i = 0; i < 4; ++i) stage->rewardType[i] = *enumOf<RewardType>(row.rewardType[i], false);
  }
  buildStage(*stage, bonus);
}

// Makes the obstacle of one record, or logs why not and returns null. What can be told from the
// record alone is checked before the template is made.
Obstacle* MapTools::placeRecord(const ObstacleData& r, int n, const std::string& path) {
  auto skip = [&](const std::string& why) {
    eng::logError("frame layout '{}': record {} skipped: {}", path, n, why);
    return nullptr;
  };
  auto type = enumOf<ObstacleType>(r._type, true);
  // The scene may supply a shorter list than there are types, so a known name can still have no
  // template.
  if (!type || int32_t(*type) >= int32_t(_obstacleList.size()))
    return skip("type '" + r._type + "' is not in the template list");
  auto action = enumOf<ObstacleActionType>(r._action, true);
  if (!action) return skip("motion '" + r._action + "' is no motion");
  // Written as a negated test so that a value that is not a number is refused as well.
  if (!(r._extraValue > 0)) return skip("extra value " + layout::formatFloat(r._extraValue) + " is not above 0");
  if (r._stopTime < 0) return skip("stop time " + layout::formatFloat(r._stopTime) + " is negative");
  Obstacle* o = createObstacle(*type, *action, r._position, r._rotation, r._scale, r._targetPosition, r._extraValue,
                               r._stopTime);
  if (!o) return skip("template '" + _obstacleList[size_t(*type)] + "' gives no obstacle");
  std::string bad;
  // Whether a template has a target marker or leaves can be asked only of a made obstacle, so
  // these checks come after creation and destroy it again when they fail.
  if (*action == ObstacleActionType::MOVE && !o->hasTarget()) bad = "MOVE on a template without a target marker";
  const bool shutter = *action == ObstacleActionType::SHUTTER || *action == ObstacleActionType::SHUTTER2;
  if (shutter && o->maxShutterCount() == 0) bad = "a shutter motion on a template without leaves";
  if (!bad.empty()) {
    engine().destroyImmediate(&o->gameObject());
    return skip(bad);
  }
  return o;
}

void MapTools::loadFrameData(int32_t level, int32_t frame, bool isBonusStage) {
  _level = level;
  _selectFrame = frame;
  // Done before anything can fail, so the previous frame's obstacles are gone even if this frame
  // has no table or a damaged one.
  clearAllObstacles();
  const bool bonus = _isBonusStage || isBonusStage;
  const std::string path = layout::framePath(level, frame, bonus);
  auto bytes = engine().resources().readBytes(path, kTableExtensions);
  // No table is a normal case here, a frame without obstacles, so it is logged as information.
  // This is why readTable, which treats it as an error, is not used.
  if (!bytes) {
    eng::logInfo("frame layout '{}': none; the frame has no obstacles", path);
    return;
  }
  std::string error;
  auto text = layout::unpack(*bytes, error);
  if (!text) {
    eng::logError("frame layout '{}': {}; the frame has no obstacles", path, error);
    return;
  }
  // The parser reports each record it cannot read through this callback and goes on, so the rest
  // of the frame is still placed.
  const auto records = layout::parseFrameRecords(*text, [&](int n, const std::string& why) {
    eng::logError("frame layout '{}': record {} skipped: {}", path, n, why);
  });
  for (size_t i = 0; i < records.size(); ++i) placeRecord(records[i], int(i), path);
}

void MapTools::removeAllBG() {
  eng::GameObject* parent = backgroundParents();
  // Counts down because each child leaves the list as it is destroyed; counting up would step over
  // every second one.
  for (size_t i = parent->childCount(); i-- > 0;)
    if (eng::GameObject* c = parent->child(i)) engine().destroyImmediate(c);
}

void MapTools::createBG(BGType type) {
  // Noted before the template is tried, so saveStageData writes the type that was asked for even
  // if its template could not be made.
  _bgType = type;
  const size_t i = size_t(type);
  if (i >= _backgroundList.size()) return eng::logError("lane builder: no background template {}", int(type));
  if (!engine().instantiate(_backgroundList[i]))
    eng::logError("lane builder: background '{}' could not be made", _backgroundList[i]);
}

void MapTools::createLane(LaneType type) {
  _laneType = type;
  const size_t i = size_t(type);
  if (i >= _laneList.size()) return eng::logError("lane builder: no lane template {}", int(type));
  // Made under the background parent, which is where removeAllBG finds it when the next stage is
  // loaded.
  eng::GameObject* lane = engine().instantiate(_laneList[i], backgroundParents());
  if (!lane) return eng::logError("lane builder: lane '{}' could not be made", _laneList[i]);
  lane->transform().setLocalPosition(eng::vec3(0));
}

std::optional<eng::vec3> MapTools::Vector3Parsing(const std::string& parseData) {
  return layout::parseVector(parseData);
}

// Makes an obstacle under this object and fills in every value recordOf reads back, so a loaded
// frame can be saved again. Returns null for a type past the list or a template without an
// Obstacle.
Obstacle* MapTools::createObstacle(ObstacleType type, ObstacleActionType actionType, const eng::vec3& position,
                                   const eng::vec3& rotation, const eng::vec3& scale,
                                   const eng::vec3& targetPosition, float actionTime, float stopTime) {
  const size_t i = size_t(type);
  if (i >= _obstacleList.size()) return nullptr;
  eng::GameObject* go = engine().instantiate(_obstacleList[i], &gameObject());
  Obstacle* o = go ? go->getComponent<Obstacle>() : nullptr;
  if (!o) {
    // The template was made but is no obstacle; it is removed so that nothing stays in the scene.
    if (go) engine().destroyImmediate(go);
    return nullptr;
  }
  go->transform().setLocalPosition(position);
  o->setObstacleRotation(rotation);
  o->setObstacleScale(scale);
  o->setTargetPosition(targetPosition);
  o->setOriginPosition(position);
  o->setAction(actionType);
  // The record's extra value and this action time are the same number; placeRecord lets through
  // only values above 0.
  o->setExtraValue(actionTime);
  o->setStopTime(stopTime);
  return o;
}

void MapTools::clearAllObstacles() {
  // The objects are gathered first and destroyed afterwards. An obstacle lying inside another goes
  // with it, and its reference then tests false and is passed over.
  std::vector<eng::Ref<eng::GameObject>> doomed;
  for (Obstacle* o : gameObject().getComponentsInChildren<Obstacle>(false)) doomed.emplace_back(&o->gameObject());
  for (auto& d : doomed)
    if (d) engine().destroyImmediate(d.get());
}

// ---- authoring

std::filesystem::path MapTools::getFilePath(const std::filesystem::path& folder, const std::string& filename,
                                            const std::string& path) {
  return folder / path / (filename + ".bytes");
}

// Writes the stage as it is held in the members. Level 12 goes to "Map/12.bytes" under the folder,
// or to "BMap/12.bytes" for a bonus stage.
bool MapTools::saveStageData(const std::filesystem::path& folder) {
  layout::StageRow row;
  row.background = enumName(_bgType);
  row.lane = enumName(_laneType);
  row.frames = _frameCount;
  row.score = _score;
  row.reward = _reward;
  row.rewardChip = _rewardChip;
  for (int i = 0; i < 4; ++i) row.rewardType[i] = enumName(_rewardType[i]);
  return writeTable(getFilePath(folder, std::to_string(_level), _isBonusStage ? "BMap" : "Map"),
                    layout::formatStageRow(row, _isBonusStage));
}

// Reads the obstacles now in the scene, not the records they were loaded from, so changes made by
// hand are saved. Level 12 with frame 3 selected goes to "Frame/12_3.bytes", or to "BFrame" for a
// bonus stage.
bool MapTools::saveFrameData(const std::filesystem::path& folder) {
  std::vector<ObstacleData> records;
  for (Obstacle* o : gameObject().getComponentsInChildren<Obstacle>(false)) {
    records.push_back(recordOf(*o));
  }
  return writeTable(getFilePath(folder, std::to_string(_level) + "_" + std::to_string(_selectFrame),
                                _isBonusStage ? "BFrame" : "Frame"),
                    layout::formatFrameRecords(records));
}

bool MapTools::generateMapfile(const std::filesystem::path& folder) {
  // The result is kept and tested last, so the frame is written even when the stage could not be.
  const bool stage = saveStageData(folder);
  return saveFrameData(folder) && stage;
}

void MapTools::loadMapFile() {
  loadStageData(_level, _isBonusStage);
  loadFrameData(_level, _selectFrame, _isBonusStage);
}

Obstacle* MapTools::createDefaultObstacle() {
  const size_t i = size_t(_createObstacleType);
  if (i >= _obstacleList.size()) return nullptr;
  eng::GameObject* go = engine().instantiate(_obstacleList[i], &gameObject());
  Obstacle* o = go ? go->getComponent<Obstacle>() : nullptr;
  if (!o) return nullptr;
  eng::Transform& t = go->transform();
  const eng::vec3 euler = t.eulerAngles();
  const eng::vec3 scale = t.lossyScale();
  t.setLocalPosition(t.position());
  // recordOf asks the obstacle, not its transform, for rotation and scale. The template's own
  // values are handed over here so that a save finds them.
  o->setObstacleRotation(euler);
  o->setObstacleScale(scale);
  return o;
}

// Writes one plain stage table for each usable line of the "Stage" source and returns how many
// were written. A bad line is logged and skipped; without the source the result is 0.
int MapTools::convertStage(const std::filesystem::path& folder) {
  auto source = TextAsset::load(engine().resources(), "Stage");
  if (!source) return 0;
  int written = 0;
  for (std::string_view line : csvLines(source->text)) {
    const auto c = csvColumns(line);
    if (c.size() < 16) {
      eng::logError("stage source: a line of {} columns, 16 needed; skipped", c.size());
      continue;
    }
    auto stage = layout::parseInt(c[4]);
    if (!stage) {
      eng::logError("stage source: stage '{}' is not a whole number; the line is skipped", c[4]);
      continue;
    }
    // The source has the frame count in column 5, before the background and lane, but the table
    // wants it third. Columns 5 to 7 holding 5, BG_1 and Lane_1 become "BG_1|Lane_1|5", and
    // columns 8 to 15 follow unchanged.
    std::string text = std::string(c[6]) + '|' + std::string(c[7]) + '|' + std::string(c[5]);
    for (int i = 8; i <= 15; ++i) text += '|' + std::string(c[size_t(i)]);
    // A successful write counts as 1 and a failed one as 0.
    written += writeTable(getFilePath(folder, std::to_string(*stage), "Map"), text);
  }
  return written;
}

int MapTools::convertFrame(const std::filesystem::path& folder) {
  auto source = TextAsset::load(engine().resources(), "Obstacle");
  if (!source) return 0;
  int written = 0;
  for (std::string_view line : csvLines(source->text)) {
    const auto c = csvColumns(line);
    // The column count is tested first, so a line with a single column is reported and not read
    // past its end.
    auto stage = c.size() > 1 ? layout::parseInt(c[0]) : std::nullopt;
    auto frame = c.size() > 1 ? layout::parseInt(c[1]) : std::nullopt;
    if (!stage || !frame || *frame < 1) {
      eng::logError("obstacle source: stage or frame (from 1) is not a whole number; the line is skipped");
      continue;
    }
    std::string text;
    // After stage and frame come groups of 16 columns, one for each obstacle: the first starts at
    // column 2, the next at 18. A last group with fewer columns is left out.
    for (size_t g = 2; g + 16 <= c.size(); g += 16) {
      // An empty type marks an unused place in the line; the groups after it still count.
      if (c[g].empty()) continue;
      auto col = [&](size_t i) { return std::string(c[g + i]); };
      auto vectorText = [&](size_t i) { return "(" + col(i) + ", " + col(i + 1) + ", " + col(i + 2) + ")"; };
      eng::vec3 pos, offset;
      bool numbers = true;
      for (int k = 0; k < 3; ++k) {
        // Within a group the position is in columns 2 to 4 and the target offset in 11 to 13. Only
        // these are read as numbers, since they are added up below; the other columns are copied
        // as text.
        auto p = layout::parseFloat(c[g + 2 + size_t(k)]);
        auto o = layout::parseFloat(c[g + 11 + size_t(k)]);
        numbers = numbers && p && o;
        if (p && o) pos[k] = *p, offset[k] = *o;
      }
      if (!numbers) {
        eng::logError("obstacle source: stage {} frame {}: a position or target offset is not a number; the "
                      "obstacle is skipped", *stage, *frame);
        continue;
      }
      if (!text.empty()) text += '|';
      // The source gives the target relative to the obstacle, the table as a point moved by a
      // further 60 in z. Position (1, 0, 20) with offset (2, 0, 0) gives (3, 0, 80).
      // getObstacleData adds up its target in the same way.
      text += col(0) + '|' + col(1) + '|' + vectorText(2) + '|' + vectorText(5) + '|' + vectorText(8) + '|' +
              layout::formatVector(pos + offset + eng::vec3(0, 0, 60)) + '|' + col(14) + '|' + col(15);
    }
    // A frame without obstacles gets no file, which loadFrameData reads as an empty frame.
    if (text.empty()) continue;
    // Frames count from 1 in the source and from 0 in the file names: stage 3, frame 1 becomes
    // "3_0".
    written += writeTable(getFilePath(folder, std::to_string(*stage) + "_" + std::to_string(*frame - 1), "Frame"),
                          text);
  }
  return written;
}

// Builds a record for a designer's code without leaving anything in the scene: the template is
// made, its own values are read, and it is destroyed again. `position` is an index into the
// position source, not a place.
std::optional<MapTools::ObstacleData> MapTools::getObstacleData(int32_t index, int32_t position,
                                                                const eng::vec3& /*targetPosition*/) {
  // The designer's obstacle codes, 1 to 23, as template numbers.
  static constexpr int32_t kTemplateOfCode[24] = {0, 6, 7, 10, 2,  3,  0,  1, 0,  1,  5,  4,
                                                  18, 19, 20, 15, 16, 17, 8, 12, 11, 13, 14, 9};
  // Code 3 gives template 10. A code outside 1 to 23 falls back to template 0.
  const int32_t t = index >= 1 && index <= 23 ? kTemplateOfCode[index] : 0;
  if (t >= int32_t(_obstacleList.size()) || t >= Obstacle::TYPE_COUNT) {
    eng::logError("lane builder: obstacle code {} names template {}, past the {} there are", index, t,
                  _obstacleList.size());
    return std::nullopt;
  }
  eng::GameObject* go = engine().instantiate(_obstacleList[size_t(t)], &gameObject());
  Obstacle* o = go ? go->getComponent<Obstacle>() : nullptr;
  if (!o) {
    if (go) engine().destroyImmediate(go);
    eng::logError("lane builder: template '{}' gives no obstacle", _obstacleList[size_t(t)]);
    return std::nullopt;
  }
  const eng::vec3 p = getObstablePosition(index, position);
  // The record holds copies, so it stays valid after the object is destroyed below.
  ObstacleData r = recordOf(*o);
  r._position = p;
  r._targetPosition = o->getTargetPosition() + p + eng::vec3(0, 0, 60);
  engine().destroyImmediate(go);
  return r;
}

// Looks up a place in the "position" source, where the line stands for the obstacle code and each
// pair of columns for one place. Whatever cannot be found or read gives 0.
eng::vec3 MapTools::getObstablePosition(int32_t type, int32_t posIndex) {
  auto source = TextAsset::load(engine().resources(), "position");
  if (!source) return eng::vec3(0);
  std::vector<std::string_view> lines;
  for (std::string_view t = source->text; !t.empty();) {
    size_t nl = t.find('\n');
    std::string_view line = t.substr(0, nl);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    // Empty lines are kept here, unlike in csvLines, because the line's number is what picks the
    // code.
    lines.push_back(line);
    t.remove_prefix(nl == std::string_view::npos ? t.size() : nl + 1);
  }
  // Code 1 is on the fourth line, index 3. The sum is made in 64 bits so that a very large code
  // cannot overflow before the range test.
  const int64_t row = int64_t(type) + 2;
  if (row < 0 || row >= int64_t(lines.size()) || posIndex < 0) return eng::vec3(0);
  const auto c = csvColumns(lines[size_t(row)]);
  auto column = [&](size_t i) -> float {
    auto v = i < c.size() ? layout::parseFloat(c[i]) : std::nullopt;
    return v ? *v : 0.0f;
  };
  // Place 2 takes x from column 4 and z from column 5; the height is 0 in every case.
  return {column(2 * size_t(posIndex)), 0, column(2 * size_t(posIndex) + 1)};
}

}  // namespace bowl
