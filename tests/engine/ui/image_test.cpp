/*
 * Checks the geometry that images produce, how widgets are gathered into draw batches, and how
 * sprite textures load. Shapes are judged by two helpers that read the triangles of a mesh: one
 * sums their area, the other asks whether a point is covered, so the tests do not depend on how a
 * shape is cut up. Setters on an image take effect when its mesh is next asked for, and the draw
 * list is built on request, so most tests here run no frame. The last two tests read the sprite
 * atlas that the build produces.
 */
#include "ui_fixture.h"

namespace uitest {
namespace {

// Sums the absolute area of each triangle, so winding does not matter. Overlapping triangles count
// twice, which means a right total also speaks against overlaps.
float meshArea(const MeshBuilder& m) {
  float a = 0;
  for (size_t i = 0; i + 2 < m.indices.size(); i += 3) {
    vec2 p = m.vertices[m.indices[i]].pos, q = m.vertices[m.indices[i + 1]].pos, r = m.vertices[m.indices[i + 2]].pos;
    a += std::abs((q.x - p.x) * (r.y - p.y) - (r.x - p.x) * (q.y - p.y)) * 0.5f;
  }
  return a;
}

// Makes a new texture on each call, with a size but no pixel data, which is enough for geometry
// and batching. Two sprites from two calls therefore cannot share a batch.
std::shared_ptr<Sprite> testSprite(vec2 size, vec4 border = vec4(0)) {
  auto tex = std::make_shared<UiTexture>(int(size.x), int(size.y), std::vector<uint8_t>{}, "t");
  auto s = Sprite::fromTexture(tex, "test");
  s->border = border;
  return s;
}

struct FillCase {
  FillMethod method;
  int origin;
  bool clockwise;
  float amount;
  float area;  // fraction of the rect
  vec2 inside, outside;  // local points (rect is 100 x 100 centred) that must be / must not be covered
};

// Points are measured from the centre of the rect. Horizontal at 0.25 from origin 0 covers x -50
// to -25, so (-40, 0) is in and (10, 0) is out. Radial360 at 0.125 is a 45 degree wedge from
// straight down towards the left: a triangle of 50 x 50 / 2 = 1250, an eighth of 10000.
const FillCase kFills[] = {
    {FillMethod::Horizontal, 0, true, 0.25f, 0.25f, {-40, 0}, {10, 0}},
    {FillMethod::Horizontal, 1, true, 0.25f, 0.25f, {40, 0}, {-10, 0}},
    {FillMethod::Vertical, 0, true, 0.5f, 0.5f, {0, -20}, {0, 20}},
    {FillMethod::Vertical, 1, true, 0.1f, 0.1f, {0, 45}, {0, 30}},
    {FillMethod::Radial360, 0, true, 0.25f, 0.25f, {-20, -20}, {20, -20}},  // from the bottom, clockwise
    {FillMethod::Radial360, 0, false, 0.25f, 0.25f, {20, -20}, {-20, -20}},
    {FillMethod::Radial360, 2, true, 0.5f, 0.5f, {20, 10}, {-20, 10}},      // from the top, clockwise: right half
    {FillMethod::Radial360, 0, true, 1.0f, 1.0f, {45, 45}, {60, 60}},
    {FillMethod::Radial360, 0, true, 0.125f, 0.125f, {-10, -40}, {10, -40}},
    {FillMethod::Radial180, 0, true, 0.5f, 0.5f, {-30, 5}, {30, 5}},
    {FillMethod::Radial90, 0, true, 0.5f, 0.5f, {20, 40}, {40, 20}},
    {FillMethod::Horizontal, 0, true, 0.0f, 0.0f, {200, 200}, {-40, 0}},
};

// A point is in a triangle when it is not on different sides of its edges. That holds for both
// windings, and a point exactly on an edge counts as covered, so the outside points in the table
// keep clear of the fill's border.
bool covers(const MeshBuilder& m, vec2 p) {
  for (size_t i = 0; i + 2 < m.indices.size(); i += 3) {
    vec2 a = m.vertices[m.indices[i]].pos, b = m.vertices[m.indices[i + 1]].pos, c = m.vertices[m.indices[i + 2]].pos;
    auto side = [&](vec2 u, vec2 v) { return (v.x - u.x) * (p.y - u.y) - (v.y - u.y) * (p.x - u.x); };
    float d1 = side(a, b), d2 = side(b, c), d3 = side(c, a);
    bool neg = d1 < 0 || d2 < 0 || d3 < 0, pos = d1 > 0 || d2 > 0 || d3 > 0;
    if (!(neg && pos)) return true;
  }
  return false;
}

TEST(Image, FillMethodsCoverTheRightPart) {
  UiFixture f;
  Image* img = f.image("Gauge", {100, 100});
  img->setSprite(testSprite({64, 64}));
  img->setType(ImageType::Filled);
  for (const FillCase& c : kFills) {
    SCOPED_TRACE(testing::Message() << int(c.method) << " origin " << c.origin << " cw " << c.clockwise << " amount " << c.amount);
    img->setFillMethod(c.method);
    img->setFillOrigin(c.origin);
    img->setFillClockwise(c.clockwise);
    img->setFillAmount(c.amount);
    const MeshBuilder& m = img->mesh();
    // The rect is 100 x 100, so the fraction is scaled by 10000; the tolerance is 2 square units.
    EXPECT_NEAR(meshArea(m), c.area * 10000, 2);
    // An amount of 0 covers nothing, so the inside point of that case is just a filler and is not
    // tested.
    if (c.amount > 0) {
      EXPECT_TRUE(covers(m, c.inside));
    }
    EXPECT_FALSE(covers(m, c.outside));
  }
  // Amounts above 1 are clamped.
  img->setFillAmount(3);
  EXPECT_EQ(img->fillAmount(), 1);
}

TEST(Image, NativeSizeSlicingAndAspect) {
  UiFixture f;
  Image* img = f.image("Panel", {10, 10});
  img->setNativeSize();  // no sprite: nothing happens
  expectNear(img->rectTransform().size(), {10, 10});
  img->setSprite(testSprite({120, 60}, {20, 10, 20, 10}));
  img->setNativeSize();
  expectNear(img->rectTransform().size(), {120, 60});

  img->setType(ImageType::Sliced);
  img->rectTransform().setSizeDelta({400, 200});
  const MeshBuilder& m = img->mesh();
  // Three by three pieces, each made of two triangles: 9 x 6 = 54 indices.
  EXPECT_EQ(m.indices.size(), 9u * 6);
  // Corners keep their size: the lower-left piece is 20 x 10.
  vec2 mn = m.vertices[0].pos, mx = m.vertices[2].pos;
  expectNear(mx - mn, {20, 10});
  EXPECT_NEAR(meshArea(m), 400 * 200, 1);
  img->setFillCenter(false);
  // The borders take 20 on the left and right and 10 at the top and bottom, so the missing centre
  // is 360 x 180, leaving 80000 - 64800 = 15200.
  EXPECT_NEAR(meshArea(img->mesh()), 400 * 200 - 360 * 180, 1);
  // Smaller than its borders: they shrink to fit.
  img->rectTransform().setSizeDelta({20, 10});
  // The borders need 40 x 20 but have 20 x 10, so each corner shrinks to 10 x 5, and 4 x 50 = 200
  // fills the whole rect even without the centre.
  EXPECT_NEAR(meshArea(img->mesh()), 200, 1) << "four half-size corners";
  img->setFillCenter(true);

  img->setType(ImageType::Simple);
  img->setPreserveAspect(true);
  img->rectTransform().setSizeDelta({400, 400});
  // The sprite is 120 x 60, or 2 : 1, so in a 400 x 400 rect it is drawn 400 x 200.
  EXPECT_NEAR(meshArea(img->mesh()), 400 * 200, 1);
}

TEST(DrawList, BatchesByTextureClipsAndCullsScrolledOutWidgets) {
  UiFixture f;
  auto a = testSprite({8, 8}), b = testSprite({8, 8});
  for (int i = 0; i < 3; ++i) f.image("A", {10, 10}, {float(i) * 20, 0})->setSprite(a);
  f.image("Plain", {10, 10}, {0, 100});  // plain colour batches with text, not with sprites
  f.image("B", {10, 10}, {0, 200})->setSprite(b);
  const DrawList& dl = f.ui.buildDrawList();
  ASSERT_EQ(dl.batches.size(), 3u);
  // The three A images share one texture and follow each other, so they merge: 3 quads x 6 indices
  // = 18.
  EXPECT_EQ(dl.batches[0].indexCount, 18u);
  EXPECT_EQ(dl.batches[0].texture, a->texture.get());
  EXPECT_EQ(dl.batches[1].texture, &f.ui.fonts().atlas());
  EXPECT_EQ(dl.graphicsDrawn, 5);

  // A mask clips its branch; what lies wholly outside is not drawn at all.
  GameObject* view = f.rect("View", {100, 100}, {0, -400});
  view->addComponent<RectMask>();
  f.image("In", {50, 50}, {0, 0}, view);
  f.image("Out", {50, 50}, {0, 300}, view);
  const DrawList& d2 = f.ui.buildDrawList();
  // The five earlier images plus In; Out is counted as culled instead.
  EXPECT_EQ(d2.graphicsDrawn, 6);
  EXPECT_EQ(d2.graphicsCulled, 1);
  ASSERT_TRUE(d2.batches.back().clipped);
  expectNear(d2.batches.back().clip.min(), {310, 190});
  expectNear(d2.batches.back().clip.max(), {410, 290});

  // Canvas group alpha fades the vertex colours.
  view->addComponent<CanvasGroup>()->alpha = 0.5f;
  const DrawList& d3 = f.ui.buildDrawList();
  // The last vertex belongs to In, the last widget drawn, which inherits the alpha from the group
  // on its parent. The tolerance allows for rounding in the packed colour.
  EXPECT_NEAR(unpackColor(d3.vertices.back().rgba).a, 0.5f, 0.01f);
}

TEST(Image, AtlasSpritesFromTheBuild) {
  UiFixture f;
  auto coin = f.h.engine().resources().load<Sprite>("sprites/ui/coin");
  ASSERT_TRUE(coin) << "the build makes gen/sprites/ui.png and ui.atlas";
  EXPECT_GT(coin->rect.width, 16);
  EXPECT_EQ(coin->name, "sprites/ui/coin");
  auto panel = f.h.engine().resources().load<Sprite>("sprites/ui/panel");
  ASSERT_TRUE(panel);
  EXPECT_TRUE(panel->hasBorder());
  EXPECT_EQ(panel->texture, coin->texture) << "one atlas texture";
  // Sized from the file's header at load, decoded only when its pixels are first read.
  EXPECT_FALSE(coin->texture->hasPixels());
  EXPECT_GT(coin->texture->width(), 0);
  // This call to pixels() is what triggers the decoding, so the check for no pixels has to come
  // before it. Four bytes are stored per pixel.
  EXPECT_EQ(coin->texture->pixels().size(), size_t(coin->texture->width()) * coin->texture->height() * 4);
  EXPECT_TRUE(coin->texture->hasPixels());
  // Some pixel of the coin is opaque gold-ish.
  bool gold = false;
  for (int y = 0; y < int(coin->rect.height); ++y)
    for (int x = 0; x < int(coin->rect.width); ++x) {
      // The texture is shared, so x and y are offset by the sprite's rect; scanning the whole
      // atlas could find gold in some other sprite.
      Color c = coin->texture->pixel(int(coin->rect.x) + x, int(coin->rect.y) + y);
      gold |= c.a > 0.9f && c.r > 0.8f && c.g > 0.5f && c.b < 0.4f;
    }
  EXPECT_TRUE(gold);
  EXPECT_FALSE(f.h.engine().resources().load<Sprite>("sprites/ui/no_such_sprite"));
}

TEST(Image, APictureThatFailsToDecodeLaterGivesClearPixelsOfItsSize) {
  UiFixture f;
  auto bytes = f.h.engine().resources().readBytes("sprites/ui", {".png"});
  ASSERT_TRUE(bytes);
  EXPECT_FALSE(UiTexture::decodeLater({1, 2, 3, 4}, "garbage")) << "no header, refused at once";
  // A PNG starts with an 8-byte signature and a 25-byte IHDR chunk that holds the size, so 64
  // bytes are enough for decodeLater to accept it.
  std::vector<uint8_t> cut(bytes->begin(), bytes->begin() + 64);  // the header, then nothing
  auto t = UiTexture::decodeLater(cut, "cut");
  ASSERT_TRUE(t);
  EXPECT_GT(t->width(), 0);
  // The first pixel read starts the decoding, which fails here. The caller still gets a buffer
  // that matches the announced size, and the log names the picture.
  EXPECT_EQ(t->pixel(1, 1), Color::clear());
  EXPECT_EQ(t->pixels().size(), size_t(t->width()) * t->height() * 4);
  EXPECT_TRUE(f.h.log().contains("image 'cut'"));
}

}  // namespace
}  // namespace uitest
