#pragma once
// Pictures from the render tests go into BOWL_SHOTS=<folder> for a person to look at; without it
// nothing is written, so a test run leaves no pictures in a working folder (or a checkout).
#include "engine/render/texture.h"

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

}  // namespace test
