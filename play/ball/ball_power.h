#pragma once
// The power trigger around a ball (one on the ball, one on its twin): a sphere whose radius is the
// shown ball's, larger on bonus lanes. Each pin that enters it takes the ball out of the player's
// control and is pushed away once per ball, with the force of the local player's equipped ball
// whoever throws. While the ball stands waiting it pushes nothing.
#include "engine/scene/component.h"
#include "engine/scene/game_object.h"
#include "engine/scene/types.h"

#include <cstdint>
#include <vector>

namespace bowl {

class BallPower : public eng::Component {
 public:
  static void reflect(eng::TypeBuilder<BallPower>& t);

  // Where the push comes from: this far above the trigger's centre, reaching this far.
  static constexpr float PUSH_HEIGHT = 2;
  static constexpr float PUSH_RADIUS = 10;

  // Ball `ballType` is now shown: the trigger takes its radius.
  void onChangeBall(int32_t ballType);
  // A new ball: every pin may be pushed again.
  void reset();

  size_t contactCount() const { return _contactList.size(); }

  void onTriggerEnter(eng::Collider& other) override;

 private:
  std::vector<eng::Ref<eng::GameObject>> _contactList;
};

}  // namespace bowl
