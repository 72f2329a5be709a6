#pragma once
// A ball for the referee's pieces to talk to: it keeps its status and counts the stops. A test
// program registers it once (ENG_REGISTER(test::StandInBall)) to place it in a scene by name.
#include "play/referee/match_links.h"

namespace test {

struct StandInBall : bowl::MatchBall {
  bowl::BallStatus status = bowl::BallStatus::STAND_BY;
  int stops = 0;
  bowl::BallStatus ballStatus() const override { return status; }
  void setBallStatus(bowl::BallStatus s) override { status = s; }
  void reset(bool) override {}
  void stopBall() override { status = bowl::BallStatus::STOP, ++stops; }
  void startAi(const bowl::BallRoute&) override { status = bowl::BallStatus::MOVE; }
  void replay(const bowl::BallRoute&) override {}
  void startBall() override {}
  void ballChanged(int32_t) override {}
  float size() const override { return 1; }
  bool isGutter() const override { return false; }
  void changedSound(bool) override {}
  void setScale(float) override {}
  void setTwinBall(bool) override {}
  void setGhostBall(bool) override {}
};

}  // namespace test
