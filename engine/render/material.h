#pragma once
// Materials: a shader, a colour with alpha, a main texture, and named properties (floats,
// vectors/colours, textures) that become the shader's uniforms of the same name. Materials are
// shared through std::shared_ptr; MeshRenderer::material() makes a renderer its own copy, so
// changing one ball's colour does not touch another's.
//
// Data file "materials/<name>.json":
//   {"shader": "Standard", "color": "#FFFFFF", "mainTexture": "textures/pin",
//    "tiling": [1, 1], "offset": [0, 0], "blend": "opaque" | "alpha" | "additive",
//    "queue": 2000, "cull": "back" | "front" | "off", "depthWrite": true,
//    "properties": {"_Glossiness": 40, "_SpecColor": "#FFFFFF", "_ReflectionTex": "textures/x"}}
#include "engine/render/texture.h"
#include "engine/base/math.h"
#include "engine/scene/types.h"

#include <map>
#include <memory>
#include <string>
#include <variant>
#include <vector>

namespace eng {

class Shader;

enum class BlendMode { Opaque, Alpha, Additive };
enum class CullMode { Back, Front, Off };

// Render queues: lower draws first. Opaque ones front to back, the rest back to front.
namespace RenderQueue {
inline constexpr int Background = 1000;
inline constexpr int Geometry = 2000;
inline constexpr int AlphaTest = 2450;
inline constexpr int Transparent = 3000;
inline constexpr int Overlay = 4000;
}  // namespace RenderQueue

using MaterialValue = std::variant<float, vec4, std::shared_ptr<Texture>>;

class Material {
 public:
  // Properties every built-in shader knows.
  static constexpr const char* kColor = "_Color";
  static constexpr const char* kMainTex = "_MainTex";

  explicit Material(std::shared_ptr<Shader> shader = nullptr);
  // A copy with its own property values (textures stay shared).
  Material(const Material& other) = default;
  Material& operator=(const Material& other) = default;
  std::shared_ptr<Material> clone() const { return std::make_shared<Material>(*this); }

  std::string name;

  const std::shared_ptr<Shader>& shader() const { return _shader; }
  void setShader(std::shared_ptr<Shader> s);

  Color color() const;
  void setColor(const Color& c) { setColor(kColor, c); }
  std::shared_ptr<Texture> mainTexture() const { return getTexture(kMainTex); }
  void setMainTexture(std::shared_ptr<Texture> t) { setTexture(kMainTex, std::move(t)); }
  // Scale and offset of the main texture's coordinates.
  vec2 mainTextureScale = vec2(1);
  vec2 mainTextureOffset = vec2(0);

  // Named properties. hasProperty is true for what the shader declares and for what was set.
  bool hasProperty(const std::string& name) const;
  void setFloat(const std::string& name, float v) { _values[name] = v; }
  void setVector(const std::string& name, const vec4& v) { _values[name] = v; }
  void setColor(const std::string& name, const Color& c) { _values[name] = c.toVec4(); }
  void setTexture(const std::string& name, std::shared_ptr<Texture> t) { _values[name] = std::move(t); }
  // Forgets what was set: the shader's own default applies again.
  void clearProperty(const std::string& name) { _values.erase(name); }
  float getFloat(const std::string& name, float fallback = 0) const;
  vec4 getVector(const std::string& name, vec4 fallback = vec4(0)) const;
  Color getColor(const std::string& name, Color fallback = Color::white()) const;
  std::shared_ptr<Texture> getTexture(const std::string& name) const;
  const std::map<std::string, MaterialValue>& values() const { return _values; }

  // Blending and queue.
  BlendMode blend = BlendMode::Opaque;
  int renderQueue = RenderQueue::Geometry;
  CullMode cull = CullMode::Back;
  bool depthWrite = true;
  bool transparent() const { return renderQueue >= RenderQueue::Transparent || blend != BlendMode::Opaque; }
  // Shorthand: alpha blending in the transparent queue, no depth writes (or back to opaque).
  void setTransparent(bool on);

 private:
  template <class T> T lookup(const std::string& name, T fallback) const;
  std::shared_ptr<Shader> _shader;
  std::map<std::string, MaterialValue> _values;
};

// A GPU program built from GLSL kept to the GLES 3.0 subset; the version line is added per
// platform. Built-in shaders: "Standard" (Blinn-Phong, one directional light plus ambient, main
// texture, specular), "Standard/Reflective" (Standard plus a planar reflection "_ReflectionTex"
// sampled at the fragment's screen position), "Unlit" (texture times colour).
class Shader {
 public:
  struct Property {
    std::string name;
    MaterialValue fallback;
  };
  Shader(std::string name, std::string vertexSource, std::string fragmentSource, std::vector<Property> properties);
  ~Shader();

  // A registered shader by name, or null.
  static std::shared_ptr<Shader> find(const std::string& name);
  // Registers (or replaces) a shader; game code may add its own.
  static void add(std::shared_ptr<Shader> shader);
  static std::shared_ptr<Shader> standard();

  const std::string& name() const { return _name; }
  const std::vector<Property>& properties() const { return _properties; }
  bool declares(const std::string& property) const;
  const std::string& vertexSource() const { return _vs; }
  const std::string& fragmentSource() const { return _fs; }

  // ---- used by the renderer
  // The linked program for the current context (built on first use); 0 when it failed (logged once).
  uint32_t program();
  int uniform(const std::string& name);  // -1 when the program has none of that name
  void releaseGpu();

 private:
  std::string _name, _vs, _fs;
  std::vector<Property> _properties;
  uint32_t _program = 0;
  uint64_t _context = 0;
  bool _failed = false;
  std::map<std::string, int> _uniforms;
};

template <> struct FieldCodec<std::shared_ptr<Material>> {
  static bool read(std::shared_ptr<Material>& o, const Json& j, LoadContext& ctx, std::string& e);
};

}  // namespace eng
