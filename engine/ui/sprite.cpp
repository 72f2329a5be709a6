/*
 * Decodes images to RGBA, edits their pixels and resolves resource paths to textures and sprites.
 * A texture loaded by path keeps its compressed bytes and the size from its header until something
 * asks for pixels. A sprite path is tried as an atlas entry first and as a whole picture second,
 * and JSON fields reach the same loaders through readResource. Rows are stored top to bottom while
 * pixel coordinates start at the lower left, so pixel, update and resize flip y.
 */
#include "engine/ui/sprite.h"

#include "engine/base/log.h"
#include "engine/platform/image_decoder.h"

#include <SDL.h>
#include <SDL_image.h>

#include <cstring>
#include <map>

namespace eng::ui {

UiTexture::UiTexture(int width, int height, std::vector<uint8_t> rgba, std::string name)
    : _w(std::max(width, 0)), _h(std::max(height, 0)), _px(std::move(rgba)), _name(std::move(name)) {
  // Pads with clear pixels or cuts the buffer to fit the size, so the indexing elsewhere can rely
  // on width * height * 4 bytes.
  _px.resize(size_t(_w) * _h * 4, 0);
}

std::shared_ptr<UiTexture> UiTexture::decode(const std::vector<uint8_t>& bytes, const std::string& name) {
  if (bytes.empty()) {
    logWarning("image '{}' is empty", name);
    return nullptr;
  }
  SDL_RWops* rw = SDL_RWFromConstMem(bytes.data(), int(bytes.size()));
  // The 1 hands rw over to the call, which closes it on failure too, so no path here has to free
  // it.
  SDL_Surface* s = rw ? IMG_Load_RW(rw, 1) : nullptr;
  if (!s) {
    logWarning("image '{}' could not be decoded: {}", name, IMG_GetError());
    return nullptr;
  }
  SDL_Surface* c = SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_ABGR8888, 0);  // RGBA bytes
  SDL_FreeSurface(s);
  if (!c) {
    logWarning("image '{}' could not be converted: {}", name, SDL_GetError());
    return nullptr;
  }
  std::vector<uint8_t> px(size_t(c->w) * c->h * 4);
  // Copies row by row because a surface's pitch may be larger than width * 4.
  for (int y = 0; y < c->h; ++y)
    std::memcpy(&px[size_t(y) * c->w * 4], static_cast<uint8_t*>(c->pixels) + size_t(y) * c->pitch, size_t(c->w) * 4);
  auto t = std::make_shared<UiTexture>(c->w, c->h, std::move(px), name);
  SDL_FreeSurface(c);
  return t;
}

std::shared_ptr<UiTexture> UiTexture::decodeLater(std::vector<uint8_t> bytes, const std::string& name) {
  std::string error;
  auto info = readImageInfo(bytes, &error);
  if (!info) {
    logWarning("image '{}' could not be decoded: {}", name, error);
    return nullptr;
  }
  // Built as 0 x 0 so the constructor allocates no pixels; the header's size is written in
  // afterwards.
  auto t = std::make_shared<UiTexture>(0, 0, std::vector<uint8_t>{}, name);
  t->_w = info->width;
  t->_h = info->height;
  // The closure owns the compressed bytes. If decoding fails it returns an empty vector, which
  // makePixels replaces with clear pixels.
  t->_make = [bytes = std::move(bytes), name] {
    auto whole = decode(bytes, name);
    return whole ? whole->pixels() : std::vector<uint8_t>{};
  };
  return t;
}

void UiTexture::makePixels() const {
  if (!_make) return;
  // Moved into a local so the compressed bytes are released when this call ends. The member is
  // then cleared explicitly, since a moved-from std::function need not be empty and hasPixels()
  // tests it.
  auto make = std::move(_make);
  _make = nullptr;
  _px = make();
  // Holds the buffer to the announced size, which callers have already used for layout and which
  // pixel access indexes by.
  if (_px.size() != size_t(_w) * _h * 4) {
    logWarning("image '{}': its pixels are not the {} x {} its header says", _name, _w, _h);
    _px.assign(size_t(_w) * _h * 4, 0);
  }
}

