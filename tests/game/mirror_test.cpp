// The lane's mirror without a GPU: the reflection's matrices and clip plane, the texture made once
// per size, one reflection camera per viewing camera, and everything let go when it is switched off.
#include "engine/render/camera.h"
#include "engine/render/material.h"
#include "engine/render/mesh_renderer.h"
#include "engine/scene/engine.h"
#include "engine/scene/game_object.h"
#include "play/cameras/mirror_reflection.h"
#include "tests/support/harness.h"

#include <gtest/gtest.h>

#include <memory>

using bowl::MirrorReflection;
using eng::vec3;
using eng::vec4;

namespace {

// Checks each axis apart, so a failure names the axis that is off as well as the row. The 1e-4
// leaves room for float rounding in the matrix products.
void expectNear(vec3 a, vec3 b, const char* what) {
  EXPECT_NEAR(a.x, b.x, 1e-4f) << what;
  EXPECT_NEAR(a.y, b.y, 1e-4f) << what;
  EXPECT_NEAR(a.z, b.z, 1e-4f) << what;
}

// The point goes in with w 1, so the matrix's translation, which carries the plane's offset, takes
// part. A reflection leaves w at 1, so it can be dropped without a divide.
vec3 apply(const eng::mat4& m, vec3 p) { return vec3(m * vec4(p, 1)); }

// A plane is (normal, d), holding the points where normal · p + d is 0, so {0, 1, 0, -0.07} is the
// level y = 0.07. A point at y 2 lies 1.93 above it and lands at 2 - 2 * 1.93 = -1.86, the row's
// 0.14 - 2.
TEST(MirrorMath, TheReflectionMatrixMirrorsInItsPlane) {
  // The mirror formula p - 2(n · p + d)n holds for a unit normal only. Here n is about (0.707,
  // 0.707, 0), so (1, 0, 0) lies 0.707 off the plane and goes to (0, -1, 0).
  const vec3 n = glm::normalize(vec3(1, 1, 0));
  struct Case {
    const char* what;
    vec4 plane;
    vec3 point, mirrored;
  };
  const Case cases[] = {
      {"the floor", {0, 1, 0, 0}, {1, 2, 3}, {1, -2, 3}},
      {"raised by the clip offset", {0, 1, 0, -0.07f}, {1, 2, 3}, {1, 0.14f - 2, 3}},
      {"a point on the plane stays", {0, 1, 0, -0.07f}, {5, 0.07f, -4}, {5, 0.07f, -4}},
      {"a slanted plane", {n.x, n.y, n.z, 0}, {1, 0, 0}, {0, -1, 0}},
  };
  for (const Case& c : cases) {
    const eng::mat4 m = MirrorReflection::CalculateReflectionMatrix(c.plane);
    expectNear(apply(m, c.point), c.mirrored, c.what);
    expectNear(apply(m * m, c.point), c.point, c.what);  // twice is no mirror
  }
}

// A reflective surface at the lane's height and a camera over it, looking down the lane.
struct MirrorRig {
  test::Harness h;
  // The engine owns the objects behind these two pointers. Once a test destroys the mirror, its
  // pointer must not be used again.
  MirrorReflection* mirror = nullptr;
  eng::MeshRenderer* surface = nullptr;
  // The rig keeps its own share of the material, so a test can still ask which texture is set on
  // it after the mirror component has been destroyed.
  std::shared_ptr<eng::Material> material = std::make_shared<eng::Material>(eng::Shader::find("Standard/Reflective"));

