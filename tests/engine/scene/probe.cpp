/*
 * Gives tests a component whose hooks leave a trace: most append a line to the shared journal,
 * while the two update hooks only count. reflect() ties the names used in data and messages to
 * Probe's members.
 */
#include "tests/engine/scene/probe.h"

#include "engine/scene/game_object.h"

namespace test {

std::vector<std::string>& journal() {
  static std::vector<std::string> j;
  return j;
}

ENG_ENUM(Mood, {{"Calm", Mood::Calm}, {"Eager", Mood::Eager}});

void Probe::reflect(eng::TypeBuilder<Probe>& t) {
  t.field("label", &Probe::label)
      .field("count", &Probe::count)
      .field("level", &Probe::level)
      .field("total", &Probe::total)
      .field("percent", &Probe::percent, 1, 100)
      .field("mood", &Probe::mood)
      .field("speed", &Probe::speed)
      .field("offset", &Probe::offset)
      .field("tint", &Probe::tint)
      .field("buddy", &Probe::buddy)
      .field("other", &Probe::other)
      .field("numbers", &Probe::numbers)
      .field("onPoke", &Probe::onPoke)
      .handler("poke", &Probe::poke)
      .handler("pokeBy", &Probe::pokeBy)
      .message("Hear", &Probe::hear);
}
ENG_REGISTER(Probe);

// An object "Row" with the label "row" gives "Row#row.awake"; without a label it is "Row.awake".
void Probe::note(const char* hook) {
  journal().push_back(gameObject().name() + (label.empty() ? "" : "#" + label) + "." + hook);
}
void Probe::awake() {
  note("awake");
  if (awakeAction) {
    // Emptied before the call, so the action runs once even if it wakes another probe, and may
    // itself set a new action. A moved-from std::function is not guaranteed to be empty, hence the
    // explicit null.
    auto a = std::move(awakeAction);
    awakeAction = nullptr;
    a(*this);
  }
}
void Probe::onEnable() { note("onEnable"); }
void Probe::start() {
  note("start");
  if (onStart) onStart(*this);
}
void Probe::update() {
  ++updates;
  if (onUpdate) onUpdate(*this);
}
void Probe::fixedUpdate() { ++fixedUpdates; }
void Probe::onDisable() { note("onDisable"); }
void Probe::onDestroy() { note("onDestroy"); }

}  // namespace test
