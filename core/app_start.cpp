/*
 * Collects start-up steps in a function-local static list, which exists however early a static
 * object registers.
 */
#include "core/app_start.h"

#include <vector>

namespace bowl {

static std::vector<std::function<void()>>& steps() {
  static std::vector<std::function<void()>> s;
  return s;
}

bool AppStart::add(std::function<void()> step) {
  steps().push_back(std::move(step));
  return true;
}

void AppStart::run() {
  for (auto& s : steps()) s();
}

}  // namespace bowl
