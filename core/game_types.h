#pragma once
// Value types that several floors share: the game mode, the lane backgrounds and lanes, a pin's
// hit record exchanged with the online opponent, and a ball model's power.
#include <cstdint>
#include <string_view>

namespace bowl {

enum class GameModeType : int32_t { STAGE = 0, OFFLINE = 1, MULTI = 2, PIN_100 = 3 };

// The five lane backgrounds and lanes, and the bonus one.
enum class BGType : int32_t { BG_1 = 0, BG_2 = 1, BG_3 = 2, BG_4 = 3, BG_5 = 4, BG_Bonus1 = 5 };
enum class LaneType : int32_t { Lane_1 = 0, Lane_2 = 1, Lane_3 = 2, Lane_4 = 3, Lane_5 = 4, Lane_Bonus1 = 5 };

// One pin of the rack in a hit: when it was first touched and whether it still stands. The
// opponent's hits replay from these records.
class PIN_INFO {
 public:
  PIN_INFO() = default;
  PIN_INFO(float delayTime, bool isKinematic) : _delayTime(delayTime), _isKinematic(isKinematic) {}

  float delayTime() const { return _delayTime; }  // seconds from the start of the hit
  bool isKinematic() const { return _isKinematic; }

  bool operator==(const PIN_INFO&) const = default;

 private:
  float _delayTime = 0;
  bool _isKinematic = false;
};

// A ball model's power.
struct BallData {
  float triggerSize = 0;       // radius of the power trigger on ordinary lanes
  float bonusTriggerSize = 0;  // the same on a bonus stage and in PIN_100
  float force = 0;             // explosion force given to each pin

  constexpr BallData() = default;
  constexpr BallData(float triggerSize_, float bonusTriggerSize_, float force_)
      : triggerSize(triggerSize_), bonusTriggerSize(bonusTriggerSize_), force(force_) {}
  // From three decimal texts, in this order; a text that is not a number gives 0 (logged).
  BallData(std::string_view triggerSizeData, std::string_view bonusTriggerSizeData, std::string_view forceData);
  bool operator==(const BallData&) const = default;
};

}  // namespace bowl
