// The lane's mirror as drawn, at the game's scale: the lane template with its mirror, the head
// pin and a ball on it, seen from a camera down the lane.
#include "engine/render/material.h"
#include "engine/render/texture.h"
#include "engine/scene/engine.h"
#include "engine/scene/game_object.h"
#include "engine/scene/loader.h"
#include "play/cameras/mirror_reflection.h"
#include "play/lane/lane.h"
#include "tests/engine/render/render_fixture.h"
#include "tests/support/shots.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>

using bowl::MirrorReflection;
using eng::Color;
using eng::vec3;
using test::pixel;

namespace {

class LaneMirror : public test::RenderFixture {
 protected:
  void SetUp() override {
    RenderFixture::SetUp();
    namespace lane = bowl::lane;
    auto mesh = [](const char* name, const char* m, const char* mat, vec3 at) {
      return eng::Json{{"name", name},
                       {"position", {at.x, at.y, at.z}},
                       {"components", {{{"type", "MeshRenderer"}, {"mesh", m}, {"material", mat}}}}};
    };
    const eng::Json nodes = eng::Json::array({
        {{"name", "Lane"}, {"template", "templates/lane/lane"}},
        {{"name", "Sun"}, {"rotation", {58, 12, 0}}, {"components", {{{"type", "Light"}, {"intensity", 1.05f}}}}},
        {{"name", "Environment"},
         {"components", {{{"type", "RenderEnvironment"}, {"ambientSky", "#6A6A80"}, {"ambientGround", "#3A3028"}}}}},
        mesh("HeadPin", lane::kPinMesh, "materials/lane/pin", {0, 0, lane::kHeadPinZ}),
        mesh("Ball", "meshes/lane/ball", "materials/balls/ball_0", {-1.2f, lane::kBallRadius, 95}),
    });
    ASSERT_TRUE(eng::buildObjects(engine(), nodes, nullptr, "lane"));
    // A card of a colour found nowhere on the lane, lying under the surface.
    auto* card = addMesh("Card", eng::Mesh::plane({3, 3}), unlit(Color(0, 1, 0)), {0, -0.6f, 97});
    (void)card;
    cam = addCamera({0, 2.2f, 86}, {8, 0, 0});
    cam->clearFlags = eng::CameraClearFlags::SolidColor;
    mirror = engine().find("Lane")->find("Surface")->getComponent<MirrorReflection>();
    surface = engine().find("Lane")->find("Surface")->getComponent<eng::MeshRenderer>();
  }
  // The pixel (top-left origin) where the camera sees world point `p`.
  Color at(const eng::Image& img, vec3 p) {
    const vec3 s = cam->worldToScreenPoint(p);
    return pixel(img, int(s.x), kH - 1 - int(s.y));
  }
  // The mean over the 5 x 5 pixels around it, so the wood's grain does not decide.
  Color around(const eng::Image& img, vec3 p) {
    const vec3 s = cam->worldToScreenPoint(p);
    Color sum(0, 0, 0, 0);
    for (int dy = -2; dy <= 2; ++dy)
      for (int dx = -2; dx <= 2; ++dx) {
        const Color c = pixel(img, int(s.x) + dx, kH - 1 - int(s.y) + dy);
        sum.r += c.r / 25, sum.g += c.g / 25, sum.b += c.b / 25;
      }
    return sum;
  }
  static float brightness(Color c) { return (c.r + c.g + c.b) / 3; }
  static bool green(Color c) { return c.g > 0.5f && c.r < 0.3f && c.b < 0.3f; }
  void save(const eng::Image& img, const char* name) {
    test::keepShot(name, img);
  }

  eng::Camera* cam = nullptr;
  MirrorReflection* mirror = nullptr;
  eng::MeshRenderer* surface = nullptr;
};

TEST_F(LaneMirror, PinAndBallShowRightUnderThemselves) {
  ASSERT_NE(mirror, nullptr);
  const eng::Image on = frame();
  save(on, "lane_mirror.png");
  EXPECT_EQ(render().stats().cameras, 2) << "the camera and its one reflection";
  mirror->setEnabled(false);
  const eng::Image off = frame();
  save(off, "lane_no_mirror.png");

  // Just below the pin's base its white image stands out from the wood beside it; without the
  // mirror the two are alike. The blue ball's image is bluer than the wood beside it.
  const float pinH = bowl::lane::kPinHeight;
  const vec3 pinImage(0, -0.2f * pinH, 100), besidePin(0.6f, -0.2f * pinH, 100);
  EXPECT_GT(brightness(at(on, pinImage)), brightness(at(on, besidePin)) + 0.05f);
  EXPECT_LT(std::fabs(brightness(at(off, pinImage)) - brightness(at(off, besidePin))), 0.05f);
  // Its image looks longer than the ball (the lane is seen at a grazing angle): a little under it.
  const vec3 ballImage(-1.2f, -0.7f, 95), besideBall(-0.2f, -0.7f, 95);
  auto bluer = [&](const eng::Image& img) { return around(img, ballImage).b - around(img, besideBall).b; };
  EXPECT_GT(bluer(on), bluer(off) + 0.05f);
  // The pin and the ball themselves are drawn the same either way: the main image is whole.
  for (vec3 p : {vec3(0, 0.6f * pinH, 100), vec3(-1.2f, 0.5f, 95)})
    EXPECT_TRUE(test::near(at(on, p), at(off, p), 0.02f)) << "z " << p.z;
  // Nothing under the lane gets into the reflection.
  EXPECT_EQ(test::fraction(on, 0, 0, kW, kH, green), 0.0f);
}

TEST_F(LaneMirror, SwitchedOffItLeavesNoTextureAndNoCamera) {
  frame();
  EXPECT_NE(surface->sharedMaterial()->getTexture(MirrorReflection::REFLECTION_TEX), nullptr);
  mirror->setEnabled(false);
  frame();
  EXPECT_EQ(surface->sharedMaterial()->getTexture(MirrorReflection::REFLECTION_TEX), nullptr);
  EXPECT_EQ(mirror->reflectionCameraCount(), 0u);
  EXPECT_EQ(render().stats().cameras, 1);
  int reflectionObjects = 0;
  for (eng::Camera* c : engine().findObjectsOfType<eng::Camera>(true))
    reflectionObjects += c->gameObject().name().starts_with("Mirror Refl Camera") ? 1 : 0;
  EXPECT_EQ(reflectionObjects, 0);
}

}  // namespace
