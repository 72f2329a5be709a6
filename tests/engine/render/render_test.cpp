// Drawing, checked loosely by pixels in an offscreen framebuffer (180 x 320).
#include "engine/render/camera.h"
#include "engine/render/render_resources.h"
#include "tests/engine/render/render_fixture.h"

#include <glm/gtc/matrix_transform.hpp>

#include <fstream>
#include <iterator>

using namespace eng;
using test::fraction;
using test::near;
using test::pixel;
using test::reddish;

namespace {
class CountRenders : public Component, public WillRenderObject {
 public:
  int calls = 0;
  Camera* last = nullptr;
  void onWillRenderObject(Camera& c) override { ++calls, last = &c; }
};

// A quad facing the camera behind it (normal -z), `size` wide.
std::shared_ptr<Mesh> facingQuad(float size) {
  auto m = Mesh::plane({size, size});
  Mesh out;
  out.append(*m, glm::rotate(mat4(1), glm::radians(-90.0f), vec3(1, 0, 0)));
  auto q = std::make_shared<Mesh>();
  q->append(out);
  return q;
}
}  // namespace

// A mirror in the floor y = 0 the way the game's lane makes one: when a camera is about to draw
// the floor, render a mirrored camera into a texture and hand it to the floor's material.
class FloorMirror : public Component, public WillRenderObject {
 public:
  std::shared_ptr<RenderTexture> texture = std::make_shared<RenderTexture>(128, 128, 16);
  Camera* mirror = nullptr;
  Camera* seenCurrent = nullptr;
  bool inside = false;
  void onWillRenderObject(Camera& cam) override {
    if (inside) return;
    inside = true;
    auto& rs = *engine().findService<RenderService>();
    seenCurrent = rs.currentCamera();
    if (!mirror) {
      mirror = engine().createObject("Mirror Camera")->addComponent<Camera>();
      mirror->setEnabled(false);
    }
    mirror->clearFlags = cam.clearFlags;
    mirror->backgroundColor = cam.backgroundColor;
    mirror->setAspect(cam.aspect());
    mirror->targetTexture = texture;
    mirror->setWorldToCameraMatrix(cam.worldToCameraMatrix() * glm::scale(mat4(1), vec3(1, -1, 1)));
    mat4 view = mirror->worldToCameraMatrix();
    vec3 n = glm::normalize(vec3(view * vec4(0, 1, 0, 0))), p = vec3(view * vec4(0, 0, 0, 1));
    mirror->setProjectionMatrix(cam.calculateObliqueMatrix(vec4(n, -glm::dot(n, p))));
    rs.invertCulling = true;
    mirror->render();
    rs.invertCulling = false;
    for (auto& m : getComponent<MeshRenderer>()->sharedMaterials())
      if (m->hasProperty("_ReflectionTex")) m->setTexture("_ReflectionTex", texture);
    inside = false;
  }
};

class Render : public test::RenderFixture {};

TEST_F(Render, ARedBallRendersRedInTheMiddle) {
  addCamera({0, 0, -5});
  auto* sun = engine().createObject("Sun");
  sun->transform().setLocalEulerAngles({20, 10, 0});
  sun->addComponent<Light>();
  auto red = lit(Color(0.9f, 0.1f, 0.1f));
  red->setColor("_SpecColor", Color::black());
  addMesh("Ball", Mesh::uvSphere(1), red, {0, 0, 0});
  Image img = frame();
  EXPECT_TRUE(reddish(pixel(img, kW / 2, kH / 2)));
  EXPECT_GT(fraction(img, kW / 2 - 10, kH / 2 - 10, kW / 2 + 10, kH / 2 + 10, reddish), 0.95f);
  EXPECT_TRUE(near(pixel(img, 2, 2), Color::black()));
  EXPECT_TRUE(near(pixel(img, kW / 2, 5), Color::black()));
  EXPECT_EQ(render().stats().drawCalls, 1);
  EXPECT_EQ(render().stats().cameras, 1);
}