  MirrorRig() {
    eng::GameObject* go = h.engine().createObject("Surface");
    // With the default clip offset of 0.07 the mirror plane comes to y = -0.0006, just under the
    // world's zero.
    go->transform().setPosition({0, -0.0706f, 50});
    surface = go->addComponent<eng::MeshRenderer>();
    surface->setSharedMaterial(material);
    mirror = go->addComponent<MirrorReflection>();
  }
  eng::Camera* camera(const char* name, vec3 at) {
    eng::GameObject* go = h.engine().createObject(name);
    go->transform().setPosition(at);
    go->transform().setLocalEulerAngles({6, 0, 0});
    auto* cam = go->addComponent<eng::Camera>();
    // A fixed upright aspect of 0.5625 makes the projection the same on each run, and gives the
    // reflection camera a definite value to copy.
    cam->setAspect(720.0f / 1280);
    return cam;
  }
};

TEST(MirrorReflection, FieldsStartAsTheLaneWantsThem) {
  MirrorRig r;
  EXPECT_TRUE(r.mirror->m_DisablePixelLights);
  EXPECT_EQ(r.mirror->m_TextureSize, 256);
  EXPECT_FLOAT_EQ(r.mirror->m_ClipPlaneOffset, 0.07f);
  // Every one of the 32 layers is reflected by default. The layer the mirror leaves out is taken
  // from the reflection camera's own mask, not from this field.
  EXPECT_EQ(r.mirror->m_ReflectLayers.bits, 0xFFFFFFFFu);
  EXPECT_EQ(r.mirror->reflectionTexture(), nullptr);
  EXPECT_EQ(r.mirror->reflectionCameraCount(), 0u);
  // The flag is static and so shared by all mirrors. It has to read false between renders, which
  // is why it is checked again after one.
  EXPECT_FALSE(MirrorReflection::s_InsideRendering);
}

TEST(MirrorReflection, TheReflectionCameraLooksFromBelowAndClipsAtTheSurface) {
  MirrorRig r;
  eng::Camera* cam = r.camera("Main", {0, 3.3f, -7.3f});
  // The test makes the call itself, so no drawing is needed. The reflection camera looked up next
  // exists because of it.
  r.mirror->onWillRenderObject(*cam);
  eng::Camera* refl = r.mirror->reflectionCameraFor(*cam);
  ASSERT_NE(refl, nullptr);
  EXPECT_FALSE(refl->enabled()) << "drawn only when asked";
  EXPECT_FALSE(refl->cullingMask.has(MirrorReflection::LEFT_OUT_LAYER));
  EXPECT_TRUE(refl->cullingMask.has(0));
  EXPECT_EQ(refl->targetTexture, r.mirror->reflectionTexture());
  EXPECT_FLOAT_EQ(refl->fieldOfView, cam->fieldOfView);
  EXPECT_FLOAT_EQ(refl->aspect(), cam->aspect());
  EXPECT_FALSE(MirrorReflection::s_InsideRendering);

  // The plane lies on the surface's top: its centre is 0.0706 below, raised by the clip offset.
  const float planeY = -0.0706f + 0.07f;
  const eng::mat4 view = refl->worldToCameraMatrix(), proj = refl->projectionMatrix();
  // The fourth number is minus the plane's height: for planeY -0.0006 it is 0.0006, and y + 0.0006
  // is 0 on the surface.
  const eng::mat4 mirrorOf = MirrorReflection::CalculateReflectionMatrix({0, 1, 0, -planeY});
  // Read from the right: the world is mirrored first, then seen by the viewing camera. The other
  // order would mirror in the camera's space instead.
  const eng::mat4 expectView = cam->worldToCameraMatrix() * mirrorOf;
  for (int c = 0; c < 4; ++c)
    for (int k = 0; k < 4; ++k) EXPECT_NEAR(view[c][k], expectView[c][k], 1e-4f);
  // A point above the surface is seen where the camera would see its mirror image below.
  const vec3 pinTop(0, 1.76f, 100);
  // The image of a point at height y is at 2 * planeY - y, here -1.7612 for 1.76. Both sides use
  // the viewing camera's projection, so this compares the views alone and leaves the clipped
  // projection to the depth checks.
  const vec4 a = cam->projectionMatrix() * cam->worldToCameraMatrix() * vec4(pinTop.x, 2 * planeY - pinTop.y, pinTop.z, 1);
  const vec4 b = cam->projectionMatrix() * view * vec4(pinTop, 1);
  EXPECT_NEAR(a.x / a.w, b.x / b.w, 1e-4f);
  EXPECT_NEAR(a.y / a.w, b.y / b.w, 1e-4f);

  // The near plane is the surface: on it depth -1, under it nearer than near, above it inside.
  auto depth = [&](vec3 p) {
    // Dividing by w gives normalised depth, which runs from -1 at the near plane to 1 at the far
    // plane.
    const vec4 c = proj * view * vec4(p, 1);
    return c.z / c.w;
  };
  // Two points at different distances are needed. A near plane square to the view could hold one
  // of them at -1, but only a plane tilted to lie in the surface holds both.
  EXPECT_NEAR(depth({0.5f, planeY, 40}), -1, 1e-3f);
  EXPECT_NEAR(depth({-1.5f, planeY, 90}), -1, 1e-3f);
  EXPECT_LT(depth({0, planeY - 0.5f, 60}), -1) << "what lies under the lane is cut away";
  const float above = depth({0, 1, 60});
  EXPECT_GT(above, -1);
  EXPECT_LT(above, 1);
}

// Follows one texture through two cameras, a change of size and the loss of a camera. The steps
// build on each other, so their order matters.
TEST(MirrorReflection, OneTextureUntilItsSizeChangesOneCameraPerCamera) {
  MirrorRig r;
  eng::Camera* main = r.camera("Main", {0, 3.3f, -7.3f});
  eng::Camera* side = r.camera("Side", {2.5f, 1.2f, -4});
  r.mirror->onWillRenderObject(*main);
  auto first = r.mirror->reflectionTexture();
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(first->width(), 256);
  EXPECT_EQ(first->depthBits(), 16);
  EXPECT_EQ(r.material->getTexture(MirrorReflection::REFLECTION_TEX), first);
  // With these repeats each camera has been drawn for twice, yet the count below must be 2: a
  // later call reuses the camera made by the first.
  r.mirror->onWillRenderObject(*main);
  r.mirror->onWillRenderObject(*side);
  r.mirror->onWillRenderObject(*side);
  EXPECT_EQ(r.mirror->reflectionTexture(), first) << "kept while the size stays";
  EXPECT_EQ(r.mirror->reflectionCameraFor(*side)->targetTexture, first);
  EXPECT_EQ(r.mirror->reflectionCameraCount(), 2u);
  EXPECT_NE(r.mirror->reflectionCameraFor(*main), r.mirror->reflectionCameraFor(*side));

  std::weak_ptr<eng::RenderTexture> old = first;
  // The test's own share has to go before the size changes, or the weak pointer could never
  // expire.
  first.reset();
  r.mirror->m_TextureSize = 128;
  // Only the main camera is drawn for here. The side's reflection camera still had the old texture
  // as its target, so the old one can expire only if that target is dropped too.
  r.mirror->onWillRenderObject(*main);
  ASSERT_NE(r.mirror->reflectionTexture(), nullptr);
  EXPECT_EQ(r.mirror->reflectionTexture()->width(), 128);
  EXPECT_EQ(r.material->getTexture(MirrorReflection::REFLECTION_TEX), r.mirror->reflectionTexture());
  EXPECT_TRUE(old.expired()) << "the old texture is let go, by every reflection camera too";
  r.mirror->onWillRenderObject(*side);
  EXPECT_EQ(r.mirror->reflectionCameraFor(*side)->targetTexture, r.mirror->reflectionTexture());

  // A camera that goes takes its reflection camera with it.
  eng::GameObject* sideRefl = &r.mirror->reflectionCameraFor(*side)->gameObject();
  // The reference turns empty when the object is destroyed, which a plain pointer cannot show. It
  // is taken now because the lookup needs the side camera alive.
  eng::Ref<eng::GameObject> sideReflRef(sideRefl);
  r.h.engine().destroyImmediate(&side->gameObject());
  // The count is read after a call for the camera that remains, and the side's reflection object
  // is looked at only after a further step.
  r.mirror->onWillRenderObject(*main);
  EXPECT_EQ(r.mirror->reflectionCameraCount(), 1u);
  r.h.step();
  EXPECT_FALSE(sideReflRef);
}

TEST(MirrorReflection, SwitchedOffItLetsGoOfTextureAndCameras) {
  // Switching off and destroying are separate ways out and must leave the same state behind, so
  // each gets a fresh rig.
  for (bool destroy : {false, true}) {
    MirrorRig r;
    eng::Camera* main = r.camera("Main", {0, 3.3f, -7.3f});
    r.mirror->onWillRenderObject(*main);
    // Only a weak pointer is kept, so the test does not itself hold the texture alive.
    std::weak_ptr<eng::RenderTexture> tex = r.mirror->reflectionTexture();
    eng::Ref<eng::GameObject> reflObject(&r.mirror->reflectionCameraFor(*main)->gameObject());
    if (destroy) r.h.engine().destroyImmediate(r.mirror);
    else r.mirror->setEnabled(false);
    r.h.step();
    EXPECT_EQ(r.material->getTexture(MirrorReflection::REFLECTION_TEX), nullptr) << destroy;
    EXPECT_TRUE(tex.expired()) << destroy;
    EXPECT_FALSE(reflObject) << destroy;
    // After the destroy round the mirror pointer is dead, so only the switched-off one can be
    // asked for more.
    if (!destroy) {
      EXPECT_EQ(r.mirror->reflectionCameraCount(), 0u);
      r.mirror->onWillRenderObject(*main);
      EXPECT_EQ(r.mirror->reflectionCameraCount(), 0u) << "a disabled mirror draws nothing";
      r.mirror->setEnabled(true);
      r.mirror->onWillRenderObject(*main);
      EXPECT_EQ(r.mirror->reflectionCameraCount(), 1u) << "and starts again when enabled";
    }
  }
}

}  // namespace
