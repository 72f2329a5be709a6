// Camera matrices and conversions, headless: the world is left-handed (x right, y up, z ahead).
#include "engine/render/camera.h"
#include "engine/scene/loader.h"
#include "tests/support/harness.h"

#include <glm/gtc/matrix_transform.hpp>
#include <gtest/gtest.h>

using namespace eng;

namespace {
Camera* makeCamera(test::Harness& h, vec3 pos, vec3 euler = {0, 0, 0}) {
  auto* go = h.engine().createObject("Camera");
  go->setTag("MainCamera");
  go->transform().setPosition(pos);
  go->transform().setLocalEulerAngles(euler);
  return go->addComponent<Camera>();
}
void expectNear(vec3 a, vec3 b, float tol, const std::string& what) {
  EXPECT_NEAR(a.x, b.x, tol) << what;
  EXPECT_NEAR(a.y, b.y, tol) << what;
  EXPECT_NEAR(a.z, b.z, tol) << what;
}
}  // namespace

TEST(Camera, WorldPointsLandWhereTheLeftHandedWorldPutsThem) {
  test::Harness h;
  Camera* cam = makeCamera(h, {0, 2, -5});
  EXPECT_EQ(Camera::main(), cam);
  EXPECT_EQ(cam->targetSize(), glm::ivec2(720, 1280));  // headless: the reference screen
  EXPECT_NEAR(cam->aspect(), 720.0f / 1280.0f, 1e-6f);

  vec3 ahead = cam->worldToScreenPoint({0, 2, 5});
  EXPECT_NEAR(ahead.x, 360, 0.01f);
  EXPECT_NEAR(ahead.y, 640, 0.01f);
  EXPECT_NEAR(ahead.z, 10, 1e-4f);  // distance in front of the camera
  EXPECT_GT(cam->worldToScreenPoint({1, 2, 5}).x, 360);   // +x is to the right
  EXPECT_GT(cam->worldToScreenPoint({0, 3, 5}).y, 640);   // +y is up the screen
  EXPECT_LT(cam->worldToScreenPoint({0, 2, -10}).z, 0);   // behind the camera

  // Screen to world and back, perspective and orthographic.
  const vec3 points[] = {{0, 0, 0}, {1.3f, 0.2f, 40}, {-1.4f, 0.5f, 60}, {0.5f, 4, 3}};
  for (bool ortho : {false, true}) {
    cam->orthographic = ortho;
    for (auto& p : points) {
      vec3 s = cam->worldToScreenPoint(p);
      expectNear(cam->screenToWorldPoint(s), p, 1e-3f * (1 + glm::length(p)), ortho ? "ortho" : "perspective");
    }
  }
  cam->orthographic = false;

  // A ray through a pixel passes through the world point seen there.
  vec3 target(0.7f, 0, 30);
  vec3 s = cam->worldToScreenPoint(target);
  Ray r = cam->screenPointToRay({s.x, s.y});
  vec3 toTarget = glm::normalize(target - r.origin);
  EXPECT_GT(glm::dot(toTarget, r.direction), 0.99999f);

  // Turning the camera 90 degrees about y makes it look along +x.
  cam->transform().setLocalEulerAngles({0, 90, 0});
  vec3 side = cam->worldToViewportPoint({10, 2, -5});
  EXPECT_NEAR(side.x, 0.5f, 1e-4f);
  EXPECT_NEAR(side.z, 10, 1e-4f);
}

TEST(Camera, ViewportRectAndTargetTextureSetThePixels) {
  test::Harness h;
  Camera* cam = makeCamera(h, {0, 0, 0});
  cam->rect = {0.5f, 0, 0.5f, 0.5f};
  EXPECT_EQ(cam->pixelRect(), (Rect{360, 0, 360, 640}));
  EXPECT_NEAR(cam->aspect(), 360.0f / 640.0f, 1e-6f);
  EXPECT_NEAR(cam->worldToScreenPoint({0, 0, 4}).x, 540, 0.01f);
  cam->rect = Rect::unit();
  cam->targetTexture = std::make_shared<RenderTexture>(256, 256);
  EXPECT_EQ(cam->targetSize(), glm::ivec2(256, 256));
  EXPECT_FLOAT_EQ(cam->aspect(), 1);
  cam->setAspect(2);
  EXPECT_FLOAT_EQ(cam->aspect(), 2);
  cam->resetAspect();
  EXPECT_FLOAT_EQ(cam->aspect(), 1);
}