TEST_F(Render, PlusXIsOnTheRightAndPlusYAtTheTop) {
  addCamera({0, 0, -6});
  addMesh("Right", Mesh::box(vec3(0.6f)), unlit(Color(1, 0, 0)), {1.2f, 0, 0});
  addMesh("Up", Mesh::box(vec3(0.6f)), unlit(Color(0, 1, 0)), {0, 2.5f, 0});
  Image img = frame();
  EXPECT_GT(fraction(img, kW / 2, 0, kW, kH, reddish), 0.01f);
  EXPECT_EQ(fraction(img, 0, 0, kW / 2, kH, reddish), 0.0f);
  auto green = [](Color c) { return c.g > 0.8f && c.r < 0.2f; };
  EXPECT_GT(fraction(img, 0, 0, kW, kH / 2, green), 0.01f);
  EXPECT_EQ(fraction(img, 0, kH / 2, kW, kH, green), 0.0f);
}

TEST_F(Render, BackFacesAreCulledAndMirroredObjectsStillShow) {
  // A floor tile seen from above shows; from below only its back is there, and is culled.
  auto* cam = addCamera({0, 5, 0}, {90, 0, 0});
  auto* tile = addMesh("Tile", Mesh::plane({4, 4}), unlit(Color(1, 0, 0)), {0, 0, 0});
  EXPECT_TRUE(reddish(pixel(frame(), kW / 2, kH / 2)));
  cam->transform().setPosition({0, -5, 0});
  cam->transform().setLocalEulerAngles({-90, 0, 0});
  EXPECT_FALSE(reddish(pixel(frame(), kW / 2, kH / 2)));
  tile->sharedMaterial()->cull = CullMode::Off;
  EXPECT_TRUE(reddish(pixel(frame(), kW / 2, kH / 2)));
  tile->sharedMaterial()->cull = CullMode::Back;
  // Scaled by -1 in x (a left gutter made from the right one) it still faces up.
  tile->transform().setLocalScale({-1, 1, 1});
  cam->transform().setPosition({0, 5, 0});
  cam->transform().setLocalEulerAngles({90, 0, 0});
  EXPECT_TRUE(reddish(pixel(frame(), kW / 2, kH / 2)));
}

TEST_F(Render, TheCullingMaskHidesALayerAndCallbacksSeeOnlyWhatIsDrawn) {
  auto* cam = addCamera({0, 0, -6});
  auto* pinLayer = addMesh("Pin", Mesh::box(vec3(1)), unlit(Color(1, 0, 0)), {-1, 0, 0});
  pinLayer->gameObject().setLayer(12);
  auto* other = addMesh("Other", Mesh::box(vec3(1)), unlit(Color(0, 1, 0)), {1, 0, 0});
  auto* behind = addMesh("Behind", Mesh::box(vec3(1)), unlit(Color(0, 0, 1)), {0, 0, -20});
  auto* pinCalls = pinLayer->gameObject().addComponent<CountRenders>();
  auto* otherCalls = other->gameObject().addComponent<CountRenders>();
  auto* behindCalls = behind->gameObject().addComponent<CountRenders>();

  auto green = [](Color c) { return c.g > 0.8f && c.r < 0.2f; };
  Image all = frame();
  EXPECT_GT(fraction(all, 0, 0, kW, kH, reddish), 0.02f);
  EXPECT_EQ(pinCalls->calls, 1);
  EXPECT_EQ(otherCalls->last, cam);
  EXPECT_EQ(behindCalls->calls, 0);  // outside the view: culled, never asked
  EXPECT_EQ(render().stats().culled, 1);

  cam->cullingMask.set(12, false);
  Image masked = frame();
  EXPECT_EQ(fraction(masked, 0, 0, kW, kH, reddish), 0.0f);
  EXPECT_GT(fraction(masked, 0, 0, kW, kH, green), 0.02f);
  EXPECT_EQ(pinCalls->calls, 1);
  EXPECT_EQ(otherCalls->calls, 2);

  // With culling off the object behind is submitted (and clipped by the GPU instead).
  render().settings().frustumCulling = false;
  frame();
  EXPECT_EQ(behindCalls->calls, 1);
  EXPECT_EQ(render().stats().culled, 0);
}

// A callback run while a camera collects what it draws destroys a renderer it already counted
// and shows one it had not: the first is not drawn, the second waits for the next frame.
class Swapper : public Component, public WillRenderObject {
 public:
  Ref<MeshRenderer> kill, show;
  void onWillRenderObject(Camera&) override {
    if (kill) engine().destroyImmediate(&kill->gameObject());
    if (show) show->setEnabled(true);
  }
};

