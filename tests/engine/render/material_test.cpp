// Materials (shared and own copies, named properties, files), textures (pixels, recipes) and
// the 2D batch's recording. None of it needs a GL context.
#include "engine/render/batch2d.h"
#include "engine/render/material.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/procedural.h"
#include "engine/render/render_resources.h"
#include "tests/support/harness.h"

#include <gtest/gtest.h>

using namespace eng;

// material() gives a renderer its own copy, while sharedMaterial() returns whichever material is
// in use without making one. After a->material(), a->sharedMaterial() is therefore the copy.
TEST(Material, OwnCopiesLeaveTheSharedMaterialAndOtherRenderersAlone) {
  test::Harness h;
  auto shared = std::make_shared<Material>();
  shared->setColor(Color::white());
  auto* a = h.engine().createObject("BallA")->addComponent<MeshRenderer>();
  auto* b = h.engine().createObject("BallB")->addComponent<MeshRenderer>();
  a->setSharedMaterial(shared);
  b->setSharedMaterial(shared);

  a->material()->setColor(Color(1, 1, 1, 0.3921f));  // a ghost ball
  EXPECT_TRUE(a->hasOwnMaterials());
  EXPECT_NE(a->sharedMaterial(), shared);
  EXPECT_FLOAT_EQ(a->sharedMaterial()->color().a, 0.3921f);
  EXPECT_EQ(shared->color(), Color::white());
  EXPECT_EQ(b->sharedMaterial(), shared);
  EXPECT_FALSE(b->hasOwnMaterials());
  // The copy is made once: later calls change the same copy.
  Material* first = a->material();
  EXPECT_EQ(a->material(), first);
  // Textures stay shared between the copy and the original.
  auto tex = Texture::solid(Color(1, 0, 0, 1));
  // Set on the original only after BallA took its copy, so a fresh renderer is needed to see the
  // texture carried into a new copy.
  shared->setMainTexture(tex);
  auto* c = h.engine().createObject("BallC")->addComponent<MeshRenderer>();
  c->setSharedMaterial(shared);
  EXPECT_EQ(c->material()->mainTexture(), tex);
}

TEST(Material, PropertiesByNameFollowTheShader) {
  Material plain;
  EXPECT_TRUE(plain.hasProperty("_Color"));
  EXPECT_TRUE(plain.hasProperty("_MainTex"));
  EXPECT_FALSE(plain.hasProperty("_ReflectionTex"));
  Material mirror(Shader::find("Standard/Reflective"));
  EXPECT_TRUE(mirror.hasProperty("_ReflectionTex"));
  // The shader declares this property but nothing has set it: the name is known and the texture is
  // null.
  EXPECT_EQ(mirror.getTexture("_ReflectionTex"), nullptr);
  auto rt = std::make_shared<RenderTexture>(256, 256, 16);
  mirror.setTexture("_ReflectionTex", rt);
  EXPECT_EQ(mirror.getTexture("_ReflectionTex"), rt);
  // Clearing lets go of the texture and gives the shader's default back.
  mirror.clearProperty("_ReflectionTex");
  EXPECT_EQ(mirror.getTexture("_ReflectionTex"), nullptr);
  // Only the local rt still holds the texture; a reference left behind in the material would make
  // this 2.
  EXPECT_EQ(rt.use_count(), 1);
  EXPECT_TRUE(mirror.hasProperty("_ReflectionTex"));
  plain.setFloat("_Glossiness", 64);
  plain.clearProperty("_Glossiness");
  EXPECT_FLOAT_EQ(plain.getFloat("_Glossiness"), 20);

  // Unset values read the shader's defaults; a value of the wrong kind reads the fallback.
  EXPECT_FLOAT_EQ(plain.getFloat("_Glossiness"), 20);
  plain.setFloat("_Glossiness", 64);
  EXPECT_FLOAT_EQ(plain.getFloat("_Glossiness"), 64);
  // The property holds a float, so reading it as a colour gives the fallback passed in, not a
  // converted value.
  EXPECT_EQ(plain.getColor("_Glossiness", Color::black()), Color::black());
  plain.setFloat("_Custom", 2);
  // A name the shader does not declare counts as a property once a value is set.
  EXPECT_TRUE(plain.hasProperty("_Custom"));

  plain.setTransparent(true);
  EXPECT_TRUE(plain.transparent());
  // Turning transparency on leaves depth writing off, so code that wants both must set depthWrite
  // after this call.
  EXPECT_FALSE(plain.depthWrite);
  plain.setTransparent(false);
  EXPECT_FALSE(plain.transparent());
}

