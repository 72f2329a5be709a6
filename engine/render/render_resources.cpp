/*
 * Loads textures, materials and meshes by resource path and lets JSON fields refer to them the
 * same way. registerRenderLoaders hooks the three loaders into a Resources, and the field readers
 * call it before they load. A material fetches its textures through the same Resources, so the
 * texture loader has to be registered before materialFromJson meets a texture path. A failed load
 * comes back as null, which a material passes on as its own failure and a field reader turns into
 * an error text.
 */
#include "engine/render/render_resources.h"

#include "engine/render/procedural.h"
#include "engine/scene/loader.h"
#include "engine/base/log.h"
#include "engine/scene/resources.h"

namespace eng {

namespace {
bool readVec(const Json& j, const char* key, float* out, int n) {
  if (!j.contains(key)) return true;
  const Json& a = j[key];
  if (!a.is_array() || int(a.size()) != n) return false;
  for (int i = 0; i < n; ++i) {
    if (!a[i].is_number()) return false;
    out[i] = a[i].get<float>();
  }
  return true;
}

}  // namespace

std::shared_ptr<Texture> loadTexture(Resources& res, const std::string& path) {
  // A recipe (or options for an image) in JSON wins over a bare image of the same name.
  if (res.exists(path, {".json"})) {
    auto j = res.readJson(path);
    if (!j || !j->is_object()) {
      logError("texture '{}': not a JSON object", path);
      return nullptr;
    }
    TextureOptions opts = procedural::optionsOf(*j);
    std::shared_ptr<Texture> t;
    // With "file" the JSON just supplies options for an image, and any "layers" in it are ignored.
    if (j->contains("file") && (*j)["file"].is_string()) {
      auto bytes = res.readBytes((*j)["file"].get<std::string>(), {".png", ".jpg", ".jpeg"});
      if (!bytes) {
        logError("texture '{}': no image '{}'", path, (*j)["file"].get<std::string>());
        return nullptr;
      }
      t = Texture::decode(*bytes, opts);
    } else {
      // Painted when first drawn or read: a headless run never pays for its textures.
      std::string err;
      // Errors have to surface now: once the texture is deferred, the painting step can do no more
      // than log and hand back an empty image.
      auto size = procedural::check(*j, err);
      if (!size) {
        logError("texture '{}': {}", path, err);
        return nullptr;
      }
      // The lambda owns the recipe and the path because it runs after this function has returned.
      // The recipe is moved out of j, so j must not be read past this point.
      t = Texture::deferred(size->x, size->y, [recipe = std::move(*j), path] {
        std::string e;
        auto img = procedural::build(recipe, e);
        if (!img) logError("texture '{}': {}", path, e);
        return img ? std::move(*img) : Image{};
      }, opts);
    }
    if (t) t->name = path;
    return t;
  }
  auto bytes = res.readBytes(path, {".png", ".jpg", ".jpeg"});
  if (!bytes) return nullptr;
  // A bare image gets trilinear filtering and mipmaps, whereas a JSON description that names no
  // filter gets bilinear without them.
  TextureOptions opts;
  opts.filter = TextureFilter::Trilinear;
  opts.mipmaps = true;
  auto t = Texture::decode(*bytes, opts);
  if (!t) logError("texture '{}': the file is not an image", path);
  else t->name = path;
  return t;
}

// Any bad entry rejects the whole material and returns null, so a caller does not get one that is
// half filled in.
std::shared_ptr<Material> materialFromJson(Resources& res, const Json& j, const std::string& where) {
  if (!j.is_object()) {
    logError("material '{}': not a JSON object", where);
    return nullptr;
  }
  try {
    std::shared_ptr<Shader> shader = Shader::standard();
    if (j.contains("shader")) {
      // A shader that is named but not found, or not given as a string, is an error; the standard
      // one stands in just when the key is absent.
      shader = j["shader"].is_string() ? Shader::find(j["shader"].get<std::string>()) : nullptr;
      if (!shader) {
        logError("material '{}': unknown shader {}", where, j["shader"].dump());
        return nullptr;
      }
    }
    auto m = std::make_shared<Material>(shader);
    m->name = where;
    if (j.contains("color")) {
      auto c = Color::fromJson(j["color"]);
      if (!c) return logError("material '{}': bad colour", where), nullptr;
      m->setColor(*c);
    }
    // An explicit null means the same as leaving the key out.
    if (j.contains("mainTexture") && !j["mainTexture"].is_null()) {
      auto t = j["mainTexture"].is_string() ? res.load<Texture>(j["mainTexture"].get<std::string>()) : nullptr;
      if (!t) return logError("material '{}': missing texture {}", where, j["mainTexture"].dump()), nullptr;
      m->setMainTexture(t);
    }
    if (!readVec(j, "tiling", &m->mainTextureScale.x, 2) || !readVec(j, "offset", &m->mainTextureOffset.x, 2))
      return logError("material '{}': tiling and offset are [x, y]", where), nullptr;
    std::string blend = j.value("blend", "opaque");
    // For "additive" the blend mode is assigned after setTransparent, so it stands whatever that
    // call sets.
    if (blend == "alpha") m->setTransparent(true);
    else if (blend == "additive") m->setTransparent(true), m->blend = BlendMode::Additive;
    else if (blend != "opaque") return logError("material '{}': unknown blend '{}'", where, blend), nullptr;
    // The current value is the fallback, and this comes after the blend step, so an explicit
    // "queue" or "depthWrite" has the last word.
    m->renderQueue = j.value("queue", m->renderQueue);
    m->depthWrite = j.value("depthWrite", m->depthWrite);
    std::string cull = j.value("cull", "back");
    // Unknown cull names fall back to back-face culling, unlike unknown blend names, which are
    // refused above.
    m->cull = cull == "off" ? CullMode::Off : cull == "front" ? CullMode::Front : CullMode::Back;
    if (j.contains("properties")) {
      if (!j["properties"].is_object()) return logError("material '{}': \"properties\" is an object", where), nullptr;
      // The JSON form decides the property's type: a number is a float, a string starting with # a
      // colour, any other string a texture path, and a list of three or four numbers a vector.
      for (auto& [name, v] : j["properties"].items()) {
        if (v.is_number()) {
          m->setFloat(name, v.get<float>());
        } else if (v.is_string() && !v.get<std::string>().empty() && v.get<std::string>()[0] == '#') {
          auto c = Color::fromJson(v);
          if (!c) return logError("material '{}': bad colour for {}", where, name), nullptr;
          m->setColor(name, *c);
        } else if (v.is_string()) {
          auto t = res.load<Texture>(v.get<std::string>());
          if (!t) return logError("material '{}': missing texture '{}' for {}", where, v.get<std::string>(), name), nullptr;
          m->setTexture(name, t);
        } else if (v.is_array() && (v.size() == 3 || v.size() == 4)) {
          // The fourth component defaults to 1, so [2, 3, 4] is stored as (2, 3, 4, 1).
          vec4 x(0, 0, 0, 1);
          for (size_t i = 0; i < v.size(); ++i) {
            if (!v[i].is_number()) return logError("material '{}': bad vector for {}", where, name), nullptr;
            x[int(i)] = v[i].get<float>();
          }
          m->setVector(name, x);
        } else {
          return logError("material '{}': bad value for {}", where, name), nullptr;
        }
      }
    }
    return m;
  } catch (const Json::exception& x) {
    logError("material '{}': {}", where, x.what());
    return nullptr;
  }
}

// Dispatches on "shape", then applies the steps common to all shapes: the offset and the name.
// Wrong value types throw inside the try block and end as a logged null.
std::shared_ptr<Mesh> meshFromJson(const Json& j, const std::string& where) {
  if (!j.is_object() || !j.contains("shape") || !j["shape"].is_string()) {
    logError("mesh '{}': expected {{\"shape\": ...}}", where);
    return nullptr;
  }
  try {
    std::string shape = j["shape"].get<std::string>();
    // Appends [x, y] pairs and accepts 2 to 4096 of them; one malformed pair rejects the list.
    auto points = [&](const char* key, std::vector<vec2>& out) {
      if (!j.contains(key) || !j[key].is_array()) return false;
      for (auto& p : j[key]) {
        if (!p.is_array() || p.size() != 2 || !p[0].is_number() || !p[1].is_number()) return false;
        out.push_back({p[0].get<float>(), p[1].get<float>()});
      }
      return out.size() >= 2 && out.size() <= 4096;
    };
    // A missing or fractional value gives the fallback, and the result is then clamped: "segments"
    // of 1 becomes 3, and 1000 becomes 256.
    auto count = [&](const char* key, int fallback, int lo, int hi) {
      int v = j.contains(key) && j[key].is_number_integer() ? j[key].get<int>() : fallback;
      return std::clamp(v, lo, hi);
    };
    std::shared_ptr<Mesh> m;
    if (shape == "box") {
      vec3 size(1);
      if (!readVec(j, "size", &size.x, 3)) return logError("mesh '{}': size is [x, y, z]", where), nullptr;
      m = Mesh::box(size);
    } else if (shape == "plane") {
      vec2 size(1);
      float sub[2] = {1, 1};
      if (!readVec(j, "size", &size.x, 2) || !readVec(j, "subdivisions", sub, 2))
        return logError("mesh '{}': size and subdivisions are [x, z]", where), nullptr;
      // Subdivisions are read as floats and truncated before clamping, so [2.9, 0] gives 2 by 1.
      m = Mesh::plane(size, std::clamp(int(sub[0]), 1, 512), std::clamp(int(sub[1]), 1, 512));
    } else if (shape == "sphere") {
      m = Mesh::uvSphere(j.value("radius", 0.5f), count("segments", 32, 3, 256), count("rings", 16, 2, 256));
    } else if (shape == "cylinder") {
      m = Mesh::cylinder(j.value("radius", 0.5f), j.value("height", 1.0f), count("segments", 32, 3, 256),
                         j.value("caps", true));
    } else if (shape == "capsule") {
      m = Mesh::capsule(j.value("radius", 0.5f), j.value("height", 2.0f), count("segments", 32, 3, 256),
                        count("rings", 8, 2, 128));
    } else if (shape == "lathe") {
      std::vector<vec2> prof;
      if (!points("profile", prof)) return logError("mesh '{}': profile is a list of [radius, y]", where), nullptr;
      float s = j.value("scale", 1.0f);
      // Scales radius and height alike, so the profile keeps its proportions.
      for (auto& p : prof) p *= s;
      m = Mesh::lathe(prof, count("segments", 32, 3, 256));
    } else if (shape == "extrude") {
      std::vector<vec2> out;
      if (!points("outline", out)) return logError("mesh '{}': outline is a list of [x, y]", where), nullptr;
      m = Mesh::extrude(out, j.value("length", 1.0f), j.value("smooth", true), j.value("vScale", 1.0f));
    } else {
      logError("mesh '{}': unknown shape '{}'", where, shape);
      return nullptr;
    }
    vec3 off(0);
    if (!readVec(j, "offset", &off.x, 3)) return logError("mesh '{}': offset is [x, y, z]", where), nullptr;
    // The offset is baked into the vertices. changed() tells the mesh that its positions were
    // edited directly, so it must follow the loop.
    if (off != vec3(0)) {
      for (auto& p : m->positions) p += off;
      m->changed();
    }
    m->name = where;
    return m;
  } catch (const Json::exception& x) {
    logError("mesh '{}': {}", where, x.what());
    return nullptr;
  }
}

// The hasLoader tests make repeated calls harmless and keep a loader that was registered earlier
// for the same type.
void registerRenderLoaders(Resources& res) {
  if (!res.hasLoader<Texture>())
    res.registerLoader<Texture>([](Resources& r, const std::string& p) { return loadTexture(r, p); });
  if (!res.hasLoader<Material>())
    res.registerLoader<Material>([](Resources& r, const std::string& p) -> std::shared_ptr<Material> {
      auto j = r.readJson(p);
      if (!j) return nullptr;
      return materialFromJson(r, *j, p);
    });
  if (!res.hasLoader<Mesh>())
    res.registerLoader<Mesh>([](Resources& r, const std::string& p) -> std::shared_ptr<Mesh> {
      auto j = r.readJson(p);
      if (!j) return nullptr;
      return meshFromJson(*j, p);
    });
}

// ---- fields ----------------------------------------------------------------------------------

namespace {
template <class R>
bool readResourceField(std::shared_ptr<R>& o, const Json& j, LoadContext& ctx, std::string& e) {
  // A JSON null clears the field and is not an error.
  if (j.is_null()) return o = nullptr, true;
  if (!j.is_string()) return e = "expected a resource path", false;
  Resources& res = ctx.resources();
  // Registered on each read, so a field loads even when nothing has set up this Resources before.
  registerRenderLoaders(res);
  o = res.template load<R>(j.get<std::string>());
  // By now the field's previous value has been overwritten with null.
  if (!o) return e = "missing resource '" + j.get<std::string>() + "'", false;
  return true;
}
}  // namespace

// The three codecs share one reader; the pointer type passed in fixes R and with it the loader
// that is used.
bool FieldCodec<std::shared_ptr<Texture>>::read(std::shared_ptr<Texture>& o, const Json& j, LoadContext& ctx,
                                                std::string& e) {
  return readResourceField(o, j, ctx, e);
}
bool FieldCodec<std::shared_ptr<Material>>::read(std::shared_ptr<Material>& o, const Json& j, LoadContext& ctx,
                                                 std::string& e) {
  return readResourceField(o, j, ctx, e);
}
bool FieldCodec<std::shared_ptr<Mesh>>::read(std::shared_ptr<Mesh>& o, const Json& j, LoadContext& ctx, std::string& e) {
  return readResourceField(o, j, ctx, e);
}

}  // namespace eng