TEST_F(Render, RenderersDestroyedOrShownByCallbacksMidFrameAreSafe) {
  addCamera({0, 0, -6});
  auto* trigger = addMesh("Trigger", Mesh::box(vec3(0.5f)), unlit(Color(0, 0, 1)), {0, 1.5f, 0});
  auto* doomed = addMesh("Doomed", Mesh::box(vec3(1)), unlit(Color(1, 0, 0)), {-1, 0, 0});
  auto* late = addMesh("Late", Mesh::box(vec3(1)), unlit(Color(0, 1, 0)), {1, 0, 0});
  late->setEnabled(false);
  auto* swap = trigger->gameObject().addComponent<Swapper>();
  swap->kill = doomed, swap->show = late;
  auto green = [](Color c) { return c.g > 0.8f && c.r < 0.2f; };
  Image first = frame();
  EXPECT_EQ(fraction(first, 0, 0, kW, kH, reddish), 0.0f);
  EXPECT_EQ(fraction(first, 0, 0, kW, kH, green), 0.0f);
  EXPECT_EQ(engine().find("Doomed"), nullptr);
  EXPECT_GT(fraction(frame(), 0, 0, kW, kH, green), 0.02f);
}

TEST_F(Render, OwnMaterialCopiesDrawInTheirOwnColours) {
  addCamera({0, 0, -6});
  auto white = unlit(Color::white());
  auto* a = addMesh("A", Mesh::uvSphere(0.8f), white, {-1, 0, 0});
  addMesh("B", Mesh::uvSphere(0.8f), white, {1, 0, 0});
  a->material()->setColor(Color(1, 0, 0));
  Image img = frame();
  vec3 left = Camera::main()->worldToScreenPoint({-1, 0, 0}), right = Camera::main()->worldToScreenPoint({1, 0, 0});
  EXPECT_TRUE(reddish(pixel(img, int(left.x), kH - 1 - int(left.y))));
  EXPECT_TRUE(near(pixel(img, int(right.x), kH - 1 - int(right.y)), Color::white()));
}

TEST_F(Render, TransparentMaterialsBlendOverWhatIsBehind) {
  addCamera({0, 0, -6});
  addMesh("Back", facingQuad(4), unlit(Color(1, 0, 0)), {0, 0, 2});
  auto ghost = unlit(Color(1, 1, 1, 0.3921f));
  ghost->setTransparent(true);
  addMesh("Ghost", facingQuad(2), ghost, {0, 0, 0});
  Image img = frame();
  Color c = pixel(img, kW / 2, kH / 2);
  EXPECT_NEAR(c.r, 1, 0.02f);
  EXPECT_NEAR(c.g, 0.39f, 0.03f);
  EXPECT_TRUE(reddish(pixel(img, kW / 2, kH / 2 - 55)));  // the red quad beyond the ghost's edge
}

TEST_F(Render, ARenderTextureReceivesTheMirroredScene) {
  // The floor y = 0 is a mirror. Above it a red card faces the camera; below it a green one
  // that must not show in the reflection.
  Camera* main = addCamera({0, 1, 0});
  addMesh("Card", facingQuad(2), unlit(Color(1, 0, 0)), {0, 2, 10});
  addMesh("UnderFloor", facingQuad(2), unlit(Color(0, 1, 0)), {0, -1.5f, 10});
  auto* mirrorGo = engine().createObject("Mirror Camera");
  Camera* mirror = mirrorGo->addComponent<Camera>();
  mirror->setEnabled(false);  // rendered on demand only
  mirror->clearFlags = CameraClearFlags::SolidColor;
  mirror->backgroundColor = Color(0, 0, 0, 1);
  auto rt = std::make_shared<RenderTexture>(64, 64, 16);
  mirror->targetTexture = rt;

  auto renderReflection = [&](bool invert) {
    mat4 reflect = glm::scale(mat4(1), vec3(1, -1, 1));  // plane (0, 1, 0, 0)
    mirror->setWorldToCameraMatrix(main->worldToCameraMatrix() * reflect);
    mirror->setAspect(main->aspect());
    mat4 view = mirror->worldToCameraMatrix();
    vec3 n = glm::normalize(vec3(view * vec4(0, 1, 0, 0)));  // the floor's up, through the mirror
    vec3 p = vec3(view * vec4(0, 0, 0, 1));
    vec4 plane(n, -glm::dot(n, p));
    mirror->setProjectionMatrix(Camera::obliqueProjection(main->projectionMatrix(), plane));
    render().invertCulling = invert;
    mirror->render();
    render().invertCulling = false;
    return rt->readPixels();
  };

  frame();
  Image wrongFaces = renderReflection(false);
  EXPECT_EQ(fraction(wrongFaces, 0, 0, 64, 64, reddish), 0.0f);  // mirrored winding: culled
  Image refl = renderReflection(true);
  EXPECT_GT(fraction(refl, 0, 32, 64, 64, reddish), 0.01f);  // the card's image, below the middle
  EXPECT_EQ(fraction(refl, 0, 0, 64, 32, reddish), 0.0f);
  auto green = [](Color c) { return c.g > 0.5f && c.r < 0.2f; };
  EXPECT_EQ(fraction(refl, 0, 0, 64, 64, green), 0.0f);  // below the mirror: clipped away
  // On screen the card is above the middle, the under-floor card below it.
  Image screen = render().readScreen();
  EXPECT_GT(fraction(screen, 0, 0, kW, kH / 2, reddish), 0.01f);
  // The disabled camera draws nothing in a normal frame.
  frame();
  EXPECT_EQ(render().stats().cameras, 1);
}

