/*
 * Gives each test a new harness and render service on top of a GL context that outlives them both,
 * then supplies the helpers that fill a scene, step one frame and read back its pixels. SetUp has
 * to succeed before the scene helpers or frame() run, since they work through the harness and
 * service it creates.
 */
#include "tests/engine/render/render_fixture.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string_view>

namespace test {

// One GL context of each kind for the whole test program, kept to the end: a fresh render service
// per test is what matters (it starts a new context generation, so nothing carries over from one
// test to the next).
eng::HeadlessContext& sharedContext(eng::GlApi api) {
  static eng::HeadlessContext* c[2] = {};
  // A reference to the pointer, so the context created below stays in the array for later calls.
  auto*& slot = c[api == eng::GlApi::Es ? 1 : 0];
  if (!slot) slot = new eng::HeadlessContext(RenderFixture::kW, RenderFixture::kH, api);
  slot->makeCurrent();
  return *slot;
}

eng::GlApi fixtureApi() {
  const char* v = std::getenv("BOWL_GLES");
  // Unset, empty and exactly "0" mean desktop; any other text, even "no", picks ES.
  return v && *v && std::string_view(v) != "0" ? eng::GlApi::Es : eng::GlApi::Desktop;
}

void RenderFixture::SetUp() {
  context = &sharedContext(fixtureApi());
  // A failure returns from SetUp here with harness still null, which the reset in TearDown
  // tolerates.
  ASSERT_TRUE(context->ok()) << context->error();
  harness = std::make_unique<Harness>();
  service = &engine().setService(std::make_unique<eng::RenderService>(engine(), kW, kH));
  service->setScreenFramebuffer(context->framebuffer());
}

// The engine goes with the harness, so `service` must not be used afterwards; the context stays
// for the next test.
void RenderFixture::TearDown() { harness.reset(); }

eng::Camera* RenderFixture::addCamera(const eng::vec3& pos, const eng::vec3& rot, const std::string& name) {
  auto* go = engine().createObject(name);
  go->setTag("MainCamera");
  go->transform().setPosition(pos);
  go->transform().setLocalEulerAngles(rot);
  auto* cam = go->addComponent<eng::Camera>();
  cam->clearFlags = eng::CameraClearFlags::SolidColor;
  cam->backgroundColor = eng::Color(0, 0, 0, 1);
  return cam;
}

eng::MeshRenderer* RenderFixture::addMesh(const std::string& name, std::shared_ptr<eng::Mesh> mesh,
                                          std::shared_ptr<eng::Material> material, const eng::vec3& pos) {
  auto* go = engine().createObject(name);
  go->transform().setPosition(pos);
  auto* r = go->addComponent<eng::MeshRenderer>();
  r->mesh = std::move(mesh);
  r->setSharedMaterial(std::move(material));
  return r;
}

std::shared_ptr<eng::Material> RenderFixture::unlit(eng::Color c) {
  auto m = std::make_shared<eng::Material>(eng::Shader::find("Unlit"));
  m->setColor(c);
  return m;
}

std::shared_ptr<eng::Material> RenderFixture::lit(eng::Color c) {
  auto m = std::make_shared<eng::Material>();
  m->setColor(c);
  return m;
}

eng::Image RenderFixture::frame() {
  harness->step();
  return service->readScreen();
}

eng::Color pixel(const eng::Image& img, int x, int y) {
  // Out-of-range coordinates read the nearest edge: x = 180 in a 180-wide image gives column 179.
  return eng::imagePixel(img, std::clamp(x, 0, img.width - 1), std::clamp(y, 0, img.height - 1));
}

bool near(eng::Color a, eng::Color b, float tol) {
  // Alpha is ignored, and a difference of exactly `tol` still passes.
  return std::fabs(a.r - b.r) <= tol && std::fabs(a.g - b.g) <= tol && std::fabs(a.b - b.b) <= tol;
}

}  // namespace test
