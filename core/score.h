#pragma once
// One ball of one player, appended by the match referee for every ball.
#include <cstdint>

namespace bowl {

class Score {
 public:
  Score() = default;

  int32_t pinCount() const { return _pinCount; }  // pins knocked down by this ball
  void setPinCount(int32_t v) { _pinCount = v; }
  int32_t frame() const { return _frame; }        // the frame as the referee counts them
  void setFrame(int32_t v) { _frame = v; }
  int32_t round() const { return _round; }        // ball within the frame, 0 to 2
  void setRound(int32_t v) { _round = v; }
  int32_t bonusScore() const { return _bonusScore; }  // bonus-pin points of this ball
  void setBonusScore(int32_t v) { _bonusScore = v; }

  bool operator==(const Score&) const = default;

 private:
  int32_t _pinCount = 0;
  int32_t _frame = 0;
  int32_t _round = 0;
  int32_t _bonusScore = 0;
};

}  // namespace bowl