TEST_F(Render, AMirrorRendersItsReflectionWhileTheCameraDrawsTheFloor) {
  Camera* main = addCamera({0, 1, -2}, {15, 0, 0});
  addMesh("Card", facingQuad(1.5f), unlit(Color(1, 0, 0)), {0, 1, 6});
  auto floorMat = std::make_shared<Material>(Shader::find("Standard/Reflective"));
  floorMat->setColor(Color(0.2f, 0.2f, 0.2f));
  floorMat->setFloat("_Reflectivity", 1);
  floorMat->setFloat("_FresnelPower", 1);
  auto* floor = addMesh("Floor", Mesh::plane({20, 40}), floorMat, {0, 0, 10});
  auto* mirror = floor->gameObject().addComponent<FloorMirror>();

  Image img = frame();
  EXPECT_EQ(mirror->seenCurrent, main);
  EXPECT_EQ(render().stats().cameras, 2);  // the main camera and, inside it, the mirror
  EXPECT_EQ(floorMat->getTexture("_ReflectionTex"), mirror->texture);
  // The card, and its mirror image on the floor below it; the floor elsewhere stays grey.
  vec3 card = main->worldToScreenPoint({0, 1, 6}), image = main->worldToScreenPoint({0, -1, 6});
  EXPECT_TRUE(reddish(pixel(img, int(card.x), kH - 1 - int(card.y))));
  Color reflected = pixel(img, int(image.x), kH - 1 - int(image.y));
  EXPECT_GT(reflected.r, reflected.g + 0.3f);
  vec3 aside = main->worldToScreenPoint({1.2f, 0, 3});
  ASSERT_TRUE(aside.x >= 0 && aside.x < kW && aside.y >= 0 && aside.y < kH);
  Color plain = pixel(img, int(aside.x), kH - 1 - int(aside.y));
  EXPECT_LT(std::fabs(plain.r - plain.g), 0.05f);
  // The nested render left the screen's target and state alone: the card is drawn whole.
  EXPECT_GT(fraction(img, 0, 0, kW, kH, reddish), 0.02f);
}

TEST_F(Render, ViewportsAndDepthOrderShareTheScreen) {
  auto* left = addCamera({0, 0, 0}, {0, 0, 0}, "Left");
  left->backgroundColor = Color(1, 0, 0, 1);
  left->rect = {0, 0, 0.5f, 1};
  auto* right = addCamera({0, 0, 0}, {0, 0, 0}, "Right");
  right->backgroundColor = Color(0, 0, 1, 1);
  right->rect = {0.5f, 0, 0.5f, 1};
  right->depth = 1;
  Image img = frame();
  EXPECT_TRUE(near(pixel(img, 10, kH / 2), Color(1, 0, 0)));
  EXPECT_TRUE(near(pixel(img, kW - 10, kH / 2), Color(0, 0, 1)));
  // A full-screen camera of higher depth drawing over both, clearing depth only, leaves them.
  auto* over = addCamera({0, 0, -4}, {0, 0, 0}, "Overlay");
  over->clearFlags = CameraClearFlags::Depth;
  over->depth = 5;
  addMesh("Dot", Mesh::box(vec3(0.5f)), unlit(Color(0, 1, 0)), {0, 0, 0});
  img = frame();
  EXPECT_TRUE(near(pixel(img, 10, 10), Color(1, 0, 0)));
  EXPECT_TRUE(near(pixel(img, kW / 2 + 2, kH / 2), Color(0, 1, 0)));
}

