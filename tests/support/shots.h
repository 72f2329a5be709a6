#pragma once
// Pictures from the render tests go into BOWL_SHOTS=<folder> for a person to look at; without it
// nothing is written, so a test run leaves no pictures in a working folder (or a checkout). And
// the pixel reads those tests check their widgets with.
#include "engine/render/texture.h"
#include "engine/scene/game_object.h"
#include "engine/ui/rect_transform.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>

namespace test {

inline void keepShot(const std::string& name, const eng::Image& shot) {
  const char* dir = std::getenv("BOWL_SHOTS");
  if (!dir || !*dir) return;
  const std::string path = std::string(dir) + "/" + name;
  if (eng::writePng(path, shot)) std::printf("screenshot: %s\n", path.c_str());
  else ADD_FAILURE() << "could not write " << path;
}

// The colour at the centre of a widget on a screen-sized canvas, moved by `offset` (canvas units,
// y up); a missing widget fails the test and reads as clear.
inline eng::Color widgetPixel(const eng::Image& shot, const eng::GameObject* go, eng::vec2 offset = {}) {
  const eng::ui::RectTransform* rect = go ? go->getComponent<eng::ui::RectTransform>() : nullptr;
  EXPECT_NE(rect, nullptr) << "no widget to read";
  if (!rect) return {};
  const eng::vec2 p = rect->worldRect().center() + offset;
  return eng::imagePixel(shot, int(p.x), shot.height - 1 - int(p.y));
}

inline bool greenish(eng::Color c) { return c.g > c.r + 0.15f && c.g > c.b + 0.15f; }

}  // namespace test
