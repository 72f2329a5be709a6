// The desktop window and its loop pieces under SDL_VIDEODRIVER=offscreen (ctest sets it): the
// context renders, screenshots come from the frame before the swap, and the pump turns SDL
// events into quit, resize and F12.
#include "engine/backend/desktop.h"
#include "engine/render/camera.h"
#include "engine/render/mesh_renderer.h"
#include "tests/support/harness.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

using namespace eng;

namespace {
std::vector<uint8_t> readFile(const std::filesystem::path& p) {
  std::ifstream in(p, std::ios::binary);
  return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
}

// A small window of the kind asked for; its context is current.
std::unique_ptr<Window> openWindow(std::string& error, GlApi api = GlApi::Desktop) {
  if (!std::getenv("SDL_VIDEODRIVER")) setenv("SDL_VIDEODRIVER", "offscreen", 1);
  WindowOptions o;
  o.width = 144, o.height = 256;
  o.api = api;
  return Window::open(o, error);
}

// A green card in front of a red background.
void buildScene(Engine& e) {
  auto* camGo = e.createObject("Camera");
  camGo->setTag("MainCamera");
  camGo->transform().setPosition({0, 0, -3});
  auto* cam = camGo->addComponent<Camera>();
  cam->clearFlags = CameraClearFlags::SolidColor;
  cam->backgroundColor = Color(1, 0, 0, 1);
  auto* card = e.createObject("Card")->addComponent<MeshRenderer>();
  card->mesh = Mesh::box(vec3(1));
  auto m = std::make_shared<Material>(Shader::find("Unlit"));
  m->setColor(Color(0, 1, 0));
  card->setSharedMaterial(m);
}

// The screenshot of that scene shows the card in the middle and the background at the corner.
void expectCardOnRed(const std::filesystem::path& file) {
  auto img = decodeImage(readFile(file));
  ASSERT_TRUE(img.image) << img.error;
  EXPECT_EQ(img.image->width, 144);
  EXPECT_EQ(img.image->height, 256);
  Color corner = imagePixel(*img.image, 2, 2), middle = imagePixel(*img.image, 72, 128);
  EXPECT_GT(corner.r, 0.9f);
  EXPECT_LT(corner.g, 0.1f);
  EXPECT_GT(middle.g, 0.9f);
  EXPECT_LT(middle.r, 0.1f);
}

class DesktopTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string error;
    window = openWindow(error);
    ASSERT_TRUE(window) << error;
    harness = std::make_unique<test::Harness>();
    desktop = std::make_unique<Desktop>(harness->engine(), *window);
  }
  void TearDown() override {
    desktop.reset();
    harness.reset();  // the renderer goes while its window's context is still there
    window.reset();
  }
  void buildScene() { ::buildScene(harness->engine()); }
  std::unique_ptr<Window> window;
  std::unique_ptr<test::Harness> harness;
  std::unique_ptr<Desktop> desktop;
};
}  // namespace

TEST_F(DesktopTest, TheWindowRendersAndTheScreenshotIsTheFrameBeforeTheSwap) {
  EXPECT_EQ(window->drawableSize(), glm::ivec2(144, 256));
  EXPECT_EQ(desktop->render().screenSize(), glm::ivec2(144, 256));
  buildScene();
  harness->step();
  auto file = harness->dataDir() / "shots" / "frame.png";
  ASSERT_TRUE(desktop->writeScreenshot(file));  // makes the folder
  desktop->present();
  expectCardOnRed(file);
}

TEST(DesktopEs, AWindowAskedForOpenGlEsDrawsWithIt) {
  std::string error;
  auto window = openWindow(error, GlApi::Es);
  ASSERT_TRUE(window) << error;
  EXPECT_EQ(gl::currentApi(), GlApi::Es);
  {
    test::Harness h;
    Desktop desktop(h.engine(), *window);
    buildScene(h.engine());
    h.step();
    auto file = h.dataDir() / "frame.png";
    ASSERT_TRUE(desktop.writeScreenshot(file));
    desktop.present();
    expectCardOnRed(file);
    for (auto& l : h.log().lines()) EXPECT_LT(int(l.level), int(LogLevel::Warning)) << l.text;
  }
  // Beside a desktop GL window, each draws with its own API once current.
  auto desktopWindow = openWindow(error);
  ASSERT_TRUE(desktopWindow) << error;
  EXPECT_EQ(gl::currentApi(), GlApi::Desktop);
  window->makeCurrent();
  EXPECT_EQ(gl::currentApi(), GlApi::Es);
}

TEST_F(DesktopTest, F12AsksForAScreenshotOfTheNextFrameInTheDataFolder) {
  buildScene();
  SDL_Event key{};
  key.type = SDL_KEYDOWN;
  key.key.keysym.sym = SDLK_F12;
  desktop->handleEvent(key);
  key.key.repeat = 1;  // a held key is one screenshot
  desktop->handleEvent(key);
  harness->step();
  desktop->present();
  auto dir = harness->dataDir() / "screenshots";
  ASSERT_TRUE(std::filesystem::exists(dir));
  int pngs = 0;
  for (auto& f : std::filesystem::directory_iterator(dir)) pngs += f.path().extension() == ".png";
  EXPECT_EQ(pngs, 1);
  // The next name never overwrites an earlier picture.
  auto next = desktop->nextScreenshotPath();
  EXPECT_FALSE(std::filesystem::exists(next));
}

TEST_F(DesktopTest, QuitAndResizeEventsReachTheEngineAndTheRenderer) {
  glm::ivec2 told{0};
  desktop->resized.subscribe([&](glm::ivec2 s) { told = s; });
  SDL_SetWindowSize(window->sdl(), 200, 300);
  SDL_Event resize{};
  resize.type = SDL_WINDOWEVENT;
  resize.window.event = SDL_WINDOWEVENT_SIZE_CHANGED;
  resize.window.data1 = 200, resize.window.data2 = 300;
  desktop->handleEvent(resize);
  EXPECT_EQ(desktop->render().screenSize(), window->drawableSize());
  EXPECT_EQ(told, window->drawableSize());
  EXPECT_EQ(Camera::main(), nullptr);
  harness->step();  // a frame with no camera is just black

  EXPECT_FALSE(harness->engine().quitRequested());
  SDL_Event quit{};
  quit.type = SDL_QUIT;
  desktop->handleEvent(quit);
  EXPECT_TRUE(harness->engine().quitRequested());
  EXPECT_EQ(harness->engine().exitCode(), 0);
}
