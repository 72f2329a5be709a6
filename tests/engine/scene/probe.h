#pragma once
// A component that writes every hook it receives into one shared journal, so tests can compare
// the order of hooks across objects.
#include "engine/scene/engine.h"
#include "engine/scene/types.h"

#include <functional>
#include <string>
#include <vector>

namespace test {

std::vector<std::string>& journal();

enum class Mood { Calm, Eager = 5 };

class Probe : public eng::Component {
 public:
  static void reflect(eng::TypeBuilder<Probe>& t);
  std::string label;
  int count = 0;
  uint8_t level = 0;
  unsigned total = 0;
  int percent = 1;  // registered with the range 1 to 100
  Mood mood = Mood::Calm;
  float speed = 0;
  eng::vec3 offset{0};
  eng::Color tint;
  eng::Ref<eng::GameObject> buddy;
  eng::Ref<Probe> other;
  std::vector<int> numbers;
  std::vector<eng::HandlerBinding> onPoke;
  std::string lastMessage;
  int pokes = 0;
  // Behaviour injected by a test: awakeAction runs inside the next awake of any probe.
  static inline std::function<void(Probe&)> awakeAction;
  std::function<void(Probe&)> onStart, onUpdate;

  void awake() override;
  void onEnable() override;
  void start() override;
  void update() override;
  void fixedUpdate() override;
  void onDisable() override;
  void onDestroy() override;
  void poke() { ++pokes; }
  void pokeBy(int n) { pokes += n; }
  void hear(const std::string& s) { lastMessage = s; }
  int updates = 0, fixedUpdates = 0;

 private:
  void note(const char* hook);
};

}  // namespace test