TEST(Material, FilesLoadWithTheirTexturesAndBadOnesAreRefused) {
  test::Harness h;
  auto& res = h.engine().resources();
  // The loaders have to be registered before the first load of a material or texture.
  registerRenderLoaders(res);
  auto m = res.load<Material>("materials/lane/pin");
  ASSERT_TRUE(m);
  ASSERT_TRUE(m->mainTexture());
  EXPECT_EQ(m->mainTexture(), res.load<Texture>("textures/lane/pin"));  // cached, shared
  // 20 is the default the test above reads, so a higher value must have come from the file.
  EXPECT_GT(m->getFloat("_Glossiness"), 20);

  // Each entry has a single fault, such as an unknown shader, a missing texture, one tiling number
  // instead of two or a colour that is too short, so a failure points at one check.
  const char* bad[] = {
      R"({"shader": "NoSuchShader"})",
      R"({"color": "red"})",
      R"({"mainTexture": "textures/none/such"})",
      R"({"blend": "sideways"})",
      R"({"tiling": [1]})",
      R"({"properties": {"_Glossiness": {"x": 1}}})",
      R"({"properties": {"_Tint": "#12"}})",
      R"({"queue": "late"})",
  };
  for (auto* b : bad) {
    // Cleared every round, so the message found below must come from this entry and not from an
    // earlier one.
    h.log().clear();
    EXPECT_FALSE(materialFromJson(res, Json::parse(b), "materials/bad")) << b;
    EXPECT_TRUE(h.log().contains("material 'materials/bad'")) << b;
  }
  // A colour may be a list of numbers as well as a hex string, and "alpha" blending makes the
  // material transparent.
  auto glass = materialFromJson(res, Json::parse(R"({"blend": "alpha", "color": [1, 1, 1, 0.5]})"), "glass");
  ASSERT_TRUE(glass);
  EXPECT_TRUE(glass->transparent());
  EXPECT_FLOAT_EQ(glass->color().a, 0.5f);
}

TEST(Texture, PixelsKeepTheirSizeAndRefuseAMismatch) {
  test::Harness h;
  // 2 x 3 pixels of 4 bytes each: 24 bytes.
  std::vector<uint8_t> px(2 * 3 * 4, 200);
  auto t = Texture::fromPixels(2, 3, px.data());
  EXPECT_EQ(t->width(), 2);
  EXPECT_EQ(t->height(), 3);
  EXPECT_TRUE(t->dirty());
  Image wrong;
  wrong.width = 4, wrong.height = 4;
  // A 4 x 4 image needs 64 bytes and this one has 10. The mismatch is logged and the texture ends
  // up empty, with width 0; it does not fall back to its earlier 2 x 3 pixels.
  wrong.rgba.resize(10);
  t->setImage(std::move(wrong));
  EXPECT_EQ(t->width(), 0);
  EXPECT_TRUE(h.log().contains("bytes of pixels"));
  // Four bytes that are no known image format give a null result.
  EXPECT_FALSE(Texture::decode(std::vector<uint8_t>{1, 2, 3, 4}));
}

