#pragma once
// A headless engine with a GL context and the render service drawing into an offscreen
// framebuffer, plus small helpers to build scenes in code and read pixels.
#include "engine/render/camera.h"
#include "engine/render/headless_context.h"
#include "engine/render/light.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/render_service.h"
#include "tests/support/harness.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace test {

// The context the fixture draws with: desktop GL, or OpenGL ES when BOWL_GLES=1 is set.
eng::GlApi fixtureApi();
// A context of that kind at the fixture's size, shared by the whole program and made current.
eng::HeadlessContext& sharedContext(eng::GlApi api);

class RenderFixture : public ::testing::Test {
 public:
  static constexpr int kW = 180, kH = 320;  // portrait, like the game (the shared context's size)

 protected:
  void SetUp() override;
  void TearDown() override;

  eng::Engine& engine() { return harness->engine(); }
  eng::RenderService& render() { return *service; }

  // A camera at `pos` looking along +z (Euler angles `rot`), tagged MainCamera.
  eng::Camera* addCamera(const eng::vec3& pos, const eng::vec3& rot = {0, 0, 0}, const std::string& name = "Camera");
  eng::MeshRenderer* addMesh(const std::string& name, std::shared_ptr<eng::Mesh> mesh,
                             std::shared_ptr<eng::Material> material, const eng::vec3& pos);
  static std::shared_ptr<eng::Material> unlit(eng::Color c);
  static std::shared_ptr<eng::Material> lit(eng::Color c);

  // Draws one frame and reads the screen back.
  eng::Image frame();

  eng::HeadlessContext* context = nullptr;  // shared by every test of the program
  std::unique_ptr<Harness> harness;
  eng::RenderService* service = nullptr;
};

// Pixel (x, y) of an image, y from the top row (clamped to the image).
eng::Color pixel(const eng::Image& img, int x, int y);
// Whether a colour is close to another (each channel within `tol`).
bool near(eng::Color a, eng::Color b, float tol = 0.06f);
// Fraction of the pixels in a rectangle (top-left origin) for which `pred` holds.
template <class P> float fraction(const eng::Image& img, int x0, int y0, int x1, int y1, P pred) {
  int hit = 0, n = 0;
  for (int y = y0; y < y1; ++y)
    for (int x = x0; x < x1; ++x, ++n) hit += pred(pixel(img, x, y)) ? 1 : 0;
  return n ? float(hit) / float(n) : 0;
}
inline bool reddish(eng::Color c) { return c.r > 0.5f && c.g < 0.25f && c.b < 0.25f; }

}  // namespace test
