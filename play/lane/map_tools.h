#pragma once
// The lane builder of the game scenes: one background and one lane from the template lists, a
// stage's layout (background, lane, frames, targets and rewards) handed to the run state and the
// referee, and at every frame the frame's obstacles. Both tables go through one codec
// (core/stage_layout.h); see there for their shape.
//
// Bad tables never leave a half-built lane. A stage row is checked whole before anything changes;
// a missing, empty or malformed one is logged (path and field) and the default row below is
// built and written in its place, so the lane has a floor and no earlier stage's targets
// survive. Frame records are checked one by one: a bad or partial one is logged and skipped.
//
// The authoring operations (nothing in the game calls them) write the tables of the fields and
// of the obstacles below this object, or convert the designer's comma-separated sources, into a
// folder their caller names: never into the game's data.
#include "core/def.h"
#include "core/game_types.h"
#include "core/stage_layout.h"
#include "engine/base/math.h"
#include "engine/scene/game_object.h"
#include "engine/scene/resources.h"
#include "engine/scene/types.h"
#include "play/obstacles/obstacle.h"
#include "play/referee/match_links.h"

#include <array>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace bowl {

class MapTools : public LaneBuilder {
 public:
  using ObstacleType = Obstacle::ObstacleType;
  using ObstacleActionType = Obstacle::ObstacleActionType;
  using RewardType = Def::RewardType;
  // One frame-layout record.
  using ObstacleData = layout::FrameRecord;

  static void reflect(eng::TypeBuilder<MapTools>& t);
  // The lane builder of the loaded scenes, or null.
  static MapTools* Instance();

  // What a stage whose row cannot be read is played with.
  static layout::StageRow defaultStageRow(bool isBonusStage);
  // Whether the game ships a layout table for the stage (the stage select asks it of bonus
  // places); nothing is read.
  static bool stageDataExists(eng::Resources& resources, int32_t level, bool isBonusStage);

  void awake() override;

  // ---- LaneBuilder
  void loadStageData(int32_t level, bool isBonusStage) override;
  void loadFrameData(int32_t level, int32_t frame, bool isBonusStage) override;
  void removeAllBG() override;
  void createBG(BGType type) override;
  void createLane(LaneType type) override;
  BGType getBGType() const override { return _bgType; }
  LaneType getLaneType() const override { return _laneType; }
  BGType bgType() const { return _bgType; }
  LaneType laneType() const { return _laneType; }

  // Vector text to three floats; nullopt when it is not three numbers.
  static std::optional<eng::vec3> Vector3Parsing(const std::string& parseData);
  // A copy of template `type` below this object, placed and set going; null when it cannot be.
  Obstacle* createObstacle(ObstacleType type, ObstacleActionType actionType, const eng::vec3& position,
                           const eng::vec3& rotation, const eng::vec3& scale, const eng::vec3& targetPosition,
                           float actionTime, float stopTime);
  void clearAllObstacles();

  // ---- authoring: each writes "<folder>/Map/<n>.bytes" and the like; false (logged) on failure.
  bool saveStageData(const std::filesystem::path& folder);
  bool saveFrameData(const std::filesystem::path& folder);
  bool generateMapfile(const std::filesystem::path& folder);
  void loadMapFile();
  Obstacle* createDefaultObstacle();
  // From the text resources "Stage" and "Obstacle"; the number of files written.
  int convertStage(const std::filesystem::path& folder);
  int convertFrame(const std::filesystem::path& folder);
  // The record of designer's obstacle code `index` at place `position` of the "position" table;
  // nullopt (logged) for a code whose template is not in the list.
  std::optional<ObstacleData> getObstacleData(int32_t index, int32_t position, const eng::vec3& targetPosition);
  eng::vec3 getObstablePosition(int32_t type, int32_t posIndex);
  static std::filesystem::path getFilePath(const std::filesystem::path& folder, const std::string& filename,
                                           const std::string& path);

  // ---- fields, for the authoring tools and tests
  int32_t level() const { return _level; }
  void setLevel(int32_t v) { _level = v; }
  bool isBonusStage() const { return _isBonusStage; }
  void setIsBonusStage(bool v) { _isBonusStage = v; }
  int32_t frameCount() const { return _frameCount; }
  void setFrameCount(int32_t v) { _frameCount = v; }
  int32_t selectFrame() const { return _selectFrame; }
  void setSelectFrame(int32_t v) { _selectFrame = v; }
  const std::array<int32_t, 4>& score() const { return _score; }
  const std::array<int32_t, 4>& reward() const { return _reward; }
  std::array<int32_t, 4>& score() { return _score; }
  std::array<int32_t, 4>& reward() { return _reward; }
  const std::array<RewardType, 4>& rewardType() const { return _rewardType; }
  std::array<RewardType, 4>& rewardType() { return _rewardType; }
  int32_t rewardChip() const { return _rewardChip; }
  void setRewardChip(int32_t v) { _rewardChip = v; }
  void setCreateObstacleType(ObstacleType t) { _createObstacleType = t; }
  eng::GameObject* backgroundParents() const;

 private:
  // A stage row with its names resolved, or nullopt with the bad field.
  struct Stage {
    layout::StageRow row;
    BGType bg;
    LaneType lane;
    std::array<RewardType, 4> rewardType;
  };
  std::optional<Stage> readStage(const std::string& path, bool isBonusStage, std::string& field);
  void buildStage(const Stage& stage, bool isBonusStage);
  std::optional<std::string> readTable(const std::string& path, std::string& error);
  Obstacle* placeRecord(const ObstacleData& record, int recordIndex, const std::string& path);

  int32_t _level = 0;
  bool _isBonusStage = false;
  std::vector<std::string> _obstacleList;
  eng::Ref<eng::GameObject> _backgroundParents;
  std::vector<std::string> _backgroundList;
  std::vector<std::string> _laneList;
  BGType _bgType = BGType::BG_1;
  LaneType _laneType = LaneType::Lane_1;
  ObstacleType _createObstacleType = ObstacleType::JUMP_2;
  std::array<int32_t, 4> _score{};
  std::array<int32_t, 4> _reward{};
  std::array<RewardType, 4> _rewardType{};
  int32_t _rewardChip = 0;
  int32_t _frameCount = 3;
  int32_t _selectFrame = 0;
};

}  // namespace bowl