TEST(Texture, RecipesPaintTheirLayersAndRejectBadOnes) {
  auto recipe = Json::parse(R"({"width": 32, "height": 16, "filter": "trilinear", "wrap": ["repeat", "clamp"],
    "layers": [{"type": "fill", "color": "#204080"},
               {"type": "stripes", "color": "#FF0000", "bands": [[0.5, 0.75]]},
               {"type": "dots", "color": "#00FF00", "points": [[0.25, 0.25, 0.1]]}]})");
  std::string err;
  auto img = procedural::build(recipe, err);
  ASSERT_TRUE(img) << err;
  EXPECT_EQ(img->width, 32);
  // Rows are stored top first: v 0.5..0.75 is rows 4..7 from the top.
  EXPECT_EQ(imagePixel(*img, 20, 5), Color(1, 0, 0, 1));
  EXPECT_EQ(imagePixel(*img, 20, 1), Color(0x20 / 255.0f, 0x40 / 255.0f, 0x80 / 255.0f, 1));
  // The centre of this pixel is at u = 8.5 / 32 = 0.27 and v = 1 - 12.5 / 16 = 0.22, well within
  // 0.1 of the dot's centre at (0.25, 0.25).
  EXPECT_EQ(imagePixel(*img, 8, 12), Color(0, 1, 0, 1));
  auto opts = procedural::optionsOf(recipe);
  EXPECT_EQ(opts.filter, TextureFilter::Trilinear);
  // The recipe does not mention mipmaps, yet they are on; trilinear filtering needs them, as it
  // blends between levels.
  EXPECT_TRUE(opts.mipmaps);
  EXPECT_EQ(opts.wrapU, TextureWrap::Repeat);
  EXPECT_EQ(opts.wrapV, TextureWrap::Clamp);

  // The same recipe paints the same pixels (textures are made at load, never saved).
  auto noisy = Json::parse(R"({"width": 16, "height": 16, "layers": [{"type": "boards", "count": 4,
    "colors": ["#D0A070"], "seed": 3}, {"type": "marble", "colors": ["#000000", "#FFFFFF"]},
    {"type": "sparkle", "color": "#FFFFFF", "density": 50}]})");
  // Only the boards layer gives a seed, so the other layers must also draw their variation from
  // something fixed.
  auto a = procedural::build(noisy, err), b = procedural::build(noisy, err);
  ASSERT_TRUE(a && b);
  EXPECT_EQ(a->rgba, b->rgba);

  // Sizes of zero or far too large, absent layers, unknown types, missing or malformed colours and
  // wrongly shaped lists must each be refused with a message.
  const char* bad[] = {
      R"({"width": 0, "height": 4, "layers": []})",
      R"({"width": 100000, "height": 4, "layers": []})",
      R"({"width": 4, "height": 4})",
      R"({"width": 4, "height": 4, "layers": [{"type": "plaid"}]})",
      R"({"width": 4, "height": 4, "layers": [{"type": "fill"}]})",
      R"({"width": 4, "height": 4, "layers": [{"type": "fill", "color": "#GG0000"}]})",
      R"({"width": 4, "height": 4, "layers": [{"type": "dots", "color": "#FFFFFF", "points": [[1, "x", 2]]}]})",
      R"({"width": 4, "height": 4, "layers": [{"type": "stripes", "color": "#FFFFFF", "bands": [[0.1]]}]})",
      R"({"width": "wide", "height": 4, "layers": []})",
  };
  for (auto* s : bad) {
    err.clear();
    EXPECT_FALSE(procedural::build(Json::parse(s), err)) << s;
    EXPECT_FALSE(err.empty()) << s;
    // The check without painting refuses it with the same words.
    std::string checked;
    EXPECT_FALSE(procedural::check(Json::parse(s), checked)) << s;
    EXPECT_EQ(checked, err) << s;
  }
  // On success check() returns the size the recipe would have, without painting. The result is
  // judged by that value, since err was last filled by a refused recipe.
  EXPECT_EQ(procedural::check(noisy, err), glm::ivec2(16, 16));
}

