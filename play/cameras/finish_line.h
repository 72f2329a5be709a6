#pragma once
// The trigger across the pit: the ball leaving it has ended. Only the ball the player or the
// opponent throws ends a ball (its ghost and the multi-ball's too); a twin ball does not.
#include "engine/scene/component.h"
#include "engine/scene/types.h"

namespace bowl {

class FinishLine : public eng::Component {
 public:
  static void reflect(eng::TypeBuilder<FinishLine>& t);
  void onTriggerExit(eng::Collider& other) override;
};

}  // namespace bowl
