#pragma once
// An obstacle on a stage lane: one copy of a template, animated every physics step by its action
// (sliding between two points, tipping over and standing up, spinning, opening shutters) with a
// pause after each motion. A ball named "Ball" inside one of its triggers is pushed along the
// obstacle's forward every step it stays there. The template decides the shape, the layers and
// the tags; the frame layout places the copy and sets its values through the setters below.
#include "engine/base/math.h"
#include "engine/scene/component.h"
#include "engine/scene/game_object.h"
#include "engine/scene/types.h"

#include <cstdint>
#include <string>
#include <vector>

namespace bowl {

class Obstacle : public eng::Component {
 public:
  // The template a copy is made of; its number is the template's place in the layout reader's list.
  enum class ObstacleType : int32_t {
    JUMP_2 = 0, JUMP_4 = 1,
    LADDER_1 = 2, LADDER_2 = 3,
    PILLAR_1 = 4, PILLAR_2 = 5, PILLAR_3 = 6, PILLAR_4 = 7, PILLAR_V = 8,
    SPIN_1 = 9, SPIN_2 = 10, SPIN_3 = 11,
    SPEED_1 = 12, SPEED_2 = 13,
    SHUTTER_1 = 14, SHUTTER_2 = 15, SHUTTER_3 = 16,
  };
  static constexpr int32_t TYPE_COUNT = 17;
  enum class ObstacleActionType : int32_t { NONE = 0, MOVE = 1, WAKEUP_DOWN = 2, ROTATE = 3, SHUTTER = 4, SHUTTER2 = 5 };

  // The template of a type, "templates/obstacles/<TYPE NAME>"; empty for a number that names none.
  static std::string templatePath(ObstacleType type);
  // The smallest scale a layout may give a part: a body shrunk to nothing cannot be hit or seen.
  static constexpr float MIN_SCALE = 0.01f;

  static void reflect(eng::TypeBuilder<Obstacle>& t);

  // Local Euler angles and local scale of the part that carries the layout's turn and size.
  eng::vec3 obstacleRotation() const;
  void setObstacleRotation(const eng::vec3& euler);
  eng::vec3 obstacleScale() const;
  // Zero, negative and non-finite components are clamped (non-finite to 1), with a log line.
  void setObstacleScale(const eng::vec3& scale);

  // Whether the template has an end marker for a slide.
  bool hasTarget() const { return bool(_target); }
  // World position of the end marker of a slide; zero without one.
  eng::vec3 getTargetPosition() const;
  // Moves the marker there (a template without one keeps its target where it was).
  void setTargetPosition(const eng::vec3& position);
  // The slide starts where the obstacle now stands; the argument is not used.
  void setOriginPosition(const eng::vec3& origin);
  float getExtraValue() const { return _extraValue; }
  void setExtraValue(float actionTime);
  float getStopTime() const { return _stopTime; }
  void setStopTime(float stopTime);

  ObstacleType type() const { return _type; }
  ObstacleActionType action() const { return _action; }
  void setAction(ObstacleActionType action) { _action = action; }
  bool isStop() const { return _isStop; }
  bool pingPong() const { return _pingPong; }
  int32_t shutterCount() const { return _shutterCount; }
  int32_t maxShutterCount() const { return _maxShutterCount; }
  const eng::vec3& originPosition() const { return _originPosition; }
  const eng::vec3& targetPosition() const { return _targetPosition; }

  void onEnable() override;
  void fixedUpdate() override;
  void onTriggerStay(eng::Collider& other) override;

 private:
  // Non-finite durations fall back to 1, said once.
  void checkTimes();
  // Share of the current motion done, 0 to 1; a motion of no length is done at once.
  float progress() const;
  bool motionDone() const { return _time >= _extraValue; }
  // The pause between motions; true while it holds the obstacle still.
  bool paused(float dt);
  eng::Transform& bodyTransform() const;
  void setLeafHeight(int32_t index, float height);
  bool haveLeaves();

  void move();
  void wakeUpDown();
  void rotate(float dt);
  void shutter();
  void shutter2();

  ObstacleType _type = ObstacleType::JUMP_2;
  ObstacleActionType _action = ObstacleActionType::NONE;
  eng::vec3 _axis{0};
  bool _pingPong = false;
  eng::Ref<eng::GameObject> _body;
  eng::Ref<eng::GameObject> _target;
  std::vector<eng::Ref<eng::GameObject>> _shutter;
  float _extraValue = 1;
  float _stopTime = 1;
  bool _isStop = false;
  float _time = 0;
  eng::vec3 _originPosition{0};
  eng::vec3 _targetPosition{0};
  int32_t _shutterCount = 0;
  int32_t _maxShutterCount = 0;

  bool _toldTimes = false, _toldNoLeaves = false;
};

}  // namespace bowl