TEST_F(Render, AGradientSkyFillsTheBackground) {
  auto* cam = addCamera({0, 0, 0});
  cam->clearFlags = CameraClearFlags::Skybox;
  auto sky = std::make_shared<Material>(Shader::find("Skybox/Gradient"));
  sky->setColor("_TopColor", Color(0, 0, 1));
  sky->setColor("_HorizonColor", Color(1, 1, 1));
  sky->setColor("_BottomColor", Color(0, 1, 0));
  cam->gameObject().addComponent<Skybox>()->material = sky;
  cam->fieldOfView = 120;
  Image img = frame();
  Color top = pixel(img, kW / 2, 0), mid = pixel(img, kW / 2, kH / 2), bottom = pixel(img, kW / 2, kH - 1);
  EXPECT_GT(top.b, top.g + 0.2f);
  EXPECT_GT(bottom.g, bottom.b + 0.2f);
  EXPECT_TRUE(near(mid, Color::white(), 0.05f));
}

TEST_F(Render, OverlaysDrawInOrderAtTheirPixelsAndClip) {
  addCamera({0, 0, 0});
  auto tex = Texture::solid(Color(0, 1, 0));
  render().addOverlay(10, [&](Batch2D& b) {
    b.pushClip({100, 100, 20, 20});
    b.drawQuad(nullptr, {0, 0, float(kW), float(kH)}, Rect::unit(), Color(1, 0, 0));
    b.popClip();
  });
  auto under = render().addOverlay(0, [&](Batch2D& b) {
    EXPECT_EQ(b.screenSize(), vec2(kW, kH));
    b.drawQuad(tex, {10, 20, 30, 40});  // bottom-left origin, y up
  });
  Image img = frame();
  EXPECT_TRUE(near(pixel(img, 25, kH - 1 - 40), Color(0, 1, 0)));
  EXPECT_TRUE(near(pixel(img, 25, kH - 1 - 70), Color::black()));
  EXPECT_TRUE(near(pixel(img, 110, kH - 1 - 110), Color(1, 0, 0)));
  EXPECT_TRUE(near(pixel(img, 90, kH - 1 - 110), Color::black()));
  EXPECT_EQ(render().stats().overlayCommands, 2);
  render().removeOverlay(under);
  img = frame();
  EXPECT_TRUE(near(pixel(img, 25, kH - 1 - 40), Color::black()));
}

TEST_F(Render, TexturesChangeOnScreenWhenTheirPixelsChange) {
  addCamera({0, 0, -3});
  auto tex = Texture::solid(Color(1, 0, 0));
  auto m = unlit(Color::white());
  m->setMainTexture(tex);
  addMesh("Card", facingQuad(3), m, {0, 0, 0});
  EXPECT_TRUE(reddish(pixel(frame(), kW / 2, kH / 2)));
  const uint8_t blue[4] = {0, 0, 255, 255};
  tex->setPixels(1, 1, blue);
  EXPECT_TRUE(near(pixel(frame(), kW / 2, kH / 2), Color(0, 0, 1)));
}

TEST_F(Render, ScreenshotsSurviveAPngRoundTrip) {
  addCamera({0, 0, -5});
  addMesh("Ball", Mesh::uvSphere(1), unlit(Color(1, 0, 0)), {0, 0, 0});
  Image img = frame();
  auto file = harness->dataDir() / "shot.png";
  ASSERT_TRUE(writePng(file, img));
  auto bytes = [&] {
    std::ifstream in(file, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
  }();
  auto back = decodeImage(bytes);
  ASSERT_TRUE(back.image);
  EXPECT_EQ(back.image->width, kW);
  EXPECT_EQ(back.image->rgba, img.rgba);
  EXPECT_FALSE(writePng(harness->dataDir() / "no/such/folder/shot.png", img));
}
