#pragma once
// What the referee needs of the other pieces of a match, one narrow interface each. The pieces
// themselves (the ball, the pins, the lane builder, the cameras, the turn timer, the computer
// opponent) are components of the game scenes that implement these; the scene links them to the
// referee by object path. Registered without a maker, so an implementation can name its base.
#include "core/game_types.h"
#include "engine/base/math.h"
#include "engine/scene/component.h"
#include "engine/scene/types.h"

#include <cstdint>
#include <span>
#include <vector>

namespace bowl {

// Where the ball is in its life: waiting to be thrown, thrown and under control, or out of
// control (a pin touched it) and ended.
enum class BallStatus : int32_t { STAND_BY = 0, MOVE = 1, STOP = 2 };

// A route for the ball to follow: points along the lane, in lane units.
using BallRoute = std::vector<eng::vec3>;

class MatchBall : public eng::Component {
 public:

  virtual BallStatus ballStatus() const = 0;
  virtual void setBallStatus(BallStatus status) = 0;
  // Back to the start; with `isResetCamera` the follow camera returns behind it.
  virtual void reset(bool isResetCamera) = 0;
  // Status STOP; the route the ball recorded becomes the run state's send route.
  virtual void stopBall() = 0;
  // The opponent's ball: follows `route` instead of the player's input.
  virtual void startAi(const BallRoute& route) = 0;
  // The remote opponent's ball, replayed from the route it sent.
  virtual void replay(const BallRoute& route) = 0;
  // Thrown straight down the lane, with no sideways speed.
  virtual void startBall() = 0;
  // Takes the look and power of ball model `index`.
  virtual void ballChanged(int32_t index) = 0;
  virtual float size() const = 0;       // 1 at rest, 1.5 with the size-up item
  virtual bool isGutter() const = 0;    // this ball went into a gutter
  virtual void changedSound(bool isSound) = 0;
  // Items of one ball.
  virtual void setScale(float size) = 0;
  virtual void setTwinBall(bool enable) = 0;
  virtual void setGhostBall(bool enable) = 0;
  // The twin ball's object, shown while the twin-ball item is on; null for a ball without one.
  virtual eng::GameObject* twinBall() const { return nullptr; }
};

// One group of pins (a rack, or a part of a bonus field).
class PinGroup : public eng::Component {
 public:

  // Re-spots the standing pins, hides the fallen ones; returns the standing pins' bits and gives
  // in `clearCount` the pins down since the last re-rack (earlier balls' included).
  virtual int32_t organizationPin(int32_t& clearCount) = 0;
  // The standing pins by the pin judgement, moving nothing.
  virtual int32_t getPinBitmask() const = 0;
  virtual void resetPin() = 0;
  virtual bool isClearAllPins() const = 0;
  // Records the pins' hit for the online opponent's replay.
  virtual void setPinInfo() = 0;
  virtual void changedSound(bool isSound) = 0;
  // The marked pins take the bonus look.
  virtual void setBonusPin(int32_t pinBitmask) = 0;
  // Every pin at this size (1 normal).
  virtual void setScale(float scale) = 0;
  // A bonus field's shown pins, 25 to an element, into `bitmask`; and back (a pin whose bit is
  // clear is hidden), so a resumed bonus stage keeps its fallen pins down.
  virtual void getPinBitmaskForTempsave(std::span<int32_t> bitmask) const = 0;
  virtual void setPinBitmaskForTempsave(std::span<const int32_t> bitmask) = 0;
};

// Builds the lane: a stage's layout and a frame's obstacles, or a background with its lane.
class LaneBuilder : public eng::Component {
 public:

  // Also sets the referee's frame counts and the run state's targets and rewards.
  virtual void loadStageData(int32_t level, bool isBonusStage) = 0;
  virtual void loadFrameData(int32_t level, int32_t frame, bool isBonusStage) = 0;
  virtual void removeAllBG() = 0;
  virtual void createBG(BGType type) = 0;
  virtual void createLane(LaneType type) = 0;
  virtual BGType getBGType() const = 0;
  virtual LaneType getLaneType() const = 0;
};

// The intro camera's fly-over of the lane; at its end it hands on to the frame or turn notice.
class IntroCamera : public eng::Component {
 public:
  virtual void startCamMove() = 0;
  virtual void skipCamMove() = 0;
};

// The side camera that follows the opponent's ball. The referee shows it in place of the main
// camera on the opponent's ball.
class SideCamera : public eng::Component {
 public:
  // Stops following and takes back its first rotation and field of view.
  virtual void reset() = 0;
  virtual void setLookAt(bool isLookAt) = 0;
  virtual void setCameraEnabled(bool enabled) = 0;
};

// The online match's turn clock: ends a ball that is not thrown in time.
class TurnTimer : public eng::Component {
 public:
  virtual void startCheck() = 0;
  virtual void stopCheck() = 0;
};

// The computer opponent: aims from the standing pins.
class ComputerOpponent : public eng::Component {
 public:
  // `height`: the route's height above the lane, half the ball's size.
  virtual BallRoute getLine(bool isFullRack, float height) = 0;
};

}  // namespace bowl
