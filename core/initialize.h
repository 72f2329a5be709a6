#pragma once
// The component of the app's first scene: prepares the long-lived state once per start of the
// app, then opens the main menu after the splash has shown for three seconds.
#include "engine/scene/types.h"

namespace bowl {

class Initialize : public eng::Component {
 public:
  static constexpr float kSplashSeconds = 3.0f;
  void start() override;

 private:
  eng::Routine changeScene();
};

}  // namespace bowl
