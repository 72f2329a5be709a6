/*
 * Reads the standard steady clock as fractional seconds; only differences between readings carry
 * meaning.
 */
#include "engine/time/time.h"

#include <chrono>

namespace eng {
double SteadyClock::now() {
  using namespace std::chrono;
  return duration<double>(steady_clock::now().time_since_epoch()).count();
}
}  // namespace eng