Color UiTexture::pixel(int x, int y) const {
  makePixels();
  if (x < 0 || y < 0 || x >= _w || y >= _h) return Color::clear();
  // Flips y: in a texture 4 high, y 0 is the stored row 3, the last one.
  const uint8_t* p = &_px[(size_t(_h - 1 - y) * _w + x) * 4];
  return {p[0] / 255.0f, p[1] / 255.0f, p[2] / 255.0f, p[3] / 255.0f};
}

void UiTexture::update(int x, int y, int w, int h, const uint8_t* rgba, int stride) {
  // Decoding has to come first; done later, it would overwrite the block written here.
  makePixels();
  // (x, y) is the lower-left corner of the block; `rgba` rows run top to bottom.
  for (int row = 0; row < h; ++row) {
    // With a height of 10, y 2 and h 3, the source rows 0, 1 and 2 land in the stored rows 5, 6
    // and 7. Pixels outside the texture are skipped one by one, so a block may hang over any edge.
    int ty = _h - 1 - (y + h - 1 - row);
    if (ty < 0 || ty >= _h) continue;
    for (int col = 0; col < w; ++col) {
      int tx = x + col;
      if (tx < 0 || tx >= _w) continue;
      std::memcpy(&_px[(size_t(ty) * _w + tx) * 4], rgba + size_t(row) * stride + size_t(col) * 4, 4);
    }
  }
  ++_version;
}

void UiTexture::resize(int width, int height) {
  // Has to run while _w and _h are still the old size, because the decoded pixels are checked
  // against them.
  makePixels();
  std::vector<uint8_t> n(size_t(width) * height * 4, 0);
  for (int y = 0; y < std::min(_h, height); ++y) {
    // Matches rows from the bottom up: growing from height 2 to 3 moves the stored row 1 to 2 and
    // 0 to 1, leaving the new row 0 clear.
    int src = _h - 1 - y, dst = height - 1 - y;
    std::memcpy(&n[size_t(dst) * width * 4], &_px[size_t(src) * _w * 4], size_t(std::min(_w, width)) * 4);
  }
  _w = width, _h = height, _px = std::move(n);
  ++_version;
}

vec2 Sprite::uvMin() const {
  // Avoids dividing by zero; together with uvMax a sprite without a usable texture spans 0..1.
  if (!texture || texture->width() == 0 || texture->height() == 0) return vec2(0);
  return rect.min() / vec2(texture->width(), texture->height());
}
vec2 Sprite::uvMax() const {
  if (!texture || texture->width() == 0 || texture->height() == 0) return vec2(1);
  return rect.max() / vec2(texture->width(), texture->height());
}

std::shared_ptr<Sprite> Sprite::fromTexture(std::shared_ptr<UiTexture> texture, std::string name) {
  auto s = std::make_shared<Sprite>();
  s->name = std::move(name);
  // Reads the size before the move below empties the pointer.
  if (texture) s->rect = Rect(0, 0, float(texture->width()), float(texture->height()));
  s->texture = std::move(texture);
  return s;
}

