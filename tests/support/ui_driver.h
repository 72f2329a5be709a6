#pragma once
// Drives the UI of a headless engine the way a finger would: taps, presses and drags widgets found
// by path, and reads what they show. Pointer events go straight to the event system (finger 0),
// one frame between each, so the same code works with or without an input service.
#include "tests/support/harness.h"

#include "engine/base/math.h"

#include <string>
#include <string_view>
#include <vector>

namespace eng {
class GameObject;
}

namespace test {

class UiDriver {
 public:
  explicit UiDriver(Harness& h) : _h(h) {}

  // The object at a path ("Canvas/Panel/Play"), or null (and a test failure note in the log).
  eng::GameObject* find(std::string_view path) const;
  // Centre of the widget's rect on the screen (pixels, origin lower left).
  eng::vec2 center(std::string_view path) const;
  // True when a press at the widget's centre would reach it (nothing drawn on top takes it).
  bool reachable(std::string_view path) const;

  // Down and up at the centre with a frame between; false when the widget is missing or
  // something else is on top (nothing is pressed then).
  bool tap(std::string_view path);
  // Holds the finger down for `seconds`, then lifts it.
  bool press(std::string_view path, double seconds);
  // Down at the centre, moves by `delta` pixels over `frames` frames, lifts after `holdFrames`.
  bool drag(std::string_view path, eng::vec2 delta, int frames = 10, int holdFrames = 0);
  // The same from a screen point, for drags that start over empty space.
  void dragAt(eng::vec2 from, eng::vec2 delta, int frames = 10, int holdFrames = 0);

  // A finger on the screen as the platform reports it (through eng::Input, so it also reaches
  // what reads input outside the UI): down at the first point, one move a frame to each next
  // point, up at the last one; one frame after each.
  void finger(const std::vector<eng::vec2>& points, int id = 0);

  // What a label shows: its text, and the same without rich-text tags.
  std::string text(std::string_view path) const;
  std::string visibleText(std::string_view path) const;
  // Name of the sprite an image shows ("" without one).
  std::string sprite(std::string_view path) const;
  float fillAmount(std::string_view path) const;
  bool visible(std::string_view path) const;
  bool interactable(std::string_view path) const;

 private:
  Harness& _h;
};

}  // namespace test
