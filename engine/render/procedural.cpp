/*
 * Turns a JSON recipe into an RGBA image by running its layers in list order, each through the
 * painter its "type" names in a shared table. sizeOf checks the recipe first, then paintLayers
 * hands the same image to one painter after another, so later layers cover earlier ones. The
 * painters here work out a colour and a coverage per pixel and put them down through blend. Their
 * randomness is hashed from integer coordinates and a seed, so a recipe gives the same picture on
 * each run. A painter added from outside must be in the table before a recipe naming it is checked
 * or built.
 */
#include "engine/render/procedural.h"

#include "engine/base/log.h"

#include <algorithm>
#include <cmath>
#include <map>

namespace eng::procedural {

namespace {
// Limit for each side, not for the area: 4096 x 4096 at four bytes a pixel is already 64 MiB.
constexpr int kMaxSize = 4096;
constexpr float kTau = 6.2831853f;

std::map<std::string, Painter>& painters();

// An absent optional key counts as success and leaves out as the caller set it, so a default
// colour survives. A key that is present but malformed is an error either way.
bool colorParam(const Json& layer, const char* key, Color& out, std::string& err, bool required = true) {
  if (!layer.contains(key)) {
    if (required) err = std::string("missing \"") + key + "\"";
    return !required;
  }
  auto c = Color::fromJson(layer[key]);
  // The comma operator sets err first and then yields false, so the message and the failure fit in
  // one return. The same form is used throughout.
  if (!c) return err = std::string("bad colour in \"") + key + "\"", false;
  out = *c;
  return true;
}

// Refuses an empty list, which mix3 and the modulo in paintBoards depend on: both need at least
// one colour.
bool colorList(const Json& layer, const char* key, std::vector<Color>& out, std::string& err) {
  if (!layer.contains(key) || !layer[key].is_array() || layer[key].empty())
    return err = std::string("\"") + key + "\" must be a list of colours", false;
  for (auto& c : layer[key]) {
    auto col = Color::fromJson(c);
    if (!col) return err = std::string("bad colour in \"") + key + "\"", false;
    out.push_back(*col);
  }
  return true;
}

// A value of the wrong type is treated like a missing one: "scale": "8" is a string, so it gives
// the fallback and no error.
float num(const Json& layer, const char* key, float fallback) {
  if (layer.contains(key) && layer[key].is_number()) return layer[key].get<float>();
  return fallback;
}

// Unsigned arithmetic wraps modulo 2^32, so negative coordinates and large products are well
// defined. The shifts carry high bits down into the low ones that hash01 keeps. Changing a
// constant changes the look of each seeded texture.
uint32_t hash(int x, int y, uint32_t seed) {
  uint32_t h = uint32_t(x) * 374761393u + uint32_t(y) * 668265263u + seed * 2246822519u;
  h = (h ^ (h >> 13)) * 1274126177u;
  return h ^ (h >> 16);
}
// Keeps 24 bits because a float holds whole numbers of that size exactly. Both ends can occur, so
// callers must cope with a result of exactly 1.
float hash01(int x, int y, uint32_t seed) { return float(hash(x, y, seed) & 0xFFFFFF) / float(0xFFFFFF); }

// Value noise on a lattice of `px` x `py` cells that wraps, so repeating textures tile.
float periodicNoise(float x, float y, int px, int py, uint32_t seed) {
  // floor, not a plain cast, so that negative positions stay continuous: -0.25 lies in cell -1
  // with fraction 0.75, where a cast would give cell 0.
  int x0 = int(std::floor(x)), y0 = int(std::floor(y));
  float fx = x - float(x0), fy = y - float(y0);
  // The % operator keeps the sign of its left side, hence the second step: with p = 6, -1 becomes
  // 5 and 6 becomes 0. The last cell therefore shares its far corners with the first. A period of
  // 0 or less turns wrapping off.
  auto wrap = [](int a, int p) { return p > 0 ? ((a % p) + p) % p : a; };
  auto at = [&](int i, int j) { return hash01(wrap(i, px), wrap(j, py), seed); };
  // Smoothstep weights have zero slope at 0 and 1, which hides the cell borders that straight
  // linear weights would show as creases. A fraction of 0.25 becomes 0.15625.
  float sx = fx * fx * (3 - 2 * fx), sy = fy * fy * (3 - 2 * fy);
  float a = at(x0, y0), b = at(x0 + 1, y0), c = at(x0, y0 + 1), d = at(x0 + 1, y0 + 1);
  return (a + (b - a) * sx) + ((c + (d - c) * sx) - (a + (b - a) * sx)) * sy;
}

// Fractal noise in 0..1 over u, v in 0..1, with `cellsU` x `cellsV` cells at the first octave.
float fbm(float u, float v, int cellsU, int cellsV, int octaves, uint32_t seed) {
  float sum = 0, amp = 0.5f, norm = 0;
  for (int o = 0; o < octaves; ++o) {
    // The period doubles together with the frequency, so each octave still closes at u = 1 and v =
    // 1. The seed shift keeps octaves from repeating one another's lattice values.
    sum += amp * periodicNoise(u * cellsU, v * cellsV, cellsU, cellsV, seed + uint32_t(o) * 101u);
    norm += amp;
    amp *= 0.5f;
    cellsU *= 2, cellsV *= 2;
  }
  // Dividing by the summed weights keeps the result in 0..1 for any octave count: four octaves
  // weigh 0.5 + 0.25 + 0.125 + 0.0625 = 0.9375.
  return norm > 0 ? sum / norm : 0;
}

// Source-over blend of `c` with coverage `a` (0..1) onto pixel (x, y).
void blend(Image& img, int x, int y, const Color& c, float a) {
  if (a <= 0) return;
  a = std::min(a, 1.0f);
  // There is no bounds check here, so callers must clip or wrap x and y to the image first.
  uint8_t* p = &img.rgba[(size_t(y) * img.width + x) * 4];
  float da = p[3] / 255.0f;
  // Colours are stored with straight alpha, so the mix is divided by the resulting alpha. Half
  // coverage over a clear pixel gives oa = 0.5 and r = src * 0.5 / 0.5 = src: the colour stays
  // undarkened and just the alpha is halved.
  float oa = a + da * (1 - a);
  auto mixc = [&](uint8_t dst, float src) {
    float d = dst / 255.0f;
    float r = oa > 0 ? (src * a + d * da * (1 - a)) / oa : 0;
    return uint8_t(std::lround(std::clamp(r, 0.0f, 1.0f) * 255));
  };
  p[0] = mixc(p[0], c.r), p[1] = mixc(p[1], c.g), p[2] = mixc(p[2], c.b);
  p[3] = uint8_t(std::lround(std::clamp(oa, 0.0f, 1.0f) * 255));
}

// Texture coordinates of a pixel's centre (v up).
float uOf(const Image& img, float x) { return (x + 0.5f) / float(img.width); }
float vOf(const Image& img, float y) { return 1.0f - (y + 0.5f) / float(img.height); }

// Takes any number of evenly spaced colours, but at least one. With three colours, t = 0.75 gives
// f = 1.5, so i = 1 and the result lies halfway between the second and the third.
Color mix3(const std::vector<Color>& cs, float t) {
  t = std::clamp(t, 0.0f, 1.0f);
  // Needed before the size() - 2 below, which would wrap around for a single colour.
  if (cs.size() == 1) return cs[0];
  float f = t * float(cs.size() - 1);
  // At t = 1, f equals size() - 1; the cap keeps i + 1 inside the list and the fraction of 1 then
  // yields the last colour.
  size_t i = std::min(size_t(f), cs.size() - 2);
  return lerp(cs[i], cs[i + 1], f - float(i));
}

float opacityOf(const Json& layer) { return std::clamp(num(layer, "opacity", 1), 0.0f, 1.0f); }
uint32_t seedOf(const Json& layer) { return uint32_t(num(layer, "seed", 1)); }

// ---- painters ----------------------------------------------------------------------------------

bool paintFill(Image& img, const Json& l, std::string& e) {
  Color c;
  if (!colorParam(l, "color", c, e)) return false;
  float op = opacityOf(l) * c.a;
  for (int y = 0; y < img.height; ++y)
    for (int x = 0; x < img.width; ++x) blend(img, x, y, c, op);
  return true;
}

// The first colour sits at v = 0, the bottom, or at the left or the centre for the other axes.
bool paintGradient(Image& img, const Json& l, std::string& e) {
  std::vector<Color> cs;
  if (!colorList(l, "colors", cs, e)) return false;
  // value throws a Json exception when the key holds something other than a string; paintLayers
  // turns that into the layer's error.
  std::string axis = l.value("axis", "v");
  float op = opacityOf(l);
  for (int y = 0; y < img.height; ++y)
    for (int x = 0; x < img.width; ++x) {
      float u = uOf(img, float(x)), v = vOf(img, float(y));
      // The radial distance is doubled to reach 1 at the middle of each side. Corners come to
      // about 1.41, which mix3 clamps to the last colour. An unknown axis name counts as "v".
      float t = axis == "u" ? u : axis == "radial" ? std::sqrt((u - .5f) * (u - .5f) + (v - .5f) * (v - .5f)) * 2 : v;
      Color c = mix3(cs, t);
      blend(img, x, y, c, op * c.a);
    }
  return true;
}

bool paintNoise(Image& img, const Json& l, std::string& e) {
  Color c;
  if (!colorParam(l, "color", c, e)) return false;
  int scale = std::max(1, int(num(l, "scale", 8)));
  // Falls back to scale, so the cell count is the same both ways; a smaller scaleV stretches the
  // pattern along v.
  int scaleV = std::max(1, int(num(l, "scaleV", float(scale))));
  int oct = std::clamp(int(num(l, "octaves", 4)), 1, 8);
  float amount = num(l, "amount", 0.5f) * opacityOf(l);
  uint32_t seed = seedOf(l);
  for (int y = 0; y < img.height; ++y)
    for (int x = 0; x < img.width; ++x) {
      float n = fbm(uOf(img, float(x)), vOf(img, float(y)), scale, scaleV, oct, seed);
      // The noise value is used as coverage: the colour fades out where n is low. An amount above
      // 1 saturates, since blend caps coverage at 1.
      blend(img, x, y, c, c.a * amount * n);
    }
  return true;
}

// Splits u into equal boards and gives each its own shade and grain by feeding the board number
// into the hashes, then darkens or tints the joints with the seam colour.
bool paintBoards(Image& img, const Json& l, std::string& e) {
  std::vector<Color> cs;
  if (!colorList(l, "colors", cs, e)) return false;
  // At most one board per pixel column. On the single pixel that check uses, this always comes to
  // one board.
  int count = std::clamp(int(num(l, "count", 10)), 1, img.width);
  float grain = num(l, "grain", 0.25f);
  float jitter = num(l, "jitter", 0.06f);
  int grainCells = std::max(1, int(num(l, "grainLength", 6)));  // cells of grain along v
  Color seam(0.2f, 0.12f, 0.06f, 1);
  if (!colorParam(l, "seamColor", seam, e, false)) return false;
  float seamPx = num(l, "seamWidth", 1);
  float op = opacityOf(l);
  uint32_t seed = seedOf(l);
  for (int y = 0; y < img.height; ++y)
    for (int x = 0; x < img.width; ++x) {
      float u = uOf(img, float(x)), v = vOf(img, float(y));
      float fb = u * float(count);
      // The cap holds even if the product rounds up to count. With 10 boards, u = 0.37 gives fb =
      // 3.7: board 3, with across = 0.7.
      int b = std::min(count - 1, int(fb));
      float across = fb - float(b);
      Color base = cs[size_t(b) % cs.size()];
      // Maps the hash to 1 - jitter .. 1 + jitter, so 0.06 gives 0.94 to 1.06. A result that lifts
      // a channel above 1 is clamped in blend.
      float shade = 1 + (hash01(b, 7, seed) - 0.5f) * 2 * jitter;
      // Grain: streaks that change fast across a board and slowly along it.
      float g = fbm(across + float(b) * 0.37f, v, 6, grainCells, 4, seed + uint32_t(b) * 13u);
      float streak = 0.5f + 0.5f * std::sin((across * 9 + g * 6 + hash01(b, 3, seed) * 10) * 3.14159f);
      float k = shade * (1 - grain * (0.6f * streak + 0.4f * g));
      Color c(base.r * k, base.g * k, base.b * k, base.a);
      blend(img, x, y, c, op * c.a);
      float px = across * float(img.width) / float(count);
      // Distance in pixels to the nearer joint: 8 boards on 512 pixels are 64 wide, so px = 60 is
      // 4 from an edge.
      float fromEdge = std::min(px, float(img.width) / float(count) - px);
      // The seam is strongest at the joint and fades to nothing at seamPx. A width of 0 never
      // passes the test, so the division is not reached.
      if (fromEdge < seamPx) blend(img, x, y, seam, op * seam.a * (1 - fromEdge / seamPx) * 0.8f);
    }
  return true;
}

bool paintMarble(Image& img, const Json& l, std::string& e) {
  std::vector<Color> cs;
  if (!colorList(l, "colors", cs, e)) return false;
  float scale = num(l, "scale", 3);
  float turb = num(l, "turbulence", 2.5f);
  int cells = std::max(1, int(num(l, "cells", 4)));
  float op = opacityOf(l);
  uint32_t seed = seedOf(l);
  for (int y = 0; y < img.height; ++y)
    for (int x = 0; x < img.width; ++x) {
      float u = uOf(img, float(x)), v = vOf(img, float(y));
      // fbm wraps at its cell counts, so the distortion itself tiles whatever the scale.
      float n = fbm(u, v, cells * 2, cells, 5, seed);
      // A slanted sine wave whose phase is bent by noise; turbulence 0 leaves straight bands, and
      // 2.5 shifts them by up to two and a half periods. The bands meet across the u edges when
      // scale is whole, and across the v edges when it is even.
      float s = 0.5f + 0.5f * std::sin((u * scale + v * scale * 0.5f + turb * n) * kTau);
      // The exponent pushes middle values towards the first colours: 0.5 becomes about 0.41.
      Color c = mix3(cs, std::pow(s, 1.3f));
      blend(img, x, y, c, op * c.a);
    }
  return true;
}

bool paintSparkle(Image& img, const Json& l, std::string& e) {
  Color c;
  if (!colorParam(l, "color", c, e)) return false;
  float density = num(l, "density", 2);
  float size = std::max(0.5f, num(l, "size", 1.5f));
  float op = opacityOf(l);
  uint32_t seed = seedOf(l);
  // Density counts flecks per 1000 pixels: 2 on 512 x 256 gives 262. The cap below bounds the work
  // for huge densities.
  int n = int(density * float(img.width) * float(img.height) / 1000.0f);
  n = std::min(n, 200000);
  for (int i = 0; i < n; ++i) {
    // The second hash argument picks independent values for one fleck: 1 and 2 its position, 3 its
    // brightness.
    float cx = hash01(i, 1, seed) * float(img.width), cy = hash01(i, 2, seed) * float(img.height);
    float bright = 0.4f + 0.6f * hash01(i, 3, seed);
    int r = int(std::ceil(size));
    for (int dy = -r; dy <= r; ++dy)
      for (int dx = -r; dx <= r; ++dx) {
        // Columns wrap, so a fleck cut by one side continues on the other, and a centre at exactly
        // the image width lands in column 0. Rows outside the image are skipped instead.
        int x = (int(cx) + dx + img.width) % img.width, y = int(cy) + dy;
        if (y < 0 || y >= img.height) continue;
        float d = std::sqrt(float(dx * dx + dy * dy)) / size;
        if (d < 1) blend(img, x, y, c, op * c.a * bright * (1 - d));
      }
  }
  return true;
}

bool paintStripes(Image& img, const Json& l, std::string& e) {
  Color c;
  if (!colorParam(l, "color", c, e)) return false;
  if (!l.contains("bands") || !l["bands"].is_array()) return e = "\"bands\" must be a list of [from, to]", false;
  // The axis is the one the band limits are measured along, so "u" gives stripes that run up and
  // down the image.
  bool alongU = l.value("axis", "v") == "u";
  float op = opacityOf(l);
  for (auto& b : l["bands"]) {
    if (!b.is_array() || b.size() != 2 || !b[0].is_number() || !b[1].is_number())
      return e = "each band is [from, to]", false;
    float a0 = b[0].get<float>(), a1 = b[1].get<float>();
    int n = alongU ? img.width : img.height;
    for (int i = 0; i < n; ++i) {
      // Coverage of the pixel's span by the band, for soft edges.
      float p0 = alongU ? float(i) / n : 1.0f - float(i + 1) / n, p1 = p0 + 1.0f / n;
      // Overlap of pixel and band as a share of the pixel. With a height of 4 and the band [0,
      // 0.375], the bottom row gets 1 and the next 0.125 * 4 = 0.5. A band whose limits are
      // reversed has no overlap and paints nothing.
      float cover = std::max(0.0f, std::min(p1, a1) - std::max(p0, a0)) * n;
      if (cover <= 0) continue;
      if (alongU)
        for (int y = 0; y < img.height; ++y) blend(img, i, y, c, op * c.a * cover);
      else
        for (int x = 0; x < img.width; ++x) blend(img, x, i, c, op * c.a * cover);
    }
  }
  return true;
}

bool paintDots(Image& img, const Json& l, std::string& e) {
  Color c;
  if (!colorParam(l, "color", c, e)) return false;
  if (!l.contains("points") || !l["points"].is_array()) return e = "\"points\" must be a list of [u, v, radius]", false;
  // The lower bound keeps the edge at least half a pixel wide and the division by soft below away
  // from zero.
  float soft = std::max(0.5f, num(l, "soft", 1));
  bool sphere = l.value("sphere", false);
  float op = opacityOf(l);
  for (auto& p : l["points"]) {
    if (!p.is_array() || p.size() != 3) return e = "each point is [u, v, radius]", false;
    float cx = p[0].get<float>() * img.width, cy = (1 - p[1].get<float>()) * img.height;
    float r = p[2].get<float>() * img.height;
    // On a sphere's latitude-longitude map a round spot is wider in u away from the equator.
    float su = sphere ? 1.0f / std::max(0.1f, std::cos((p[1].get<float>() - 0.5f) * 3.14159265f)) : 1.0f;
    // Pixels are square on the image; a u unit spans width / height times more pixels than on a
    // square texture, which the radius in v units already accounts for.
    float ru = r * su;
    // Bounding box of the spot with its soft rim. x is left unclipped because columns wrap in the
    // loop, while rows are clipped.
    int x0 = int(cx - ru - soft - 1), x1 = int(cx + ru + soft + 1), y0 = int(cy - r - soft - 1), y1 = int(cy + r + soft + 1);
    for (int y = std::max(0, y0); y <= std::min(img.height - 1, y1); ++y)
      for (int x = x0; x <= x1; ++x) {
        // Dividing by su squeezes the widened spot back to a circle, so one radius test serves
        // both cases. At v = 5/6 the latitude is 60 degrees, its cosine 0.5 and su = 2.
        float dx = (x + .5f - cx) / su, dy = y + .5f - cy;
        float d = std::sqrt(dx * dx + dy * dy);
        // Coverage is one half on the rim itself: with soft = 1 it is full half a pixel inside and
        // zero half a pixel outside.
        float cover = std::clamp((r - d) / soft + 0.5f, 0.0f, 1.0f);
        if (cover > 0) blend(img, (x % img.width + img.width) % img.width, y, c, op * c.a * cover);
      }
  }
  return true;
}

bool paintTriangles(Image& img, const Json& l, std::string& e) {
  Color c;
  if (!colorParam(l, "color", c, e)) return false;
  if (!l.contains("items") || !l["items"].is_array()) return e = "\"items\" must be a list of [u, v, width, height]", false;
  float op = opacityOf(l);
  for (auto& t : l["items"]) {
    if (!t.is_array() || t.size() != 4) return e = "each triangle is [u, v, width, height]", false;
    // In pixels: base centred on (u, v), apex `height` further up v.
    float bx = t[0].get<float>() * img.width, by = (1 - t[1].get<float>()) * img.height;
    float hw = t[2].get<float>() * img.width / 2, h = t[3].get<float>() * img.height;
    // Rows grow downwards, so the apex is at by - h to point up v.
    vec2 A(bx - hw, by), B(bx + hw, by), C(bx, by - h);
    auto inside = [&](float x, float y) {
      auto side = [](vec2 p, vec2 q, float x, float y) { return (q.x - p.x) * (y - p.y) - (q.y - p.y) * (x - p.x); };
      float s1 = side(A, B, x, y), s2 = side(B, C, x, y), s3 = side(C, A, x, y);
      // Accepting all-positive as well as all-negative signs makes the test independent of
      // winding, so a negative width or height still fills its triangle.
      return (s1 >= 0 && s2 >= 0 && s3 >= 0) || (s1 <= 0 && s2 <= 0 && s3 <= 0);
    };
    int x0 = int(std::floor(std::min({A.x, B.x, C.x}))), x1 = int(std::ceil(std::max({A.x, B.x, C.x})));
    int y0 = int(std::floor(std::min({A.y, B.y, C.y}))), y1 = int(std::ceil(std::max({A.y, B.y, C.y})));
    for (int y = std::max(0, y0); y <= std::min(img.height - 1, y1); ++y)
      for (int x = std::max(0, x0); x <= std::min(img.width - 1, x1); ++x) {
        // Nine samples on a 3 x 3 grid smooth the edges: a pixel with 6 samples inside gets 6/9 of
        // the opacity.
        int hits = 0;
        for (int sy = 0; sy < 3; ++sy)
          for (int sx = 0; sx < 3; ++sx) hits += inside(x + (sx + .5f) / 3, y + (sy + .5f) / 3);
        if (hits) blend(img, x, y, c, op * c.a * float(hits) / 9);
      }
  }
  return true;
}

bool paintRect(Image& img, const Json& l, std::string& e) {
  Color c;
  if (!colorParam(l, "color", c, e)) return false;
  if (!l.contains("rect") || !l["rect"].is_array() || l["rect"].size() != 4) return e = "\"rect\" is [u0, v0, u1, v1]", false;
  float u0 = l["rect"][0].get<float>(), v0 = l["rect"][1].get<float>(), u1 = l["rect"][2].get<float>(),
        v1 = l["rect"][3].get<float>();
  float op = opacityOf(l);
  for (int y = 0; y < img.height; ++y)
    for (int x = 0; x < img.width; ++x) {
      float px0 = float(x) / img.width, px1 = float(x + 1) / img.width;
      float py0 = 1 - float(y + 1) / img.height, py1 = 1 - float(y) / img.height;
      // cu and cv are the shares of the pixel's column and row inside the rectangle, and their
      // product is the covered area: half by half gives 0.25.
      float cu = std::max(0.0f, std::min(px1, u1) - std::max(px0, u0)) * img.width;
      float cv = std::max(0.0f, std::min(py1, v1) - std::max(py0, v0)) * img.height;
      if (cu > 0 && cv > 0) blend(img, x, y, c, op * c.a * cu * cv);
    }
  return true;
}

// The table is a function-local static, built on the first call, so addPainter works even from
// another file's static initialiser.
std::map<std::string, Painter>& painters() {
  static std::map<std::string, Painter> p = {
      {"fill", paintFill},       {"gradient", paintGradient}, {"noise", paintNoise},       {"boards", paintBoards},
      {"marble", paintMarble},   {"sparkle", paintSparkle},   {"stripes", paintStripes},   {"dots", paintDots},
      {"triangles", paintTriangles}, {"rect", paintRect}};
  return p;
}

// Unknown names and values that are not strings become clamp without a message.
TextureWrap wrapOf(const Json& j) {
  std::string s = j.is_string() ? j.get<std::string>() : "clamp";
  return s == "repeat" ? TextureWrap::Repeat : s == "mirror" ? TextureWrap::Mirror : TextureWrap::Clamp;
}
}  // namespace

// An existing entry of the same name is replaced, built-in types included.
void addPainter(const std::string& type, Painter painter) { painters()[type] = std::move(painter); }

namespace {
// Runs before any pixel memory is requested. A missing or fractional side stays 0 and fails the
// range test, so 512.0 is refused as well.
std::optional<glm::ivec2> sizeOf(const Json& recipe, std::string& error) {
  if (!recipe.is_object()) return error = "a texture recipe is a JSON object", std::nullopt;
  int w = 0, h = 0;
  if (recipe.contains("width") && recipe["width"].is_number_integer()) w = recipe["width"].get<int>();
  if (recipe.contains("height") && recipe["height"].is_number_integer()) h = recipe["height"].get<int>();
  if (w < 1 || h < 1 || w > kMaxSize || h > kMaxSize)
    return error = "width and height must be 1.." + std::to_string(kMaxSize), std::nullopt;
  if (!recipe.contains("layers") || !recipe["layers"].is_array()) return error = "missing \"layers\"", std::nullopt;
  return glm::ivec2(w, h);
}

// Stops at the first layer that fails and leaves the earlier ones painted, so callers must drop
// the image on false.
bool paintLayers(Image& img, const Json& recipe, std::string& error) {
  size_t i = 0;
  for (auto& layer : recipe["layers"]) {
    std::string type = layer.is_object() ? layer.value("type", "") : "";
    auto it = painters().find(type);
    if (it == painters().end()) return error = "layer " + std::to_string(i) + ": unknown type '" + type + "'", false;
    std::string e;
    // Painters may read values with get or value, which throw on a wrong type; catching here gives
    // those errors the same layer number and type prefix. Layers count from 0.
    try {
      if (!it->second(img, layer, e)) return error = "layer " + std::to_string(i) + " (" + type + "): " + e, false;
    } catch (const Json::exception& x) {
      return error = "layer " + std::to_string(i) + " (" + type + "): " + x.what(), false;
    }
    ++i;
  }
  return true;
}
}  // namespace

std::optional<Image> build(const Json& recipe, std::string& error) {
  auto size = sizeOf(recipe, error);
  if (!size) return std::nullopt;
  // Starting from clear means that whatever no layer covers stays transparent.
  Image img = makeImage(size->x, size->y, Color::clear());
  if (!paintLayers(img, recipe, error)) return std::nullopt;
  return img;
}

std::optional<glm::ivec2> check(const Json& recipe, std::string& error) {
  auto size = sizeOf(recipe, error);
  if (!size) return std::nullopt;
  // Painters check their parameters whatever the image's size, so one pixel finds what the whole would.
  Image pixel = makeImage(1, 1, Color::clear());
  if (!paintLayers(pixel, recipe, error)) return std::nullopt;
  // The recipe's own size, not that of the one-pixel trial.
  return size;
}

TextureOptions optionsOf(const Json& r) {
  TextureOptions o;
  if (!r.is_object()) return o;
  try {
  std::string f = r.value("filter", "bilinear");
  o.filter = f == "nearest" ? TextureFilter::Nearest : f == "trilinear" ? TextureFilter::Trilinear : TextureFilter::Bilinear;
  if (r.contains("wrap")) {
    const Json& w = r["wrap"];
    // A pair sets u and v separately; a single name applies to both.
    if (w.is_array() && w.size() == 2) o.wrapU = wrapOf(w[0]), o.wrapV = wrapOf(w[1]);
    else o.wrapU = o.wrapV = wrapOf(w);
  }
  // Without an explicit setting, mipmaps follow the filter: on for trilinear, off for the others.
  o.mipmaps = r.value("mipmaps", o.filter == TextureFilter::Trilinear);
  o.anisotropy = std::clamp(r.value("anisotropy", 1), 1, 16);
  } catch (const Json::exception& x) {
    logWarning("texture options: {}", x.what());
  }
  // After an exception the options read before it are kept and the later ones stay at their
  // defaults, so a bad "anisotropy" does not lose the filter.
  return o;
}

}  // namespace eng::procedural
