#pragma once
// Loads another scene after a delay of scaled game time: splash and sample scenes use it.
#include "engine/scene/types.h"

#include <string>

namespace eng {

class SceneTimer : public Component {
 public:
  static void reflect(TypeBuilder<SceneTimer>& t);
  float delay = 1;
  std::string scene;
  void start() override;

 private:
  Routine run();
};

}  // namespace eng
