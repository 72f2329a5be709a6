#pragma once
// Work that upper floors plug into the start of the app: the boot runs every registered step
// once, before its own, so long-lived managers of play and services exist in the menus too.
#include <functional>

namespace bowl {

class AppStart {
 public:
  // Registers a step (from a static object of the upper floor).
  static bool add(std::function<void()> step);
  // Runs every step in registration order.
  static void run();
};

}  // namespace bowl