TEST(Texture, RecipeTexturesPaintTheirPixelsOnlyWhenFirstAskedFor) {
  test::Harness h;
  auto& res = h.engine().resources();
  registerRenderLoaders(res);
  auto t = res.load<Texture>("textures/lane/pin");
  ASSERT_TRUE(t);
  const auto recipe = res.readJson("textures/lane/pin");
  ASSERT_TRUE(recipe);
  EXPECT_FALSE(t->hasPixels()) << "nothing painted at load";
  // Width and height come from the recipe at once, so layout code can use them without causing the
  // pixels to be painted.
  EXPECT_EQ(t->width(), (*recipe)["width"].get<int>());
  EXPECT_EQ(t->height(), (*recipe)["height"].get<int>());
  EXPECT_TRUE(t->dirty());
  std::string err;
  auto painted = procedural::build(*recipe, err);
  ASSERT_TRUE(painted) << err;
  // This call to image() is the first need: it paints the pixels, which must equal those of a
  // direct build.
  EXPECT_EQ(t->image().rgba, painted->rgba);
  EXPECT_TRUE(t->hasPixels());

  // Pixels set before the first need win; a maker that breaks its size promise gives clear pixels.
  int made = 0;
  // The comma counts a run of the maker and then returns its image. made is captured by reference,
  // so it has to outlive the texture.
  auto early = Texture::deferred(2, 2, [&] { return ++made, makeImage(2, 2, Color::white()); });
  early->setImage(makeImage(3, 1, Color(1, 0, 0, 1)));
  // The image that was set replaces the promised 2 x 2 size as well, and the maker never runs.
  EXPECT_EQ(early->image().width, 3);
  EXPECT_EQ(made, 0);
  auto liar = Texture::deferred(4, 4, [] { return makeImage(8, 8, Color::white()); });
  // The name is set before the first image() call because the message logged there quotes it.
  liar->name = "liar";
  // The maker returns 8 x 8 where 4 x 4 was promised. The texture keeps its promised size, so a
  // width read earlier stays true.
  EXPECT_EQ(liar->image().width, 4);
  EXPECT_EQ(imagePixel(liar->image(), 1, 1), Color::clear());
  EXPECT_TRUE(h.log().contains("texture 'liar'"));
}

TEST(Batch2D, RecordsRunsByTextureAndClip) {
  Batch2D b({720, 1280});
  auto icon = Texture::solid(Color::white());
  b.drawQuad(nullptr, {0, 0, 10, 10});
  b.drawQuad(nullptr, {20, 0, 10, 10});  // same texture, no clip: same command
  b.drawQuad(icon, {0, 0, 5, 5});
  b.pushClip({0, 0, 100, 100});
  // The outer clip spans 0 to 100 and this one 50 to 150 on both axes, which leaves 50 to 100: a
  // rect at (50, 50) of size 50 x 50.
  b.pushClip({50, 50, 100, 100});  // intersects with the outer clip
  b.drawQuad(icon, {60, 60, 5, 5}, Rect::unit(), Color(1, 0, 0, 0.5f));
  ASSERT_TRUE(b.currentClip());
  EXPECT_EQ(*b.currentClip(), (Rect{50, 50, 50, 50}));
  b.pushClip({500, 500, 10, 10});  // nothing left: draws inside are dropped
  b.drawQuad(icon, {500, 500, 5, 5});
  // The empty clip was pushed like the others, so it takes three pops to undo three pushes.
  b.popClip();
  b.popClip();
  b.popClip();
  b.popClip();  // one too many is harmless
  EXPECT_FALSE(b.currentClip());

  // The two untextured quads, the unclipped icon and the clipped icon. The same texture under
  // another clip starts a new command.
  ASSERT_EQ(b.commands().size(), 3u);
  // Two quads of two triangles each: 2 x 6 indices.
  EXPECT_EQ(b.commands()[0].indexCount, 12u);
  EXPECT_EQ(b.commands()[1].texture, icon);
  EXPECT_FALSE(b.commands()[1].clip);
  EXPECT_EQ(b.commands()[2].clip, (Rect{50, 50, 50, 50}));
  // Four quads of 4 vertices; the fifth, drawn under the empty clip, added none.
  EXPECT_EQ(b.vertices().size(), 16u);
  EXPECT_EQ(b.vertices().back().color, Color(1, 0, 0, 0.5f));

  // Indices past the given vertices never reach other draws' vertices.
  Vertex2D tri[3] = {{{0, 0}, {0, 0}}, {{1, 0}, {1, 0}}, {{0, 1}, {0, 1}}};
  uint32_t idx[4] = {0, 1, 7, 2};  // the last one is not a whole triangle
  b.drawTriangles(nullptr, tri, idx);
  // The three quad commands hold 12 + 6 + 6 indices, and of the four given here only the first
  // three make a whole triangle.
  EXPECT_EQ(b.indices().size(), 12u + 6 + 6 + 3);
  // Index 7 is past the three vertices and falls back to the first of this draw: the batch already
  // held 16 vertices, so that is 16 + 0.
  EXPECT_EQ(b.indices().back(), 16u);
  b.clear();
  EXPECT_TRUE(b.empty());
  EXPECT_TRUE(b.vertices().empty());
}