TEST(Camera, CustomAndObliqueMatricesClipAtTheMirrorPlane) {
  test::Harness h;
  Camera* cam = makeCamera(h, {0, 3, -5}, {10, 0, 0});
  mat4 standard = cam->projectionMatrix();
  mat4 custom = glm::perspective(glm::radians(30.0f), 1.0f, 1.0f, 50.0f);
  cam->setProjectionMatrix(custom);
  EXPECT_TRUE(cam->hasCustomProjection());
  EXPECT_EQ(cam->projectionMatrix(), custom);
  cam->resetProjectionMatrix();
  EXPECT_EQ(cam->projectionMatrix(), standard);

  // The floor plane y = 0 in eye space, facing up: keep what is above it.
  mat4 view = cam->worldToCameraMatrix();
  vec3 n = glm::normalize(vec3(view * vec4(0, 1, 0, 0)));
  vec3 p = vec3(view * vec4(0, 0, 0, 1));
  vec4 plane(n, -glm::dot(n, p));
  mat4 oblique = cam->calculateObliqueMatrix(plane);
  auto ndcZ = [&](vec3 world) {
    vec4 c = oblique * view * vec4(world, 1);
    return c.z / c.w;
  };
  EXPECT_LT(ndcZ({0, -0.5f, 10}), -1);  // below the plane: in front of the near plane, clipped
  float above = ndcZ({0, 0.5f, 10});
  EXPECT_GT(above, -1);
  EXPECT_LT(above, 1);
  EXPECT_NEAR(ndcZ({0, 0, 10}), -1, 1e-3f);  // on the plane: exactly on the new near plane
  // The image stays where it was: only depth changes.
  vec4 a = oblique * view * vec4(0.3f, 1, 12, 1), b = standard * view * vec4(0.3f, 1, 12, 1);
  EXPECT_NEAR(a.x / a.w, b.x / b.w, 1e-5f);
  EXPECT_NEAR(a.y / a.w, b.y / b.w, 1e-5f);

  // A view through a mirror in the floor shows what lies below it where its image above would be.
  vec3 seen = cam->worldToViewportPoint({0.4f, 1, 10});
  cam->setWorldToCameraMatrix(view * glm::scale(mat4(1), vec3(1, -1, 1)));
  EXPECT_TRUE(cam->hasCustomWorldToCamera());
  expectNear(cam->worldToViewportPoint({0.4f, -1, 10}), seen, 1e-4f, "mirrored");
  cam->resetWorldToCameraMatrix();
  EXPECT_EQ(cam->worldToCameraMatrix(), view);
}

TEST(Camera, FieldsReadFromFilesWithLayerNames) {
  test::Harness h;
  h.engine().layers().load(h.engine().resources());
  auto nodes = Json::parse(R"([{"name": "Cam", "components": [{"type": "Camera", "fieldOfView": 40,
      "clearFlags": "SolidColor", "backgroundColor": "#102030", "cullingMask": ["Default", "Pin"],
      "depth": 2, "rect": [0, 0, 0.5, 1]}]}])");
  auto built = buildObjects(h.engine(), nodes, nullptr, "inline");
  ASSERT_TRUE(built) << (h.log().lines().empty() ? "" : h.log().lines().back().text);
  auto* cam = (*built)[0]->getComponent<Camera>();
  ASSERT_TRUE(cam);
  EXPECT_FLOAT_EQ(cam->fieldOfView, 40);
  EXPECT_EQ(cam->clearFlags, CameraClearFlags::SolidColor);
  int pin = h.engine().layers().nameToLayer("Pin");
  EXPECT_TRUE(cam->cullingMask.has(0));
  EXPECT_TRUE(cam->cullingMask.has(pin));
  EXPECT_FALSE(cam->cullingMask.has(pin + 1));
  EXPECT_EQ(cam->rect, (Rect{0, 0, 0.5f, 1}));

  auto badMask = Json::parse(R"([{"name": "Cam", "components": [{"type": "Camera", "cullingMask": ["Nowhere"]}]}])");
  EXPECT_FALSE(buildObjects(h.engine(), badMask, nullptr, "inline"));
  EXPECT_TRUE(h.log().contains("Nowhere"));
}
