/*
 * Holds the built-in shaders, the values materials set on them, and the GL programs compiled from
 * them. A material stores only the values set on it and falls back to its shader's declared
 * defaults in lookup(). Shaders live in one table by name and are compiled on the first program()
 * call, not when created, so both can be built without a GL context. Program and uniform locations
 * belong to one context generation and are dropped when it changes.
 */
#include "engine/render/material.h"

#include "engine/render/gl.h"
#include "engine/render/render_service.h"
#include "engine/render/shaders.h"
#include "engine/base/log.h"

#include <mutex>

namespace eng {

namespace {
std::shared_ptr<Texture> namedSolid(const Color& c, const char* name) {
  auto t = Texture::solid(c);
  t->name = name;
  return t;
}
// Made once and shared by every shader that names it as a default.
std::shared_ptr<Texture> whiteTexture() {
  static auto t = namedSolid(Color::white(), "white");
  return t;
}
std::shared_ptr<Texture> clearTexture() {
  static auto t = namedSolid(Color::clear(), "clear");
  return t;
}

std::map<std::string, std::shared_ptr<Shader>>& shaderTable();

// The type of each default matters: lookup() matches it exactly, so a number meant for getFloat
// has to be a float, as 20.0f is.
std::vector<Shader::Property> standardProperties() {
  return {{Material::kColor, vec4(1)},
          {Material::kMainTex, whiteTexture()},
          {"_MainTex_ST", vec4(1, 1, 0, 0)},
          {"_SpecColor", vec4(0.2f, 0.2f, 0.2f, 1)},
          {"_Glossiness", 20.0f},
          {"_EmissionColor", vec4(0)}};
}

std::map<std::string, std::shared_ptr<Shader>>& shaderTable() {
  // Built on first use, so code running during static initialisation can already call find() or
  // add().
  static std::map<std::string, std::shared_ptr<Shader>> table = [] {
    std::map<std::string, std::shared_ptr<Shader>> t;
    auto add = [&](std::shared_ptr<Shader> s) { t[s->name()] = std::move(s); };
    // The lit, reflective and unlit shaders share one source; the #define lines in front choose
    // the variant, and Unlit has none.
    add(std::make_shared<Shader>("Standard", shaders::kStandardVertex,
                                 std::string("#define LIT 1\n") + shaders::kStandardFragment, standardProperties()));
    auto refl = standardProperties();
    refl.push_back({"_ReflectionTex", clearTexture()});
    refl.push_back({"_Reflectivity", 0.35f});
    refl.push_back({"_FresnelPower", 3.0f});
    add(std::make_shared<Shader>("Standard/Reflective", shaders::kStandardVertex,
                                 std::string("#define LIT 1\n#define REFLECTIVE 1\n") + shaders::kStandardFragment,
                                 refl));
    add(std::make_shared<Shader>("Unlit", shaders::kStandardVertex, shaders::kStandardFragment,
                                 std::vector<Shader::Property>{{Material::kColor, vec4(1)},
                                                               {Material::kMainTex, whiteTexture()},
                                                               {"_MainTex_ST", vec4(1, 1, 0, 0)}}));
    add(std::make_shared<Shader>("Skybox/Gradient", shaders::kSkyboxVertex, shaders::kSkyboxFragment,
                                 std::vector<Shader::Property>{{"_TopColor", vec4(0.25f, 0.35f, 0.55f, 1)},
                                                               {"_HorizonColor", vec4(0.6f, 0.65f, 0.7f, 1)},
                                                               {"_BottomColor", vec4(0.2f, 0.2f, 0.2f, 1)},
                                                               {"_Exponent", 0.6f}}));
    return t;
  }();
  return table;
}
}  // namespace

// ---- Material ----------------------------------------------------------------------------------

Material::Material(std::shared_ptr<Shader> shader) : _shader(shader ? std::move(shader) : Shader::standard()) {}

// Null selects the standard shader, as in the constructor. Values already set are kept, even those
// the new shader does not declare.
void Material::setShader(std::shared_ptr<Shader> s) { _shader = s ? std::move(s) : Shader::standard(); }

Color Material::color() const {
  vec4 v = getVector(kColor, vec4(1));
  return {v.x, v.y, v.z, v.w};
}

bool Material::hasProperty(const std::string& n) const {
  return _values.count(n) > 0 || (_shader && _shader->declares(n));
}

// A value set on the material, else the shader's default; `fallback` when neither is a T.
template <class T> T Material::lookup(const std::string& n, T fallback) const {
  // A value set on the material hides the shader's default even if its type is wrong: with
  // _Glossiness set to a vector, getFloat returns the caller's fallback, not the shader's 20.
  if (auto it = _values.find(n); it != _values.end()) {
    auto* v = std::get_if<T>(&it->second);
    return v ? *v : fallback;
  }
  if (_shader)
    for (auto& p : _shader->properties())
      if (p.name == n)
        if (auto* v = std::get_if<T>(&p.fallback)) return *v;
  return fallback;
}

float Material::getFloat(const std::string& n, float fallback) const { return lookup(n, fallback); }
vec4 Material::getVector(const std::string& n, vec4 fallback) const { return lookup(n, fallback); }

Color Material::getColor(const std::string& n, Color fallback) const {
  vec4 v = getVector(n, fallback.toVec4());
  return {v.x, v.y, v.z, v.w};
}

std::shared_ptr<Texture> Material::getTexture(const std::string& n) const {
  // Looks only at values set on the material. An unset main texture gives null here, although the
  // shader declares a white one.
  auto it = _values.find(n);
  if (it == _values.end()) return nullptr;
  if (auto* t = std::get_if<std::shared_ptr<Texture>>(&it->second)) return *t;
  return nullptr;
}

// Changes blending, queue and depth writes together, overwriting any queue chosen by hand before.
void Material::setTransparent(bool on) {
  if (on) {
    blend = BlendMode::Alpha;
    renderQueue = RenderQueue::Transparent;
    depthWrite = false;
  } else {
    blend = BlendMode::Opaque;
    renderQueue = RenderQueue::Geometry;
    depthWrite = true;
  }
}

// ---- Shader ------------------------------------------------------------------------------------

Shader::Shader(std::string name, std::string vs, std::string fs, std::vector<Property> properties)
    : _name(std::move(name)), _vs(std::move(vs)), _fs(std::move(fs)), _properties(std::move(properties)) {}

Shader::~Shader() { releaseGpu(); }

std::shared_ptr<Shader> Shader::find(const std::string& name) {
  auto& t = shaderTable();
  auto it = t.find(name);
  return it == t.end() ? nullptr : it->second;
}

void Shader::add(std::shared_ptr<Shader> shader) {
  // A shader of the same name is replaced in the table, while materials holding the old one keep
  // it. std::move is only a cast here, so name() is still read from a valid pointer.
  if (shader) shaderTable()[shader->name()] = std::move(shader);
}

std::shared_ptr<Shader> Shader::standard() {
  // Looked up on the first call and kept, so the table entry is not consulted again.
  static std::shared_ptr<Shader> s = find("Standard");
  return s;
}

bool Shader::declares(const std::string& property) const {
  for (auto& p : _properties)
    if (p.name == property) return true;
  return false;
}

namespace {
GLuint compileStage(GLenum type, const std::string& src, const std::string& shaderName) {
  GLuint s = glCreateShader(type);
  // The header depends on the current context, so it is added at compile time and not stored with
  // the source.
  std::string full = std::string(gl::versionHeader()) + src;
  const char* p = full.c_str();
  glShaderSource(s, 1, &p, nullptr);
  glCompileShader(s);
  GLint ok = 0;
  glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
  if (!ok) {
    char buf[2048];
    GLsizei n = 0;
    glGetShaderInfoLog(s, sizeof buf, &n, buf);
    logError("shader '{}': {} stage does not compile: {}", shaderName, type == GL_VERTEX_SHADER ? "vertex" : "fragment",
             std::string(buf, size_t(n)));
    glDeleteShader(s);
    return 0;
  }
  return s;
}
}  // namespace

// Returns the program for the current context, compiling it when needed, or 0 when there is no
// context or the shader is broken. Call it before uniform(), which reads the program set here.
uint32_t Shader::program() {
  uint64_t gen = RenderService::contextGeneration();
  if (!gen) return 0;
  if (_context != gen) {
    // The old name belonged to a context that is no longer the current generation, so it is
    // forgotten and not deleted. A shader that failed there gets another try.
    _program = 0;
    _failed = false;
    _uniforms.clear();
    _context = gen;
  }
  // A failure is remembered, so a broken shader logs its error once per context and not on every
  // draw.
  if (_program || _failed) return _program;
  GLuint vs = compileStage(GL_VERTEX_SHADER, _vs, _name);
  GLuint fs = vs ? compileStage(GL_FRAGMENT_SHADER, _fs, _name) : 0;
  if (!vs || !fs) {
    if (vs) glDeleteShader(vs);
    _failed = true;
    return 0;
  }
  GLuint p = glCreateProgram();
  glAttachShader(p, vs);
  glAttachShader(p, fs);
  glLinkProgram(p);
  // Attached stages are only marked for deletion and go away with the program, so this one place
  // covers both link success and failure.
  glDeleteShader(vs);
  glDeleteShader(fs);
  GLint ok = 0;
  glGetProgramiv(p, GL_LINK_STATUS, &ok);
  if (!ok) {
    char buf[2048];
    GLsizei n = 0;
    glGetProgramInfoLog(p, sizeof buf, &n, buf);
    logError("shader '{}' does not link: {}", _name, std::string(buf, size_t(n)));
    glDeleteProgram(p);
    _failed = true;
    return 0;
  }
  _program = p;
  return _program;
}

int Shader::uniform(const std::string& name) {
  if (!_program) return -1;
  auto it = _uniforms.find(name);
  if (it != _uniforms.end()) return it->second;
  int loc = glGetUniformLocation(_program, name.c_str());
  // A missing uniform is cached too, as -1, which glUniform calls silently ignore.
  _uniforms[name] = loc;
  return loc;
}

void Shader::releaseGpu() {
  // A program name means something only in the context that made it; in a later one the same
  // number could be another shader's program.
  if (_program && _context == RenderService::contextGeneration()) glDeleteProgram(_program);
  _program = 0;
  _uniforms.clear();
}

}  // namespace eng