namespace {

// An atlas: one texture and its named regions.
struct SpriteAtlas {
  std::shared_ptr<UiTexture> texture;
  std::map<std::string, std::shared_ptr<Sprite>> sprites;
};

std::shared_ptr<UiTexture> loadTexture(Resources& res, const std::string& path) {
  auto bytes = res.readBytes(path, {".png", ".jpg", ".jpeg"});
  if (!bytes) return nullptr;
  return UiTexture::decodeLater(std::move(*bytes), path);
}

std::shared_ptr<SpriteAtlas> loadAtlas(Resources& res, const std::string& path) {
  auto text = res.readText(path, {".atlas"});
  if (!text) return nullptr;
  // The false turns parse exceptions off; malformed text gives a discarded value, which the next
  // test catches.
  Json j = Json::parse(*text, nullptr, false);
  if (j.is_discarded() || !j.is_object() || !j.contains("sprites") || !j["sprites"].is_object()) {
    logWarning("sprite atlas '{}' is not readable", path);
    return nullptr;
  }
  auto atlas = std::make_shared<SpriteAtlas>();
  atlas->texture = loadTexture(res, path);
  if (!atlas->texture) {
    logWarning("sprite atlas '{}' has no picture", path);
    return nullptr;
  }
  float ppu = j.value("pixelsPerUnit", 1.0f);
  // Sprite::nativeSize divides by this, so zero and negative values fall back to 1.
  if (!(ppu > 0)) ppu = 1;
  for (auto& item : j["sprites"].items()) {
    const std::string name = item.key();
    const Json& e = item.value();  // a plain reference: lambdas may not capture bindings
    // Gives the default when the key is missing, is no array, is too short or holds something
    // other than a number, so a sparse entry still yields a sprite.
    auto num = [&](const char* k, size_t i, float def) {
      if (!e.contains(k) || !e[k].is_array() || e[k].size() <= i || !e[k][i].is_number()) return def;
      return e[k][i].get<float>();
    };
    auto s = std::make_shared<Sprite>();
    s->name = path + "/" + name;
    s->texture = atlas->texture;
    // Atlas rects are written with the origin at the top left, as image tools do.
    float x = num("rect", 0, 0), y = num("rect", 1, 0), w = num("rect", 2, 0), h = num("rect", 3, 0);
    // In a picture 256 high, an entry with y 16 and h 32 gets the lower edge 256 - 16 - 32 = 208.
    // The height comes from the header, so no pixels are decoded here.
    s->rect = Rect(x, float(atlas->texture->height()) - y - h, w, h);
    s->pivot = {num("pivot", 0, 0.5f), num("pivot", 1, 0.5f)};
    s->border = {num("border", 0, 0), num("border", 1, 0), num("border", 2, 0), num("border", 3, 0)};
    s->pixelsPerUnit = e.value("pixelsPerUnit", ppu);
    if (!(s->pixelsPerUnit > 0)) s->pixelsPerUnit = 1;
    atlas->sprites[name] = s;
  }
  return atlas;
}

std::shared_ptr<Sprite> loadSprite(Resources& res, const std::string& path) {
  auto slash = path.rfind('/');
  if (slash != std::string::npos) {
    std::string atlasPath = path.substr(0, slash), entry = path.substr(slash + 1);
    // If the atlas does not load or lacks the entry, control falls through and the full path is
    // tried as a picture.
    if (res.exists(atlasPath, {".atlas"})) {
      if (auto atlas = res.load<SpriteAtlas>(atlasPath)) {
        auto it = atlas->sprites.find(entry);
        if (it != atlas->sprites.end()) return it->second;
      }
    }
  }
  if (auto tex = res.load<UiTexture>(path)) return Sprite::fromTexture(tex, path);
  logWarning("no sprite '{}'", path);
  return nullptr;
}

}  // namespace

void registerUiLoaders(Resources& resources) {
  // The checks let this run before every field read without registering twice, and a loader
  // already in place is kept.
  if (!resources.hasLoader<UiTexture>()) resources.registerLoader<UiTexture>(loadTexture);
  if (!resources.hasLoader<SpriteAtlas>()) resources.registerLoader<SpriteAtlas>(loadAtlas);
  if (!resources.hasLoader<Sprite>()) resources.registerLoader<Sprite>(loadSprite);
}

}  // namespace eng::ui

namespace eng {

namespace {
template <class R>
bool readResource(std::shared_ptr<R>& o, const Json& j, LoadContext& ctx, std::string& e) {
  // A JSON null is a valid value that clears the field; only a wrong type or a failed load is an
  // error.
  if (j.is_null()) return o = nullptr, true;
  if (!j.is_string()) return e = "expected a resource path", false;
  ui::registerUiLoaders(ctx.resources());
  o = ctx.resources().load<R>(j.get<std::string>());
  if (!o) return e = "missing resource '" + j.get<std::string>() + "'", false;
  return true;
}
}  // namespace

bool FieldCodec<std::shared_ptr<ui::Sprite>>::read(std::shared_ptr<ui::Sprite>& o, const Json& j, LoadContext& ctx,
                                                    std::string& e) {
  return readResource(o, j, ctx, e);
}
bool FieldCodec<std::shared_ptr<ui::UiTexture>>::read(std::shared_ptr<ui::UiTexture>& o, const Json& j,
                                                       LoadContext& ctx, std::string& e) {
  return readResource(o, j, ctx, e);
}

}  // namespace eng
